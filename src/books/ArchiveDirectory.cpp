#include "ArchiveDirectory.h"

#include "LargePages.h"
#include "TextCase.h"

#include <bit>
#include <functional>

ArchiveDirectory::ArchiveDirectory(const ArchiveFile &file) : identity(file.Identity())
{
    // EntryCount is bounded by the directory's real size, so this cannot ask for too much.
    const auto expected = std::size_t(file.EntryCount());
    entries.reserve(expected);
    LargePages::Prepare(entries.data(), entries.capacity() * sizeof(Entry));
    const std::size_t slotCount = std::bit_ceil(2 * expected + 2);
    table.reserve(slotCount);
    LargePages::Prepare(table.data(), slotCount * sizeof(quint64));
    table.resize(slotCount);
    // The names take no more than the directory holding them, none longer than 64 KiB.
    constexpr std::size_t longestName = 0xFFFF;
    names.reserve(
        qsizetype(TextCase::RoomToAppendLowered(std::size_t(file.DirectorySize()), longestName)));
}

std::string_view ArchiveDirectory::NameOf(std::size_t entry) const
{
    const std::size_t start = entry == 0 ? 0 : entries[entry - 1].nameEnd;
    return {names.constData() + start, entries[entry].nameEnd - start};
}

namespace {

std::size_t HashOf(std::string_view lowered)
{
    return std::hash<std::string_view>{}(lowered);
}

} // namespace

std::size_t ArchiveDirectory::SlotOf(std::string_view lowered, std::size_t hash) const
{
    const std::size_t mask = table.size() - 1;
    const quint64 tag = quint64(hash) >> EntryBits;
    std::size_t slot = hash & mask;
    for (quint64 held = table[slot]; held != 0; held = table[slot]) {
        if (held >> EntryBits == tag && NameOf((held & EntryMask) - 1) == lowered) {
            break;
        }
        slot = (slot + 1) & mask;
    }
    return slot;
}

bool ArchiveDirectory::Add(std::string_view name, EntryPosition position)
{
    // A directory may hold more records than its stated count; the table doubles before it
    // is half full.
    if (2 * (entries.size() + 1) > table.size()) {
        const std::size_t grown = 2 * table.size();
        table.assign(grown, 0);
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            const std::string_view entryName = NameOf(entry);
            const std::size_t hash = HashOf(entryName);
            table[SlotOf(entryName, hash)] = SlotValue(hash, entry);
        }
    }
    const qsizetype start = names.size();
    TextCase::AppendLowered(name, names);
    const std::string_view lowered(names.constData() + start, std::size_t(names.size() - start));
    const std::size_t hash = HashOf(lowered);
    const std::size_t slot = SlotOf(lowered, hash);
    if (table[slot] != 0) {
        // The first entry of a name wins; later ones leave no trace.
        names.truncate(start);
        return false;
    }
    table[slot] = SlotValue(hash, entries.size());
    entries.push_back({position, std::size_t(names.size())});
    return true;
}

std::optional<EntryPosition> ArchiveDirectory::Find(ArchiveFile &file, QStringView name)
{
    const std::string lowered = TextCase::Lowered(name);
    const quint64 held = table[SlotOf(lowered, HashOf(lowered))];
    if (held != 0) {
        return entries[(held & EntryMask) - 1].position;
    }
    std::optional<EntryPosition> found;
    file.WalkEntries(walked,
                     [this, &lowered, &found](std::string_view entryName, EntryPosition position) {
                         if (Add(entryName, position) && NameOf(entries.size() - 1) == lowered) {
                             found = position;
                         }
                         return !found;
                     });
    if (walked.ended) {
        names.squeeze();
    }
    return found;
}

bool ArchiveDirectory::SameName(std::string_view storedName, QStringView name)
{
    return TextCase::Lowered(storedName) == TextCase::Lowered(name);
}
