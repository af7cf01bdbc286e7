#pragma once

#include "BookTree.h"

#include <QAbstractItemModel>
#include <memory>
#include <optional>

// The nodes shown in the book tree: one per entry, each holding the repository's very
// QentoItem, as the repository arranges them; a view shows them (one column, the German names
// in the entries' caption colours). Every fill replaces all nodes with a model reset.
class BookTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // data() under this role gives the node's entry as a const QentoItem pointer.
    static constexpr int ItemDataRole = Qt::UserRole;

    explicit BookTreeModel(QObject *parent = nullptr);

    // The entry of the node at index; null for an invalid index.
    const QentoItem *ItemData(const QModelIndex &index) const;
    // The document number of the node's entry; nullopt for an invalid index.
    std::optional<qint64> DocumentNumber(const QModelIndex &index) const;

    // Replaces the whole tree.
    void SetTree(BookTree tree);
    // The same with a tree, not null, that others may hold too, such as a whole book kept for
    // showing again.
    void SetTree(std::shared_ptr<const BookTree> tree);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const BookTree::Node *NodeAt(const QModelIndex &index) const;

    std::shared_ptr<const BookTree> tree = std::make_shared<const BookTree>();
};

Q_DECLARE_METATYPE(const QentoItem *)
