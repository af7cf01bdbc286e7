#pragma once

#include "LastResort.h"

#include <QApplication>

// The application object: runs the start sequence once the event loop is up, and is the last
// resort for every exception that no other code caught.
class App : public QApplication, public LastResort
{
    Q_OBJECT

public:
    App(int &argc, char **argv);
    ~App() override;

    App(const App &) = delete;
    App &operator=(const App &) = delete;
    App(App &&) = delete;
    App &operator=(App &&) = delete;

    // Catches what escapes an event handler and hands it to UnhandledException.
    bool notify(QObject *receiver, QEvent *event) override;

    // Writes the error's type and text to standard error (qCritical), then shows the one
    // last-resort dialog and quits with exit code 0; the dialog does not show the error.
    // Returns false: the error is not handled.
    bool UnhandledException(std::exception_ptr error) noexcept override;

private:
    void Open();
    void Close();

    // Set by the first unhandled error; later ones, while its dialog is up or the application
    // quits, end silently.
    bool quitting = false;
};
