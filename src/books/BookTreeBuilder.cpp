#include "BookTreeBuilder.h"

#include "EntryGroups.h"

namespace {

bool OnPath(const std::vector<BookTreeModel::Node> &nodes, int node, const QentoItem *item)
{
    for (; node >= 0; node = nodes[std::size_t(node)].parent) {
        if (nodes[std::size_t(node)].item == item) {
            return true;
        }
    }
    return false;
}

} // namespace

BookTreeBuilder::Tree BookTreeBuilder::Build(std::span<const QentoItem *const> entries)
{
    const EntryGroups children(entries, &QentoItem::ParentId);
    Tree tree;
    auto &nodes = tree.nodes;
    nodes.reserve(entries.size());
    for (const QentoItem *root : children.Of(-1)) {
        nodes.push_back({root, -1, tree.rootCount++, 0, 0});
    }
    // Level by level, so that the children of every node lie side by side.
    for (std::size_t current = 0; current < nodes.size(); ++current) {
        const auto parent = int(current);
        const int firstChild = int(nodes.size());
        int row = 0;
        for (const QentoItem *child : children.Of(nodes[current].item->Id)) {
            if (!OnPath(nodes, parent, child)) {
                nodes.push_back({child, parent, row++, 0, 0});
            }
        }
        nodes[current].firstChild = firstChild;
        nodes[current].childCount = row;
    }
    return tree;
}
