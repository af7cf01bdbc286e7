#pragma once

#include "ArchiveFile.h"

#include <QByteArray>
#include <QStringView>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

// The entry names of one archive file, letter case ignored, each pointing at the first entry
// in directory order that carries it. An archive holds a hundred thousand pages, so the names
// lie lowered in one buffer with an open-addressing table over them, rather than in a node
// and a string of their own each. The table fills as lookups walk the directory: a lookup
// walks only as far as its name, so the few files read at start cost no more than the walk
// up to them, and the whole directory is read at most once.
class ArchiveDirectory
{
public:
    // Empty, for file's directory.
    explicit ArchiveDirectory(const ArchiveFile &file);

    const FileIdentity &Identity() const { return identity; }
    // The first entry named name. Where the walk has not passed it yet, the walk goes on
    // through file, an opening of the same archive, up to that name or to the directory's end
    // or its first damaged record.
    // Stopped, the walk ends where it is, to go on with the next lookup, and finds nothing.
    std::optional<EntryPosition> Find(ArchiveFile &file, QStringView name,
                                      const std::stop_token &stop = {});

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
    // The slot holding the entry named lowered, whose hash is hash, or else the empty slot
    // where it belongs.
    std::size_t SlotOf(std::string_view lowered, std::size_t hash) const;
    // Adds the entry unless an earlier one carries its name; whether it did.
    bool Add(std::string_view name, EntryPosition position);
    void Grow();
    static quint64 SlotValue(std::size_t hash, std::size_t entry)
    {
        return (quint64(hash) >> EntryBits << EntryBits) | (entry + 1);
    }

    FileIdentity identity;
    // The records the directory states it holds.
    std::size_t expectedEntries = 0;
    QByteArray names;
    std::vector<Entry> entries;
    // Per slot the entry number + 1 in the low EntryBits bits, 0 for an empty slot, and above
    // them the top bits of the entry's hash, so that a probe reads a name only where those
    // agree; never more than half full.
    static constexpr int EntryBits = 40;
    static constexpr quint64 EntryMask = (quint64(1) << EntryBits) - 1;
    // Enough for the few names a walk to the files read at start passes in an archive that
    // lists them first; the first growth sizes the table for the whole directory.
    static constexpr std::size_t FirstSlotCount = 16;
    std::vector<quint64> table;
    ArchiveFile::DirectoryCursor walked;
};
