#pragma once

#include "BookTreeModel.h"

#include <span>

// Arranges a list of entries as a tree: the roots are the entries whose ParentId is -1, the
// children of an entry are the entries whose ParentId is its Id, both in list order. An entry
// that would become its own descendant (only possible with repeated Ids) is left out there.
class BookTreeBuilder
{
public:
    struct Tree
    {
        std::vector<BookTreeModel::Node> nodes;
        int rootCount = 0;
    };

    static Tree Build(std::span<const QentoItem *const> entries);
};
