/*
 * Describes one slot of the toolbar to assistive technology with no widget of its own behind it.
 * Caption, shortcut and book come from the slot's entry in BookTable, while geometry, visibility
 * and selection are read from the toolbar at every call, so no copy of them can go stale here. The
 * toolbar pointer turns null when the toolbar is destroyed, and the methods that use the toolbar
 * allow for that.
 */
#include "ToolbarTabAccessible.h"

#include "BookTable.h"
#include "LastResort.h"
#include "QentoToolbar.h"

#include <QWidget>

namespace {

const BookDescription &Description(int slot)
{
    return BookTable::Books.at(static_cast<std::size_t>(slot));
}

} // namespace

ToolbarTabAccessible::ToolbarTabAccessible(QentoToolbar *bookToolbar, int bookSlot)
    : toolbar(bookToolbar), slot(bookSlot)
{}

bool ToolbarTabAccessible::isValid() const
{
    return !toolbar.isNull();
}

// A tab is no object of its own: it is a part of the toolbar.
QObject *ToolbarTabAccessible::object() const
{
    return nullptr;
}

QWindow *ToolbarTabAccessible::window() const
{
    return toolbar ? toolbar->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ToolbarTabAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(toolbar.data());
}

QAccessibleInterface *ToolbarTabAccessible::child(int /*index*/) const
{
    return nullptr;
}

QAccessibleInterface *ToolbarTabAccessible::childAt(int /*x*/, int /*y*/) const
{
    return nullptr;
}

int ToolbarTabAccessible::childCount() const
{
    return 0;
}

int ToolbarTabAccessible::indexOfChild(const QAccessibleInterface * /*child*/) const
{
    return -1;
}

QString ToolbarTabAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return BookText(Description(slot).caption);
    case QAccessible::Accelerator:
        return BookText(Description(slot).shortcut);
    default:
        return {};
    }
}

// A tab's texts come from the book table, so a client's request to change one is ignored.
void ToolbarTabAccessible::setText(QAccessible::Text /*t*/, const QString & /*text*/) {}

QRect ToolbarTabAccessible::rect() const
{
    if (!toolbar) {
        return {};
    }
    // The division drops the remainder: with four books, a toolbar 402 pixels wide has tabs of
    // 100, slot 3 starts at x 300, and the last 2 pixels belong to no tab.
    const int width = toolbar->width() / static_cast<int>(BookTable::Books.size());
    return {toolbar->mapToGlobal(QPoint(slot * width, 0)), QSize(width, toolbar->height())};
}

QAccessible::Role ToolbarTabAccessible::role() const
{
    return QAccessible::PageTab;
}

QAccessible::State ToolbarTabAccessible::state() const
{
    QAccessible::State state;
    if (!toolbar) {
        state.invalid = true;
        return state;
    }
    state.invisible = !toolbar->isVisible();
    state.selectable = true;
    state.selected = toolbar->CurrentBook() == Description(slot).book;
    return state;
}

void *ToolbarTabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as a void pointer, so the cast must come first: the action interface is
    // the second base, and its address is not that of the first.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                : nullptr;
}

QStringList ToolbarTabAccessible::actionNames() const
{
    return {pressAction()};
}

void ToolbarTabAccessible::doAction(const QString &actionName)
{
    // Other action names do nothing, nor does a press that arrives after the toolbar is gone.
    if (toolbar && actionName == pressAction()) {
        Guarded([this] { toolbar->ChooseSlot(slot); });
    }
}

QStringList ToolbarTabAccessible::keyBindingsForAction(const QString &actionName) const
{
    return actionName == pressAction() ? QStringList{text(QAccessible::Accelerator)}
                                       : QStringList{};
}
