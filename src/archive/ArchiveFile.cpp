#include "ArchiveFile.h"

#include "CodePage437.h"
#include "LargePages.h"

#include <algorithm>
#include <libdeflate.h>
#include <vector>

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 RecordSignature = 0x02014b50;
constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint64 EndSize = 22;
constexpr quint64 Zip64LocatorSize = 20;
constexpr quint64 Zip64EndSize = 56;
constexpr quint64 RecordSize = 46;
constexpr quint64 LocalHeaderSize = 30;
constexpr quint64 MaximumCommentSize = 0xFFFF;
constexpr quint64 ThirtyTwoBitLimit = 0xFFFFFFFF;
constexpr quint16 Zip64ExtraId = 0x0001;
// General-purpose flag bit 11: the name is UTF-8; without it, code page 437.
constexpr quint16 Utf8NameFlag = 0x0800;
// Most archives carry no comment, so a short tail already holds all end records.
constexpr quint64 ShortTailSize = 1024;
// Enough for a record with a name of ordinary length in one read.
constexpr quint64 ShortRecordSize = 512;
// A walk reads the directory in pieces of this size, so that one that stops early reads
// little of it and one that goes on reuses the same memory.
constexpr quint64 WalkPieceSize = quint64(64) * 1024;
// Deflate cannot expand data more than this (a 258-byte match coded in two bits), so a
// stated size beyond it is a lie that need not be allocated for.
constexpr quint64 MaximumDeflateRatio = 1032;
constexpr quint64 DeflateSlack = 1024;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
constexpr quint16 Encrypted = 1;
// Pieces of the file that lie closer together than this are read at once, the bytes between
// them read and dropped, unless the read would then grow beyond LargestJoinedRead; a single
// larger piece is read alone.
constexpr quint64 LargestGap = quint64(16) * 1024;
constexpr quint64 LargestJoinedRead = quint64(1024) * 1024;

// A little-endian field of a record: where it lies from the record's start, and its width.
struct Field
{
    quint64 at = 0;
    int size = 0;
};
// Every record starts with its signature.
constexpr Field SignatureField{0, 4};
namespace EndField {
constexpr Field Count{10, 2};
constexpr Field Size{12, 4};
constexpr Field Offset{16, 4};
constexpr Field CommentSize{20, 2};
} // namespace EndField
namespace Zip64LocatorField {
constexpr Field Zip64EndOffset{8, 8};
} // namespace Zip64LocatorField
namespace Zip64EndField {
constexpr Field Count{32, 8};
constexpr Field Size{40, 8};
constexpr Field Offset{48, 8};
} // namespace Zip64EndField
namespace RecordField {
constexpr Field Flags{8, 2};
constexpr Field Method{10, 2};
constexpr Field Crc{16, 4};
constexpr Field CompressedSize{20, 4};
constexpr Field UncompressedSize{24, 4};
constexpr Field NameSize{28, 2};
constexpr Field ExtraSize{30, 2};
constexpr Field CommentSize{32, 2};
constexpr Field LocalHeaderOffset{42, 4};
} // namespace RecordField
namespace LocalHeaderField {
constexpr Field NameSize{26, 2};
constexpr Field ExtraSize{28, 2};
} // namespace LocalHeaderField
// A block of the extra field: its id and the size of the data after these two.
namespace ExtraBlockField {
constexpr Field Id{0, 2};
constexpr Field Size{2, 2};
} // namespace ExtraBlockField

// Whether size bytes at offset lie within the first limit bytes, without wrapping.
constexpr bool Fits(quint64 offset, quint64 size, quint64 limit)
{
    return offset <= limit && size <= limit - offset;
}

// The caller has checked that the bytes lie within bytes.
quint64 LittleEndian(QByteArrayView bytes, quint64 at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | quint8(bytes[qsizetype(at) + i]);
    }
    return value;
}

// The field of the record at recordAt; the caller has checked that the record lies within bytes.
quint64 Read(QByteArrayView bytes, quint64 recordAt, Field field)
{
    return LittleEndian(bytes, recordAt + field.at, field.size);
}

