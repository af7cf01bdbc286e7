#include "MainMenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <array>

namespace {

struct ItemRow
{
    const char *name;
    const char *caption; // "-" for a separator
    const char *shortcut;
    QAction *MainMenuBar::EditItems::*item; // null for a separator
};

// The Edit menu, top to bottom.
constexpr std::array<ItemRow, 8> EditRows{{
    {"EditUndo", "&Undo", "Ctrl+Z", &MainMenuBar::EditItems::undo},
    {"EditSeparator1", "-", "", nullptr},
    {"EditCut", "Cu&t", "Ctrl+X", &MainMenuBar::EditItems::cut},
    {"EditCopy", "&Copy", "Ctrl+C", &MainMenuBar::EditItems::copy},
    {"EditPaste", "&Paste", "Ctrl+V", &MainMenuBar::EditItems::paste},
    {"EditClear", "&Delete", "", &MainMenuBar::EditItems::clear},
    {"EditSeparator2", "-", "", nullptr},
    {"EditSelectAll", "Select &All", "Ctrl+A", &MainMenuBar::EditItems::selectAll},
}};

QMenu &AppendMenu(QMenuBar &bar, const char *name, const char *caption)
{
    QMenu *menu = bar.addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QLatin1String(name));
    return *menu;
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenuBar"));
    BuildFileMenu();
    BuildEditMenu();
}

void MainMenuBar::BuildFileMenu()
{
    QMenu &fileMenu = AppendMenu(*this, "FileMenu", "&File");
    quit = fileMenu.addAction(QStringLiteral("E&xit"));
    quit->setObjectName(QStringLiteral("FileQuit"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void MainMenuBar::BuildEditMenu()
{
    QMenu &editMenu = AppendMenu(*this, "EditMenu", "&Edit");
    for (const ItemRow &row : EditRows) {
        QAction *item = row.item == nullptr ? editMenu.addSeparator()
                                            : editMenu.addAction(QString::fromUtf8(row.caption));
        item->setObjectName(QLatin1String(row.name));
        item->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        if (row.item != nullptr) {
            edit.*row.item = item;
        }
    }
}
