#pragma once

#include "QentoItem.h"

#include <vector>

// A book, or the part of it a search shows, arranged as a tree: one node per entry, each
// holding the repository's very QentoItem. Children of a node, and the roots, are consecutive
// in the node list: the roots are nodes[0, rootCount), a node's children are
// nodes[firstChild, firstChild + childCount).
struct BookTree
{
    struct Node
    {
        const QentoItem *item = nullptr;
        int parent = -1;    // node number of the parent, -1 for a root
        int row = 0;        // position among its siblings
        int firstChild = 0; // node number of the first child
        int childCount = 0;
    };

    std::vector<Node> nodes;
    int rootCount = 0;
};
