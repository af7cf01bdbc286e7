/*
 * Drives real MainWindow objects and checks their layout, book tree, search, book switching and
 * start-up. One BookLibrary, filled once from index files held in memory, feeds them all, while a
 * test that needs a window creates its own, so nothing typed or dragged in one reaches the next.
 * The page view appears only after the first paint, so a test has to show the window and wait,
 * mostly through ShowAt(), before it looks for that control. InWindow() then gives places in
 * client coordinates, and BookFixture::Render() gives the tree as text. Functions ending in _data
 * supply the rows for the test of the same name.
 */
#include "BandLayout.h"
#include "BookFixture.h"
#include "BookLibrary.h"
#include "BookTreeModel.h"
#include "HtmlView.h"
#include "MainMenuBar.h"
#include "MainWindow.h"
#include "QentoToolbar.h"
#include "SearchField.h"
#include "TreeRowDelegate.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWebEngineView>

using GlobalModule::Book;

namespace {

// Two chapters; "Bai Shao roh" has no search text, so only the whole book shows it.
const QList<BookFixture::Entry> Arzneimittel{
    {1, -1, 1, "Leber", "Kapitel Leber"},
    {11, 1, 2, "Chai Hu", "Chai Hu; Leber-Qi-Stagnation"},
    {12, 1, 3, "Bai Shao", "Bai Shao; Leber-Blut nähren"},
    {121, 12, 4, "Bai Shao roh", ""},
    {2, -1, 5, "Milz", "Kapitel Milz"},
    {21, 2, 6, "Ren Shen", "Ren Shen; Qi-Mangel der Milz"},
    {22, 2, 7, "Huang Qi", "Huang Qi; Qi-Mangel der Leber und der Milz"},
};
// The unfiltered tree of the entries above. Nesting follows the parent ids: 121 has parent 12, so
// "Bai Shao roh" stands in the brackets of "Bai Shao".
const QString WholeArzneimittel =
    QStringLiteral("Leber(Chai Hu Bai Shao(Bai Shao roh)) Milz(Ren Shen Huang Qi)");

// Replaces the library's repository with one whose reader looks file names up in a hash, so no
// archive is needed.
void InstallBooks(BookLibrary &library)
{
    const QHash<QString, QByteArray> files{
        {"Arzneimittel.json", BookFixture::IndexJson(Arzneimittel)},
        {"Rezepturen.json", BookFixture::IndexJson({{5, -1, 1, "Si Jun Zi Tang", "Qi Leber"}})},
        {"Akupunktur.json", "[]"},
        {"Fertigarzneien.json", "[]"}};
    // The reader holds its own copy of the files, because it is still called after this function
    // has returned. A name not in the hash reads as an empty byte array.
    library.SetBooks(std::make_unique<BookRepository>(
        [files](QStringView name) { return files.value(name.toString()); }));
}

// Every node with children is expanded, the roots as well as their descendants.
bool FullyExpanded(const QTreeView &tree, const QModelIndex &parent = {})
{
    const QAbstractItemModel &model = *tree.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Leaves are skipped, as they have nothing to expand. A tree without rows therefore counts
        // as fully expanded, which the search without a match relies on.
        if (model.hasChildren(index) && (!tree.isExpanded(index) || !FullyExpanded(tree, index))) {
            return false;
        }
    }
    return true;
}

// The window's area below its menu bar, where its controls lie.
QWidget &ClientArea(const QWidget &widget)
{
    // The widget has to belong to a QMainWindow; the cast gives null for any other window.
    return *qobject_cast<QMainWindow *>(widget.window())->centralWidget();
}

// Where a widget lies in the window's client area.
QRect InWindow(const QWidget &widget)
{
    // mapTo() needs the client area to be an ancestor of the widget, so this does not work for the
    // menu bar.
    return {widget.mapTo(&ClientArea(widget), QPoint(0, 0)), widget.size()};
}

