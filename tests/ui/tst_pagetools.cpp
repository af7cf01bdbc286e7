/*
 * Drives one real main window over a small archive with simulated keys, clicks, wheel turns and
 * menu actions, then checks what the page, the tree and the find bar show. The window, its library
 * and the widgets looked up in it are made once and shared by all tests, so init() puts the shared
 * state back before the next one starts. Page loads and find answers arrive asynchronously:
 * LoadsAPage and Finds run an action and wait for its result, while the QTRY checks poll for
 * states that settle later. Expected counts and tree texts depend on the pages that PageFixture
 * writes.
 */
#include "BookFixture.h"
#include "BookLibrary.h"
#include "BookRepository.h"
#include "FindBar.h"
#include "HtmlView.h"
#include "MainMenuBar.h"
#include "MainWindow.h"
#include "PageFixture.h"
#include "PagePrinter.h"
#include "PageProbe.h"
#include "PageZoom.h"
#include "SearchField.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// What the window adds around the shown page: finding in it, zoom, printing, the selected
// entry's page again, and the keys that move between the controls. The pages are completed,
// so their body forbids text selection.
class TestPageTools : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this static function before it constructs the application object, so what
    // PrepareApplication sets up is in place by the time the application starts.
    static void initMain() { HtmlView::PrepareApplication(); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void findCountsMatchesIgnoringCase_data();
    void findCountsMatchesIgnoringCase();
    void findStepsAndWraps_data();
    void findStepsAndWraps();
    void escapeClosesTheBarAndRemovesHighlights();
    void newPageIsSearchedForTheSameText();
    void findInPageOpensTheBarWithAText();
    void zoomSteps_data();
    void zoomSteps();
    void ctrlWheelZooms();
    void zoomHoldsForNewPages();
    void printsTheShownPageToPdf();
    void printItemOpensThePrintDialog();
    void selectedEntryShowsItsPageAgain_data();
    void selectedEntryShowsItsPageAgain();
    void shortcutsFocusTheSearchField_data();
    void shortcutsFocusTheSearchField();
    void tabGoesSearchFieldTreePage();
    void pageTextSearchFiltersByThePagesText_data();
    void pageTextSearchFiltersByThePagesText();
    void pageTextMatchShowsTheLongestWordFound_data();
    void pageTextMatchShowsTheLongestWordFound();
    void newerPageTextSearchReplacesAnOlderOne();

private:
    QVariant Evaluate(const QString &script) { return PageProbe::Evaluate(*view, script); }
    QString ShownTitle() { return Evaluate(QStringLiteral("document.title")).toString(); }
    template <typename What> bool LoadsAPage(What what)
    {
        // No time limit is passed, so the helper's default applies.
        return PageProbe::LoadsAPage(*view, what);
    }
    // Runs what and waits until the find bar shows the engine's answer.
    template <typename What> bool Finds(What what);
    void Trigger(const char *item);
    bool PageHasFocus() const;
    static void Type(QWidget *widget, const QString &text);
    // Types text into the search field and submits it.
    void Search(const QString &text);

    // The window is constructed on this object by reference, so the library has to outlive it.
    std::unique_ptr<BookLibrary> library;
    // Owned here and deleted in cleanupTestCase(). The pointers below are found among its children
    // and must not be deleted or used after it.
    MainWindow *window = nullptr;
    HtmlView *view = nullptr;
    QTreeView *tree = nullptr;
    FindBar *findBar = nullptr;
    QLineEdit *findField = nullptr;
    PageZoom *zoom = nullptr;
};

// The result is true once an answer arrives while wait() runs; one shown during what() itself does
// not count. With several letters typed, that answer may belong to an earlier letter, so callers
// go on to poll Status() for the text they expect.
template <typename What> bool TestPageTools::Finds(What what)
{
    QSignalSpy shown(findBar, &FindBar::ResultShown);
    what();
    return shown.wait(10000);
}

