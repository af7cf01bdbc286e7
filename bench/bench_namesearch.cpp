#include "BenchArchive.h"
#include "BookLibrary.h"
#include "MainWindow.h"
#include "PageTextSearch.h"
#include "ReaderView.h"
#include "SearchFollowUpControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>

// The name search as the student meets it: from Return in the window's search field to the
// book tree painted, its model, layout and expansion included. The books come from "qento.zip"
// beside this executable; scripts/bench runs a copy beside the generated archive.
namespace {

constexpr int Rounds = 25;

// Runs the event loop for a while, so that nothing left over from one round falls into the
// next.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The pages' text is prepared in the background once the tree has painted; measuring while it
// reads would measure the other core's work too.
void WaitForPageTextPreparation()
{
    QElapsedTimer clock;
    clock.start();
    while (Library().PageTexts().HeldBytes() == 0 && clock.elapsed() < 120'000) {
        Settle(100);
    }
}

// Counts the tree's paints; the round ends once one has happened and the event loop has come
// back, so that the painted tree has also been handed to the screen.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget &watched) : viewport(watched) { viewport.installEventFilter(this); }
    ~PaintWatch() override { viewport.removeEventFilter(this); }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;
    PaintWatch(PaintWatch &&) = delete;
    PaintWatch &operator=(PaintWatch &&) = delete;

