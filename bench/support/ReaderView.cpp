#include "ReaderView.h"

#include "BookLibrary.h"
#include "ComparisonReporter.h"
#include "HtmlView.h"
#include "MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <memory>
#include <unistd.h>

namespace {

std::unique_ptr<BookLibrary> &TheLibrary()
{
    static std::unique_ptr<BookLibrary> library;
    return library;
}

std::unique_ptr<MainWindow> &TheWindow()
{
    static std::unique_ptr<MainWindow> window;
    return window;
}

} // namespace

const BookLibrary &Library()
{
    auto &library = TheLibrary();
    if (!library) {
        library = std::make_unique<BookLibrary>(BookLibrary::ProgramArchivePath());
        BookLibrary &loading = *library;
        loading.SetBooks(std::make_unique<BookRepository>(
            [&loading](QStringView name) { return loading.GetFile(name); }));
    }
    return *library;
}

// The first call makes the window and shows it.
MainWindow &Window()
{
    auto &window = TheWindow();
    if (!window) {
        window = std::make_unique<MainWindow>(Library());
        window->show();
    }
    return *window;
}

HtmlView &View()
{
    return *Window().findChild<HtmlView *>(QStringLiteral("PageView"));
}

double MsUntilLoaded(const std::function<void()> &start)
{
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    const auto connection =
        QObject::connect(&View(), &QWebEngineView::loadFinished, &loop, [&](bool succeeded) {
            finished = true;
            ok = succeeded;
            loop.quit();
        });
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    start();
    // start may wait for the page itself, long enough for the load to end before the loop
    // runs; a quit() then would be lost.
    if (!finished) {
        loop.exec();
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return ok ? ms : -1;
}

double MsUntilLoadedWithoutObserverHold(const std::function<void()> &start)
{
    QWebEngineScriptCollection *scripts = View().page()->profile()->scripts();
    const QList<QWebEngineScript> hold = scripts->find(HtmlView::ParsedDocumentObserversScriptName);
    for (const QWebEngineScript &script : hold) {
        scripts->remove(script);
    }
    const double ms = MsUntilLoaded(start);
    for (const QWebEngineScript &script : hold) {
        scripts->insert(script);
    }
    return ms;
}

int RunViewBenchmarks(int argc, char **argv)
{
    // The view's engine needs a platform and, run as root, no sandbox; neither matters to
    // what is measured.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (geteuid() == 0 && qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty()) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    }
    HtmlView::PrepareApplication();
    QApplication application(argc, argv);
    const int result = RunComparedBenchmarks(argc, argv);
    TheWindow().reset();
    TheLibrary().reset();
    return result;
}
