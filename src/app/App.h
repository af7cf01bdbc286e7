#pragma once

#include "BookLibrary.h"

#include <QApplication>
#include <exception>
#include <memory>

class MainWindow;

// The application object: owns the program's state and its window, runs the start sequence
// once the event loop is up, and is the last resort for every exception that no other code
// caught.
class App : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);
    ~App() override;

    App(const App &) = delete;
    App &operator=(const App &) = delete;
    App(App &&) = delete;
    App &operator=(App &&) = delete;

    // Runs the event loop, then ends the process with its exit code without tearing anything
    // down: the program writes nothing, so there is nothing to finish, and taking down the page
    // view, its engine and the books' indexes took longer than the 50 ms an exit may take.
    // Background work is asked to stop first.
    [[noreturn]] void Run();

    // Catches what escapes an event handler and hands it to UnhandledException.
    bool notify(QObject *receiver, QEvent *event) override;

    // Writes the error's type and text to standard error (qCritical), then shows the one
    // last-resort dialog and quits with exit code 0; the dialog does not show the error.
    // Returns false: the error is not handled.
    bool UnhandledException(const std::exception_ptr &error) noexcept;

    // The window; null before the start sequence has made it.
    MainWindow *Window() const { return window.get(); }
    BookLibrary &Library() { return library; }

private:
    void Open();

    // Set by the first unhandled error; later ones, while its dialog is up or the application
    // quits, end silently.
    bool quitting = false;
    BookLibrary library;
    // Widgets and WebEngine pages must go before the application object does.
    std::unique_ptr<MainWindow> window;
};
