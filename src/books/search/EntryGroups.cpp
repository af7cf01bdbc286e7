#include "EntryGroups.h"

EntryGroups::EntryGroups(std::span<const QentoItem *const> entries, qint64 QentoItem::*key)
{
    groupOfValue.reserve(qsizetype(entries.size()));
    std::vector<int> groupOfEntry;
    groupOfEntry.reserve(entries.size());
    std::vector<int> groupSize;
    for (const QentoItem *entry : entries) {
        auto group = groupOfValue.constFind(entry->*key);
        if (group == groupOfValue.cend()) {
            group = groupOfValue.insert(entry->*key, int(groupSize.size()));
            groupSize.push_back(0);
        }
        ++groupSize[std::size_t(*group)];
        groupOfEntry.push_back(*group);
    }
    groupStart.reserve(groupSize.size() + 1);
    int offset = 0;
    for (const int size : groupSize) {
        groupStart.push_back(offset);
        offset += size;
    }
    groupStart.push_back(offset);

    grouped.resize(entries.size());
    std::vector<int> next(groupStart.begin(), groupStart.end() - 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        grouped[std::size_t(next[std::size_t(groupOfEntry[i])]++)] = entries[i];
    }
}

std::span<const QentoItem *const> EntryGroups::Of(qint64 value) const
{
    const auto group = groupOfValue.constFind(value);
    if (group == groupOfValue.cend()) {
        return {};
    }
    const auto begin = std::size_t(groupStart[std::size_t(*group)]);
    const auto end = std::size_t(groupStart[std::size_t(*group) + 1]);
    return std::span(grouped).subspan(begin, end - begin);
}