void TestPageTools::Trigger(const char *item)
{
    // Menu items are looked up by object name, so renaming an action breaks the tests that pass
    // its name here.
    auto *action = window->Menus().findChild<QAction *>(QLatin1String(item));
    // The check keeps a null action from being triggered. It returns from this helper alone: the
    // calling test records the failure and runs on.
    QVERIFY2(action != nullptr, item);
    action->trigger();
}

// QTest::keyClicks takes ASCII only; a keyboard layout with umlauts sends them as text.
void TestPageTools::Type(QWidget *widget, const QString &text)
{
    // sendEvent hands the event straight to the widget and returns when it is handled, so the text
    // arrives in order and whichever widget has the focus.
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void TestPageTools::Search(const QString &text)
{
    // With an empty text nothing is typed and Return submits the cleared field, which is how
    // init() takes back a filter left by the test before.
    auto *field = window->findChild<SearchField *>(QStringLiteral("SearchControl1"));
    field->clear();
    Type(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

bool TestPageTools::PageHasFocus() const
{
    const QWidget *focused = QApplication::focusWidget();
    // The engine draws and takes keys in a widget inside the view, so focus on a descendant counts
    // as focus on the page.
    return focused != nullptr && (focused == view || view->isAncestorOf(focused));
}

void TestPageTools::initTestCase()
{
    // The archive is written first, because the library constructed next gets its pages from an
    // archive file and the window is filled from that library.
    PageFixture::WriteArchive(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/qento.zip"));
    library = std::make_unique<BookLibrary>(BookLibrary::ProgramArchivePath());
    // The library owns the repository, which in turn reads its files through the library. The
    // lambda captures this and looks the member up at each call, so the two can be tied together
    // after the library exists.
    library->SetBooks(std::make_unique<BookRepository>(
        [this](QStringView name) { return library->GetFile(name); }));
    window = new MainWindow(*library);
    window->show();
    window->activateWindow();
    // Keyboard focus and window shortcuts need an active window, so the tests cannot run without
    // this.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The page view starts after the window's first paint.
    QTRY_VERIFY(window->findChild<HtmlView *>(QStringLiteral("PageView")) != nullptr);
    view = window->findChild<HtmlView *>(QStringLiteral("PageView"));
    tree = window->findChild<QTreeView *>(QStringLiteral("TreeView1"));
    findBar = window->findChild<FindBar *>();
    zoom = window->findChild<PageZoom *>();
    // Checked before the next lookup, which goes through findBar.
    QVERIFY(view != nullptr && tree != nullptr && findBar != nullptr && zoom != nullptr);
    findField = findBar->findChild<QLineEdit *>(QStringLiteral("FindField"));
    QVERIFY(findField != nullptr);
}

void TestPageTools::cleanupTestCase()
{
    // The window goes before the library it was built on, and before the application object ends,
    // as a view with a web page must.
    delete window;
    library.reset();
}

// Qt Test calls this before every test function and again for every data row, so a row may filter,
// zoom or open the bar without undoing it.
void TestPageTools::init()
{
    // A dialog shown before may have left another window active.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    findBar->Close();
    // Switched off before the empty search, so that the search which resets the tree is the one by
    // name.
    window->Menus().Edit().searchPageText->setChecked(false);
    Search(QString());
    tree->clearSelection();
    Trigger("ViewActualSize");
    // Tests rely on this page being shown: the find counts, the zoom checks and the printed text
    // all start from 4711.
    QVERIFY(LoadsAPage([this] { window->LoadPage(4711); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 4711"));
    QCOMPARE(Evaluate(QStringLiteral("getComputedStyle(document.body).userSelect")).toString(),
             QStringLiteral("none"));
}

void TestPageTools::findCountsMatchesIgnoringCase_data()
{
    // A status reads as the current match and the total, so "1 von 3" is the first of three. The
    // totals are those of page 4711; changing that page's text means changing these rows.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("status");
    QTest::newRow("umlaut in lower case finds all three cases") << "äther"
                                                                << "1 von 3";
    QTest::newRow("upper case finds lower case") << "ÄTHER"
                                                 << "1 von 3";
    QTest::newRow("two letters") << "qi"
                                 << "1 von 5";
    QTest::newRow("inside a word") << "öle"
                                   << "1 von 1";
    QTest::newRow("absent") << "Ginkgo"
                            << "Nicht gefunden";
}

// Typed into the field opened with Ctrl+F, letter by letter; the bar follows every letter.
void TestPageTools::findCountsMatchesIgnoringCase()
{
    QFETCH(QString, typed);
    QFETCH(QString, status);
    QVERIFY(!findBar->isVisible());
    // The focus starts on the page, so the check below shows that the shortcut moved it to the
    // field.
    view->setFocus();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(findBar->isVisible());
    QVERIFY(findField->hasFocus());
    QVERIFY(Finds([&] { Type(findField, typed); }));
    QCOMPARE(findBar->Text(), typed);
    // For "äther" the answer that Finds waited for may be the one to "ä" alone, so the status is
    // polled until it is that of the whole word.
    QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), status, 10000);
    // An answer to an earlier letter arriving late must not replace it.
    QTest::qWait(300);
    QCOMPARE(findBar->Status(), status);
    // What was typed is painted with the answer at the latest.
    QVERIFY(findBar->updatesEnabled());
}

void TestPageTools::findStepsAndWraps_data()
{
    // The two lists run in parallel: statuses holds what shows after the key at the same index,
    // and needs an entry for each key. Every row starts at "1 von 3", so three times Enter gives
    // 2, 3 and, wrapping, 1, while Shift+Enter goes from 1 straight to 3.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("statuses");
    QTest::newRow("Enter goes forward and wraps")
        << QStringList{"Enter", "Enter", "Enter"} << QStringList{"2 von 3", "3 von 3", "1 von 3"};
    QTest::newRow("Shift+Enter goes back and wraps")
        << QStringList{"Shift+Enter", "Shift+Enter"} << QStringList{"3 von 3", "2 von 3"};
    QTest::newRow("F3 and Shift+F3")
        << QStringList{"F3", "F3", "Shift+F3", "Shift+F3", "Shift+F3"}
        << QStringList{"2 von 3", "3 von 3", "2 von 3", "1 von 3", "3 von 3"};
    QTest::newRow("the menu items")
        << QStringList{"EditFindNext", "EditFindPrevious"} << QStringList{"2 von 3", "1 von 3"};
}

void TestPageTools::findStepsAndWraps()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, statuses);
    Trigger("EditFindInPage");
    QVERIFY(Finds([&] { Type(findField, QStringLiteral("Äther")); }));
    QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), QStringLiteral("1 von 3"), 10000);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        // One key at a time, with its answer awaited before the next, so that no step is skipped
        // or merged with another.
        QVERIFY(Finds([&] {
            // Entries beginning with "Edit" are names of menu actions; the rest are parsed as key
            // sequences.
            if (key.startsWith(QLatin1String("Edit"))) {
                Trigger(qPrintable(key));
            } else {
                const QKeySequence sequence(key);
                // Each text is a single key combination, so the first element holds all of it:
                // "Shift+F3" becomes Key_F3 with ShiftModifier.
                QTest::keyClick(findField, sequence[0].key(), sequence[0].keyboardModifiers());
            }
        }));
        QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), statuses.at(i), 10000);
    }
}