// The bytes that parsing the record at offset at takes, its name and extra field included;
// the caller has checked that its fixed part lies within bytes.
quint64 ParsedRecordSize(QByteArrayView bytes, quint64 at)
{
    return RecordSize + Read(bytes, at, RecordField::NameSize) +
           Read(bytes, at, RecordField::ExtraSize);
}

// Replaces the sizes and the offset that the record marks as too large for 32 bits by their
// 64-bit values from the zip64 extra field; false when that field is missing or too short.
bool ReadZip64Values(QByteArrayView extra, std::initializer_list<quint64 *> values)
{
    for (quint64 at = 0; Fits(at, 4, quint64(extra.size()));) {
        const quint64 id = Read(extra, at, ExtraBlockField::Id);
        quint64 size = Read(extra, at, ExtraBlockField::Size);
        at += 4;
        if (!Fits(at, size, quint64(extra.size()))) {
            return false;
        }
        if (id == Zip64ExtraId) {
            for (quint64 *value : values) {
                if (*value != ThirtyTwoBitLimit) {
                    continue;
                }
                if (size < 8) {
                    return false;
                }
                *value = LittleEndian(extra, at, 8);
                at += 8;
                size -= 8;
            }
            return true;
        }
        at += size;
    }
    return false;
}

// Where the last end record signature in tail that starts before end lies, with room for the
// record after it.
std::optional<quint64> EndSignatureBefore(QByteArrayView tail, quint64 end)
{
    const auto size = quint64(tail.size());
    for (quint64 at = size < EndSize ? 0 : std::min(end, size - EndSize + 1); at-- > 0;) {
        if (Read(tail, at, SignatureField) == EndSignature) {
            return at;
        }
    }
    return std::nullopt;
}

// A piece of the file, [start, end).
struct Span
{
    quint64 start = 0;
    quint64 end = 0;
};

// Groups count pieces, sorted by start, into runs read at once, and calls read(first, end, run)
// for the pieces first to end - 1, which run covers, until it returns false.
template <typename SpanOf, typename ReadRun>
void ForEachRun(std::size_t count, const SpanOf &spanOf, const ReadRun &read)
{
    for (std::size_t first = 0; first < count;) {
        Span run = spanOf(first);
        std::size_t end = first + 1;
        for (; end < count; ++end) {
            const Span next = spanOf(end);
            const quint64 joinedEnd = std::max(run.end, next.end);
            if (next.start > run.end + LargestGap || joinedEnd - run.start > LargestJoinedRead) {
                break;
            }
            run.end = joinedEnd;
        }
        if (!read(first, end, run)) {
            return;
        }
        first = end;
    }
}

} // namespace

// What ExtractEach learns about one entry asked for.
struct ArchiveFile::Wanted
{
    std::size_t index = 0; // among the positions asked for
    EntryPosition position;
    std::string name;             // the record's, which points here
    std::optional<Record> record; // empty where no intact record lies at the position
    quint64 localAt = 0;
    EntryRefusal refusal = EntryRefusal::None;
};

void ArchiveFile::DecompressorFree::operator()(libdeflate_decompressor *decompressor) const
{
    libdeflate_free_decompressor(decompressor);
}

libdeflate_decompressor *ArchiveFile::ThreadDecompressor()
{
    // Allocating one clears some 11 KiB, a good part of reading a small page; one per thread
    // serves every read on it, one after another.
    thread_local const Decompressor decompressor(libdeflate_alloc_decompressor());
    return decompressor.get();
}

ArchiveFile::ArchiveFile(const QString &path) : file(path) {}

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const QString &path)
{
    std::unique_ptr<ArchiveFile> archive(new ArchiveFile(path));
    if (!archive->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return nullptr;
    }
    archive->fileSize = quint64(std::max<qint64>(archive->file.size(), 0));
    archive->identity = FileIdentity::Of(archive->file);
    if (!archive->FindDirectory()) {
        return nullptr;
    }
    return archive;
}

QByteArray ArchiveFile::ReadAt(quint64 offset, quint64 size)
{
    QByteArray bytes;
    if (!ReadInto(bytes, offset, size)) {
        return {};
    }
    return bytes;
}

