#pragma once

#include "FileIdentity.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

// Where an entry's record lies in the archive's central directory; lets a later opening of the
// same archive jump straight to the entry.
struct EntryPosition
{
    quint64 directoryOffset = 0;
    quint64 entryNumber = 0;
};

class WindowedReader;

// One opened ZIP archive. The file stays open exactly as long as this object lives.
// Reads go through a window buffer, because the ZIP library asks for many tiny pieces.
class ArchiveFile
{
public:
    // Null when the file is missing, unreadable or not a ZIP archive.
    static std::unique_ptr<ArchiveFile> Open(const QString &path);
    ~ArchiveFile();

    ArchiveFile(const ArchiveFile &) = delete;
    ArchiveFile &operator=(const ArchiveFile &) = delete;

    const FileIdentity &Identity() const { return identity; }
    quint64 EntryCount() const { return entryCount; }

    // Cursor over the central directory, in directory order. Each returns false when there is
    // no such entry or its record cannot be read.
    bool GoToFirst();
    bool GoToNext();
    bool GoTo(EntryPosition position);

    EntryPosition CurrentPosition() const { return currentPosition; }
    const QString &CurrentName() const { return currentName; }
    // The current entry's uncompressed bytes; empty for a directory and for any entry that
    // cannot be extracted intact (bad data, wrong stated size, checksum mismatch, too large).
    QByteArray ExtractCurrent();

    // Entries claiming more than this are refused rather than allocated.
    static constexpr qint64 MaximumEntrySize = qint64(512) * 1024 * 1024;

private:
    ArchiveFile(std::unique_ptr<WindowedReader> reader, void *zip);
    bool ReadCurrentInfo();

    std::unique_ptr<WindowedReader> reader;
    void *zip = nullptr;
    FileIdentity identity;
    quint64 entryCount = 0;
    EntryPosition currentPosition;
    QString currentName;
    quint64 currentUncompressedSize = 0;
    // ZIP names are at most 65535 bytes long; one buffer per opening, reused for every entry.
    static constexpr std::size_t MaximumNameLength = 65535;
    std::vector<char> nameBuffer;
};