// The highlights are drawn by the engine, not in the document: the view's picture shows them.
void TestPageTools::escapeClosesTheBarAndRemovesHighlights()
{
    // The half second lets the engine finish drawing, since highlights may reach the screen later
    // than the find bar's answer.
    const auto picture = [this] {
        QTest::qWait(500);
        return view->grab().toImage();
    };
    const QImage plain = picture();
    Trigger("EditFindInPage");
    QVERIFY(Finds([&] { QTest::keyClicks(findField, QStringLiteral("qi")); }));
    findBar->hide(); // the bar itself is no highlight
    const QImage highlighted = picture();
    // Shown again so that Escape closes a visible bar and the visibility check after it has a
    // meaning.
    findBar->show();
    findField->setFocus();
    // Without this check the last comparison would prove nothing: had the highlights not shown in
    // the picture, it would equal the plain one before Escape as well. The bar is hidden in all
    // three pictures, so it cannot make the difference.
    QVERIFY(highlighted != plain);

    QTest::keyClick(findField, Qt::Key_Escape);
    QVERIFY(!findBar->isVisible());
    QCOMPARE(findBar->Status(), QString());
    QTRY_VERIFY(PageHasFocus());
    QCOMPARE(picture(), plain);
}

void TestPageTools::newPageIsSearchedForTheSameText()
{
    findBar->Find(QStringLiteral("äther"));
    QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), QStringLiteral("1 von 3"), 10000);
    // Nothing here asks for a search, so the awaited answer has to come from the bar repeating its
    // text on the new page. The first search is settled above, which keeps its answer from being
    // taken for this one.
    QVERIFY(Finds([this] { window->LoadPage(4712); }));
    QVERIFY(findBar->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), QStringLiteral("1 von 2"), 10000);
    QVERIFY(Finds([this] { window->LoadPage(123); }));
    QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), QStringLiteral("Nicht gefunden"), 10000);
}

