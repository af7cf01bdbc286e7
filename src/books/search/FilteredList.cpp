#include "FilteredList.h"

FilteredList::FilteredList(std::span<const QentoItem> entriesOfBook, const EntryGroups &byId)
    : book(entriesOfBook), entriesById(byId), listed(entriesOfBook.size(), 0)
{}

bool FilteredList::Add(const QentoItem *entry)
{
    char &isListed = listed[std::size_t(entry - book.data())];
    if (isListed != 0) {
        return false;
    }
    isListed = 1;
    entries.push_back(entry);
    return true;
}

void FilteredList::AddWithAncestors(const QentoItem &match)
{
    if (!Add(&match)) {
        return;
    }
    // Depth first: a parent, then its own ancestors, then the parent's siblings that share
    // its Id (only books that break the rule of unique Ids have those).
    walk.push_back({entriesById.Of(match.ParentId)});
    while (!walk.empty()) {
        Level &level = walk.back();
        if (level.next == level.parents.size()) {
            walk.pop_back();
            continue;
        }
        const QentoItem *parent = level.parents[level.next++];
        if (Add(parent) && parent->ParentId > -1) {
            walk.push_back({entriesById.Of(parent->ParentId)});
        }
    }
}
