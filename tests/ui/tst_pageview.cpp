/*
 * Runs one real main window against a generated archive and checks what its web view shows, mostly
 * by running scripts in the loaded page. The window, library, view and tree are built once and
 * shared by the tests, so init puts the window back on page 1234 with nothing selected before each
 * one. A test then starts a load through the tree, a link or LoadPage, waits for it to finish and
 * reads the title or content back. Where nothing should happen, there is no signal to wait for, so
 * those tests wait a fixed time and check that the page is the same.
 */
#include "BookLibrary.h"
#include "BookRepository.h"
#include "HtmlView.h"
#include "MainMenuBar.h"
#include "MainWindow.h"
#include "PageFixture.h"
#include "PageProbe.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

class TestPageView : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object, which is the last moment for
    // settings that must precede it.
    static void initMain() { HtmlView::PrepareApplication(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void selectingAnEntryShowsItsCompletedPage();
    void arrowKeysShowEachPage();
    void missingPageIsEmpty();
    void entryLinksLeadToTheirPage_data();
    void entryLinksLeadToTheirPage();
    void brokenEntryLinksChangeNothing_data();
    void brokenEntryLinksChangeNothing();
    void webLinksLoadInTheView();
    void brokenUtf8ShowsAsReplacementCharacters();
    void pagesOfAnySizeShow();
    void editItemsActOnTheFocusedPage();

private:
    QVariant Evaluate(const QString &script) { return PageProbe::Evaluate(*view, script); }
    QString ShownTitle() { return Evaluate(QStringLiteral("document.title")).toString(); }
    // Runs what and waits until the view has finished the load it starts.
    template <typename What> bool LoadsAPage(What what, int timeoutMs = 30000)
    {
        return PageProbe::LoadsAPage(*view, what, timeoutMs);
    }
    void Select(int row);

    // The library must outlive the window, which is built on a reference to it. The view and the
    // tree are children of the window and are not deleted on their own.
    std::unique_ptr<BookLibrary> library;
    MainWindow *window = nullptr;
    HtmlView *view = nullptr;
    QTreeView *tree = nullptr;
};

void TestPageView::Select(int row)
{
    // Picks a top-level row. In the view this both moves the current index and selects it.
    tree->setCurrentIndex(tree->model()->index(row, 0));
}

void TestPageView::initTestCase()
{
    // The archive is written before the library is constructed, so the library finds it already in
    // place.
    PageFixture::WriteArchive(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/qento.zip"));
    library = std::make_unique<BookLibrary>(BookLibrary::ProgramArchivePath());
    // The repository reads its files back through the library that owns it. The lambda looks up
    // the member at each call, so the library has to stay set for as long as the repository reads.
    library->SetBooks(std::make_unique<BookRepository>(
        [this](QStringView name) { return library->GetFile(name); }));
    window = new MainWindow(*library);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The page view starts after the window's first paint.
    QTRY_VERIFY(window->findChild<HtmlView *>(QStringLiteral("PageView")) != nullptr);
    view = window->findChild<HtmlView *>(QStringLiteral("PageView"));
    tree = window->findChild<QTreeView *>(QStringLiteral("TreeView1"));
    // A failure here makes Qt Test skip the test functions, so they use both pointers without
    // checking them again.
    QVERIFY(view != nullptr && tree != nullptr);
}

// Widgets and WebEngine pages must go before the application object does.
void TestPageView::cleanupTestCase()
{
    delete window;
    library.reset();
}

void TestPageView::init()
{
    // Clearing keeps the current index but empties the selection, so choosing the same row again
    // in the next test still counts as a selection change.
    tree->clearSelection();
    QVERIFY(LoadsAPage([this] { window->LoadPage(1234); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 1234"));
}

void TestPageView::selectingAnEntryShowsItsCompletedPage()
{
    // Moves away from page 1234, which init has left showing. Otherwise the title would match even
    // if the selection loaded nothing.
    window->LoadPage(404);
    QVERIFY(LoadsAPage([this] { Select(0); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 1234"));
    QCOMPARE(Evaluate(QStringLiteral("UIkit.version")).toString(), QStringLiteral("3.1.4"));
    // The icon script registered its icons: UIkit drew the world icon as SVG.
    QTRY_VERIFY_WITH_TIMEOUT(
        Evaluate(QStringLiteral("document.querySelectorAll('[uk-icon] svg').length")).toInt() == 1,
        10000);
    QCOMPARE(Evaluate(QStringLiteral("document.body.getAttribute('oncontextmenu')")).toString(),
             QStringLiteral("return false;"));
    // The computed style is asked for, so the rule has to be in effect on the body and not merely
    // present in the source.
    QCOMPARE(Evaluate(QStringLiteral("getComputedStyle(document.body).userSelect")).toString(),
             QStringLiteral("none"));

    // A selection that ends with nothing selected leaves the page as it is.
    tree->clearSelection();
    // Gives an unwanted load the time to show itself.
    QTest::qWait(200);
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 1234"));
}

void TestPageView::arrowKeysShowEachPage()
{
    QVERIFY(LoadsAPage([this] { Select(0); }));
    tree->setFocus();
    QVERIFY(LoadsAPage([this] { QTest::keyClick(tree, Qt::Key_Down); }));
    QCOMPARE(ShownTitle(), QString()); // "Ohne Seite" has no page
    QVERIFY(LoadsAPage([this] { QTest::keyClick(tree, Qt::Key_Down); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 123"));
    QVERIFY(LoadsAPage([this] { QTest::keyClick(tree, Qt::Key_Up); }));
    // Going up from row 2 returns to the entry without a page. The whole document is compared, so
    // nothing of page 123 may remain, not even in the head.
    QCOMPARE(Evaluate(QStringLiteral("document.documentElement.outerHTML")).toString(),
             QStringLiteral("<html><head></head><body></body></html>"));
}

void TestPageView::missingPageIsEmpty()
{
    QVERIFY(LoadsAPage([this] { window->LoadPage(404); }));
    QCOMPARE(Evaluate(QStringLiteral("document.body.innerHTML")).toString(), QString());
}

void TestPageView::entryLinksLeadToTheirPage_data()
{
    // This column holds the id of the link element in page 1234, not the address; the row name
    // spells out the address.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");
    QTest::newRow("docid://1234") << "plain"
                                  << "Seite 1234";
    QTest::newRow("docid://1234/") << "slash"
                                   << "Seite 1234";
    QTest::newRow("DOCID://1234_TRUE/") << "true"
                                        << "Seite 1234";
    QTest::newRow("docid://1234_false") << "false"
                                        << "Seite 1234";
    // Leading zeros are dropped: 00123 leads to page 123.
    QTest::newRow("docid://00123") << "zeros"
                                   << "Seite 123";
    QTest::newRow("docid://-5") << "negative"
                                << "Seite -5";
    // This is 2^53 + 1, the first whole number a double cannot hold. A number passed through a
    // double on its way would arrive as 9007199254740992.
    QTest::newRow("docid://9007199254740993") << "large"
                                              << "Seite 9007199254740993";
}

// Links are clicked in the page; the tree keeps its selection.
void TestPageView::entryLinksLeadToTheirPage()
{
    QFETCH(QString, link);
    // Row 1 is the entry without a page, so it matches none of the link targets. A tree that
    // followed the link would leave this row and fail the last check.
    Select(1);
    QVERIFY(LoadsAPage([this] { window->LoadPage(1234); }));
    // Several links lead back to page 1234, whose title is already showing. For those rows only
    // the finished load proves that the click did anything.
    QVERIFY(LoadsAPage(
        [&] { Evaluate(QStringLiteral("document.getElementById('%1').click()").arg(link)); }));
    QTEST(ShownTitle(), "title");
    QCOMPARE(tree->currentIndex().row(), 1);
}

void TestPageView::brokenEntryLinksChangeNothing_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("docid://abc") << "letters";
    QTest::newRow("docid://") << "empty";
}

void TestPageView::brokenEntryLinksChangeNothing()
{
    QFETCH(QString, link);
    // A new document would not know this.
    Evaluate(QStringLiteral("window.stillHere = true"));
    Evaluate(QStringLiteral("document.getElementById('%1').click()").arg(link));
    QTest::qWait(500);
    QCOMPARE(Evaluate(QStringLiteral("window.stillHere")).toBool(), true);
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 1234"));
}

void TestPageView::webLinksLoadInTheView()
{
    // Both spies exist before the click, so neither signal can be missed.
    QSignalSpy urlChanged(view, &QWebEngineView::urlChanged);
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    Evaluate(QStringLiteral("document.getElementById('web').click()"));
    // The address does not exist, so the load ends in the engine's error page.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 20000);
    QVERIFY(!urlChanged.isEmpty());
    // The failed load must still keep the requested address. The success flag of loadFinished is
    // not looked at, since failure is expected.
    QCOMPARE(urlChanged.constLast().constFirst().toUrl(), QUrl("https://orlenta.invalid/"));
}

// The engine reads each byte that is no UTF-8 as U+FFFD; the markers after them are replaced
// all the same.
void TestPageView::brokenUtf8ShowsAsReplacementCharacters()
{
    QVERIFY(LoadsAPage([this] { window->LoadPage(666); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 666 \uFFFD"));
    // The bracket after the two bad bytes survives, so reading resumes with the next valid byte.
    QCOMPARE(Evaluate(QStringLiteral("document.getElementById('broken').textContent")).toString(),
             QStringLiteral("vor \uFFFD\uFFFD( nach"));
    QCOMPARE(Evaluate(QStringLiteral("UIkit.version")).toString(), QStringLiteral("3.1.4"));
}

void TestPageView::pagesOfAnySizeShow()
{
    // A shared machine may take its time over five megabytes.
    QVERIFY(LoadsAPage([this] { window->LoadPage(5000000); }, 180000));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 5000000"));
    // Only the length crosses from the page to the test, not the five million characters
    // themselves.
    QCOMPARE(Evaluate(QStringLiteral("document.querySelector('pre').textContent.length")).toInt(),
             5'000'000);
    QCOMPARE(Evaluate(QStringLiteral("UIkit.version")).toString(), QStringLiteral("3.1.4"));
    // Links work there as well.
    QVERIFY(LoadsAPage([this] { window->LoadPage(1234); }));
}

// The items reach the page's own editing, shown on a text field; Undo and Delete do nothing.
void TestPageView::editItemsActOnTheFocusedPage()
{
    const auto trigger = [this](const char *item) {
        window->Menus().findChild<QAction *>(QLatin1String(item))->trigger();
    };
    // Reads the field anew at each call, which lets QTRY_COMPARE poll it while the page carries
    // out an edit.
    const auto field = [this] {
        return Evaluate(QStringLiteral("document.getElementById('field').value")).toString();
    };
    QVERIFY(LoadsAPage([this] { window->LoadPage(777); }));
    window->activateWindow();
    view->setFocus();
    // The engine may hand the focus to a widget inside the view, so a focused descendant counts
    // too.
    QTRY_VERIFY(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
    Evaluate(QStringLiteral("document.getElementById('field').focus()"));

    trigger("EditSelectAll");
    trigger("EditCopy");
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Feld"));
    trigger("EditCut");
    QTRY_COMPARE(field(), QString());
    trigger("EditPaste");
    trigger("EditPaste");
    QTRY_COMPARE(field(), QStringLiteral("FeldFeld"));
    // The field holds "FeldFeld" here. A working Undo would shorten it and a working Delete would
    // empty the selected field, so an unchanged value rules out both.
    trigger("EditUndo");
    trigger("EditSelectAll");
    trigger("EditClear");
    QTest::qWait(300);
    QCOMPARE(field(), QStringLiteral("FeldFeld"));

    // With the tree focused the page is left alone.
    tree->setFocus();
    // Select all followed by cut would empty the field if the items still reached the page.
    trigger("EditSelectAll");
    trigger("EditCut");
    QTest::qWait(300);
    QCOMPARE(field(), QStringLiteral("FeldFeld"));
}

// Creates the application after initMain and runs the private slots. The moc file is included
// below because the class is declared in this source file.
QTEST_MAIN(TestPageView)
#include "tst_pageview.moc"
