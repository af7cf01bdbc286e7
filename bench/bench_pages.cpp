#include "BenchArchive.h"
#include "BookLibrary.h"
#include "BookTreeModel.h"
#include "HtmlView.h"
#include "MainWindow.h"
#include "PageCompleter.h"
#include "ReaderView.h"
#include "UikitLibrary.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <optional>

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

QTreeView &Tree(MainWindow &window)
{
    return *window.findChild<QTreeView *>(QStringLiteral("TreeView1"));
}

HtmlView &PageView(MainWindow &window)
{
    return *window.findChild<HtmlView *>(QStringLiteral("PageView"));
}

// Our window, and a window over the same entries whose pages lack UIkit, with the entries to
// select in tree order (the first two screens and then some).
struct Readers
{
    MainWindow &ours;
    MainWindow &withoutUikit;
    QList<QModelIndex> entries;
};

Readers TwoReaders()
{
    const auto *model = qobject_cast<const BookTreeModel *>(Tree(Window()).model());
    const QList<QModelIndex> entries = TreeEntries(*model, 2 * SelectedEntries);
    QList<qint64> docids;
    for (const QModelIndex &entry : entries) {
        docids << *model->DocumentNumber(entry);
    }
    return {Window(), WindowWithoutUikit(docids), entries};
}

// The same entry in the other window's tree: both show the same index files.
QModelIndex Same(MainWindow &window, const QModelIndex &entry)
{
    std::vector<int> rows;
    for (QModelIndex at = entry; at.isValid(); at = at.parent()) {
        rows.push_back(at.row());
    }
    std::reverse(rows.begin(), rows.end());
    QModelIndex same;
    for (const int row : rows) {
        same = Tree(window).model()->index(row, 0, same);
    }
    return same;
}

// One entry after the other, as a reader steps through a book, in our window and in the one
// without UIkit, taking turns: selection to the page shown and a frame drawn after it.
void SelectionToShown(benchmark::State &state)
{
    Readers readers = TwoReaders();
    std::vector<double> ours;
    std::vector<double> withoutUikit;
    const auto select = [&](MainWindow &window, qsizetype i) {
        QTreeView &tree = Tree(window);
        const QModelIndex entry = Same(window, readers.entries[i % readers.entries.size()]);
        return MsUntilShownAndPainted(PageView(window), [&] { tree.setCurrentIndex(entry); });
    };
    select(readers.ours, 0);
    select(readers.withoutUikit, 0);
    qsizetype i = 1;
    for ([[maybe_unused]] auto _ : state) {
        const double oursMs = select(readers.ours, i);
        const double withoutUikitMs = select(readers.withoutUikit, i);
        if (oursMs < 0 || withoutUikitMs < 0) {
            state.SkipWithError("a page did not show");
            return;
        }
        ours.push_back(oursMs);
        withoutUikit.push_back(withoutUikitMs);
        state.SetIterationTime(oursMs / 1000);
        ++i;
    }
    state.counters["ours_ms"] = MedianMs(ours);
    state.counters["without_uikit_ms"] = MedianMs(withoutUikit);
    state.counters["ours/without_uikit"] = MedianMs(ours) / MedianMs(withoutUikit);
}