QSize WithMenuBar(const MainWindow &window, const QSize &clientSize)
{
    // A main window's size includes its menu bar. With a bar of 22 pixels, a client area of 1100 x
    // 700 needs a window of 1100 x 722.
    return clientSize + QSize(0, window.menuBar()->height());
}

// The window shown, its page view started after the first paint and its layout done, its
// client area at the given size.
void ShowAt(MainWindow &window, const QSize &size)
{
    // A second call on the same window finds it shown and its page view present, and so just
    // resizes it. A check that fails in here returns from this helper, not from the test that
    // called it.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.findChild<QWebEngineView *>(QStringLiteral("PageView")) != nullptr);
    // Resized only once the page view exists, so that the layout measured afterwards has both
    // sides of the splitter in it.
    window.resize(WithMenuBar(window, size));
    QCoreApplication::processEvents();
    QCOMPARE(window.centralWidget()->size(), size);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

public:
    // WebEngine needs this before the application object exists.
    static void initMain() { HtmlView::PrepareApplication(); }

private slots:
    void initTestCase();
    void controlsAreWhereTheyBelong_data();
    void controlsAreWhereTheyBelong();
    void windowIsCentredAndBounded();
    void splitterKeepsBothSidesVisible_data();
    void splitterKeepsBothSidesVisible();
    void controlsAreSetUp();
    void treeRowsShowNoFocusRectangle();
    void openingShowsArzneimittelExpanded();
    void searchFiltersOrReloads_data();
    void searchFiltersOrReloads();
    void blanksOnlyAreSearchedUnchanged();
    void toolbarAndShortcutsSwitchBooksUnfiltered();
    void controlsHaveAccessibleNames_data();
    void controlsHaveAccessibleNames();
    void windowOpensWithinTheScreen_data();
    void windowOpensWithinTheScreen();
    void pageViewStartsAfterTheFirstPaint();
    void narrowWindowOverlapsNothing_data();
    void narrowWindowOverlapsNothing();

private:
    template <typename Control> static Control &Find(MainWindow &window, const char *name);
    // The books every window of these tests shows; they read no archive.
    BookLibrary library{QString()};
};

// Ends the whole test program when the control is missing, so callers can use the reference
// without a check. Any base class of the control will do as Control, such as QWidget.
template <typename Control> Control &TestMainWindow::Find(MainWindow &window, const char *name)
{
    auto *control = window.findChild<Control *>(QLatin1String(name));
    if (control == nullptr) {
        qFatal("The window has no control %s", name);
    }
    return *control;
}

void TestMainWindow::initTestCase()
{
    // Qt Test runs initTestCase() once, before the other tests, so the books are in place when the
    // first window is built.
    InstallBooks(library);
}

void TestMainWindow::controlsAreWhereTheyBelong_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QRect>("pageView");
    QTest::addColumn<QRect>("rectangle1");
    QTest::addColumn<QRect>("searchControl1");
    QTest::addColumn<QRect>("treeView1");
    QTest::addColumn<QRect>("splitterHandle");
    QTest::addColumn<QRect>("buttonCanvas");

    // The places follow from each other. The handle starts at the tree's width, 324, and the page
    // view after it at 324 + 14 = 338, which leaves 1100 - 338 = 762 of width and 700 - 63 = 637
    // of height below the band. The toolbar starts at 1100 - 20 - 400 = 680. The search field ends
    // at 20 + 291 = 311, so 311 + 400 + 20 = 731 is the least width with all of them in place.
    QTest::newRow("at creation size")
        << QSize(1100, 700) << QRect(338, 63, 762, 637) << QRect(0, 0, 1100, 63)
        << QRect(20, 20, 291, 22) << QRect(0, 63, 324, 637) << QRect(324, 63, 14, 637)
        << QRect(680, 2, 400, 60);
    // The band and the page view widen, the tree and the page view grow taller; the search
    // field and the tree's width stay.
    QTest::newRow("enlarged") << QSize(1400, 900) << QRect(338, 63, 1062, 837)
                              << QRect(0, 0, 1400, 63) << QRect(20, 20, 291, 22)
                              << QRect(0, 63, 324, 837) << QRect(324, 63, 14, 837)
                              << QRect(980, 2, 400, 60);
    // Where the search field and the toolbar just touch.
    QTest::newRow("just wide enough")
        << QSize(731, 500) << QRect(338, 63, 393, 437) << QRect(0, 0, 731, 63)
        << QRect(20, 20, 291, 22) << QRect(0, 63, 324, 437) << QRect(324, 63, 14, 437)
        << QRect(311, 2, 400, 60);
    // The toolbar moves left to 800 - 20 - 400 = 380, which leaves 69 pixels free after the search
    // field.
    QTest::newRow("narrowed") << QSize(800, 500) << QRect(338, 63, 462, 437) << QRect(0, 0, 800, 63)
                              << QRect(20, 20, 291, 22) << QRect(0, 63, 324, 437)
                              << QRect(324, 63, 14, 437) << QRect(380, 2, 400, 60);
}

