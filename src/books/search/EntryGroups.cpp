/*
 * Groups entries by a counting sort over a hash table. The constructor numbers the distinct values
 * in order of appearance and counts their entries, turns the counts into start positions, then
 * drops each entry into its group's range. Of returns that range as a view into grouped, so it is
 * valid only as long as this object's array.
 */
#include "EntryGroups.h"

#include <algorithm>
#include <bit>

EntryGroups::EntryGroups(std::span<const QentoItem *const> entries, qint64 QentoItem::*key)
{
    // A power of two lets mask replace a division: 10 entries give 32 slots. The minimum keeps
    // look-ups working without entries.
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(2 * entries.size(), 16));
    table.resize(size);
    mask = size - 1;
    std::vector<int> groupOfEntry;
    groupOfEntry.reserve(entries.size());
    std::vector<int> groupSize;
    for (const QentoItem *entry : entries) {
        Slot &slot = table[SlotOf(entry->*key)];
        if (slot.group < 0) {
            slot = {entry->*key, int(groupSize.size())};
            groupSize.push_back(0);
        }
        ++groupSize[std::size_t(slot.group)];
        groupOfEntry.push_back(slot.group);
    }
    groupStart.reserve(groupSize.size() + 1);
    int offset = 0;
    for (const int groupEntries : groupSize) {
        groupStart.push_back(offset);
        offset += groupEntries;
    }
    groupStart.push_back(offset);

    grouped.resize(entries.size());
    // Values 7, 3, 7 make groups 0, 1, 0 with starts 0, 2, 3, so the entries land at 0, 2 and 1.
    std::vector<int> next(groupStart.begin(), groupStart.end() - 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        grouped[std::size_t(next[std::size_t(groupOfEntry[i])]++)] = entries[i];
    }
}

std::size_t EntryGroups::SlotOf(qint64 value) const
{
    // Ids run mostly in steps of one; multiplying spreads neighbours over the table.
    constexpr quint64 spread = 0x9E3779B97F4A7C15U;
    std::size_t slot = std::size_t((quint64(value) * spread) >> 32) & mask;
    // Ends because free slots always remain.
    while (table[slot].group >= 0 && table[slot].value != value) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

std::span<const QentoItem *const> EntryGroups::Of(qint64 value) const
{
    const Slot &slot = table[SlotOf(value)];
    if (slot.group < 0) {
        return {};
    }
    const auto begin = std::size_t(groupStart[std::size_t(slot.group)]);
    const auto end = std::size_t(groupStart[std::size_t(slot.group) + 1]);
    return std::span(grouped).subspan(begin, end - begin);
}
