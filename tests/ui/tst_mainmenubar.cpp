#include "MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

class TestMainMenuBar : public QObject
{
    Q_OBJECT

private slots:
    void menusInOrder();
    void itemsInOrder_data();
    void itemsInOrder();
    void existsOnce();
    void exitQuitsWithExitCodeZero();
};

void TestMainMenuBar::menusInOrder()
{
    QStringList menus;
    for (QAction *action : MainMenuBar::Instance().actions()) {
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
    const auto *found = MainMenuBar::Instance().findChild<QMenu *>(menu);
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

void TestMainMenuBar::existsOnce()
{
    MainMenuBar &bar = MainMenuBar::Instance();
    QCOMPARE(&MainMenuBar::Instance(), &bar);
    QCOMPARE(&bar.EditItem(QStringLiteral("EditCopy")),
             bar.findChild<QAction *>(QStringLiteral("EditCopy")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, bar.EditItem(QStringLiteral("EditSeparator1")));
}

void TestMainMenuBar::exitQuitsWithExitCodeZero()
{
    auto *quit = MainMenuBar::Instance().findChild<QAction *>(QStringLiteral("FileQuit"));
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