void TestPageTools::findInPageOpensTheBarWithAText()
{
    QVERIFY(Finds([this] { window->FindInPage(QStringLiteral("Blut")); }));
    QVERIFY(findBar->isVisible());
    QCOMPARE(findBar->Text(), QStringLiteral("Blut"));
    QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), QStringLiteral("1 von 1"), 10000);
    // Ctrl+F again keeps the text, selected, so that typing replaces it.
    view->setFocus();
    Trigger("EditFindInPage");
    QVERIFY(findField->hasFocus());
    QCOMPARE(findField->selectedText(), QStringLiteral("Blut"));
}

void TestPageTools::zoomSteps_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("percent");
    const QString in = QStringLiteral("ViewZoomIn");
    const QString out = QStringLiteral("ViewZoomOut");
    // The steps are uneven: going in from 100 gives 110, 125 and 150, going out gives 90 first and
    // 67 at the fourth step. init() has set 100 before each row.
    QTest::newRow("none") << QStringList{} << 100;
    QTest::newRow("in once") << QStringList{in} << 110;
    QTest::newRow("in three times") << QStringList{in, in, in} << 150;
    // Twenty steps are more than there are in either direction; the surplus ones must leave the
    // zoom at its limit, 300 here and 25 going out.
    QTest::newRow("in up to the largest step and beyond") << QStringList(20, in) << 300;
    QTest::newRow("out once") << QStringList{out} << 90;
    QTest::newRow("out four times") << QStringList{out, out, out, out} << 67;
    QTest::newRow("out down to the smallest step and beyond") << QStringList(20, out) << 25;
    QTest::newRow("in, in, out") << QStringList{in, in, out} << 110;
    QTest::newRow("actual size") << QStringList{in, in, "ViewActualSize"} << 100;
}

void TestPageTools::zoomSteps()
{
    QFETCH(QStringList, items);
    QFETCH(int, percent);
    for (const QString &item : items) {
        Trigger(qPrintable(item));
    }
    QCOMPARE(zoom->Percent(), percent);
    // Dividing by 100.0 keeps the fraction that integer division would drop, 67 giving 0.67 and
    // not 0. QCOMPARE compares doubles with a tolerance, so rounding does not matter.
    QCOMPARE(view->zoomFactor(), percent / 100.0);
}

