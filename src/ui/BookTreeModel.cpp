/*
 * Serves a read-only, flattened tree to Qt's item views. Nodes lie in one array in which the root
 * nodes come first and the children of a node stand side by side, so an index is turned into a
 * node, a child or a parent by arithmetic and without a search. Index-based lookups pass through
 * NodeAt, and a new tree replaces the old one as a whole within a model reset.
 */
#include "BookTreeModel.h"

#include "TextColor.h"

#include <QColor>

BookTreeModel::BookTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

const QentoItem *BookTreeModel::ItemData(const QModelIndex &index) const
{
    const BookTree::Node *node = NodeAt(index);
    return node == nullptr ? nullptr : node->item;
}

std::optional<qint64> BookTreeModel::DocumentNumber(const QModelIndex &index) const
{
    const QentoItem *item = ItemData(index);
    return item == nullptr ? std::nullopt : std::optional<qint64>(item->Docid);
}

void BookTreeModel::SetTree(BookTree newTree)
{
    SetTree(std::make_shared<const BookTree>(std::move(newTree)));
}

// The pointer must not be null, since the lookups dereference it unchecked. The reset makes views
// drop their indexes, whose ids would otherwise pick unrelated nodes of the new tree.
void BookTreeModel::SetTree(std::shared_ptr<const BookTree> newTree)
{
    beginResetModel();
    tree = std::move(newTree);
    endResetModel();
}

// An index's internal id is its node number; the root level has no node of its own.
QModelIndex BookTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0) {
        return {};
    }
    if (!parent.isValid()) {
        return row < tree->rootCount ? createIndex(row, 0, quintptr(row)) : QModelIndex();
    }
    const BookTree::Node *parentNode = NodeAt(parent);
    if (parentNode == nullptr || row >= parentNode->childCount) {
        return {};
    }
    // With firstChild 5, row 2 gives node 7. A leaf never gets here, as its childCount of 0
    // rejects every row.
    return createIndex(row, 0, quintptr(parentNode->firstChild) + quintptr(row));
}

QModelIndex BookTreeModel::parent(const QModelIndex &child) const
{
    const BookTree::Node *node = NodeAt(child);
    // A negative parent marks a root node, whose parent is the invalid index.
    if (node == nullptr || node->parent < 0) {
        return {};
    }
    const BookTree::Node &parentNode = tree->nodes[std::size_t(node->parent)];
    return createIndex(parentNode.row, 0, quintptr(node->parent));
}

int BookTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid()) {
        return tree->rootCount;
    }
    const BookTree::Node *node = NodeAt(parent);
    return node == nullptr ? 0 : node->childCount;
}

int BookTreeModel::columnCount(const QModelIndex & /*parent*/) const
{
    return 1;
}

bool BookTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant BookTreeModel::data(const QModelIndex &index, int role) const
{
    const QentoItem *item = ItemData(index);
    if (item == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return item->NameDe.toString();
    case Qt::ForegroundRole:
        return QColor::fromRgba(TextColor::ToRgba(item->TextColor));
    case ItemDataRole:
        // Hands out the pointer itself, not a copy of the item.
        return QVariant::fromValue(item);
    default:
        return {};
    }
}

Qt::ItemFlags BookTreeModel::flags(const QModelIndex &index) const
{
    const BookTree::Node *node = NodeAt(index);
    if (node == nullptr) {
        return Qt::NoItemFlags;
    }
    // Nodes never change after a fill, so a leaf stays a leaf: views then keep no
    // expansion state for it, which makes expanding a whole book cheap.
    Qt::ItemFlags itemFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->childCount == 0) {
        itemFlags |= Qt::ItemNeverHasChildren;
    }
    return itemFlags;
}

const BookTree::Node *BookTreeModel::NodeAt(const QModelIndex &index) const
{
    // The model is compared before the id is used, because another model's id means nothing here.
    if (!index.isValid() || index.model() != this || index.internalId() >= tree->nodes.size()) {
        return nullptr;
    }
    return &tree->nodes[index.internalId()];
}