// The same steps with every page completed as text and handed to setHtml as text.
void SelectionToShownLiteral(benchmark::State &state)
{
    const auto *model = qobject_cast<const BookTreeModel *>(Tree(Window()).model());
    const QList<QModelIndex> entries = TreeEntries(*model, SelectedEntries);
    const QUrl base = QUrl::fromLocalFile(QDir::tempPath() + QLatin1Char('/'));
    std::vector<double> literal;
    qsizetype i = 0;
    for ([[maybe_unused]] auto _ : state) {
        const qint64 docid = *model->DocumentNumber(entries[i++ % entries.size()]);
        const double ms = MsUntilShownAndPainted(View(), [&] {
            View().setHtml(LiteralCompletePage(Library().GetFile(BookLibrary::PageName(docid))),
                           base);
        });
        if (ms < 0) {
            state.SkipWithError("a page did not show");
            return;
        }
        literal.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["literal_ms"] = MedianMs(literal);
}

constexpr int HeldKeyPresses = 30;
// A held key repeats about 30 times a second.
constexpr int KeyRepeatMs = 33;

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void PressDown(QWidget &widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

struct HeldKey
{
    double lastPressToShownMs;
    int pagesShown;
};

// The down arrow held on the tree for 30 entries: from the last press until the view shows the
// page of the entry then selected. That page's title, as the engine gives it when the entry is
// selected alone, tells that the right page shows, also half a second later. (A frame drawn
// after the page cannot be waited for here: it may have come before the page is reported.)
std::optional<HeldKey> HoldDown(MainWindow &window, const QModelIndex &from)
{
    QTreeView &tree = Tree(window);
    HtmlView &view = PageView(window);
    QModelIndex last = from;
    for (int press = 0; press < HeldKeyPresses; ++press) {
        last = tree.indexBelow(last);
    }
    const auto title = [&view](int timeoutMs = 1000) {
        return Evaluate(view, QStringLiteral("document.title"), timeoutMs).toString();
    };
    // Without a selection first, selecting the entry selected already would show nothing.
    const auto select = [&](const QModelIndex &entry) {
        tree.setCurrentIndex(QModelIndex());
        return MsUntilShownAndPainted(view, [&] { tree.setCurrentIndex(entry); }) >= 0;
    };
    if (!last.isValid() || !select(last)) {
        return std::nullopt;
    }
    const QString lastTitle = title();
    if (!select(from)) {
        return std::nullopt;
    }
    tree.setFocus();
    int pagesShown = 0;
    const auto counting =
        QObject::connect(&view, &HtmlView::PageShown, [&pagesShown] { ++pagesShown; });
    for (int press = 1; press < HeldKeyPresses; ++press) {
        PressDown(tree);
        Wait(KeyRepeatMs);
    }
    QElapsedTimer clock;
    clock.start();
    PressDown(tree);
    QEventLoop loop;
    // Asking for the title runs an event loop of its own, where the next page may show.
    bool shownMeanwhile = false;
    const auto shown = QObject::connect(&view, &HtmlView::PageShown, &loop, [&] {
        shownMeanwhile = true;
        loop.quit();
    });
    bool reached = false;
    while (clock.elapsed() < 10'000) {
        shownMeanwhile = false;
        if (title() == lastTitle) {
            reached = true;
            break;
        }
        if (!shownMeanwhile) {
            QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(shown);
    Wait(500);
    QObject::disconnect(counting);
    if (!reached || tree.currentIndex() != last || title(10'000) != lastTitle) {
        qWarning("held key: reached %d, entry %d, title %s, expected %s", int(reached),
                 int(tree.currentIndex() == last), qPrintable(title(10'000)),
                 qPrintable(lastTitle));
        return std::nullopt;
    }
    return HeldKey{ms, pagesShown};
}

void HeldDownArrow(benchmark::State &state)
{
    Readers readers = TwoReaders();
    std::vector<double> ours;
    std::vector<double> withoutUikit;
    std::vector<double> oursShown;
    std::vector<double> plainShown;
    // The rows as the arrow keys walk them, and starts that leave 30 rows below them.
    QList<QModelIndex> rows;
    QTreeView &tree = Tree(readers.ours);
    for (QModelIndex row = tree.model()->index(0, 0); row.isValid(); row = tree.indexBelow(row)) {
        rows << row;
    }
    if (rows.size() <= HeldKeyPresses) {
        state.SkipWithError("the book has too few entries");
        return;
    }
    qsizetype start = 0;
    for ([[maybe_unused]] auto _ : state) {
        const QModelIndex from = rows[start % (rows.size() - HeldKeyPresses)];
        const std::optional<HeldKey> oursHeld = HoldDown(readers.ours, from);
        const std::optional<HeldKey> plainHeld =
            HoldDown(readers.withoutUikit, Same(readers.withoutUikit, from));
        if (!oursHeld || !plainHeld) {
            state.SkipWithError("the selected entry's page did not show");
            return;
        }
        ours.push_back(oursHeld->lastPressToShownMs);
        withoutUikit.push_back(plainHeld->lastPressToShownMs);
        oursShown.push_back(oursHeld->pagesShown);
        plainShown.push_back(plainHeld->pagesShown);
        state.SetIterationTime(oursHeld->lastPressToShownMs / 1000);
        start += 7;
    }
    state.counters["ours_ms"] = MedianMs(ours);
    state.counters["without_uikit_ms"] = MedianMs(withoutUikit);
    state.counters["ours_pages_shown"] = MedianMs(oursShown);
    state.counters["without_uikit_pages_shown"] = MedianMs(plainShown);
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
BENCHMARK(SelectionToShown)
    ->Name("SelectionToShown")
    ->UseManualTime()
    ->Iterations(SelectedEntries)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionToShownLiteral)
    ->Name("SelectionToShown/Literal")
    ->UseManualTime()
    ->Iterations(SelectedEntries)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HeldDownArrow)
    ->Name("HeldDownArrow")
    ->UseManualTime()
    ->Iterations(9)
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
