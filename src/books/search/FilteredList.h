#pragma once

#include "EntryGroups.h"

#include <span>
#include <vector>

// The entries a search shows: each match followed by those of its ancestors not listed yet,
// nearest first. Every entry is listed once.
//
// Whenever an entry is listed, all its ancestors are listed with it, so the walk up from a
// match stops at the first ancestor already listed: the rest of the way is listed too. That
// makes building the list linear in the book, and a cycle of ParentId links ends the walk
// like any other listed ancestor.
class FilteredList
{
public:
    // entriesById holds all entries of book.
    FilteredList(std::span<const QentoItem> book, const EntryGroups &entriesById);

    void AddWithAncestors(const QentoItem &match);

    const std::vector<const QentoItem *> &Entries() const { return entries; }

private:
    // false when entry was already listed.
    bool Add(const QentoItem *entry);

    std::span<const QentoItem> book;
    const EntryGroups &entriesById;
    std::vector<char> listed;
    std::vector<const QentoItem *> entries;
    // Candidates still to visit at each level of the walk up, kept here to reuse the memory.
    struct Level
    {
        std::span<const QentoItem *const> parents;
        std::size_t next = 0;
    };
    std::vector<Level> walk;
};
