#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class BookLibrary;
class HtmlView;
class MainWindow;

// The books of the archive beside the executable, loaded on first use.
BookLibrary &Library();
// The reader's window for benchmarks that load pages in the real view, with those books.
MainWindow &Window();
HtmlView &View();

// A second window over a copy of the archive, in a temporary folder, whose pages of docids lack
// UIkit's markers: the same pages as the engine shows them without the library. Made on the
// first call.
MainWindow &WindowWithoutUikit(const QList<qint64> &docids);

// Runs start and waits until view shows a page; milliseconds, or -1 when the page failed or did
// not show within five minutes.
double MsUntilShown(HtmlView &view, const std::function<void()> &start);

// Runs start and waits until view shows a page and has drawn a frame after it; milliseconds,
// or -1 when the page failed or did not show within five minutes.
double MsUntilShownAndPainted(HtmlView &view, const std::function<void()> &start);

// Waits for view to draw its next frame, asking for one after 100 ms; false when none came
// within a second.
bool WaitForFrame(HtmlView &view);

// The value of script in view's page, or an invalid value when none came within timeoutMs: an
// answer from a document that a new one replaced is lost.
QVariant Evaluate(HtmlView &view, const QString &script, int timeoutMs = 10'000);

// Runs start and waits until the view has finished the load it caused; milliseconds, or -1
// when the load failed or did not end within five minutes.
double MsUntilLoaded(const std::function<void()> &start);

// MsUntilLoaded with the view as it was before it held back the mutation records of a page
// being parsed: the engine's own timing.
double MsUntilLoadedWithoutObserverHold(const std::function<void()> &start);

// The body of a main() whose benchmarks use the view: the engine's environment, the
// application object, the registered benchmarks, and the window gone before the application.
int RunViewBenchmarks(int argc, char **argv);
