#pragma once

#include "FileIdentity.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct libdeflate_decompressor;

// Why an entry's content came back empty; None where it did not, or where the entry is empty.
enum class EntryRefusal
{
    None,
    NoArchive,         // the file is missing, unreadable or not a ZIP archive
    NotFound,          // no entry of that name, or no intact record where one was
    Directory,         // the entry is a folder
    UnsupportedMethod, // compressed by another method than deflate
    Encrypted,
    OutsideFile,     // a size or an offset that the file or the entry's data cannot hold
    InflationFailed, // the deflate data are damaged or do not give the stated size
    CrcMismatch,
};

// Where an entry's record lies: its offset within the archive's central directory, so that a
// later opening of the same archive can jump straight to it.
struct EntryPosition
{
    quint64 recordOffset = 0;
};

// One opened ZIP archive, read by this class alone: the end records, the central directory,
// the local headers and the entries' data. Every size, offset and count the file states is
// checked against the file's real size before anything is read or allocated, with arithmetic
// that cannot wrap. The file stays open exactly as long as this object lives.
class ArchiveFile
{
public:
    // Null when the file is missing, unreadable or not a ZIP archive.
    static std::unique_ptr<ArchiveFile> Open(const QString &path);

    ArchiveFile(const ArchiveFile &) = delete;
    ArchiveFile &operator=(const ArchiveFile &) = delete;
    ArchiveFile(ArchiveFile &&) = delete;
    ArchiveFile &operator=(ArchiveFile &&) = delete;
    ~ArchiveFile() = default;

    const FileIdentity &Identity() const { return identity; }
    // The entry count the archive states, but no more than its directory has room for. Only
    // a hint: writers without zip64 records cap it at 65535 or let it wrap around 65536, so
    // the directory's size, not the count, says where a walk ends.
    quint64 EntryCount() const { return entryCount; }
    // The central directory's size in bytes, which bounds the length of all names together.
    quint64 DirectorySize() const { return directorySize; }

    // Where a walk over the directory stands.
    struct DirectoryCursor
    {
        quint64 offset = 0; // of the next record, within the directory
        bool ended = false; // at the directory's end or its first damaged record
    };

    // Calls visit with the name (UTF-8) and position of each entry from cursor on, in
    // directory order, until visit returns false or the walk ends. cursor then stands after
    // the last entry visited, so that a later walk, also over another opening of the same
    // file, goes on from there.
    void WalkEntries(DirectoryCursor &cursor,
                     const std::function<bool(std::string_view, EntryPosition)> &visit);

    // Called with an entry's index among the positions asked for, its name (UTF-8) and its
    // content, both valid during the call only, and why the content is empty where it is;
    // returns whether to go on. The content may be moved away and kept once detached: a stored
    // entry's may be a view of memory that the call ends, an inflated one is its own.
    using ExtractedEntry =
        std::function<bool(std::size_t, std::string_view, QByteArray &, EntryRefusal)>;
    // Extracts the entries at positions and calls take once for each of them, mostly in the
    // order their data lie in the file: content empty for a directory and for any entry that
    // cannot be extracted intact (bad data, wrong stated size, checksum mismatch, too large,
    // encrypted, compressed by another method than deflate), and name empty too where no
    // intact record lies at the position. Records that lie close together are read in one
    // read, and so are entries' data, so that a run of entries stored side by side costs a few
    // system calls in all. One entry is read as a batch of one.
    void ExtractEach(std::span<const EntryPosition> positions, const ExtractedEntry &take);

    // Entries claiming more than this are refused rather than allocated.
    static constexpr qint64 MaximumEntrySize = qint64(512) * 1024 * 1024;

private:
    // What a central directory record says about its entry.
    struct Record
    {
        std::string_view name; // UTF-8, whatever the record stores it in
        quint64 compressedSize = 0;
        quint64 uncompressedSize = 0;
        quint64 localHeaderOffset = 0;
        quint32 crc = 0;
        quint16 flags = 0;
        quint16 method = 0;
        quint64 size = 0; // of the whole record, name, extra field and comment included
    };

    // The record at offset at of bytes; empty when it is damaged or does not fit in bytes.
    // Its name points into bytes or, where the stored name needed decoding, into decodedName.
    static std::optional<Record> ParseRecord(QByteArrayView bytes, quint64 at,
                                             std::string &decodedName);

    // One entry that ExtractEach extracts.
    struct Wanted;
    struct DecompressorFree
    {
        void operator()(libdeflate_decompressor *decompressor) const;
    };
    using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;
    // This thread's decompressor; null where it could not be allocated.
    static libdeflate_decompressor *ThreadDecompressor();

    // Where the directory lies, as an end record states it.
    struct Directory
    {
        quint64 start = 0;
        quint64 size = 0;
        quint64 shift = 0;
        quint64 count = 0; // as stated
    };

    explicit ArchiveFile(const QString &path);
    bool FindDirectory();
    // The directory that the end record at endAt states, with the zip64 end record before it
    // where there is one; empty when it does not lie within the file. The end record lies in
    // tail, which starts at tailStart.
    std::optional<Directory> DirectoryBefore(quint64 endAt, QByteArrayView tail, quint64 tailStart);
    // Reads the archive through directory.
    void Take(const Directory &directory);
    // The record at offset within directory, read alone into bytes; empty where no intact
    // record lies there. Its name points into bytes or decodedName.
    std::optional<Record> ReadRecord(const Directory &directory, quint64 offset,
                                     std::string &decodedName, QByteArray &bytes);
    // Exactly size bytes at offset, or empty when they do not lie within the file.
    QByteArray ReadAt(quint64 offset, quint64 size);
    // The same into bytes, whose memory is reused; false when they do not lie within the file.
    bool ReadInto(QByteArray &bytes, quint64 offset, quint64 size);
    // Sets wanted's local header offset, or its refusal where the record already shows that
    // the entry cannot be extracted.
    void Place(Wanted &wanted) const;
    // Where the data start of the entry whose local header, at localAt, begins local; empty
    // when it is no local header or the data do not lie in front of the directory.
    std::optional<quint64> DataAt(QByteArrayView local, quint64 localAt,
                                  const Record &record) const;
    // Sets content to the entry's bytes from raw, its stored data: raw itself where it is
    // stored as it is, else inflated into content, whose memory is reused; why not where the
    // data are damaged or their checksum differs.
    static EntryRefusal Decode(const Record &record, const QByteArray &raw, QByteArray &content,
                               libdeflate_decompressor &decompressor);
    // Reads the records of wanted, sorted by their place in the directory, in few reads.
    void ReadRecords(std::vector<Wanted> &wanted);
    // Calls take with the content of each of wanted, sorted by their local headers' places.
    void ExtractData(std::span<const Wanted *const> wanted, const ExtractedEntry &take);

    QFile file;
    quint64 fileSize = 0;
    FileIdentity identity;
    // The directory's place in the file, and the bytes in front of the archive proper (a
    // self-extractor's stub), by which every offset the archive states is shifted.
    quint64 directoryStart = 0;
    quint64 directorySize = 0;
    quint64 shift = 0;
    quint64 entryCount = 0;
};
