#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QentoToolbar;

// One book's button on the painted toolbar as a page tab: named by its caption, selected while
// its book is the current one, and pressed as a click on it would be.
class ToolbarTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ToolbarTabAccessible(QentoToolbar *toolbar, int slot);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<QentoToolbar> toolbar;
    int slot;
};