void TestMainWindow::controlsAreWhereTheyBelong()
{
    QFETCH(QSize, windowSize);
    MainWindow window(library);
    ShowAt(window, QSize(1100, 700));
    // The window opens at its creation size first, so the other rows check how the controls follow
    // a resize and not how they are first laid out.
    if (windowSize != QSize(1100, 700)) {
        ShowAt(window, windowSize);
    }

    QTEST(InWindow(Find<QWebEngineView>(window, "PageView")), "pageView");
    QTEST(InWindow(Find<QWidget>(window, "Rectangle1")), "rectangle1");
    QTEST(InWindow(Find<SearchField>(window, "SearchControl1")), "searchControl1");
    QTEST(InWindow(Find<QTreeView>(window, "TreeView1")), "treeView1");
    // Handle 1 is the one between the two sides; a QSplitter's handle 0 lies before the first
    // widget and stays hidden.
    QTEST(InWindow(*Find<QSplitter>(window, "WindowSplitter1").handle(1)), "splitterHandle");
    // The toolbar keeps 20 pixels to the window's right edge.
    QTEST(InWindow(Find<QentoToolbar>(window, "ButtonCanvas")), "buttonCanvas");
}

void TestMainWindow::windowIsCentredAndBounded()
{
    MainWindow window(library);
    QCOMPARE(window.windowTitle(), QStringLiteral("Orlenta Student"));
    // This window is never shown, so no layout has settled the menu bar's height and its size hint
    // is used.
    QCOMPARE(window.size(), QSize(1100, 700 + window.menuBar()->sizeHint().height()));
    // Centred to the pixel; an odd height leaves half a pixel to round.
    const QPoint offCentre =
        window.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QString::number(offCentre.y())));
    QCOMPARE(window.minimumSize(), QSize(64, 64));
    QCOMPARE(window.maximumSize(), QSize(32000, 32000));

    // Sizes outside the bounds are clamped, not refused.
    window.resize(10, 10);
    QCOMPARE(window.size(), QSize(64, 64));
    window.resize(40000, 40000);
    QCOMPARE(window.size(), QSize(32000, 32000));
}

void TestMainWindow::splitterKeepsBothSidesVisible_data()
{
    QTest::addColumn<int>("dragTo");
    QTest::addColumn<int>("treeWidth");

    QTest::newRow("dragged to the left edge") << 0 << 35;
    QTest::newRow("dragged past the left edge") << -300 << 35;
    // The right side and the handle keep their widths: 1100 - 35 - 14 = 1051 is the widest the
    // tree can get.
    QTest::newRow("dragged to the right edge") << 1100 << 1100 - 35 - 14;
    QTest::newRow("dragged within the limits") << 500 << 500;
}