bool ArchiveFile::ReadInto(QByteArray &bytes, quint64 offset, quint64 size)
{
    if (!Fits(offset, size, fileSize) || !file.seek(qint64(offset))) {
        return false;
    }
    if (bytes.capacity() < qsizetype(size)) {
        bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
        LargePages::Prepare(bytes.data(), std::size_t(bytes.size()));
    } else {
        bytes.resize(qsizetype(size));
    }
    return file.read(bytes.data(), qint64(size)) == qint64(size);
}

bool ArchiveFile::FindDirectory()
{
    // A comment may hold any bytes, an end record's signature among them, so the end record
    // is the last signature whose comment ends with the file and whose directory starts with
    // a record. Most archives carry no comment, and the short tail is all that is read.
    quint64 tailSize = std::min(fileSize, ShortTailSize);
    quint64 tailStart = fileSize - tailSize;
    QByteArray tail = ReadAt(tailStart, tailSize);
    // An empty directory shows nothing to check, so it is only taken where none that holds
    // records is found.
    std::optional<Directory> fallback;
    QByteArray firstRecord;
    std::string decodedName;
    for (bool longTail = false;; longTail = true) {
        for (auto at = EndSignatureBefore(tail, tailSize); at; at = EndSignatureBefore(tail, *at)) {
            if (Read(tail, *at, EndField::CommentSize) != tailSize - *at - EndSize) {
                continue;
            }
            const auto directory = DirectoryBefore(tailStart + *at, tail, tailStart);
            if (directory && directory->size == 0) {
                fallback = fallback ? fallback : directory;
            } else if (directory && ReadRecord(*directory, 0, decodedName, firstRecord)) {
                Take(*directory);
                return true;
            }
        }
        if (longTail || tailSize == fileSize) {
            break;
        }
        // The comment reaches beyond the short tail.
        tailSize = std::min(fileSize, EndSize + MaximumCommentSize);
        tailStart = fileSize - tailSize;
        tail = ReadAt(tailStart, tailSize);
    }
    // Where no signature passes, the last one is taken as it stands.
    if (const auto last = EndSignatureBefore(tail, tailSize); !fallback && last) {
        fallback = DirectoryBefore(tailStart + *last, tail, tailStart);
    }
    if (!fallback) {
        return false;
    }
    Take(*fallback);
    return true;
}

void ArchiveFile::Take(const Directory &directory)
{
    directoryStart = directory.start;
    directorySize = directory.size;
    shift = directory.shift;
    entryCount = std::min(directory.count, directory.size / RecordSize);
}

std::optional<ArchiveFile::Directory>
ArchiveFile::DirectoryBefore(quint64 endAt, QByteArrayView tail, quint64 tailStart)
{
    // The end records before the end record lie in the tail, unless a comment pushed them out;
    // those are read into bytes.
    const auto bytesAt = [&](quint64 offset, quint64 size, QByteArray &bytes) {
        if (offset >= tailStart && Fits(offset - tailStart, size, quint64(tail.size()))) {
            return tail.sliced(qsizetype(offset - tailStart), qsizetype(size));
        }
        bytes = ReadAt(offset, size);
        return QByteArrayView(bytes);
    };
    QByteArray endBytes;
    const QByteArrayView end = bytesAt(endAt, EndSize, endBytes);
    if (quint64(end.size()) != EndSize) {
        return std::nullopt;
    }
    quint64 count = Read(end, 0, EndField::Count);
    quint64 size = Read(end, 0, EndField::Size);
    quint64 offset = Read(end, 0, EndField::Offset);
    quint64 directoryEnd = endAt;
    if (endAt >= Zip64LocatorSize) {
        const quint64 locatorAt = endAt - Zip64LocatorSize;
        QByteArray locatorBytes;
        const QByteArrayView locator = bytesAt(locatorAt, Zip64LocatorSize, locatorBytes);
        if (quint64(locator.size()) == Zip64LocatorSize &&
            Read(locator, 0, SignatureField) == Zip64LocatorSignature) {
            // Where the locator says, or, in an archive behind other data, right before it.
            for (const quint64 zip64EndAt : {Read(locator, 0, Zip64LocatorField::Zip64EndOffset),
                                             locatorAt - std::min(locatorAt, Zip64EndSize)}) {
                if (!Fits(zip64EndAt, Zip64EndSize, locatorAt)) {
                    continue;
                }
                QByteArray zip64EndBytes;
                const QByteArrayView zip64End = bytesAt(zip64EndAt, Zip64EndSize, zip64EndBytes);
                if (quint64(zip64End.size()) == Zip64EndSize &&
                    Read(zip64End, 0, SignatureField) == Zip64EndSignature) {
                    count = Read(zip64End, 0, Zip64EndField::Count);
                    size = Read(zip64End, 0, Zip64EndField::Size);
                    offset = Read(zip64End, 0, Zip64EndField::Offset);
                    directoryEnd = zip64EndAt;
                    break;
                }
            }
        }
    }
    // The directory ends where the end records begin; what lies before its stated offset
    // is data in front of the archive.
    if (!Fits(offset, size, directoryEnd)) {
        return std::nullopt;
    }
    const quint64 start = directoryEnd - size;
    return Directory{start, size, start - offset, count};
}

