#pragma once

#include "ArchiveFile.h"

#include <QHash>
#include <QString>

#include <optional>

// The entry names of one archive file, letter case folded, each pointing at the first entry
// in directory order that carries it.
class ArchiveDirectory
{
public:
    // Walks the directory until its end or its first unreadable record.
    static ArchiveDirectory Read(ArchiveFile &file);

    const FileIdentity &Identity() const { return identity; }
    std::optional<EntryPosition> Find(QStringView name) const;

    static bool SameName(QStringView a, QStringView b);

private:
    static QString Folded(QStringView name);

    FileIdentity identity;
    QHash<QString, EntryPosition> firstEntryByName;
};
