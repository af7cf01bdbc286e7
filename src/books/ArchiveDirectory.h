#pragma once

#include "ArchiveFile.h"

#include <QByteArray>
#include <QStringView>
#include <optional>
#include <string_view>
#include <vector>

// The entry names of one archive file, letter case ignored, each pointing at the first entry
// in directory order that carries it. An archive holds a hundred thousand pages, so the names
// lie lowered in one buffer with an open-addressing table over them, rather than in a node
// and a string of their own each.
class ArchiveDirectory
{
public:
    // Walks the directory until its end or its first damaged record.
    static ArchiveDirectory Read(ArchiveFile &file);

    const FileIdentity &Identity() const { return identity; }
    std::optional<EntryPosition> Find(QStringView name) const;

    // Whether a stored name (UTF-8) equals name, letter case ignored.
    static bool SameName(std::string_view storedName, QStringView name);

private:
    struct Entry
    {
        EntryPosition position;
        std::size_t nameEnd = 0; // the lowered name ends here in names; it starts where the
                                 // previous entry's ends
    };

    std::string_view NameOf(std::size_t entry) const;
    // The slot holding the entry named lowered, or else the empty slot where it belongs.
    std::size_t SlotOf(std::string_view lowered) const;
    void Add(std::string_view name, EntryPosition position);

    FileIdentity identity;
    QByteArray names;
    std::vector<Entry> entries;
    // Entry number + 1 per slot, 0 for an empty one; never more than half full.
    std::vector<std::size_t> table;
};