std::optional<ArchiveFile::Record> ArchiveFile::ParseRecord(QByteArrayView bytes, quint64 at,
                                                            std::string &decodedName)
{
    const auto available = quint64(bytes.size());
    if (!Fits(at, RecordSize, available) || Read(bytes, at, SignatureField) != RecordSignature) {
        return std::nullopt;
    }
    const quint64 nameSize = Read(bytes, at, RecordField::NameSize);
    const quint64 extraSize = Read(bytes, at, RecordField::ExtraSize);
    const quint64 commentSize = Read(bytes, at, RecordField::CommentSize);
    const quint64 nameAt = at + RecordSize;
    if (!Fits(nameAt, nameSize + extraSize, available)) {
        return std::nullopt;
    }
    Record record;
    record.flags = quint16(Read(bytes, at, RecordField::Flags));
    record.name = std::string_view(bytes.data() + nameAt, nameSize);
    if ((record.flags & Utf8NameFlag) == 0) {
        record.name = CodePage437::AsUtf8(record.name, decodedName);
    }
    record.method = quint16(Read(bytes, at, RecordField::Method));
    record.crc = quint32(Read(bytes, at, RecordField::Crc));
    record.compressedSize = Read(bytes, at, RecordField::CompressedSize);
    record.uncompressedSize = Read(bytes, at, RecordField::UncompressedSize);
    record.localHeaderOffset = Read(bytes, at, RecordField::LocalHeaderOffset);
    record.size = RecordSize + nameSize + extraSize + commentSize;
    const bool hasZip64Values = record.uncompressedSize == ThirtyTwoBitLimit ||
                                record.compressedSize == ThirtyTwoBitLimit ||
                                record.localHeaderOffset == ThirtyTwoBitLimit;
    if (hasZip64Values &&
        !ReadZip64Values(
            bytes.sliced(qsizetype(nameAt + nameSize), qsizetype(extraSize)),
            {&record.uncompressedSize, &record.compressedSize, &record.localHeaderOffset})) {
        return std::nullopt;
    }
    return record;
}

void ArchiveFile::WalkEntries(DirectoryCursor &cursor,
                              const std::function<bool(std::string_view, EntryPosition)> &visit)
{
    QByteArray piece;
    quint64 pieceStart = 0; // the directory offset of piece's first byte
    std::string decodedName;
    // Whether piece holds size bytes from directory offset at; reads a new piece from there
    // when it does not.
    const auto hold = [&](quint64 at, quint64 size) {
        if (at >= pieceStart && Fits(at - pieceStart, size, quint64(piece.size()))) {
            return true;
        }
        if (!Fits(at, size, directorySize)) {
            return false;
        }
        pieceStart = at;
        piece = ReadAt(directoryStart + at,
                       std::min(directorySize - at, std::max(size, WalkPieceSize)));
        return quint64(piece.size()) >= size;
    };
    // Each record takes at least RecordSize bytes, so the walk ends with the directory. The
    // stated count does not end it: a count that wrapped around 65536 would hide entries.
    while (!cursor.ended) {
        if (!hold(cursor.offset, RecordSize)) {
            cursor.ended = true;
            break;
        }
        const auto record = hold(cursor.offset, ParsedRecordSize(piece, cursor.offset - pieceStart))
                                ? ParseRecord(piece, cursor.offset - pieceStart, decodedName)
                                : std::nullopt;
        if (!record) {
            cursor.ended = true;
            break;
        }
        const EntryPosition position{cursor.offset};
        cursor.offset += record->size;
        if (!visit(record->name, position)) {
            break;
        }
    }
}