void TestPageTools::ctrlWheelZooms()
{
    // A real wheel turn reaches the inner widget that draws the page, which the view names as its
    // focus proxy, so the events are sent there.
    QWidget *target = view->focusProxy();
    if (target == nullptr) {
        QFAIL("the view has no widget that draws the page");
    }
    const auto turn = [target](int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF position(100, 100);
        // Only the angle is filled in, the pixel distance stays empty. Angles count in eighths of
        // a degree, so 120 is one notch of a usual wheel.
        QWheelEvent wheel(position, target->mapToGlobal(position), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    turn(120, Qt::ControlModifier);
    QCOMPARE(zoom->Percent(), 110);
    // Half notches add up to one.
    turn(60, Qt::ControlModifier);
    // The first 60 must be kept without a step; the second makes 120 and moves the zoom from 110
    // to 125.
    QCOMPARE(zoom->Percent(), 110);
    turn(60, Qt::ControlModifier);
    QCOMPARE(zoom->Percent(), 125);
    // Two notches in a single event are two steps: 125 to 110 to 100.
    turn(-240, Qt::ControlModifier);
    QCOMPARE(zoom->Percent(), 100);
    // Without Ctrl the wheel scrolls and leaves the zoom.
    turn(-120, Qt::NoModifier);
    QCOMPARE(zoom->Percent(), 100);
}

// The page itself sees its zoom as the ratio of its CSS pixels to the screen's.
void TestPageTools::zoomHoldsForNewPages()
{
    Trigger("ViewZoomIn");
    Trigger("ViewZoomIn");
    // Two steps in from 100 give 125, hence 1.25. The ratio includes the screen's own scale, so
    // these numbers presuppose a scale of 1. It is polled because the page learns of a new zoom
    // with a delay.
    QTRY_COMPARE_WITH_TIMEOUT(Evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 1.25,
                              10000);
    QVERIFY(LoadsAPage([this] { window->LoadPage(4712); }));
    QCOMPARE(view->zoomFactor(), 1.25);
    QTRY_COMPARE_WITH_TIMEOUT(Evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 1.25,
                              10000);
    Trigger("ViewActualSize");
    QTRY_COMPARE_WITH_TIMEOUT(Evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 1.0,
                              10000);
}

void TestPageTools::printsTheShownPageToPdf()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("seite.pdf"));
    // Format and file name are set before Print(), which takes the printer over; the pointer here
    // is empty afterwards.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    auto *pagePrinter = window->findChild<PagePrinter *>();
    if (pagePrinter == nullptr) {
        QFAIL("the window has no printer");
    }
    QSignalSpy finished(pagePrinter, &PagePrinter::Finished);
    QVERIFY(pagePrinter->Print(std::move(printer)));
    QVERIFY(finished.wait(60000));
    // The signal's first argument tells whether printing succeeded; that the signal came is not
    // enough.
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    QVERIFY(!pagePrinter->IsPrinting());

    QProcess text;
    // The last argument, "-", sends the text to standard output, and the encoding is fixed so that
    // the umlauts survive fromUtf8 below. The machine running the test needs the pdftotext
    // program.
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    QVERIFY2(text.waitForFinished(30000), "pdftotext (poppler-utils) did not run");
    QCOMPARE(text.exitCode(), 0);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Ätherische Öle")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("ÄTHER bleibt nicht.")), qPrintable(printed));
}

void TestPageTools::printItemOpensThePrintDialog()
{
    QString shown;
    QTimer poll;
    // Triggering the item blocks while the modal dialog is open, so the timer, which fires in the
    // dialog's own event loop, has to find and reject it. The class name is noted first as proof
    // that a dialog was there.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->metaObject()->className();
            dialog->reject();
        }
    });
    poll.start(50);
    Trigger("FilePrint");
    QVERIFY2(!shown.isEmpty(), "no print dialog");
    // A rejected dialog must leave no print job running.
    QVERIFY(!window->findChild<PagePrinter *>()->IsPrinting());
}

void TestPageTools::selectedEntryShowsItsPageAgain_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("Enter") << true;
}

