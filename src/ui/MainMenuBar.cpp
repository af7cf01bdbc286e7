#include "MainMenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <array>
#include <stdexcept>

namespace {

struct ItemRow
{
    const char *name;
    const char *caption; // "-" for a separator
    const char *shortcut;
};

// The Edit menu, top to bottom.
constexpr std::array<ItemRow, 8> EditItems{{
    {"EditUndo", "&Undo", "Ctrl+Z"},
    {"EditSeparator1", "-", ""},
    {"EditCut", "Cu&t", "Ctrl+X"},
    {"EditCopy", "&Copy", "Ctrl+C"},
    {"EditPaste", "&Paste", "Ctrl+V"},
    {"EditClear", "&Delete", ""},
    {"EditSeparator2", "-", ""},
    {"EditSelectAll", "Select &All", "Ctrl+A"},
}};

QMenu &AppendMenu(QMenuBar &bar, const char *name, const char *caption)
{
    QMenu *menu = bar.addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QLatin1String(name));
    return *menu;
}

} // namespace

MainMenuBar &MainMenuBar::Instance()
{
    // Guarded: the owning window deletes the bar when it goes.
    static QPointer<MainMenuBar> instance;
    if (instance.isNull()) {
        instance = new MainMenuBar;
    }
    return *instance;
}

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    BuildFileMenu();
    BuildEditMenu();
}

void MainMenuBar::BuildFileMenu()
{
    QMenu &fileMenu = AppendMenu(*this, "FileMenu", "&File");
    QAction *quit = fileMenu.addAction(QStringLiteral("E&xit"));
    quit->setObjectName(QStringLiteral("FileQuit"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void MainMenuBar::BuildEditMenu()
{
    QMenu &editMenu = AppendMenu(*this, "EditMenu", "&Edit");
    for (const ItemRow &row : EditItems) {
        QAction *item = qstrcmp(row.caption, "-") == 0
                            ? editMenu.addSeparator()
                            : editMenu.addAction(QString::fromUtf8(row.caption));
        item->setObjectName(QLatin1String(row.name));
        item->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
    }
}

QMenu &MainMenuBar::MenuNamed(const QString &name) const
{
    auto *menu = findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
    if (menu == nullptr) {
        throw std::out_of_range("no menu " + name.toStdString());
    }
    return *menu;
}

QAction &MainMenuBar::EditItem(const QString &name) const
{
    for (QAction *item : MenuNamed(QStringLiteral("EditMenu")).actions()) {
        if (item->objectName() == name && !item->isSeparator()) {
            return *item;
        }
    }
    throw std::out_of_range("no edit item " + name.toStdString());
}
