/*
 * Checks the menus, items, shortcuts and accessors of a MainMenuBar without any window around it.
 * The expected items are rows of strings, and the tests build the same strings from the live
 * actions, so one comparison covers names, captions, shortcuts and order. Object names tie the
 * checks together: menus and actions are found by them and then compared with what the typed
 * accessors return. The last test runs the application's event loop to see the quit item end it.
 */
#include "MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

class TestMainMenuBar : public QObject
{
    Q_OBJECT

private:
    // One bar serves all the tests. They read it, and just the last one triggers an item.
    MainMenuBar bar;

private slots:
    void menusInOrder();
    void itemsInOrder_data();
    void itemsInOrder();
    void underlinedLettersAreUnique();
    void typedItemsAreTheNamedOnes();
    void exitQuitsWithExitCodeZero();
};

void TestMainMenuBar::menusInOrder()
{
    QStringList menus;
    for (QAction *action : bar.actions()) {
        menus << action->menu()->objectName() + QLatin1Char(' ') + action->text();
    }
    QCOMPARE(menus, (QStringList{"FileMenu &File", "EditMenu &Edit", "ViewMenu &View"}));
}

void TestMainMenuBar::itemsInOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "FileMenu"
                          << QStringList{"FilePrint|&Print...|Ctrl+P", "FileSeparator1|-|",
                                         "FileQuit|E&xit|"};
    QTest::newRow("Edit") << "EditMenu"
                          << QStringList{"EditUndo|&Undo|Ctrl+Z",
                                         "EditSeparator1|-|",
                                         "EditCut|Cu&t|Ctrl+X",
                                         "EditCopy|&Copy|Ctrl+C",
                                         "EditPaste|&Paste|Ctrl+V",
                                         "EditClear|&Delete|",
                                         "EditSeparator2|-|",
                                         "EditSelectAll|Select &All|Ctrl+A",
                                         "EditSeparator3|-|",
                                         "EditFindInPage|&Find in Page...|Ctrl+F",
                                         "EditFindNext|Find &Next|F3",
                                         "EditFindPrevious|Find Pre&vious|Shift+F3",
                                         "EditSearchPageText|Search Page &Text|Ctrl+Shift+F"};
    // Zoom In has two shortcuts, which listToString() joins with "; " into one field.
    QTest::newRow("View") << "ViewMenu"
                          << QStringList{"ViewZoomIn|Zoom &In|Ctrl++; Ctrl+=",
                                         "ViewZoomOut|Zoom &Out|Ctrl+-",
                                         "ViewActualSize|&Actual Size|Ctrl+0"};
}

// Every item of a menu, and every menu of the bar, has a letter of its own to choose it by, but
// for one given caption that shares its letter with "Cu&t": pressing it twice reaches the second.
void TestMainMenuBar::underlinedLettersAreUnique()
{
    const QString sharesItsLetter = QStringLiteral("Search Page &Text");
    // For "Cu&t" this gives t and for "E&xit" x; a caption without an ampersand gives a null
    // QChar, which the first check in the loop below refuses.
    const auto letter = [](const QString &caption) {
        const qsizetype ampersand = caption.indexOf(QLatin1Char('&'));
        return ampersand < 0 ? QChar() : caption.at(ampersand + 1).toLower();
    };
    // The bar's own menus form the first group, the items of each menu a further one. Letters have
    // to differ within a group only, so Print and Paste may both use P.
    QList<QList<QAction *>> groups{bar.actions()};
    for (QAction *menu : bar.actions()) {
        groups << menu->menu()->actions();
    }
    for (const QList<QAction *> &group : groups) {
        QSet<QChar> letters;
        for (const QAction *item : group) {
            if (item->isSeparator()) {
                continue;
            }
            const QChar underlined = letter(item->text());
            QVERIFY2(!underlined.isNull(), qPrintable(item->text()));
            // Cut stands above Search Page Text, so T is already taken when the exempt caption is
            // reached. A repeated letter on any other caption still fails.
            QVERIFY2(!letters.contains(underlined) || item->text() == sharesItsLetter,
                     qPrintable(item->text()));
            letters.insert(underlined);
        }
    }
}

// Name, caption ("-" for a separator) and shortcut of each item, top to bottom.
void TestMainMenuBar::itemsInOrder()
{
    QFETCH(QString, menu);
    // The menu is looked up by object name, so a renamed menu fails here before its items are
    // compared.
    const auto *found = bar.findChild<QMenu *>(menu);
    QVERIFY(found != nullptr);
    QStringList items;
    for (QAction *item : found->actions()) {
        QVERIFY(item->isVisible() && item->isEnabled());
        const QString caption = item->isSeparator() ? QStringLiteral("-") : item->text();
        items << item->objectName() + QLatin1Char('|') + caption + QLatin1Char('|') +
                     QKeySequence::listToString(item->shortcuts());
    }
    QTEST(items, "items");
}

// The window connects its handlers through these; each must be the item of its name.
void TestMainMenuBar::typedItemsAreTheNamedOnes()
{
    // The comparisons are of addresses: an accessor has to return the very action found by name,
    // not one that looks the same.
    const auto named = [this](const char *name) {
        return bar.findChild<QAction *>(QLatin1String(name));
    };
    const MainMenuBar::EditItems &edit = bar.Edit();
    QCOMPARE(edit.undo, named("EditUndo"));
    QCOMPARE(edit.cut, named("EditCut"));
    QCOMPARE(edit.copy, named("EditCopy"));
    QCOMPARE(edit.paste, named("EditPaste"));
    QCOMPARE(edit.clear, named("EditClear"));
    QCOMPARE(edit.selectAll, named("EditSelectAll"));
    QCOMPARE(edit.findInPage, named("EditFindInPage"));
    QCOMPARE(edit.findNext, named("EditFindNext"));
    QCOMPARE(edit.findPrevious, named("EditFindPrevious"));
    QCOMPARE(edit.searchPageText, named("EditSearchPageText"));
    // The page-text search is a toggle that starts switched off.
    QVERIFY(edit.searchPageText->isCheckable() && !edit.searchPageText->isChecked());
    const MainMenuBar::ViewItems &view = bar.View();
    QCOMPARE(view.zoomIn, named("ViewZoomIn"));
    QCOMPARE(view.zoomOut, named("ViewZoomOut"));
    QCOMPARE(view.actualSize, named("ViewActualSize"));
    // These two accessors return references, so their addresses are compared.
    QCOMPARE(&bar.Print(), named("FilePrint"));
    QCOMPARE(&bar.Quit(), named("FileQuit"));
}

void TestMainMenuBar::exitQuitsWithExitCodeZero()
{
    auto *quit = bar.findChild<QAction *>(QStringLiteral("FileQuit"));
    QVERIFY(quit != nullptr);
    QCOMPARE(quit->menuRole(), QAction::QuitRole);
    // A zero timer fires once exec() runs below; a direct quit at this point would find no loop to
    // end.
    QTimer::singleShot(0, quit, &QAction::trigger);
    // Should the item not quit, this ends the loop with another code.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
}

QTEST_MAIN(TestMainMenuBar)
#include "tst_mainmenubar.moc"