// Row 0 is "Vorwort" (1234), whose page links to 123.
void TestPageTools::selectedEntryShowsItsPageAgain()
{
    QFETCH(bool, byKey);
    const QModelIndex preface = tree->model()->index(0, 0);
    // visualRect gives viewport coordinates, which is why the click goes to the viewport and not
    // to the tree.
    const QPoint centre = tree->visualRect(preface).center();
    const auto choose = [&] {
        if (byKey) {
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Return);
        } else {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
        }
    };
    QVERIFY(LoadsAPage([&] { tree->setCurrentIndex(preface); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 1234"));

    // While the view shows the entry's own page, nothing is loaded again.
    QSignalSpy shown(view, &HtmlView::PageShown);
    choose();
    QTest::qWait(500);
    QVERIFY(shown.isEmpty());

    QVERIFY(LoadsAPage(
        [this] { Evaluate(QStringLiteral("document.getElementById('zeros').click()")); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 123"));
    // The entry is still the current one after the link was followed, so no change of the current
    // index can cause this load; the click or Return itself has to.
    QVERIFY(LoadsAPage(choose));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 1234"));
    QCOMPARE(tree->selectionModel()->selectedIndexes(), QModelIndexList{preface});
    QCOMPARE(tree->model()->rowCount(), 2);
}

void TestPageTools::shortcutsFocusTheSearchField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << int(Qt::ControlModifier);
    // It also switches the page-text search on.
    QTest::newRow("Ctrl+Shift+F") << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void TestPageTools::shortcutsFocusTheSearchField()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto *field = window->findChild<SearchField *>(QStringLiteral("SearchControl1"));
    // The text is there to be selected: selectedText() then shows that the shortcut selects what
    // the field holds as well as focusing it.
    field->setText(QStringLiteral("Vorwort"));
    tree->setFocus();
    QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), QStringLiteral("Vorwort"));
    // Takes back what Ctrl+Shift+F switched on, and the empty search after it leaves the tree
    // unfiltered.
    window->Menus().Edit().searchPageText->setChecked(false);
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
}

void TestPageTools::tabGoesSearchFieldTreePage()
{
    auto *field = window->findChild<SearchField *>(QStringLiteral("SearchControl1"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_Tab);
    QTRY_VERIFY(PageHasFocus());
}

void TestPageTools::pageTextSearchFiltersByThePagesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("byPageText");
    QTest::addColumn<QString>("byName");
    // Expected texts show an entry with its matching children in brackets; an empty text is an
    // empty tree. The word is on the pages of both children, but in the name of one.
    QTest::newRow("a word of both pages, in another case") << "ÄTHER"
                                                           << "Kapitel(Öle Äther)"
                                                           << "Kapitel(Äther)";
    QTest::newRow("every word on one page") << "äther noch"
                                            << "Kapitel(Äther)"
                                            << "";
    // "qi" is on page 4711 and "noch" on 4712. A page has to hold all the words, so neither
    // matches.
    QTest::newRow("words from two pages") << "qi noch"
                                          << ""
                                          << "";
    QTest::newRow("a link's text") << "leer"
                                   << "Vorwort"
                                   << "";
    // The pages' titles read "Seite" and a number, yet nothing is found: titles are not searched.
    QTest::newRow("the title is not the body") << "seite"
                                               << ""
                                               << "";
}

// Ctrl+Shift+F switches the field's meaning both ways; each switch searches the text again.
void TestPageTools::pageTextSearchFiltersByThePagesText()
{
    QFETCH(QString, text);
    QFETCH(QString, byPageText);
    QFETCH(QString, byName);
    auto *field = window->findChild<SearchField *>(QStringLiteral("SearchControl1"));
    QAction &toggle = *window->Menus().Edit().searchPageText;
    QVERIFY(!toggle.isChecked());
    QCOMPARE(field->placeholderText(), QString());

    field->setFocus();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(toggle.isChecked());
    QCOMPARE(field->placeholderText(), QStringLiteral("Im Seitentext suchen"));
    Search(text);
    QTRY_COMPARE_WITH_TIMEOUT(BookFixture::Render(*tree->model()), byPageText, 10000);
    QTRY_VERIFY(!window->findChild<QWidget *>(QStringLiteral("SearchBusy"))->isVisible());

    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!toggle.isChecked());
    QCOMPARE(field->placeholderText(), QString());
    // Nothing is submitted again or waited for: switching the toggle off has to run the name
    // search before keyClick returns.
    QCOMPARE(BookFixture::Render(*tree->model()), byName);
}

// The longest word shows, as the page writes it: with tone marks, and the syllables of pinyin
// run together apart; the page shown before (4711) holds neither. The tree keeps the focus, so
// that the arrow keys go on.
void TestPageTools::pageTextMatchShowsTheLongestWordFound_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("word");
    // "einmal" has six letters and "und" three, so the longer one is highlighted.
    QTest::newRow("words as written") << "und einmal"
                                      << "einmal";
    // The page writes "Shēng Jiāng".
    QTest::newRow("without tone marks") << "sheng jiang"
                                        << "Shēng";
    // Both syllables have five letters; among words of equal length the first is shown.
    QTest::newRow("tone numbers") << "sheng1 jiang1"
                                  << "Shēng";
    // Typed as one word, it matches two syllables that the page writes apart, so the bar has to
    // search for both with the space between them.
    QTest::newRow("pinyin run together") << "shengjiang"
                                         << "Shēng Jiāng";
}

