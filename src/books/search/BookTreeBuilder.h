#pragma once

#include "BookTree.h"

#include <span>

// Arranges a list of entries as a tree: the roots are the entries whose ParentId is -1, the
// children of an entry are the entries whose ParentId is its Id, both in list order.
// Each entry becomes one node at most, so a book that breaks the rule of unique Ids shows an
// entry under the first of its parents only, and a cycle of ParentId links ends.
class BookTreeBuilder
{
public:
    // entries all belong to book.
    static BookTree Build(std::span<const QentoItem> book,
                          std::span<const QentoItem *const> entries);
};
