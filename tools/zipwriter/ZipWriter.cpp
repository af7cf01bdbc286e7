#include "ZipWriter.h"

#include <QFile>
#include <QtEndian>
#include <array>
#include <minizip/zip.h>
#include <stdexcept>
#include <type_traits>

static_assert(std::is_same_v<zipFile, void *>, "ZipWriter stores the minizip handle as void *");

namespace {

// Sets "language encoding" (bit 11): names are UTF-8.
constexpr uLong utf8NameFlag = 1U << 11U;
// MS-DOS directory attribute, so tools that ignore the trailing slash still see a folder.
constexpr uLong dosDirectoryAttribute = 0x10;
// Larger entries would need zip64 headers; this also keeps the length within zipWriteInFileInZip's
// unsigned parameter.
constexpr qsizetype maxEntrySize = 0xFFFFFFFE;

// The classic end record counts entries in 16 bits; 0xFFFF means "see the zip64 end record".
constexpr qint64 maxClassicEntries = 0xFFFE;
constexpr quint32 endRecordSignature = 0x06054b50;
constexpr quint32 zip64EndRecordSignature = 0x06064b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr qint64 endRecordSize = 22;
constexpr qint64 zip64LocatorSize = 20;
constexpr quint64 zip64EndRecordTail = 44; // size of the zip64 end record after its size field
constexpr quint16 zip64Version = 45;

template <typename T> void AppendLittleEndian(QByteArray &out, const T value)
{
    std::array<char, sizeof(T)> bytes{};
    qToLittleEndian<T>(value, bytes.data());
    out.append(bytes.data(), bytes.size());
}

template <typename T> T ReadLittleEndian(const QByteArray &bytes, const qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// A fixed timestamp keeps archives byte-identical from run to run.
zip_fileinfo FixedFileInfo(const bool directory)
{
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    info.external_fa = directory ? dosDirectoryAttribute : 0;
    return info;
}

} // namespace

struct ZipWriter::Deflater
{
    Deflater()
    {
        // deflateInit2() is a macro with an old-style cast; call the function it expands to.
        if (deflateInit2_(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                          Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                          static_cast<int>(sizeof(z_stream))) != Z_OK) {
            throw std::runtime_error("ZipWriter: cannot initialise zlib");
        }
    }
    ~Deflater() { deflateEnd(&stream); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;
    Deflater(Deflater &&) = delete;
    Deflater &operator=(Deflater &&) = delete;

    // Raw deflate data as a ZIP entry stores it; false on a zlib error.
    bool Compress(const QByteArray &input, QByteArray &output)
    {
        if (deflateReset(&stream) != Z_OK) {
            return false;
        }
        output.resize(
            static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(input.size()))));
        stream.next_in = reinterpret_cast<const Bytef *>(input.constData());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = reinterpret_cast<Bytef *>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        // The output buffer holds deflateBound() bytes, so one call always finishes.
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
            return false;
        }
        output.resize(static_cast<qsizetype>(stream.total_out));
        return true;
    }

    z_stream stream{};
};

ZipWriter::ZipWriter(const QString &path)
    : archivePath(path), deflater(std::make_unique<Deflater>())
{
    const QByteArray nativePath = QFile::encodeName(path);
    handle = zipOpen64(nativePath.constData(), APPEND_STATUS_CREATE);
    if (handle == nullptr) {
        throw std::runtime_error(
            QStringLiteral("ZipWriter: cannot create archive \"%1\"").arg(path).toStdString());
    }
}

ZipWriter::~ZipWriter()
{
    if (handle == nullptr) {
        return;
    }
    try {
        Close();
    } catch (const std::exception &) {
        // A destructor must not throw; callers who care call Close() themselves.
    }
}

void ZipWriter::Add(const QString &name, const QByteArray &content, const Compression compression)
{
    AddEntry({name.toUtf8()}, content, compression, false);
}

void ZipWriter::AddWithUnflaggedName(const QByteArray &storedName, const QByteArray &content,
                                     const Compression compression)
{
    AddEntry({storedName, false}, content, compression, false);
}

void ZipWriter::AddDirectory(const QString &name)
{
    AddEntry({(name.endsWith(u'/') ? name : name + u'/').toUtf8()}, {}, Compression::Stored, true);
}

void ZipWriter::Close()
{
    if (handle == nullptr) {
        Fail(QStringLiteral("archive is already closed"));
    }
    const int result = zipClose(handle, nullptr);
    // minizip frees the handle even when writing the central directory failed.
    handle = nullptr;
    if (result != ZIP_OK) {
        Fail(QStringLiteral("cannot write the central directory (minizip error %1)").arg(result));
    }
    if (entryCount > maxClassicEntries) {
        AddZip64EndRecord();
    }
}

