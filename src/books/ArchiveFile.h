#pragma once

#include "FileIdentity.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>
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
    ArchiveFile(ArchiveFile &&) = delete;
    ArchiveFile &operator=(ArchiveFile &&) = delete;

    const FileIdentity &Identity() const { return identity; }
    quint64 EntryCount() const { return entryCount; }

    // Calls visit with the name (UTF-8) and position of every entry, in directory order.
    void ForEachEntry(const std::function<void(std::string_view, EntryPosition)> &visit);

    // Moves to the entry at position; false when no intact entry record lies there.
    bool GoTo(EntryPosition position);

    // The current entry's stored name, UTF-8; valid until the cursor moves.
    std::string_view CurrentName() const { return currentName; }
    // The current entry's uncompressed bytes; empty for a directory and for any entry that
    // cannot be extracted intact (bad data, wrong stated size, checksum mismatch, too large).
    QByteArray ExtractCurrent();

    // Entries claiming more than this are refused rather than allocated.
    static constexpr qint64 MaximumEntrySize = qint64(512) * 1024 * 1024;

private:
    ArchiveFile(std::unique_ptr<WindowedReader> reader, void *zip);
    bool ReadCurrentInfo();
    // Reads the opened entry's data, still compressed, filling raw; false when it ends early.
    bool ReadRaw(QByteArray &raw);

    std::unique_ptr<WindowedReader> reader;
    void *zip = nullptr;
    FileIdentity identity;
    quint64 entryCount = 0;
    std::string_view currentName;
    // What the directory record of the current entry says about its data.
    struct Record
    {
        quint64 compressedSize = 0;
        quint64 uncompressedSize = 0;
        quint32 crc = 0;
        quint32 flags = 0;
        int method = 0;
    } current;
    // ZIP names are at most 65535 bytes long; one buffer per opening, reused for every entry.
    static constexpr std::size_t MaximumNameLength = 65535;
    std::vector<char> nameBuffer;
};
