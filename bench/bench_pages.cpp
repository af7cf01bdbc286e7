#include "BenchArchive.h"
#include "BookLibrary.h"
#include "BookTreeModel.h"
#include "HtmlView.h"
#include "MainWindow.h"
#include "PageCompleter.h"
#include "ReaderView.h"
#include "UikitLibrary.h"

#include <QDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

// Pages from "qento.zip" beside this executable: the sample books in the build's bin folder;
// scripts/bench runs a copy beside the generated archive as well.
namespace {

const QString PageName = QStringLiteral("1001_de.html");

// LoadPage as written out: the page as text, four replacements ignoring case, handed over as
// text.
QString LiteralCompletePage(const QByteArray &stored)
{
    static const QString script = QString::fromUtf8(UikitLibrary::Script());
    static const QString styleSheet = QString::fromUtf8(UikitLibrary::StyleSheet());
    static const QString iconScript = QString::fromUtf8(UikitLibrary::IconScript());
    static const QString bodyTag = QString::fromUtf8(PageCompleter::BodyTag);
    QString page = QString::fromUtf8(stored);
    page.replace(QStringLiteral("<body>"), bodyTag, Qt::CaseInsensitive);
    page.replace(QStringLiteral("{uikitjs}"), script, Qt::CaseInsensitive);
    page.replace(QStringLiteral("{uikitcss}"), styleSheet, Qt::CaseInsensitive);
    page.replace(QStringLiteral("{uikiticons}"), iconScript, Qt::CaseInsensitive);
    return page;
}

void ReadPage(benchmark::State &state)
{
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(Library().GetFile(PageName));
    }
}

void CompleteLiteral(benchmark::State &state)
{
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(LiteralCompletePage(Library().GetFile(PageName)));
    }
}

void CompleteOurs(benchmark::State &state)
{
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(PageCompleter::CompletePage(Library().GetFile(PageName)));
    }
}

// Entries of the current book in tree order, as many as asked for.
QList<QModelIndex> TreeEntries(const QAbstractItemModel &model, qsizetype count)
{
    QList<QModelIndex> entries;
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty() && entries.size() < count) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            entries << model.index(row, 0, parent);
            pending << model.index(row, 0, parent);
        }
    }
    entries.resize(std::min(entries.size(), count));
    return entries;
}

// Time per load, median over all iterations; a first load warms the engine unless it is told
// the load is too slow for that.
template <typename Load> void MeasureLoads(benchmark::State &state, Load load, bool warmUp = true)
{
    if (warmUp) {
        load(qsizetype(0));
    }
    std::vector<double> samples;
    qsizetype next = 1;
    for ([[maybe_unused]] auto _ : state) {
        const double ms = load(next++);
        if (ms < 0) {
            state.SkipWithError("a page did not load");
            return;
        }
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = MedianMs(samples);
}

constexpr qsizetype SelectedEntries = 60;

// Three ways to the same pages, taking turns so that the machine's drift hits all alike: a
// selection in the tree (ours), the page read, completed as text and handed to setHtml as text
// (literal), and the completed page, ready as text, handed straight to setHtml (the engine's
// own floor for that text). The manual time is ours; the counters give each median.
void SelectionToLoaded(benchmark::State &state)
{
    auto *tree = Window().findChild<QTreeView *>(QStringLiteral("TreeView1"));
    const auto *model = qobject_cast<const BookTreeModel *>(tree->model());
    const QList<QModelIndex> entries = TreeEntries(*model, SelectedEntries);
    const QUrl base = QUrl::fromLocalFile(QDir::tempPath() + QLatin1Char('/'));
    const auto pageName = [&](qsizetype i) {
        return BookLibrary::PageName(*model->DocumentNumber(entries[i % entries.size()]));
    };
    QStringList completed;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        completed << QString::fromUtf8(PageCompleter::CompletePage(Library().GetFile(pageName(i))));
    }
    // Moving away first, so that every selection is a change.
    tree->setCurrentIndex(entries.last());
    std::vector<double> ours;
    std::vector<double> literal;
    std::vector<double> floor;
    qsizetype i = 0;
    for ([[maybe_unused]] auto _ : state) {
        const double literalMs = MsUntilLoaded(
            [&] { View().setHtml(LiteralCompletePage(Library().GetFile(pageName(i))), base); });
        const double floorMs =
            MsUntilLoaded([&] { View().setHtml(completed[i % completed.size()], base); });
        const double oursMs =
            MsUntilLoaded([&] { tree->setCurrentIndex(entries[i % entries.size()]); });
        if (oursMs < 0 || literalMs < 0 || floorMs < 0) {
            state.SkipWithError("a page did not load");
            return;
        }
        ours.push_back(oursMs);
        literal.push_back(literalMs);
        floor.push_back(floorMs);
        state.SetIterationTime(oursMs / 1000);
        ++i;
    }
    state.counters["ours_ms"] = MedianMs(ours);
    state.counters["literal_ms"] = MedianMs(literal);
    state.counters["setHtml_ms"] = MedianMs(floor);
    state.counters["ours/setHtml"] = MedianMs(ours) / MedianMs(floor);
}

// The engine's floor for the same pages without the UIkit texts.
void EngineFloorWithoutUikit(benchmark::State &state)
{
    auto *tree = Window().findChild<QTreeView *>(QStringLiteral("TreeView1"));
    const auto *model = qobject_cast<const BookTreeModel *>(tree->model());
    const QUrl base = QUrl::fromLocalFile(QDir::tempPath() + QLatin1Char('/'));
    QStringList pages;
    for (const QModelIndex &entry : TreeEntries(*model, SelectedEntries)) {
        QByteArray stored = Library().GetPage(*model->DocumentNumber(entry));
        for (const char *marker : {"{uikitjs}", "{uikitcss}", "{uikiticons}"}) {
            stored.replace(marker, "");
        }
        pages << QString::fromUtf8(PageCompleter::CompletePage(stored));
    }
    MeasureLoads(state, [&](qsizetype i) {
        return MsUntilLoaded([&] { View().setHtml(pages[i % pages.size()], base); });
    });
}

// A 5 MB page of ordinary paragraphs, far beyond what a data URL could carry.
void LargePage(benchmark::State &state)
{
    QByteArray paragraphs;
    while (paragraphs.size() < 5'000'000) {
        paragraphs += "<p>Die Abkochung sollte kurz sein, da viele dieser Drogen ätherische "
                      "Öle enthalten; Dosierungen beziehen sich auf getrocknete Drogen.</p>\n";
    }
    const QByteArray page = PageCompleter::CompletePage(
        "<html><head><style>{uikitcss}</style><script>{uikitjs}</script></head><body>" +
        paragraphs + "</body></html>");
    MeasureLoads(state, [&](qsizetype) { return MsUntilLoaded([&] { View().LoadPage(page); }); });
}

} // namespace

BENCHMARK(ReadPage)->Name("ReadPage")->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteLiteral)->Name("CompletePage/Literal")->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteOurs)->Name("CompletePage/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectionToLoaded)
    ->Name("SelectionToLoaded")
    ->UseManualTime()
    ->Iterations(SelectedEntries)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EngineFloorWithoutUikit)
    ->Name("EngineFloor/SetHtmlWithoutUikit")
    ->UseManualTime()
    ->Iterations(SelectedEntries)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LargePage)
    ->Name("LoadPage/FiveMegabytes")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunViewBenchmarks(argc, argv);
}