void TestPageTools::pageTextMatchShowsTheLongestWordFound()
{
    QFETCH(QString, searchText);
    QFETCH(QString, word);
    QAction &toggle = *window->Menus().Edit().searchPageText;
    toggle.setChecked(true);
    Search(searchText);
    QTRY_COMPARE_WITH_TIMEOUT(BookFixture::Render(*tree->model()), QStringLiteral("Kapitel(Äther)"),
                              10000);
    tree->setFocus();
    // The filter has left "Kapitel" as the first row with "Äther" as its one child, so this is row
    // 0 within row 0.
    const QModelIndex ether = tree->model()->index(0, 0, tree->model()->index(0, 0));
    // The load is awaited inside and the find answer after it, since the word can be found only
    // once its page is there.
    QVERIFY(Finds([&] { QVERIFY(LoadsAPage([&] { tree->setCurrentIndex(ether); })); }));
    QCOMPARE(ShownTitle(), QStringLiteral("Seite 4712"));
    QVERIFY(findBar->isVisible());
    QCOMPARE(findBar->Text(), word);
    QTRY_COMPARE_WITH_TIMEOUT(findBar->Status(), QStringLiteral("1 von 1"), 10000);
    QVERIFY(tree->hasFocus());

    // The name search highlights nothing.
    toggle.setChecked(false);
    Search(QStringLiteral("äther"));
    // The bar is still open from the selection above. Closing it first makes the last check show
    // that selecting an entry after a name search does not open it.
    findBar->Close();
    QVERIFY(LoadsAPage([&] { tree->setCurrentIndex(tree->model()->index(0, 0)); }));
    QVERIFY(!findBar->isVisible());
}

// Searches submitted in quick succession: only the last one's matches fill the tree.
void TestPageTools::newerPageTextSearchReplacesAnOlderOne()
{
    window->Menus().Edit().searchPageText->setChecked(true);
    Search(QStringLiteral("äther"));
    Search(QStringLiteral("leer"));
    QTRY_COMPARE_WITH_TIMEOUT(BookFixture::Render(*tree->model()), QStringLiteral("Vorwort"),
                              10000);
    // Time for a late answer to "äther" to arrive; if it were taken, the tree would change to
    // "Kapitel(Öle Äther)".
    QTest::qWait(300);
    QCOMPARE(BookFixture::Render(*tree->model()), QStringLiteral("Vorwort"));
}

// The generated moc code is included below because the Q_OBJECT class is declared in this source
// file; through it Qt Test finds the private slots to run.
QTEST_MAIN(TestPageTools)
#include "tst_pagetools.moc"
