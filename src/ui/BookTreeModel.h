#pragma once

#include "QentoItem.h"

#include <QAbstractItemModel>
#include <vector>

// The nodes shown in the book tree: one per entry, each holding the repository's very
// QentoItem. BookRepository fills it; a view shows it (one column, the German names in the
// entries' caption colours). Every fill replaces all nodes with a model reset.
class BookTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // data() under this role gives the node's entry as a const QentoItem pointer.
    static constexpr int ItemDataRole = Qt::UserRole;

    // One node: its entry and its place in the tree. Children of a node, and the roots, are
    // consecutive in the node list.
    struct Node
    {
        const QentoItem *item = nullptr;
        int parent = -1;    // node number of the parent, -1 for a root
        int row = 0;        // position among its siblings
        int firstChild = 0; // node number of the first child
        int childCount = 0;
    };

    explicit BookTreeModel(QObject *parent = nullptr);

    // The entry of the node at index; null for an invalid index.
    const QentoItem *ItemData(const QModelIndex &index) const;

    // Replaces the whole tree: roots are nodes[0, rootCount), each node's children are
    // nodes[firstChild, firstChild + childCount).
    void SetNodes(std::vector<Node> nodes, int rootCount);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const Node *NodeAt(const QModelIndex &index) const;

    std::vector<Node> nodes;
    int rootCount = 0;
};

Q_DECLARE_METATYPE(const QentoItem *)
