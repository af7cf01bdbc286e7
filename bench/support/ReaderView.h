#pragma once

#include <functional>

class BookLibrary;
class HtmlView;
class MainWindow;

// The books of the archive beside the executable, loaded on first use.
const BookLibrary &Library();
// The reader's window for benchmarks that load pages in the real view, with those books.
MainWindow &Window();
HtmlView &View();

// Runs start and waits until the view has finished the load it caused; milliseconds, or -1
// when the load failed or did not end within five minutes.
double MsUntilLoaded(const std::function<void()> &start);

// MsUntilLoaded with the view as it was before it held back the mutation records of a page
// being parsed: the engine's own timing.
double MsUntilLoadedWithoutObserverHold(const std::function<void()> &start);

// The body of a main() whose benchmarks use the view: the engine's environment, the
// application object, the registered benchmarks, and the window gone before the application.
int RunViewBenchmarks(int argc, char **argv);
