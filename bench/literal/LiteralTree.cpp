#include "LiteralTree.h"

#include "TextColor.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace LiteralTree {

namespace {

using ItemList = std::vector<const LiteralQentoItem *>;

QStandardItem *MakeNode(const LiteralQentoItem &entry)
{
    auto *node = new QStandardItem(entry.NameDe);
    node->setForeground(QColor::fromRgba(TextColor::ToRgba(entry.TextColor)));
    node->setData(QVariant::fromValue(static_cast<const void *>(&entry)), Qt::UserRole);
    return node;
}

void BuildNodes(const ItemList &list, QStandardItem *parent)
{
    const auto *item =
        static_cast<const LiteralQentoItem *>(parent->data(Qt::UserRole).value<const void *>());
    for (const LiteralQentoItem *entry : list) {
        if (entry->ParentId == item->Id) {
            QStandardItem *node = MakeNode(*entry);
            parent->appendRow(node);
            BuildNodes(list, node);
        }
    }
}

bool Contains(const ItemList &list, const LiteralQentoItem *entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

ItemList GetAllParents(const LiteralQentoItem &entry, std::span<const LiteralQentoItem> book)
{
    ItemList result;
    for (const LiteralQentoItem &candidate : book) {
        if (candidate.Id == entry.ParentId) {
            result.push_back(&candidate);
            if (candidate.ParentId > -1) {
                for (const LiteralQentoItem *ancestor : GetAllParents(candidate, book)) {
                    if (!Contains(result, ancestor)) {
                        result.push_back(ancestor);
                    }
                }
            }
        }
    }
    return result;
}

void ShowTree(QStandardItemModel &model, QTreeView &view, const ItemList &list)
{
    for (const LiteralQentoItem *entry : list) {
        if (entry->ParentId == -1) {
            QStandardItem *node = MakeNode(*entry);
            model.appendRow(node);
            BuildNodes(list, node);
        }
    }
    view.expandAll();
}

} // namespace

void LoadBook(QStandardItemModel &model, QTreeView &view, std::span<const LiteralQentoItem> book)
{
    model.clear();
    ItemList list;
    for (const LiteralQentoItem &entry : book) {
        list.push_back(&entry);
    }
    ShowTree(model, view, list);
}

void LoadFilteredBook(QStandardItemModel &model, QTreeView &view,
                      std::span<const LiteralQentoItem> book, const QString &searchText)
{
    model.clear();
    ItemList filtered;
    for (const LiteralQentoItem &entry : book) {
        if (ContainsAll(entry.Index, searchText)) {
            if (!Contains(filtered, &entry)) {
                filtered.push_back(&entry);
            }
            for (const LiteralQentoItem *ancestor : GetAllParents(entry, book)) {
                if (!Contains(filtered, ancestor)) {
                    filtered.push_back(ancestor);
                }
            }
        }
    }
    ShowTree(model, view, filtered);
}

bool ContainsAll(const QString &text, const QString &searchText)
{
    if (searchText.isEmpty() || text.isEmpty()) {
        return false;
    }
    const QString lowered = text.toLower();
    const QStringList words = searchText.toLower().split(QLatin1Char(' '));
    return std::all_of(words.begin(), words.end(),
                       [&lowered](const QString &word) { return lowered.contains(word); });
}

} // namespace LiteralTree
