/*
 * Builds the tree breadth first: the roots go in, then the node list serves as its own queue while
 * each node's children are appended to it. Entries that no chain of parents links to a root are
 * left out.
 */
#include "BookTreeBuilder.h"

#include "EntryGroups.h"

BookTree BookTreeBuilder::Build(std::span<const QentoItem> book,
                                std::span<const QentoItem *const> entries)
{
    const EntryGroups children(entries, &QentoItem::ParentId);
    std::vector<char> placed(book.size(), 0);
    const auto place = [&placed, &book](const QentoItem *entry) {
        // The entry's position in book is its number, so entries must point into book's own array,
        // not at copies.
        char &isPlaced = placed[std::size_t(entry - book.data())];
        return std::exchange(isPlaced, 1) == 0;
    };

    BookTree tree;
    auto &nodes = tree.nodes;
    nodes.reserve(entries.size());
    for (const QentoItem *root : children.Of(-1)) {
        if (place(root)) {
            nodes.push_back({root, -1, tree.rootCount++, 0, 0});
        }
    }
    // Level by level, so that the children of every node lie side by side.
    for (std::size_t current = 0; current < nodes.size(); ++current) {
        const int firstChild = int(nodes.size());
        int row = 0;
        for (const QentoItem *child : children.Of(nodes[current].item->Id)) {
            if (place(child)) {
                nodes.push_back({child, int(current), row++, 0, 0});
            }
        }
        // A node without children gets the position where they would have begun, with a count of
        // 0.
        nodes[current].firstChild = firstChild;
        nodes[current].childCount = row;
    }
    return tree;
}
