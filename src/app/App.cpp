#include "App.h"

#include "HtmlView.h"
#include "LargePages.h"
#include "LastResort.h"
#include "MainWindow.h"
#include "MessageDialogs.h"
#include "Version.h"

#include <QMetaObject>
#include <QtDebug>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString TypeName(const std::type_info &type)
{
#if __has_include(<cxxabi.h>)
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && readable) {
        return QString::fromUtf8(readable.get());
    }
#endif
    return QString::fromUtf8(type.name());
}

// The error's type and text: a failure has to be diagnosable without writing a file.
QString Describe(const std::exception_ptr &error)
{
    if (!error) {
        return QStringLiteral("(none)");
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QStringLiteral("(%1): %2")
            .arg(TypeName(typeid(exception)), QString::fromLocal8Bit(exception.what()));
    } catch (...) {
#if __has_include(<cxxabi.h>)
        if (const std::type_info *type = abi::__cxa_current_exception_type()) {
            return QStringLiteral("(%1)").arg(TypeName(*type));
        }
#endif
        return QStringLiteral("(of unknown type)");
    }
}

// Runs before QApplication's constructor, where the page view's settings must be made.
int &BeforeApplication(int &argc)
{
    LargePages::UnmapLargeBlocksWhenFreed();
    HtmlView::PrepareApplication();
    return argc;
}

} // namespace

App::App(int &argc, char **argv)
    : QApplication(BeforeApplication(argc), argv), library(BookLibrary::ProgramArchivePath())
{
    setApplicationVersion(OrlentaVersion);
    LastResort::Install([this](const std::exception_ptr &error) { UnhandledException(error); });
    // Queued, so that the start sequence runs once the event loop has started.
    QMetaObject::invokeMethod(this, GuardedSlot(this, &App::Open), Qt::QueuedConnection);
}

App::~App()
{
    // Preparing the page-text search may hold the archive that a search of the window waits
    // for: both stop at once, so that neither waits for the other.
    library.StopWork();
    window.reset();
    LastResort::Install({});
}

void App::Run()
{
    const int code = exec();
    library.StopWork();
    std::fflush(nullptr);
    std::_Exit(code);
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return UnhandledException(std::current_exception());
    }
}

void App::Open()
{
    setQuitOnLastWindowClosed(true);
    // The books load on worker threads while the window is built. The window fills its tree
    // once they are ready, and only then shows; a failed load leaves it unshown.
    connect(&library, &BookLibrary::LoadFailed, this, [this](const std::exception_ptr &error) {
        window.reset();
        UnhandledException(error);
    });
    library.LoadInBackground();
    window = std::make_unique<MainWindow>(library);
    connect(&library, &BookLibrary::BooksReady, window.get(), &QWidget::show);
}

bool App::UnhandledException(const std::exception_ptr &error) noexcept
{
    qCritical().noquote() << QStringLiteral("Unhandled exception %1").arg(Describe(error));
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