void TestMainWindow::splitterKeepsBothSidesVisible()
{
    QFETCH(int, dragTo);
    QFETCH(int, treeWidth);
    MainWindow window(library);
    ShowAt(window, QSize(1100, 700));
    auto &splitter = Find<QSplitter>(window, "WindowSplitter1");
    QSplitterHandle &handle = *splitter.handle(1);

    // Grabbed at its left edge, so the handle's left edge follows the pointer.
    const QPoint grip(0, 100);
    QTest::mousePress(&handle, Qt::LeftButton, {}, grip);
    // Worked out before the move, in the handle's coordinates. For a drag to 500 the handle lies
    // at (324, 63), so the target is (500 - 324, 163 - 63) = (176, 100), level with the grip.
    const QPoint target = handle.mapFrom(window.centralWidget(), QPoint(dragTo, 163));
    QTest::mouseMove(&handle, target);
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, target);

    QCOMPARE(InWindow(Find<QTreeView>(window, "TreeView1")).width(), treeWidth);
    // The page view takes what the tree and the handle leave: with a tree of 500 it starts at 514
    // and is 586 wide.
    QCOMPARE(InWindow(Find<QWebEngineView>(window, "PageView")),
             QRect(treeWidth + 14, 63, 1100 - treeWidth - 14, 637));

    // Asked for sizes below the limits, the splitter keeps both sides 35 pixels wide.
    splitter.setSizes({0, 2000});
    QCOMPARE(splitter.sizes(), QList<int>({35, 1100 - 35 - 14}));
    splitter.setSizes({2000, 0});
    QCOMPARE(splitter.sizes(), QList<int>({1100 - 35 - 14, 35}));
}

