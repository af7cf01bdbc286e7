#include "App.h"

#include "BookRepository.h"
#include "HtmlView.h"
#include "MainMenuBar.h"
#include "MainWindow.h"
#include "MessageDialogs.h"
#include "Version.h"

#include <QMetaObject>

namespace {

// Runs before QApplication's constructor, where the page view's settings must be made.
int &BeforeApplication(int &argc)
{
    HtmlView::PrepareApplication();
    return argc;
}

} // namespace

App::App(int &argc, char **argv) : QApplication(BeforeApplication(argc), argv)
{
    setApplicationVersion(OrlentaVersion);
    MainMenuBar::Instance();
    connect(this, &QCoreApplication::aboutToQuit, this, &App::Close);
    // Queued, so that the start sequence runs once the event loop has started.
    QMetaObject::invokeMethod(this, GuardedSlot(this, &App::Open), Qt::QueuedConnection);
}

App::~App()
{
    MainWindow::DestroyInstance();
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return UnhandledException(std::current_exception());
    }
}

// The application's start event; it needs nothing of the object but belongs to it.
void App::Open() // NOLINT(readability-convert-member-functions-to-static)
{
    setQuitOnLastWindowClosed(true);
    // The window fills its tree from the books as it is created, so they come first.
    GlobalModule::SetBooks(std::make_unique<BookRepository>());
    MainWindow::Instance().show();
}

// Nothing to save or release: the program keeps no state.
void App::Close() {}

bool App::UnhandledException(std::exception_ptr /*error*/) noexcept
{
    if (quitting) {
        return false;
    }
    quitting = true;
    ShowMessageDialog(QMessageBox::Warning,
                      QStringLiteral("Ein unbekannter Fehler ist aufgetreten."),
                      QStringLiteral("Beenden Sie das Programm und versuchen Sie es erneut."));
    QCoreApplication::exit(0);
    return false;
}