void ZipWriter::AddEntry(const StoredName &storedName, const QByteArray &content,
                         const Compression compression, const bool directory)
{
    // For messages only, which are rare; an unflagged name's bytes may not be UTF-8.
    const auto name = [&storedName] { return QString::fromUtf8(storedName.bytes); };
    if (handle == nullptr) {
        Fail(QStringLiteral("cannot add \"%1\": archive is closed").arg(name()));
    }
    if (storedName.bytes.isEmpty()) {
        Fail(QStringLiteral("an entry name must not be empty"));
    }
    if (content.size() > maxEntrySize) {
        Fail(
            QStringLiteral("entry \"%1\" is too large (%2 bytes)").arg(name()).arg(content.size()));
    }

    const bool deflated = compression == Compression::Deflated;
    QByteArray compressed;
    if (deflated && !deflater->Compress(content, compressed)) {
        Fail(QStringLiteral("cannot compress entry \"%1\"").arg(name()));
    }
    const QByteArray &payload = deflated ? compressed : content;
    const auto checksum = crc32(0, reinterpret_cast<const Bytef *>(content.constData()),
                                static_cast<uInt>(content.size()));

    // Raw mode: minizip stores the bytes it gets and records the size and CRC passed at the end.
    const zip_fileinfo info = FixedFileInfo(directory);
    int result = zipOpenNewFileInZip4_64(
        handle, storedName.bytes.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
        deflated ? Z_DEFLATED : 0, deflated ? Z_DEFAULT_COMPRESSION : 0, 1, -MAX_WBITS,
        DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, storedName.utf8 ? utf8NameFlag : 0, 0);
    if (result != ZIP_OK) {
        Fail(
            QStringLiteral("cannot start entry \"%1\" (minizip error %2)").arg(name()).arg(result));
    }
    if (!payload.isEmpty()) {
        result =
            zipWriteInFileInZip(handle, payload.constData(), static_cast<unsigned>(payload.size()));
    }
    if (result != ZIP_OK) {
        zipCloseFileInZipRaw64(handle, 0, 0);
        Fail(
            QStringLiteral("cannot write entry \"%1\" (minizip error %2)").arg(name()).arg(result));
    }
    result = zipCloseFileInZipRaw64(handle, static_cast<ZPOS64_T>(content.size()), checksum);
    if (result != ZIP_OK) {
        Fail(QStringLiteral("cannot finish entry \"%1\" (minizip error %2)")
                 .arg(name())
                 .arg(result));
    }
    ++entryCount;
}

// This minizip writes a zip64 end record only for archives beyond 4 GiB, not for more than
// 65534 entries, so readers would see 65535. Insert the record and its locator before the
// classic end record, which already holds the 0xFFFF marker.
void ZipWriter::AddZip64EndRecord() const
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadWrite)) {
        Fail(QStringLiteral("cannot reopen for the zip64 end record: %1").arg(file.errorString()));
    }
    const qint64 endRecordPos = file.size() - endRecordSize;
    const qint64 tailPos = endRecordPos - zip64LocatorSize;
    if (tailPos < 0 || !file.seek(tailPos)) {
        Fail(QStringLiteral("archive too short for an end record"));
    }
    const QByteArray tail = file.read(zip64LocatorSize + endRecordSize);
    if (tail.size() != zip64LocatorSize + endRecordSize ||
        ReadLittleEndian<quint32>(tail, zip64LocatorSize) != endRecordSignature) {
        Fail(QStringLiteral("end record not found"));
    }
    if (ReadLittleEndian<quint32>(tail, 0) == zip64LocatorSignature) {
        return; // minizip wrote one itself
    }
    const QByteArray endRecord = tail.right(endRecordSize);
    const auto directorySize = ReadLittleEndian<quint32>(endRecord, 12);
    const auto directoryOffset = ReadLittleEndian<quint32>(endRecord, 16);

    QByteArray records;
    AppendLittleEndian<quint32>(records, zip64EndRecordSignature);
    AppendLittleEndian<quint64>(records, zip64EndRecordTail);
    AppendLittleEndian<quint16>(records, zip64Version); // made by
    AppendLittleEndian<quint16>(records, zip64Version); // needed to extract
    AppendLittleEndian<quint32>(records, 0);            // this disk
    AppendLittleEndian<quint32>(records, 0);            // disk of the central directory
    AppendLittleEndian<quint64>(records, static_cast<quint64>(entryCount)); // on this disk
    AppendLittleEndian<quint64>(records, static_cast<quint64>(entryCount)); // in total
    AppendLittleEndian<quint64>(records, directorySize);
    AppendLittleEndian<quint64>(records, directoryOffset);
    AppendLittleEndian<quint32>(records, zip64LocatorSignature);
    AppendLittleEndian<quint32>(records, 0); // disk of the zip64 end record
    AppendLittleEndian<quint64>(records, static_cast<quint64>(endRecordPos));
    AppendLittleEndian<quint32>(records, 1); // number of disks
    records += endRecord;
    if (!file.seek(endRecordPos) || file.write(records) != records.size() || !file.flush()) {
        Fail(QStringLiteral("cannot write the zip64 end record: %1").arg(file.errorString()));
    }
}

void ZipWriter::Fail(const QString &what) const
{
    throw std::runtime_error(
        QStringLiteral("ZipWriter (%1): %2").arg(archivePath, what).toStdString());
}
