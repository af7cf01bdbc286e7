#include "LiteralTree.h"

#include "TextColor.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace LiteralTree {

namespace {

using ItemList = std::vector<const QentoItem *>;

QStandardItem *MakeNode(const QentoItem &entry)
{
    auto *node = new QStandardItem(entry.NameDe);
    node->setForeground(TextColor::ToQColor(entry.TextColor));
    node->setData(QVariant::fromValue(static_cast<const void *>(&entry)), Qt::UserRole);
    return node;
}

void BuildNodes(const ItemList &list, QStandardItem *parent)
{
    const auto *item =
        static_cast<const QentoItem *>(parent->data(Qt::UserRole).value<const void *>());
    for (const QentoItem *entry : list) {
        if (entry->ParentId == item->Id) {
            QStandardItem *node = MakeNode(*entry);
            parent->appendRow(node);
            BuildNodes(list, node);
        }
    }
}

bool Contains(const ItemList &list, const QentoItem *entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

ItemList GetAllParents(const QentoItem &entry, std::span<const QentoItem> book)
{
    ItemList result;
    for (const QentoItem &candidate : book) {
        if (candidate.Id == entry.ParentId) {
            result.push_back(&candidate);
            if (candidate.ParentId > -1) {
                for (const QentoItem *ancestor : GetAllParents(candidate, book)) {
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
    for (const QentoItem *entry : list) {
        if (entry->ParentId == -1) {
            QStandardItem *node = MakeNode(*entry);
            model.appendRow(node);
            BuildNodes(list, node);
        }
    }
    view.expandAll();
}

} // namespace

void LoadBook(QStandardItemModel &model, QTreeView &view, std::span<const QentoItem> book)
{
    model.clear();
    ItemList list;
    for (const QentoItem &entry : book) {
        list.push_back(&entry);
    }
    ShowTree(model, view, list);
}

void LoadFilteredBook(QStandardItemModel &model, QTreeView &view, std::span<const QentoItem> book,
                      const QString &searchText)
{
    model.clear();
    ItemList filtered;
    for (const QentoItem &entry : book) {
        if (ContainsAll(entry.Index, searchText)) {
            if (!Contains(filtered, &entry)) {
                filtered.push_back(&entry);
            }
            for (const QentoItem *ancestor : GetAllParents(entry, book)) {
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
