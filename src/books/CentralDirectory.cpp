#include "CentralDirectory.h"

#include <optional>

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 RecordSignature = 0x02014b50;
constexpr quint64 EndSize = 22;
constexpr quint64 Zip64LocatorSize = 20;
constexpr quint64 Zip64EndSize = 56;
constexpr quint64 RecordSize = 46;
constexpr quint64 MaximumCommentSize = 0xFFFF;
constexpr quint64 SixteenBitCountLimit = 0xFFFF;

quint64 LittleEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | quint8(bytes[at + i]);
    }
    return value;
}

struct Layout
{
    quint64 directoryOffset = 0; // as the end record states it
    quint64 directorySize = 0;
    quint64 entryCount = 0;
    quint64 endRecordAt = 0; // where the (zip64) end record really lies
};

std::optional<Layout> FindEnd(quint64 fileSize, const CentralDirectory::ReadAt &readAt)
{
    if (fileSize < EndSize) {
        return std::nullopt;
    }
    const quint64 tailSize = std::min(fileSize, EndSize + MaximumCommentSize);
    const quint64 tailStart = fileSize - tailSize;
    const QByteArray tail = readAt(tailStart, tailSize);
    if (quint64(tail.size()) != tailSize) {
        return std::nullopt;
    }
    // The last end signature wins, as the archive comment comes after it.
    for (auto at = qsizetype(tailSize - EndSize); at >= 0; --at) {
        if (LittleEndian(tail, at, 4) != EndSignature) {
            continue;
        }
        Layout layout;
        layout.entryCount = LittleEndian(tail, at + 10, 2);
        layout.directorySize = LittleEndian(tail, at + 12, 4);
        layout.directoryOffset = LittleEndian(tail, at + 16, 4);
        layout.endRecordAt = tailStart + quint64(at);
        if (at >= qsizetype(Zip64LocatorSize) &&
            LittleEndian(tail, at - qsizetype(Zip64LocatorSize), 4) == Zip64LocatorSignature) {
            const quint64 zip64EndAt = LittleEndian(tail, at - qsizetype(Zip64LocatorSize) + 8, 8);
            const QByteArray zip64End = readAt(zip64EndAt, Zip64EndSize);
            if (zip64End.size() == qsizetype(Zip64EndSize) &&
                LittleEndian(zip64End, 0, 4) == Zip64EndSignature) {
                layout.entryCount = LittleEndian(zip64End, 32, 8);
                layout.directorySize = LittleEndian(zip64End, 40, 8);
                layout.directoryOffset = LittleEndian(zip64End, 48, 8);
                layout.endRecordAt = zip64EndAt;
            }
        }
        return layout;
    }
    return std::nullopt;
}

} // namespace

bool CentralDirectory::ForEachEntry(quint64 fileSize, const ReadAt &readAt, const Visit &visit)
{
    const auto layout = FindEnd(fileSize, readAt);
    if (!layout || layout->directoryOffset + layout->directorySize > layout->endRecordAt) {
        return false;
    }
    // Data in front of the archive (a self-extractor's stub) shifts every offset.
    const quint64 shift = layout->endRecordAt - (layout->directoryOffset + layout->directorySize);
    const QByteArray directory = readAt(layout->directoryOffset + shift, layout->directorySize);
    // Writers that lack a zip64 end record cap the count at 65535 while the directory goes on.
    const bool countIsCapped = layout->entryCount == SixteenBitCountLimit;
    quint64 at = 0;
    for (quint64 number = 0; countIsCapped || number < layout->entryCount; ++number) {
        if (at + RecordSize > quint64(directory.size()) ||
            LittleEndian(directory, qsizetype(at), 4) != RecordSignature) {
            break;
        }
        const quint64 nameSize = LittleEndian(directory, qsizetype(at + 28), 2);
        const quint64 extraSize = LittleEndian(directory, qsizetype(at + 30), 2);
        const quint64 commentSize = LittleEndian(directory, qsizetype(at + 32), 2);
        if (at + RecordSize + nameSize > quint64(directory.size())) {
            break;
        }
        visit(std::string_view(directory.constData() + at + RecordSize, nameSize),
              EntryPosition{layout->directoryOffset + at, number});
        at += RecordSize + nameSize + extraSize + commentSize;
    }
    return true;
}