void TestMainWindow::controlsAreSetUp()
{
    MainWindow window(library);
    ShowAt(window, QSize(1100, 700));

    const auto &tree = Find<QTreeView>(window, "TreeView1");
    QVERIFY(tree.isHeaderHidden());
    QCOMPARE(tree.model()->columnCount(), 1);
    QCOMPARE(tree.frameShape(), QFrame::NoFrame);
    QCOMPARE(tree.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(tree.selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(tree.uniformRowHeights());
    QVERIFY(!tree.alternatingRowColors());
    QCOMPARE(tree.palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(tree.visualRect(tree.model()->index(0, 0)).height(), 18);
    // The second root comes after "Leber" and its three descendants, so it is four rows or 72
    // pixels lower. This holds only while the tree is fully expanded.
    QCOMPARE(tree.visualRect(tree.model()->index(1, 0)).top(),
             tree.visualRect(tree.model()->index(0, 0)).top() + 18 * 4);

    const auto &search = Find<SearchField>(window, "SearchControl1");
    QVERIFY(search.isClearButtonEnabled());
    QVERIFY(search.placeholderText().isEmpty());
    QVERIFY(search.text().isEmpty());

    const auto &splitter = Find<QSplitter>(window, "WindowSplitter1");
    QCOMPARE(splitter.handleWidth(), 14);
    QVERIFY(!splitter.childrenCollapsible());
    QCOMPARE(splitter.count(), 2);
    // The order matters as well as the widgets: the tree is on the left, the page view on the
    // right.
    QCOMPARE(splitter.widget(0), &tree);
    QCOMPARE(splitter.widget(1), &Find<QWebEngineView>(window, "PageView"));

    // The band is orange wherever the search field and the toolbar's fills do not cover it.
    const QImage band = Find<QWidget>(window, "Rectangle1").grab().toImage();
    // Two opposite corners of the 1100 x 63 band, a point left of the search field, which starts
    // at 20, and one in the gap between 311 and 680.
    for (const QPoint point : {QPoint(0, 0), QPoint(10, 30), QPoint(600, 31), QPoint(1099, 62)}) {
        QCOMPARE(band.pixelColor(point), QColor(0xFF, 0x80, 0x00));
    }
}

void TestMainWindow::treeRowsShowNoFocusRectangle()
{
    // Paints one row with the given delegate into an image. Model, view and option are built anew
    // for each call, so two images can differ only through the delegate and the state.
    const auto render = [](const QStyledItemDelegate &delegate, QStyle::State state) {
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("Leber")));
        QTreeView view;
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = QRect(0, 0, 120, 18);
        // Added to the state that initFrom() took from the view, not put in its place.
        option.state |= state;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    // Some styles draw the focus rectangle only when the focus was moved by keyboard, so both
    // flags are set.
    const QStyle::State focused = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;

    // Otherwise the comparison below would prove nothing.
    const QStyledItemDelegate plain;
    // The plain delegate has to show a difference between focused and unfocused under the style in
    // use.
    QVERIFY(render(plain, focused) != render(plain, {}));

    const TreeRowDelegate rows;
    QCOMPARE(render(rows, focused), render(rows, {}));
}

void TestMainWindow::openingShowsArzneimittelExpanded()
{
    MainWindow window(library);
    const auto &tree = Find<QTreeView>(window, "TreeView1");
    // Checked before the window is shown: the constructor alone loads and expands the first book.
    QCOMPARE(window.CurrentBook(), Book::Arzneimittel);
    QCOMPARE(BookFixture::Render(*tree.model()), WholeArzneimittel);
    QVERIFY(FullyExpanded(tree));

    ShowAt(window, QSize(1100, 700));
    // Showing the window gives focus to a control, which must not select a row by itself.
    QVERIFY(!tree.selectionModel()->hasSelection());
}

void TestMainWindow::searchFiltersOrReloads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<QString>("expected");

    // A node matches when its search text has both words. "Chai Hu" and "Huang Qi" do; "Bai Shao"
    // has Leber but no Qi, and "Ren Shen" has Qi but no Leber. The two chapters stay because a
    // child of theirs matches.
    QTest::newRow("two words narrow the tree to matches and ancestors")
        << "leber qi"
        << ""
        << "Leber(Chai Hu) Milz(Huang Qi)";
    // "Ren Shen" and "Huang Qi" both name Qi and Milz, so the chapter keeps all its children,
    // while "Leber" has no match and goes.
    QTest::newRow("words in any order and letter case") << "QI Milz"
                                                        << ""
                                                        << "Milz(Ren Shen Huang Qi)";
    QTest::newRow("no match empties the tree") << "Ginkgo"
                                               << ""
                                               << "";
    // The second column names what happens after the first search, and the test picks its branch
    // by this text. An empty one leaves the first result standing.
    QTest::newRow("emptied and submitted, the whole book returns")
        << "leber qi"
        << "empty and submit" << WholeArzneimittel;
    QTest::newRow("the clear button brings the whole book back")
        << "leber qi"
        << "clear button" << WholeArzneimittel;
    QTest::newRow("Escape brings the whole book back") << "leber qi"
                                                       << "Escape" << WholeArzneimittel;
}

void TestMainWindow::searchFiltersOrReloads()
{
    QFETCH(QString, text);
    QFETCH(QString, afterwards);
    MainWindow window(library);
    ShowAt(window, QSize(1100, 700));
    auto &field = Find<SearchField>(window, "SearchControl1");
    auto &tree = Find<QTreeView>(window, "TreeView1");
    // A row is selected beforehand, so that the last check shows the search has dropped the
    // selection.
    tree.setCurrentIndex(tree.model()->index(0, 0));
    QVERIFY(tree.selectionModel()->hasSelection());

    QTest::keyClicks(&field, text);
    QCOMPARE(BookFixture::Render(*tree.model()),
             WholeArzneimittel); // typing alone searches nothing
    QTest::keyClick(&field, Qt::Key_Return);
    if (afterwards == u"empty and submit") {
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        // Emptying the field by keyboard needs a Return to take effect, unlike the clear button
        // and Escape below.
        QTest::keyClick(&field, Qt::Key_Return);
    } else if (afterwards == u"clear button") {
        // The field's other button is the toggle of the page-text search.
        QToolButton *clearButton = nullptr;
        // The clear button has no name to find it by, so it is told apart as the one whose default
        // action is not the toggle.
        for (QToolButton *button : field.findChildren<QToolButton *>()) {
            if (button->defaultAction() != window.Menus().Edit().searchPageText) {
                clearButton = button;
            }
        }
        QVERIFY(clearButton != nullptr && clearButton->isVisible());
        // No Return follows: the click has to empty the field and bring back the book in one step.
        QTest::mouseClick(clearButton, Qt::LeftButton);
        QVERIFY(field.text().isEmpty());
    } else if (afterwards == u"Escape") {
        QTest::keyClick(&field, Qt::Key_Escape);
        QVERIFY(field.text().isEmpty());
    }

    // Whichever way the tree was rebuilt, it has to come out expanded and without a selection.
    QTEST(BookFixture::Render(*tree.model()), "expected");
    QVERIFY(FullyExpanded(tree));
    QVERIFY(!tree.selectionModel()->hasSelection());
}

void TestMainWindow::blanksOnlyAreSearchedUnchanged()
{
    const QString blanks = QStringLiteral("  ");
    // The expected tree comes straight from the library, so the test does not depend on what a
    // search for two blanks finds, only on the window passing them on as typed.
    BookTreeModel filtered;
    filtered.SetTree(library.Books().LoadFilteredBook(Book::Arzneimittel, blanks));
    // Were the blanks trimmed away, the whole book would come back instead.
    QVERIFY(BookFixture::Render(filtered) != WholeArzneimittel);

    MainWindow window(library);
    auto &field = Find<SearchField>(window, "SearchControl1");
    // The window is not shown here; QTest sends the keys straight to the field, which needs
    // neither focus nor paint.
    QTest::keyClicks(&field, blanks);
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(BookFixture::Render(*Find<QTreeView>(window, "TreeView1").model()),
             BookFixture::Render(filtered));
}

// A click on a slot and Ctrl+1 to Ctrl+4 load the book whole, whatever the search field holds;
// the search applies once it is submitted again.
void TestMainWindow::toolbarAndShortcutsSwitchBooksUnfiltered()
{
    MainWindow window(library);
    ShowAt(window, QSize(1100, 700));
    auto &field = Find<SearchField>(window, "SearchControl1");
    auto &tree = Find<QTreeView>(window, "TreeView1");
    auto &toolbar = Find<QentoToolbar>(window, "ButtonCanvas");
    QTest::keyClicks(&field, QStringLiteral("milz"));
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(BookFixture::Render(*tree.model()), QStringLiteral("Milz(Ren Shen Huang Qi)"));

    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(window.CurrentBook(), Book::Rezepturen);
    // The toolbar has to follow a switch made by shortcut, not only its own clicks.
    QCOMPARE(toolbar.CurrentBook(), Book::Rezepturen);
    QCOMPARE(BookFixture::Render(*tree.model()), QStringLiteral("Si Jun Zi Tang"));
    QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(window.CurrentBook(), Book::Akupunktur);
    // The index of Akupunktur is "[]", so its tree renders as an empty string.
    QCOMPARE(BookFixture::Render(*tree.model()), QString());

    // The point lies in the slot of Arzneimittel, as the book checked next shows.
    QTest::mouseClick(&toolbar, Qt::LeftButton, {}, QPoint(50, 30));
    QCOMPARE(window.CurrentBook(), Book::Arzneimittel);
    QCOMPARE(BookFixture::Render(*tree.model()), WholeArzneimittel);
    // The text outlives two book switches without filtering either book, and Return then applies
    // it to the book now shown.
    QCOMPARE(field.text(), QStringLiteral("milz"));
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(BookFixture::Render(*tree.model()), QStringLiteral("Milz(Ren Shen Huang Qi)"));
}

void TestMainWindow::controlsHaveAccessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("search field") << "SearchControl1"
                                  << "Suche";
    QTest::newRow("tree") << "TreeView1"
                          << "Inhalt";
    QTest::newRow("page view") << "PageView"
                               << "Seite";
}

