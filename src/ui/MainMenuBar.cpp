#include "MainMenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <array>
#include <span>

namespace {

template <typename Items> struct ItemRow
{
    const char *name;
    const char *caption;   // "-" for a separator
    const char *shortcuts; // separated by "; ", the first one shown in the menu
    QAction *Items::*item; // null for a separator
};

using FileRow = ItemRow<MainMenuBar::FileItems>;
using EditRow = ItemRow<MainMenuBar::EditItems>;
using ViewRow = ItemRow<MainMenuBar::ViewItems>;

// Each menu, top to bottom.
constexpr std::array<FileRow, 3> FileRows{{
    {"FilePrint", "&Print...", "Ctrl+P", &MainMenuBar::FileItems::print},
    {"FileSeparator1", "-", "", nullptr},
    {"FileQuit", "E&xit", "", &MainMenuBar::FileItems::quit},
}};

constexpr std::array<EditRow, 13> EditRows{{
    {"EditUndo", "&Undo", "Ctrl+Z", &MainMenuBar::EditItems::undo},
    {"EditSeparator1", "-", "", nullptr},
    {"EditCut", "Cu&t", "Ctrl+X", &MainMenuBar::EditItems::cut},
    {"EditCopy", "&Copy", "Ctrl+C", &MainMenuBar::EditItems::copy},
    {"EditPaste", "&Paste", "Ctrl+V", &MainMenuBar::EditItems::paste},
    {"EditClear", "&Delete", "", &MainMenuBar::EditItems::clear},
    {"EditSeparator2", "-", "", nullptr},
    {"EditSelectAll", "Select &All", "Ctrl+A", &MainMenuBar::EditItems::selectAll},
    {"EditSeparator3", "-", "", nullptr},
    {"EditFindInPage", "&Find in Page...", "Ctrl+F", &MainMenuBar::EditItems::findInPage},
    {"EditFindNext", "Find &Next", "F3", &MainMenuBar::EditItems::findNext},
    {"EditFindPrevious", "Find Pre&vious", "Shift+F3", &MainMenuBar::EditItems::findPrevious},
    {"EditSearchPageText", "Search Page &Text", "Ctrl+Shift+F",
     &MainMenuBar::EditItems::searchPageText},
}};

// Ctrl+= zooms in as well: on many keyboards "+" needs Shift and shares its key with "=".
constexpr std::array<ViewRow, 3> ViewRows{{
    {"ViewZoomIn", "Zoom &In", "Ctrl++; Ctrl+=", &MainMenuBar::ViewItems::zoomIn},
    {"ViewZoomOut", "Zoom &Out", "Ctrl+-", &MainMenuBar::ViewItems::zoomOut},
    {"ViewActualSize", "&Actual Size", "Ctrl+0", &MainMenuBar::ViewItems::actualSize},
}};

QMenu &AppendMenu(QMenuBar &bar, const char *name, const char *caption)
{
    QMenu *menu = bar.addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QLatin1String(name));
    return *menu;
}

template <typename Items>
void AppendItems(QMenu &menu, std::span<const ItemRow<Items>> rows, Items &items)
{
    for (const ItemRow<Items> &row : rows) {
        QAction *item = row.item == nullptr ? menu.addSeparator()
                                            : menu.addAction(QString::fromUtf8(row.caption));
        item->setObjectName(QLatin1String(row.name));
        item->setShortcuts(QKeySequence::listFromString(QLatin1String(row.shortcuts)));
        if (row.item != nullptr) {
            items.*row.item = item;
        }
    }
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenuBar"));
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
}

void MainMenuBar::BuildFileMenu()
{
    AppendItems<FileItems>(AppendMenu(*this, "FileMenu", "&File"), FileRows, file);
    file.quit->setMenuRole(QAction::QuitRole);
    connect(file.quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void MainMenuBar::BuildEditMenu()
{
    AppendItems<EditItems>(AppendMenu(*this, "EditMenu", "&Edit"), EditRows, edit);
    edit.searchPageText->setCheckable(true);
}

void MainMenuBar::BuildViewMenu()
{
    AppendItems<ViewItems>(AppendMenu(*this, "ViewMenu", "&View"), ViewRows, view);
}
