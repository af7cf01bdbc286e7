#include "ReaderView.h"

#include "BookRepository.h"
#include "ComparisonReporter.h"
#include "HtmlView.h"
#include "MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <unistd.h>

// The first call loads the books, which the window reads when it is made, and shows it.
MainWindow &Window()
{
    [[maybe_unused]] static const bool shown = [] {
        GlobalModule::SetBooks(std::make_unique<BookRepository>());
        MainWindow::Instance().show();
        return true;
    }();
    return MainWindow::Instance();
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
    MainWindow::DestroyInstance();
    return result;
}