void TestMainWindow::controlsHaveAccessibleNames()
{
    QFETCH(QString, control);
    MainWindow window(library);
    ShowAt(window, QSize(1100, 700));
    QAccessibleInterface *accessible =
        QAccessible::queryAccessibleInterface(&Find<QWidget>(window, qPrintable(control)));
    QVERIFY(accessible != nullptr);
    QTEST(accessible->text(QAccessible::Name), "name");
}

void TestMainWindow::windowOpensWithinTheScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("window");

    // The window wants 1100 x 722, the menu bar's 22 included. Centred, it starts at (1920 - 1100)
    // / 2 = 410 and (1050 - 722) / 2 = 164.
    QTest::newRow("room to spare") << QRect(0, 0, 1920, 1050) << QRect(410, 164, 1100, 722);
    // The area's own origin is added: 32 + (736 - 722) / 2 = 39.
    QTest::newRow("laptop under a panel") << QRect(0, 32, 1366, 736) << QRect(133, 39, 1100, 722);
    QTest::newRow("narrower and lower") << QRect(0, 0, 1024, 576) << QRect(0, 0, 1024, 576);
    // Each direction is limited for itself: the width shrinks to 800, while the height stays 722
    // and is centred at (900 - 722) / 2 = 89.
    QTest::newRow("narrower only") << QRect(0, 0, 800, 900) << QRect(0, 89, 800, 722);
    // On a screen to the right, x is 1920 + (1280 - 1100) / 2 = 2010; the height is cut to 680.
    QTest::newRow("second screen") << QRect(1920, 0, 1280, 680) << QRect(2010, 0, 1100, 680);
}

