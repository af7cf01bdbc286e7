#include "ArchiveDirectory.h"

#include "TextCase.h"

#include <bit>
#include <functional>

ArchiveDirectory ArchiveDirectory::Read(ArchiveFile &file)
{
    ArchiveDirectory directory;
    directory.identity = file.Identity();
    // EntryCount is bounded by the directory's real size, so this cannot ask for too much.
    const auto expected = std::size_t(file.EntryCount());
    directory.entries.reserve(expected);
    directory.table.resize(std::bit_ceil(2 * expected + 2));
    file.ForEachEntry([&directory](std::string_view name, EntryPosition position) {
        directory.Add(name, position);
    });
    return directory;
}

std::string_view ArchiveDirectory::NameOf(std::size_t entry) const
{
    const std::size_t start = entry == 0 ? 0 : entries[entry - 1].nameEnd;
    return {names.constData() + start, entries[entry].nameEnd - start};
}

std::size_t ArchiveDirectory::SlotOf(std::string_view lowered) const
{
    const std::size_t mask = table.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(lowered);
    std::size_t slot = hash & mask;
    while (table[slot] != 0 && NameOf(table[slot] - 1) != lowered) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void ArchiveDirectory::Add(std::string_view name, EntryPosition position)
{
    // A directory may hold more records than its stated count; the table doubles before it
    // is half full.
    if (2 * (entries.size() + 1) > table.size()) {
        const std::size_t grown = 2 * table.size();
        table.assign(grown, 0);
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            table[SlotOf(NameOf(entry))] = entry + 1;
        }
    }
    const qsizetype start = names.size();
    TextCase::AppendLowered(name, names);
    const std::string_view lowered(names.constData() + start, std::size_t(names.size() - start));
    const std::size_t slot = SlotOf(lowered);
    if (table[slot] != 0) {
        // The first entry of a name wins; later ones leave no trace.
        names.truncate(start);
        return;
    }
    entries.push_back({position, std::size_t(names.size())});
    table[slot] = entries.size();
}

std::optional<EntryPosition> ArchiveDirectory::Find(QStringView name) const
{
    const std::size_t slot = SlotOf(TextCase::Lowered(name));
    if (table[slot] == 0) {
        return std::nullopt;
    }
    return entries[table[slot] - 1].position;
}

bool ArchiveDirectory::SameName(std::string_view storedName, QStringView name)
{
    return TextCase::Lowered(storedName) == TextCase::Lowered(name);
}
