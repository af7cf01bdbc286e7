#pragma once

#include "ArchiveFile.h"

#include <QByteArray>
#include <functional>
#include <string_view>

// Walks a ZIP file's central directory from one bulk read instead of record by record.
// Positions are those the ZIP library's cursor uses, so an entry found here can be opened by
// ArchiveFile::GoTo directly: the offset of its record within the archive proper, which
// may be preceded by other data.
class CentralDirectory
{
public:
    // Reads size bytes at offset of the file; fewer when the file ends first.
    using ReadAt = std::function<QByteArray(quint64 offset, quint64 size)>;
    using Visit = std::function<void(std::string_view name, EntryPosition position)>;

    // Calls visit for each entry in directory order, up to the end of the directory or its
    // first damaged record. Returns false when no end record is found.
    static bool ForEachEntry(quint64 fileSize, const ReadAt &readAt, const Visit &visit);
};
