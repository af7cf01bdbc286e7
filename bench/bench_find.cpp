#include "BenchArchive.h"
#include "BookTreeModel.h"
#include "FindBar.h"
#include "HtmlView.h"
#include "MainWindow.h"
#include "PageCompleter.h"
#include "ReaderView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QWebEngineFindTextResult>
#include <benchmark/benchmark.h>

// Find as you type: from the key press that completes a word in the find bar's field to the
// count shown in the bar, beside QWebEnginePage::findText alone for the same word on the same
// page, taking turns. Both start a new search, as typing does: the engine is stopped first.
// One page comes from "qento.zip" beside this executable (scripts/bench runs a copy beside the
// generated archive), the other is a 1 MB page of ordinary paragraphs.
namespace {

constexpr int Rounds = 40;

constexpr int SettleMs = 20;

// Runs the event loop for a while, so that paints left over from the measurement before do
// not fall into the next one.
void Settle()
{
    QEventLoop loop;
    QTimer::singleShot(SettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs start and waits for done to be called; milliseconds, or -1 after a minute.
double MsUntil(const std::function<void(const std::function<void()> &done)> &start)
{
    Settle();
    QEventLoop loop;
    bool finished = false;
    const auto done = [&] {
        finished = true;
        loop.quit();
    };
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    start(done);
    if (!finished) {
        loop.exec();
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return finished ? ms : -1;
}

// The first word of six letters or more that the page shows.
QString WordOnPage()
{
    QString text;
    QEventLoop loop;
    View().page()->runJavaScript(QStringLiteral("document.body.innerText"),
                                 [&](const QVariant &value) {
                                     text = value.toString();
                                     loop.quit();
                                 });
    loop.exec();
    static const QRegularExpression word(QStringLiteral("\\b\\p{L}{6,}\\b"));
    return word.match(text).captured();
}

void TypeLastLetter(QLineEdit &field, const QString &word)
{
    const QString letter = word.right(1);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, letter);
    QApplication::sendEvent(&field, &press);
    QApplication::sendEvent(&field, &release);
}

// ours: the key press in the bar's field until the bar shows the count; findText: the engine
// stopped and asked for the word until its answer arrives.
void MeasureFind(benchmark::State &state, const QString &word)
{
    if (word.isEmpty()) {
        state.SkipWithError("no word to find on the page");
        return;
    }
    auto &bar = *Window().findChild<FindBar *>();
    auto &field = *bar.findChild<QLineEdit *>(QStringLiteral("FindField"));
    bar.Open();
    QWebEnginePage &page = *View().page();
    int matches = 0;
    std::vector<double> ours;
    std::vector<double> alone;
    for ([[maybe_unused]] auto _ : state) {
        const double aloneMs = MsUntil([&](const std::function<void()> &done) {
            page.findText(QString());
            page.findText(word, {}, [&, done](const QWebEngineFindTextResult &result) {
                matches = result.numberOfMatches();
                done();
            });
        });
        // The word but its last letter, as typed before; the clock starts at the last key.
        field.setText(word.chopped(1));
        QMetaObject::Connection shown;
        const double oursMs = MsUntil([&](const std::function<void()> &done) {
            shown = QObject::connect(&bar, &FindBar::ResultShown, &bar, done);
            TypeLastLetter(field, word);
        });
        QObject::disconnect(shown);
        if (aloneMs < 0 || oursMs < 0 || matches == 0) {
            state.SkipWithError("the word was not found");
            return;
        }
        alone.push_back(aloneMs);
        ours.push_back(oursMs);
        state.SetIterationTime(oursMs / 1000);
    }
    bar.Close();
    state.SetLabel(word.toStdString());
    state.counters["matches"] = matches;
    state.counters["ours_ms"] = MedianMs(ours);
    state.counters["findText_ms"] = MedianMs(alone);
    state.counters["ours/findText"] = MedianMs(ours) / MedianMs(alone);
}

void ArchivePage(benchmark::State &state)
{
    auto *tree = Window().findChild<QTreeView *>(QStringLiteral("TreeView1"));
    const auto *model = qobject_cast<const BookTreeModel *>(tree->model());
    const std::optional<qint64> docid = model->DocumentNumber(model->index(0, 0));
    if (!docid || MsUntilLoaded([&] { Window().LoadPage(*docid); }) < 0) {
        state.SkipWithError("no page to find in");
        return;
    }
    MeasureFind(state, WordOnPage());
}

void OneMegabytePage(benchmark::State &state)
{
    QByteArray paragraphs;
    while (paragraphs.size() < 1'000'000) {
        paragraphs += "<p>Die Abkochung sollte kurz sein, da viele dieser Drogen Ätherische "
                      "Öle enthalten; Dosierungen beziehen sich auf getrocknete Drogen.</p>\n";
    }
    const QByteArray page = PageCompleter::CompletePage(
        "<html><head><style>{uikitcss}</style><script>{uikitjs}</script></head><body>" +
        paragraphs + "<p>Ende der Seite: Zimtrinde.</p></body></html>");
    if (MsUntilLoaded([&] { View().LoadPage(page); }) < 0) {
        state.SkipWithError("the page did not load");
        return;
    }
    MeasureFind(state,
                state.range(0) == 0 ? QStringLiteral("zimtrinde") : QStringLiteral("ätherische"));
}

} // namespace

BENCHMARK(ArchivePage)
    ->Name("FindAsYouType/ArchivePage")
    ->UseManualTime()
    ->Iterations(Rounds)
    ->Unit(benchmark::kMillisecond);
// A word found once at the page's end, and one found in every paragraph.
BENCHMARK(OneMegabytePage)
    ->Name("FindAsYouType/OneMegabyte")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(Rounds)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunViewBenchmarks(argc, argv);
}
