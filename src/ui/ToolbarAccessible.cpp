/*
 * Presents the painted toolbar to assistive technology as a tab list whose children are interfaces
 * registered with Qt. Construction registers one tab per slot and keeps the ids; lookups go from
 * index to id to the registered interface, and destruction removes the same ids again.
 */
#include "ToolbarAccessible.h"

#include "QentoToolbar.h"
#include "ToolbarTabAccessible.h"

ToolbarAccessible::ToolbarAccessible(QentoToolbar *toolbar)
    : QAccessibleWidget(toolbar, QAccessible::PageTabList, QStringLiteral("Bücher"))
{
    // A tab has no QObject through which Qt could find it, so it is registered by hand and reached
    // by its id.
    for (std::size_t slot = 0; slot < tabs.size(); ++slot) {
        tabs.at(slot) = QAccessible::registerAccessibleInterface(
            new ToolbarTabAccessible(toolbar, static_cast<int>(slot)));
    }
}

ToolbarAccessible::~ToolbarAccessible()
{
    for (const QAccessible::Id tab : tabs) {
        QAccessible::deleteAccessibleInterface(tab);
    }
}

QAccessibleInterface *ToolbarAccessible::Create(const QString &className, QObject *object)
{
    // Qt asks for the names of an object's base classes too; null leaves those to other factories.
    if (className != QLatin1String(QentoToolbar::staticMetaObject.className())) {
        return nullptr;
    }
    return new ToolbarAccessible(qobject_cast<QentoToolbar *>(object));
}

int ToolbarAccessible::childCount() const
{
    return static_cast<int>(tabs.size());
}

QAccessibleInterface *ToolbarAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return QAccessible::accessibleInterface(tabs.at(static_cast<std::size_t>(index)));
}

int ToolbarAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int index = 0; index < childCount(); ++index) {
        // Comparing pointers is enough because an id leads to the same interface as long as it is
        // registered.
        if (this->child(index) == child) {
            return index;
        }
    }
    return -1;
}

QAccessibleInterface *ToolbarAccessible::childAt(int x, int y) const
{
    // The point and the tabs' rectangles are both in screen coordinates.
    for (int index = 0; index < childCount(); ++index) {
        if (child(index)->rect().contains(x, y)) {
            return child(index);
        }
    }
    return nullptr;
}
