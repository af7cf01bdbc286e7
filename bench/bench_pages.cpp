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
#include <functional>
#include <map>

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

// Time per load, median over all iterations, after a first load that warms the engine.
template <typename Load> void MeasureLoads(benchmark::State &state, Load load)
{
    load(qsizetype(0));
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

// Four ways to the same pages, taking turns so that the machine's drift hits all alike: a
// selection in the tree (ours), the same without the view's observer hold (as before it), the
// page read, completed as text and handed to setHtml as text (literal), and the completed page,
// ready as text, handed straight to setHtml (the engine's own floor for that text). The manual
// time is ours; the counters give each median.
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
    std::vector<double> withoutHold;
    std::vector<double> literal;
    std::vector<double> floor;
    qsizetype i = 0;
    for ([[maybe_unused]] auto _ : state) {
        const double withoutHoldMs = MsUntilLoadedWithoutObserverHold(
            [&] { tree->setCurrentIndex(entries[i % entries.size()]); });
        const double literalMs = MsUntilLoaded(
            [&] { View().setHtml(LiteralCompletePage(Library().GetFile(pageName(i))), base); });
        const double floorMs =
            MsUntilLoaded([&] { View().setHtml(completed[i % completed.size()], base); });
        // Away to the previous entry, untimed, so that this selection of the same entry is a
        // change too.
        MsUntilLoaded(
            [&] { tree->setCurrentIndex(entries[(i + entries.size() - 1) % entries.size()]); });
        const double oursMs =
            MsUntilLoaded([&] { tree->setCurrentIndex(entries[i % entries.size()]); });
        if (oursMs < 0 || withoutHoldMs < 0 || literalMs < 0 || floorMs < 0) {
            state.SkipWithError("a page did not load");
            return;
        }
        ours.push_back(oursMs);
        withoutHold.push_back(withoutHoldMs);
        literal.push_back(literalMs);
        floor.push_back(floorMs);
        state.SetIterationTime(oursMs / 1000);
        ++i;
    }
    state.counters["ours_ms"] = MedianMs(ours);
    state.counters["without_hold_ms"] = MedianMs(withoutHold);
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

// A page of ordinary paragraphs, about as long as asked for, with UIkit's style sheet and
// scripts in the head as the books place them ("head"), with its scripts at the end of the body
// instead ("end", where UIkit's start-up finds the whole body at once), and without UIkit.
QByteArray ParagraphsPage(qsizetype size, QByteArrayView uikitPlace)
{
    QByteArray paragraphs;
    while (paragraphs.size() < size) {
        paragraphs += "<p>Die Abkochung sollte kurz sein, da viele dieser Drogen ätherische "
                      "Öle enthalten; Dosierungen beziehen sich auf getrocknete Drogen.</p>\n";
    }
    const QByteArray scripts = "<script>{uikitjs}</script><script>{uikiticons}</script>";
    const QByteArray head = uikitPlace == "none" ? "" : "<style>{uikitcss}</style>";
    return PageCompleter::CompletePage(
        "<html><head><meta charset=\"utf-8\">" + head + (uikitPlace == "head" ? scripts : "") +
        "</head><body><span uk-icon=\"icon: world\"></span>" + paragraphs +
        (uikitPlace == "end" ? scripts : "") + "</body></html>");
}

// Long pages in the view, taking turns and each first in turn: ours (scripts in the head), the
// floor UIkit allows (scripts at the end of the body), the engine's floor (no UIkit) and, where
// asked for, the view as it was before it held back the mutation records of a page being
// parsed. That one's load grows with the square of the length: at 5 MB it takes minutes, so it
// is left out there.
void LongPage(benchmark::State &state)
{
    const qsizetype size = state.range(0);
    const QByteArray head = ParagraphsPage(size, "head");
    const QByteArray end = ParagraphsPage(size, "end");
    const QByteArray none = ParagraphsPage(size, "none");
    const auto load = [](const QByteArray &page) {
        return [&page] { return MsUntilLoaded([&] { View().LoadPage(page); }); };
    };
    std::vector<std::pair<std::string, std::function<double()>>> variants{
        {"ours_ms", load(head)}, {"end_of_body_ms", load(end)}, {"without_uikit_ms", load(none)}};
    if (state.range(1) != 0) {
        variants.emplace_back("without_hold_ms", [&] {
            return MsUntilLoadedWithoutObserverHold([&] { View().LoadPage(head); });
        });
    }
    MsUntilLoaded([&] { View().LoadPage(ParagraphsPage(1000, "head")); });
    std::map<std::string, std::vector<double>> samples;
    std::size_t first = 0;
    for ([[maybe_unused]] auto _ : state) {
        for (std::size_t turn = 0; turn < variants.size(); ++turn) {
            const auto &[name, measure] = variants[(first + turn) % variants.size()];
            const double ms = measure();
            if (ms < 0) {
                state.SkipWithError("a page did not load");
                return;
            }
            samples[name].push_back(ms);
        }
        state.SetIterationTime(samples["ours_ms"].back() / 1000);
        ++first;
    }
    for (const auto &[name, values] : samples) {
        state.counters[name] = MedianMs(values);
    }
    state.counters["ours/end_of_body"] =
        MedianMs(samples["ours_ms"]) / MedianMs(samples["end_of_body_ms"]);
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
BENCHMARK(LongPage)
    ->Name("LoadPage/Long")
    ->ArgNames({"bytes", "without_hold"})
    ->Args({100'000, 1})
    ->Args({1'000'000, 1})
    ->Args({5'000'000, 0})
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunViewBenchmarks(argc, argv);
}
