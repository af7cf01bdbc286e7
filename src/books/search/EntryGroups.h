#pragma once

#include "QentoItem.h"

#include <span>
#include <vector>

// Entries grouped by one of their number fields (Id or ParentId), each group in list order,
// all groups side by side in one array, so that a look-up costs one probe of a table of its own:
// every search groups a whole book by Id, and a general hash table made that a good part of it.
class EntryGroups
{
public:
    EntryGroups(std::span<const QentoItem *const> entries, qint64 QentoItem::*key);

    std::span<const QentoItem *const> Of(qint64 value) const;

private:
    // The slot of value in the table, or of the free slot where it belongs.
    std::size_t SlotOf(qint64 value) const;

    // Open addressing, linear probing, at most half full: a slot holds a value and its group,
    // -1 when free.
    struct Slot
    {
        qint64 value = 0;
        int group = -1;
    };
    std::vector<Slot> table;
    std::size_t mask = 0;
    std::vector<int> groupStart; // one past the last group closes it
    std::vector<const QentoItem *> grouped;
};
