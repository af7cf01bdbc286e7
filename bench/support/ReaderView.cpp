#include "ReaderView.h"

#include "BookLibrary.h"
#include "ComparisonReporter.h"
#include "HtmlView.h"
#include "MainWindow.h"
#include "ZipWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>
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

// The window without UIkit, its books and their folder, gone before the application object.
struct PlainReader
{
    QTemporaryDir folder;
    std::unique_ptr<BookLibrary> library;
    std::unique_ptr<MainWindow> window;
};

std::unique_ptr<PlainReader> &ThePlainReader()
{
    static std::unique_ptr<PlainReader> reader;
    return reader;
}

std::unique_ptr<BookLibrary> LoadedLibrary(const QString &path)
{
    auto library = std::make_unique<BookLibrary>(path);
    BookLibrary &loading = *library;
    loading.SetBooks(std::make_unique<BookRepository>(
        [&loading](QStringView name) { return loading.GetFile(name); }));
    return library;
}

} // namespace

BookLibrary &Library()
{
    auto &library = TheLibrary();
    if (!library) {
        library = LoadedLibrary(BookLibrary::ProgramArchivePath());
    }
    return *library;
}

namespace {

// Shows window and waits for its page view, which starts after the window's first paint.
void ShowWithPageView(MainWindow &window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (window.findChild<HtmlView *>(QStringLiteral("PageView")) == nullptr &&
           !waited.hasExpired(30'000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace

// The first call makes the window and shows it.
MainWindow &Window()
{
    auto &window = TheWindow();
    if (!window) {
        window = std::make_unique<MainWindow>(Library());
        ShowWithPageView(*window);
    }
    return *window;
}

HtmlView &View()
{
    return *Window().findChild<HtmlView *>(QStringLiteral("PageView"));
}

MainWindow &WindowWithoutUikit(const QList<qint64> &docids)
{
    auto &reader = ThePlainReader();
    if (!reader) {
        reader = std::make_unique<PlainReader>();
        const QString path = reader->folder.filePath(QStringLiteral("qento.zip"));
        ZipWriter archive(path);
        for (const char *book : {"Arzneimittel", "Rezepturen", "Akupunktur", "Fertigarzneien"}) {
            const QString name = QLatin1String(book) + QStringLiteral(".json");
            archive.Add(name, Library().GetFile(name));
        }
        for (const qint64 docid : docids) {
            QByteArray page = Library().GetPage(docid);
            for (const char *marker : {"{uikitjs}", "{uikitcss}", "{uikiticons}"}) {
                page.replace(marker, "");
            }
            archive.Add(BookLibrary::PageName(docid), page);
        }
        archive.Close();
        reader->library = LoadedLibrary(path);
        reader->window = std::make_unique<MainWindow>(*reader->library);
        ShowWithPageView(*reader->window);
    }
    return *reader->window;
}

bool WaitForFrame(HtmlView &view)
{
    // The engine draws into the widget it gives the focus to.
    auto *surface = qobject_cast<QQuickWidget *>(view.focusProxy());
    if (surface == nullptr) {
        return false;
    }
    QEventLoop loop;
    bool drawn = false;
    const auto connection =
        QObject::connect(surface->quickWindow(), &QQuickWindow::afterRendering, &loop, [&] {
            drawn = true;
            loop.quit();
        });
    // The engine may have handed over its frame already; the window then draws it when asked.
    QTimer::singleShot(100, surface->quickWindow(), &QQuickWindow::update);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return drawn;
}

double MsUntilShownAndPainted(HtmlView &view, const std::function<void()> &start)
{
    QElapsedTimer clock;
    clock.start();
    if (MsUntilShown(view, start) < 0 || !WaitForFrame(view)) {
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

QVariant Evaluate(HtmlView &view, const QString &script, int timeoutMs)
{
    // An answer that comes after the wait has given up goes nowhere.
    struct Answer
    {
        QVariant value;
        QEventLoop *waiting = nullptr;
    };
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->waiting = &loop;
    view.page()->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        if (answer->waiting != nullptr) {
            answer->waiting->quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    answer->waiting = nullptr;
    return answer->value;
}

double MsUntilLoaded(const std::function<void()> &start)
{
    return MsUntilShown(View(), start);
}

double MsUntilShown(HtmlView &view, const std::function<void()> &start)
{
    QEventLoop loop;
    bool finished = false;
    bool ok = false;
    const auto connection =
        QObject::connect(&view, &HtmlView::PageShown, &loop, [&](bool succeeded) {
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
    ThePlainReader().reset();
    TheWindow().reset();
    TheLibrary().reset();
    return result;
}