// The controls' area is 1100 x 700 below a menu bar of 22 where the screen has room; no larger
// than the screen's available area and centred on it otherwise.
void TestMainWindow::windowOpensWithinTheScreen()
{
    QFETCH(QRect, available);
    // The geometry is computed without a window, so screens that the test machine does not have
    // can be tried.
    QTEST(MainWindow::OpeningGeometry(available, 22), "window");
}

// The tree paints before the engine starts, and a page selected before it has started shows
// as soon as it has.
void TestMainWindow::pageViewStartsAfterTheFirstPaint()
{
    MainWindow window(library);
    // The tree is there from the start and can be used; the page view is not.
    QVERIFY(window.findChild<QWebEngineView *>() == nullptr);
    auto &tree = Find<QTreeView>(window, "TreeView1");
    tree.setCurrentIndex(tree.model()->index(0, 0));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.findChild<QWebEngineView *>(QStringLiteral("PageView")) != nullptr);
    auto &view = Find<QWebEngineView>(window, "PageView");
    // The late view has to take the right side of the splitter, in the place the layout tests
    // expect it.
    QCOMPARE(Find<QSplitter>(window, "WindowSplitter1").widget(1), &view);
    // Checks that the early selection has reached the view as a URL, not what the page shows.
    QTRY_VERIFY_WITH_TIMEOUT(view.url().isValid() && !view.url().isEmpty(), 30000);
}

void TestMainWindow::narrowWindowOverlapsNothing_data()
{
    QTest::addColumn<int>("width");
    // The first two widths leave every band control its place; the other three are below 731,
    // where the search field and the toolbar could not both keep theirs.
    for (const int width : {1100, 900, 683, 500, 320}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 wide").arg(width))) << width;
    }
}

