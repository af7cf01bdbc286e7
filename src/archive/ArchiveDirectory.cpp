#include "ArchiveDirectory.h"

#include "LargePages.h"
#include "TextCase.h"

#include <algorithm>
#include <bit>
#include <functional>

ArchiveDirectory::ArchiveDirectory(const ArchiveFile &file)
    // EntryCount is bounded by the directory's real size, so sizing for it cannot ask for too
    // much.
    : identity(file.Identity()), expectedEntries(std::size_t(file.EntryCount())),
      table(FirstSlotCount)
{
    // The names take no more than the directory holding them, none longer than 64 KiB. Only
    // what the walk writes is ever touched.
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

void ArchiveDirectory::Grow()
{
    // The first growth takes the size the stated count needs; a directory that holds more
    // records than it states doubles the table from there, before it is half full.
    const std::size_t slotCount =
        std::max(2 * table.size(), std::bit_ceil(2 * expectedEntries + 2));
    if (entries.capacity() < expectedEntries) {
        entries.reserve(expectedEntries);
        LargePages::Prepare(entries.data(), entries.capacity() * sizeof(Entry));
    }
    std::vector<quint64> grown;
    grown.reserve(slotCount);
    LargePages::Prepare(grown.data(), slotCount * sizeof(quint64));
    grown.resize(slotCount);
    table = std::move(grown);
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        const std::string_view entryName = NameOf(entry);
        const std::size_t hash = HashOf(entryName);
        table[SlotOf(entryName, hash)] = SlotValue(hash, entry);
    }
}

bool ArchiveDirectory::Add(std::string_view name, EntryPosition position)
{
    if (2 * (entries.size() + 1) > table.size()) {
        Grow();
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

std::optional<EntryPosition> ArchiveDirectory::Find(ArchiveFile &file, QStringView name,
                                                    const std::stop_token &stop)
{
    // How many records the walk reads between two checks for being stopped.
    constexpr std::size_t recordsBetweenChecks = 1024;
    const std::string lowered = TextCase::Lowered(name);
    const quint64 held = table[SlotOf(lowered, HashOf(lowered))];
    if (held != 0) {
        return entries[(held & EntryMask) - 1].position;
    }
    if (walked.ended) {
        return std::nullopt;
    }
    std::optional<EntryPosition> found;
    std::size_t records = 0;
    file.WalkEntries(walked, [&](std::string_view entryName, EntryPosition position) {
        if (Add(entryName, position) && NameOf(entries.size() - 1) == lowered) {
            found = position;
        }
        return !found && (++records % recordsBetweenChecks != 0 || !stop.stop_requested());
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