    // Milliseconds from start until the tree has painted after it, or -1 after a minute.
    double MsUntilPainted(const std::function<void()> &start)
    {
        Settle(30);
        QEventLoop loop;
        waiting = &loop;
        QTimer::singleShot(60'000, &loop, [&loop] { loop.exit(1); });
        QElapsedTimer clock;
        clock.start();
        start();
        const int failed = loop.exec();
        waiting = nullptr;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return failed == 0 ? ms : -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &viewport && event->type() == QEvent::Paint && waiting != nullptr) {
            QMetaObject::invokeMethod(waiting, &QEventLoop::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget &viewport;
    QEventLoop *waiting = nullptr;
};

void PressReturn(QLineEdit &field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &press);
    QApplication::sendEvent(&field, &release);
}

int ShownRows(const QTreeView &tree)
{
    int rows = 0;
    for (QModelIndex index = tree.model()->index(0, 0); index.isValid();
         index = tree.indexBelow(index)) {
        ++rows;
    }
    return rows;
}

// The field fades its clear button in or out when its text comes or goes, over some 160 ms; a
// student who typed the words has seen that end, and a frame of it would fall into the round.
constexpr int ClearButtonFadeMs = 250;

// Types text into the field, presses Return and waits for the tree to paint; milliseconds, or -1.
double Search(PaintWatch &watch, QLineEdit &field, const QString &text)
{
    field.setText(text);
    Settle(ClearButtonFadeMs);
    return watch.MsUntilPainted([&field] { PressReturn(field); });
}

// A word no generated entry holds, which no search here narrows.
const QString Unrelated = QStringLiteral("zzzz");

// Each round searches earlier, then (unless narrowing) the whole book, then text, measured, and
// then the whole book again, measured as well. The book keeps its latest search, and a search
// that narrows it looks only at its matches: earlier decides whether text is searched in the
// whole book or among the matches of earlier, with earlier's tree shown.
void MeasureSearch(benchmark::State &state, const QString &text, const QString &earlier,
                   bool narrowing)
{
    MainWindow &window = Window();
    WaitForPageTextPreparation();
    auto &field = *window.findChild<QLineEdit *>(QStringLiteral("SearchControl1"));
    auto &tree = *window.findChild<QTreeView *>(QStringLiteral("TreeView1"));
    PaintWatch watch(*tree.viewport());
    std::vector<double> searches;
    std::vector<double> wholeBooks;
    std::vector<double> repaints;
    int rows = 0;
    for ([[maybe_unused]] auto _ : state) {
        const bool before =
            Search(watch, field, earlier) >= 0 && (narrowing || Search(watch, field, {}) >= 0);
        const double searchMs = Search(watch, field, text);
        rows = ShownRows(tree);
        const double repaintMs = watch.MsUntilPainted([&tree] { tree.viewport()->update(); });
        const double wholeMs = Search(watch, field, {});
        if (!before || searchMs < 0 || wholeMs < 0 || repaintMs < 0) {
            state.SkipWithError("the tree did not paint");
            return;
        }
        searches.push_back(searchMs);
        wholeBooks.push_back(wholeMs);
        repaints.push_back(repaintMs);
        state.SetIterationTime(searchMs / 1000);
    }
    state.SetLabel(text.toStdString());
    state.counters["shown_rows"] = rows;
    state.counters["entries"] = double(Library().Books().Items(window.CurrentBook()).size());
    state.counters["search_ms"] = MedianMs(searches);
    state.counters["whole_book_ms"] = MedianMs(wholeBooks);
    // The tree painted again, nothing changed: what showing it costs whatever the search.
    state.counters["repaint_ms"] = MedianMs(repaints);
}

// Two words that match a few hundred entries of a generated book, and one letter that matches
// most of it, each searched from the whole book.
void FewHundred(benchmark::State &state)
{
    MeasureSearch(state, QStringLiteral("leber qi"), Unrelated, false);
}

void MostOfTheBook(benchmark::State &state)
{
    MeasureSearch(state, QStringLiteral("e"), Unrelated, false);
}

// The two words typed on from the first: the second search looks only at the first one's
// matches.
void Narrowing(benchmark::State &state)
{
    MeasureSearch(state, QStringLiteral("leber qi"), QStringLiteral("leber"), true);
}

// Times what follows a search's tree: from Return to the tree painted, and from then until what
// else the search found (the other books' counts, and the empty tree's offers) has painted.
class FollowUpWatch : public QObject
{
public:
    FollowUpWatch(QWidget &tree, std::vector<QWidget *> followUp, SearchFollowUpControl &control)
        : viewport(tree), shownIn(std::move(followUp))
    {
        viewport.installEventFilter(this);
        for (QWidget *widget : shownIn) {
            widget->installEventFilter(this);
        }
        connect(&control, &SearchFollowUpControl::Shown, this, [this] {
            shown = true;
            // Nothing to paint when no other book finds anything and the tree is not empty.
            if (std::none_of(shownIn.begin(), shownIn.end(),
                             [](const QWidget *widget) { return widget->isVisible(); })) {
                Done();
            }
        });
    }
    ~FollowUpWatch() override
    {
        viewport.removeEventFilter(this);
        for (QWidget *widget : shownIn) {
            widget->removeEventFilter(this);
        }
    }
    FollowUpWatch(const FollowUpWatch &) = delete;
    FollowUpWatch &operator=(const FollowUpWatch &) = delete;
    FollowUpWatch(FollowUpWatch &&) = delete;
    FollowUpWatch &operator=(FollowUpWatch &&) = delete;

    // Milliseconds from start to the tree painted and from then to the follow-up painted; false
    // when they did not within a minute.
    bool Measure(const std::function<void()> &start, double &treeMs, double &followUpMs)
    {
        Settle(30);
        QEventLoop loop;
        waiting = &loop;
        treePainted = -1;
        followUpPainted = -1;
        shown = false;
        QTimer::singleShot(60'000, &loop, [&loop] { loop.exit(1); });
        clock.start();
        start();
        const int failed = loop.exec();
        waiting = nullptr;
        treeMs = treePainted;
        followUpMs = followUpPainted - treePainted;
        return failed == 0 && treePainted >= 0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || waiting == nullptr) {
            return false;
        }
        if (watched == &viewport && treePainted < 0) {
            treePainted = Now();
        } else if (watched != &viewport && shown) {
            Done();
        }
        return false;
    }

private:
    double Now() const { return double(clock.nsecsElapsed()) / 1e6; }
    void Done()
    {
        if (waiting != nullptr && followUpPainted < 0) {
            followUpPainted = Now();
            QMetaObject::invokeMethod(waiting, &QEventLoop::quit, Qt::QueuedConnection);
        }
    }

    QWidget &viewport;
    std::vector<QWidget *> shownIn;
    QEventLoop *waiting = nullptr;
    QElapsedTimer clock;
    double treePainted = -1;
    double followUpPainted = -1;
    bool shown = false;
};

// Each round shows the whole book, then searches text: the tree, then the follow-up.
void MeasureFollowUp(benchmark::State &state, const QString &text)
{
    MainWindow &window = Window();
    WaitForPageTextPreparation();
    auto &field = *window.findChild<QLineEdit *>(QStringLiteral("SearchControl1"));
    auto &tree = *window.findChild<QTreeView *>(QStringLiteral("TreeView1"));
    PaintWatch watch(*tree.viewport());
    FollowUpWatch followUp(
        *tree.viewport(),
        {window.findChild<QWidget *>(QStringLiteral("OtherBookCounts")),
         window.findChild<QWidget *>(QStringLiteral("SearchOffers"))},
        *window.findChild<SearchFollowUpControl *>(QStringLiteral("SearchFollowUp")));
    std::vector<double> trees;
    std::vector<double> followUps;
    for ([[maybe_unused]] auto _ : state) {
        double treeMs = 0;
        double followUpMs = 0;
        const bool before = Search(watch, field, {}) >= 0;
        field.setText(text);
        Settle(ClearButtonFadeMs);
        if (!before || !followUp.Measure([&field] { PressReturn(field); }, treeMs, followUpMs)) {
            state.SkipWithError("the tree or what followed it did not paint");
            return;
        }
        trees.push_back(treeMs);
        followUps.push_back(followUpMs);
        state.SetIterationTime(followUpMs / 1000);
    }
    state.SetLabel(text.toStdString());
    state.counters["shown_rows"] = ShownRows(tree);
    state.counters["search_ms"] = MedianMs(trees);
    state.counters["followup_ms"] = MedianMs(followUps);
}

// The other books' counts after a search that finds a few hundred entries, and the empty tree's
// offers after a word mistyped (two neighbours swapped), in the name search.
void CountsAfterTree(benchmark::State &state)
{
    MeasureFollowUp(state, QStringLiteral("leber qi"));
}

void OffersAfterEmptyTree(benchmark::State &state)
{
    MeasureFollowUp(state, QStringLiteral("nelumbinsi"));
}

} // namespace

BENCHMARK(FewHundred)
    ->Name("NameSearch/FewHundred")
    ->UseManualTime()
    ->Iterations(Rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MostOfTheBook)
    ->Name("NameSearch/MostOfTheBook")
    ->UseManualTime()
    ->Iterations(Rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Narrowing)
    ->Name("NameSearch/Narrowing")
    ->UseManualTime()
    ->Iterations(Rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CountsAfterTree)
    ->Name("NameSearch/CountsAfterTree")
    ->UseManualTime()
    ->Iterations(Rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OffersAfterEmptyTree)
    ->Name("NameSearch/OffersAfterEmptyTree")
    ->UseManualTime()
    ->Iterations(Rounds)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunViewBenchmarks(argc, argv);
}
