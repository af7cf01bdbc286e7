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
    MainMenuBar bar;

private slots:
    void menusInOrder();
    void itemsInOrder_data();
    void itemsInOrder();
    void typedItemsAreTheNamedOnes();
    void exitQuitsWithExitCodeZero();
};

void TestMainMenuBar::menusInOrder()
{
    QStringList menus;
    for (QAction *action : bar.actions()) {
        menus << action->menu()->objectName() + QLatin1Char(' ') + action->text();
    }
    QCOMPARE(menus, (QStringList{"FileMenu &File", "EditMenu &Edit"}));
}

void TestMainMenuBar::itemsInOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "FileMenu" << QStringList{"FileQuit|E&xit|"};
    QTest::newRow("Edit") << "EditMenu"
                          << QStringList{
                                 "EditUndo|&Undo|Ctrl+Z",   "EditSeparator1|-|",
                                 "EditCut|Cu&t|Ctrl+X",     "EditCopy|&Copy|Ctrl+C",
                                 "EditPaste|&Paste|Ctrl+V", "EditClear|&Delete|",
                                 "EditSeparator2|-|",       "EditSelectAll|Select &All|Ctrl+A"};
}

// Name, caption ("-" for a separator) and shortcut of each item, top to bottom.
void TestMainMenuBar::itemsInOrder()
{
    QFETCH(QString, menu);
    const auto *found = bar.findChild<QMenu *>(menu);
    QVERIFY(found != nullptr);
    QStringList items;
    for (QAction *item : found->actions()) {
        QVERIFY(item->isVisible() && item->isEnabled());
        const QString caption = item->isSeparator() ? QStringLiteral("-") : item->text();
        items << item->objectName() + QLatin1Char('|') + caption + QLatin1Char('|') +
                     item->shortcut().toString();
    }
    QTEST(items, "items");
}

// The window connects its handlers through these; each must be the item of its name.
void TestMainMenuBar::typedItemsAreTheNamedOnes()
{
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
    QCOMPARE(&bar.Quit(), named("FileQuit"));
}

void TestMainMenuBar::exitQuitsWithExitCodeZero()
{
    auto *quit = bar.findChild<QAction *>(QStringLiteral("FileQuit"));
    QVERIFY(quit != nullptr);
    QCOMPARE(quit->menuRole(), QAction::QuitRole);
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