std::optional<ArchiveFile::Record> ArchiveFile::ReadRecord(const Directory &directory,
                                                           quint64 offset, std::string &decodedName,
                                                           QByteArray &bytes)
{
    // No check against the entry count, which writers without zip64 records cap or wrap while
    // the directory goes on; the record at the offset is validated when it is read.
    if (!Fits(offset, RecordSize, directory.size)) {
        return std::nullopt;
    }
    const quint64 recordAt = directory.start + offset;
    const quint64 available = directory.size - offset;
    bytes = ReadAt(recordAt, std::min(available, ShortRecordSize));
    if (quint64(bytes.size()) < RecordSize) {
        return std::nullopt;
    }
    const quint64 needed = ParsedRecordSize(bytes, 0);
    if (needed > quint64(bytes.size()) && needed <= available) {
        bytes = ReadAt(recordAt, needed);
    }
    return ParseRecord(bytes, 0, decodedName);
}

void ArchiveFile::Place(Wanted &wanted) const
{
    const Record &record = *wanted.record;
    const quint64 compressedSize = record.compressedSize;
    const quint64 size = record.uncompressedSize;
    if (record.name.ends_with('/')) {
        wanted.refusal = EntryRefusal::Directory;
    } else if ((record.flags & Encrypted) != 0) {
        wanted.refusal = EntryRefusal::Encrypted;
    } else if (record.method != Stored && record.method != Deflated) {
        wanted.refusal = EntryRefusal::UnsupportedMethod;
    } else if (size > quint64(MaximumEntrySize) || compressedSize > quint64(MaximumEntrySize) ||
               (record.method == Stored
                    ? compressedSize != size
                    : size > compressedSize * MaximumDeflateRatio + DeflateSlack) ||
               // Local headers and data lie in front of the directory.
               !Fits(record.localHeaderOffset, LocalHeaderSize, directoryStart - shift)) {
        wanted.refusal = EntryRefusal::OutsideFile;
    } else {
        wanted.localAt = shift + record.localHeaderOffset;
    }
}

std::optional<quint64> ArchiveFile::DataAt(QByteArrayView local, quint64 localAt,
                                           const Record &record) const
{
    if (quint64(local.size()) < LocalHeaderSize ||
        Read(local, 0, SignatureField) != LocalHeaderSignature) {
        return std::nullopt;
    }
    // Cannot wrap: localAt lies within the file, and both lengths are 16-bit.
    const quint64 dataAt = localAt + LocalHeaderSize + Read(local, 0, LocalHeaderField::NameSize) +
                           Read(local, 0, LocalHeaderField::ExtraSize);
    if (!Fits(dataAt, record.compressedSize, directoryStart)) {
        return std::nullopt;
    }
    return dataAt;
}

EntryRefusal ArchiveFile::Decode(const Record &record, const QByteArray &raw, QByteArray &content,
                                 libdeflate_decompressor &decompressor)
{
    if (record.method == Stored) {
        content = raw;
    } else {
        const auto size = qsizetype(record.uncompressedSize);
        if (content.capacity() < size) {
            content = QByteArray(size, Qt::Uninitialized);
            LargePages::Prepare(content.data(), std::size_t(size));
        } else {
            content.resize(size);
        }
        // Without an "actual size" out-parameter, anything but exactly the stated size fails.
        if (libdeflate_deflate_decompress(&decompressor, raw.constData(), std::size_t(raw.size()),
                                          content.data(), std::size_t(size),
                                          nullptr) != LIBDEFLATE_SUCCESS) {
            return EntryRefusal::InflationFailed;
        }
    }
    return libdeflate_crc32(0, content.constData(), std::size_t(content.size())) == record.crc
               ? EntryRefusal::None
               : EntryRefusal::CrcMismatch;
}

