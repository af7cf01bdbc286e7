#pragma once

#include <QAccessibleWidget>
#include <array>

class QentoToolbar;

// What assistive technology sees of the painted book toolbar: a list of page tabs, one per
// book, named by its caption, the current book's tab selected.
class ToolbarAccessible : public QAccessibleWidget
{
public:
    explicit ToolbarAccessible(QentoToolbar *toolbar);
    ~ToolbarAccessible() override;

    ToolbarAccessible(const ToolbarAccessible &) = delete;
    ToolbarAccessible &operator=(const ToolbarAccessible &) = delete;
    ToolbarAccessible(ToolbarAccessible &&) = delete;
    ToolbarAccessible &operator=(ToolbarAccessible &&) = delete;

    // Qt's factory hook: the interface for a QentoToolbar, null for anything else.
    static QAccessibleInterface *Create(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    // The tabs belong to Qt's cache of interfaces, which this hands them to and takes them
    // back from.
    std::array<QAccessible::Id, 4> tabs{};
};
