#pragma once

#include "ArchiveFile.h"

#include <QStringView>
#include <optional>
#include <string>
#include <unordered_map>

// The entry names of one archive file, letter case ignored, each pointing at the first entry
// in directory order that carries it.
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
    FileIdentity identity;
    std::unordered_map<std::string, EntryPosition> firstEntryByName;
};