void ArchiveFile::ExtractEach(std::span<const EntryPosition> positions, const ExtractedEntry &take)
{
    std::vector<Wanted> wanted(positions.size());
    for (std::size_t index = 0; index < positions.size(); ++index) {
        wanted[index].index = index;
        wanted[index].position = positions[index];
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted &a, const Wanted &b) {
        return a.position.recordOffset < b.position.recordOffset;
    });
    ReadRecords(wanted);
    // Those that cannot be extracted are done with before any data are read. The others are
    // sorted apart, as their records point into wanted.
    std::vector<const Wanted *> extractable;
    extractable.reserve(wanted.size());
    for (Wanted &entry : wanted) {
        if (entry.record) {
            Place(entry);
        }
        if (entry.refusal == EntryRefusal::None) {
            extractable.push_back(&entry);
        } else if (QByteArray none; !take(entry.index, entry.name, none, entry.refusal)) {
            return;
        }
    }
    std::sort(extractable.begin(), extractable.end(),
              [](const Wanted *a, const Wanted *b) { return a->localAt < b->localAt; });
    ExtractData(extractable, take);
}

void ArchiveFile::ReadRecords(std::vector<Wanted> &wanted)
{
    // A record's size is known only once it is read: each is read with room for a name of
    // ordinary length, and one that is longer alone.
    const auto spanOf = [this, &wanted](std::size_t entry) {
        const quint64 at = std::min(wanted[entry].position.recordOffset, directorySize);
        return Span{at, at + std::min(directorySize - at, ShortRecordSize)};
    };
    QByteArray piece;
    QByteArray longRecord;
    std::string decodedName;
    ForEachRun(wanted.size(), spanOf, [&](std::size_t first, std::size_t end, Span run) {
        const bool read = ReadInto(piece, directoryStart + run.start, run.end - run.start);
        for (std::size_t entry = first; entry < end; ++entry) {
            Wanted &one = wanted[entry];
            auto record = read ? ParseRecord(piece, spanOf(entry).start - run.start, decodedName)
                               : std::nullopt;
            if (!record) {
                record = ReadRecord({directoryStart, directorySize}, one.position.recordOffset,
                                    decodedName, longRecord);
            }
            if (record) {
                one.name = record->name;
                record->name = one.name;
                one.record = record;
            } else {
                one.refusal = EntryRefusal::NotFound;
            }
        }
        return true;
    });
}

void ArchiveFile::ExtractData(std::span<const Wanted *const> wanted, const ExtractedEntry &take)
{
    const auto spanOf = [this, &wanted](std::size_t entry) {
        const Wanted &one = *wanted[entry];
        // The local header's name and extra field mostly take no more than the record's.
        const quint64 size =
            LocalHeaderSize + (one.record->size - RecordSize) + one.record->compressedSize;
        return Span{one.localAt, one.localAt + std::min(size, directoryStart - one.localAt)};
    };
    libdeflate_decompressor *const decompressor = ThreadDecompressor();
    QByteArray piece;
    QByteArray content;
    ForEachRun(wanted.size(), spanOf, [&](std::size_t first, std::size_t end, Span run) {
        const bool read = ReadInto(piece, run.start, run.end - run.start);
        for (std::size_t entry = first; entry < end; ++entry) {
            const Wanted &one = *wanted[entry];
            const Record &record = *one.record;
            const quint64 inPiece = one.localAt - run.start;
            const auto dataAt =
                read ? DataAt(QByteArrayView(piece).sliced(qsizetype(inPiece)), one.localAt, record)
                     : DataAt(ReadAt(one.localAt, LocalHeaderSize), one.localAt, record);
            QByteArray raw;
            if (dataAt && read && *dataAt + record.compressedSize <= run.end) {
                raw = QByteArray::fromRawData(piece.constData() + (*dataAt - run.start),
                                              qsizetype(record.compressedSize));
            } else if (dataAt) {
                raw = ReadAt(*dataAt, record.compressedSize);
            }
            EntryRefusal refusal = EntryRefusal::InflationFailed;
            if (!dataAt || quint64(raw.size()) != record.compressedSize) {
                refusal = EntryRefusal::OutsideFile;
            } else if (decompressor != nullptr) {
                refusal = Decode(record, raw, content, *decompressor);
            }
            QByteArray none;
            if (!take(one.index, one.name, refusal == EntryRefusal::None ? content : none,
                      refusal)) {
                return false;
            }
        }
        return true;
    });
}