// Narrower than the band's controls at their places, they give way so that none lies over
// another: the search field keeps a width that shows a few words, every control stays inside
// the window, and the find bar inside the page view.
void TestMainWindow::narrowWindowOverlapsNothing()
{
    QFETCH(int, width);
    MainWindow window(library);
    ShowAt(window, QSize(width, 700));
    // Shown by hand, as no search is running, so that the band is at its fullest. The find bar is
    // opened through its menu item.
    Find<QWidget>(window, "SearchBusy").show();
    window.Menus().Edit().findInPage->trigger();
    QCoreApplication::processEvents();

    // Where the band has room for it, the busy bar keeps its place right of the search field.
    if (width >= 799) {
        // The bar starts 8 pixels after the search field's end at 311 and ends at 319 + 60 = 379.
        // At a width of 799 the toolbar starts there too: 799 - 20 - 400 = 379.
        QCOMPARE(InWindow(Find<QWidget>(window, "SearchBusy")), QRect(319, 25, 60, 12));
    }
    auto &field = Find<SearchField>(window, "SearchControl1");
    const auto &view = Find<QWebEngineView>(window, "PageView");
    const auto &findBar = Find<QWidget>(window, "FindBar");
    QVERIFY(findBar.isVisible());
    QVERIFY2(InWindow(view).contains(InWindow(findBar)), qPrintable(QString::number(width)));
    // The find bar is left out, since it lies over the page view on purpose.
    const QList<const QWidget *> controls{
        &field,
        &Find<QWidget>(window, "SearchBusy"),
        &Find<QentoToolbar>(window, "ButtonCanvas"),
        &Find<QTreeView>(window, "TreeView1"),
        Find<QSplitter>(window, "WindowSplitter1").handle(1),
        &view,
    };
    // A control with no room shows nothing, and lies over nothing.
    QList<const QWidget *> shown;
    std::copy_if(
        controls.begin(), controls.end(), std::back_inserter(shown),
        [](const QWidget *control) { return control->isVisible() && !control->rect().isEmpty(); });
    // At most one of the six controls may give way entirely; otherwise an empty list would pass
    // the loop below.
    QVERIFY(shown.size() >= controls.size() - 1);
    const QRect client(QPoint(0, 0), window.centralWidget()->size());
    for (qsizetype first = 0; first < shown.size(); ++first) {
        const QRect place = InWindow(*shown.at(first));
        QVERIFY2(client.contains(place), qPrintable(shown.at(first)->objectName()));
        for (qsizetype second = first + 1; second < shown.size(); ++second) {
            // Controls that merely touch do not intersect: the tree covers the columns 0 to 323
            // and the handle starts at 324.
            QVERIFY2(!place.intersects(InWindow(*shown.at(second))),
                     qPrintable(shown.at(first)->objectName() + QLatin1Char('/') +
                                shown.at(second)->objectName()));
        }
    }

    // A few words show whole: with the cursor after them, nothing has scrolled out at the left,
    // and the cursor is left of the field's buttons.
    QVERIFY(field.width() >= BandLayout::SearchFieldMinimumWidth);
    const QString words = QStringLiteral("Leber Qi Milz");
    field.setText(words);
    // The cursor's centre in the field's own coordinates, as an input method would be told it.
    const auto cursorX = [&field] {
        return field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    field.setCursorPosition(0);
    const int home = cursorX();
    field.end(false);
    // Had the text scrolled, the cursor would have moved by less than the full width of the words.
    QCOMPARE(cursorX() - home, field.fontMetrics().horizontalAdvance(words));
    // Starts at the field's right edge, which stays the limit when no button is visible.
    int buttonsLeft = field.width();
    for (const QToolButton *button : field.findChildren<QToolButton *>()) {
        if (button->isVisible()) {
            buttonsLeft = std::min(buttonsLeft, button->x());
        }
    }
    QVERIFY2(cursorX() < buttonsLeft,
             qPrintable(QStringLiteral("%1 < %2").arg(cursorX()).arg(buttonsLeft)));
}

// QTEST_MAIN calls initMain() before it creates the application, which is why that function has to
// be public and static.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
