#pragma once

#include <QStyledItemDelegate>

// Draws the book tree's rows at one fixed height and without a focus rectangle.
class TreeRowDelegate : public QStyledItemDelegate
{
public:
    static constexpr int RowHeight = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
