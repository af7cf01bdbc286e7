#pragma once

#include "LiteralBooks.h"

#include <QString>
#include <span>

class QStandardItemModel;
class QTreeView;

// Word-for-word versions of the original tree algorithms over a QStandardItemModel, kept only
// to measure against: every node scans the whole list for its children, every ancestor level
// scans the whole book, every "already listed" test scans the list.
namespace LiteralTree {

void LoadBook(QStandardItemModel &model, QTreeView &view, std::span<const LiteralQentoItem> book);
void LoadFilteredBook(QStandardItemModel &model, QTreeView &view,
                      std::span<const LiteralQentoItem> book, const QString &searchText);
bool ContainsAll(const QString &text, const QString &searchText);

} // namespace LiteralTree
