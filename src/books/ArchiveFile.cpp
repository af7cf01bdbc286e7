#include "ArchiveFile.h"

#include "CentralDirectory.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <minizip/unzip.h>

// Serves the ZIP library's many small reads from one buffered window of the file.
class WindowedReader
{
public:
    explicit WindowedReader(const QString &path) : file(path) {}

    bool Open() { return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    QFile &File() { return file; }

    quint64 Read(char *destination, quint64 size)
    {
        quint64 done = 0;
        while (done < size) {
            if (position < windowStart || position >= windowStart + windowLength) {
                // Large reads bypass the window; small ones refill it around the position.
                if (size - done >= DirectReadSize) {
                    const qint64 direct = ReadAt(position, destination + done, size - done);
                    if (direct <= 0) {
                        break;
                    }
                    position += quint64(direct);
                    done += quint64(direct);
                    continue;
                }
                if (!Fill(size - done)) {
                    break;
                }
            }
            const quint64 offsetInWindow = position - windowStart;
            const quint64 count = std::min(size - done, windowLength - offsetInWindow);
            std::memcpy(destination + done, window.data() + offsetInWindow, count);
            position += count;
            done += count;
        }
        return done;
    }

    quint64 Tell() const { return position; }

    QByteArray ReadRaw(quint64 offset, quint64 size)
    {
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        const qint64 got = ReadAt(offset, bytes.data(), size);
        bytes.resize(std::max<qint64>(got, 0));
        return bytes;
    }

    bool Seek(quint64 offset, int origin)
    {
        quint64 base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
            base = position;
        } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
            base = quint64(file.size());
        }
        position = base + offset;
        return true;
    }

private:
    static constexpr quint64 WindowSize = quint64(64) * 1024;
    static constexpr quint64 DirectReadSize = quint64(8) * 1024;

    qint64 ReadAt(quint64 offset, char *destination, quint64 size)
    {
        if (!file.seek(qint64(offset))) {
            return -1;
        }
        return file.read(destination, qint64(size));
    }

    // A read before the window means the caller scans backwards (the end record is searched
    // from the file's end), so the new window then ends where the read ends.
    bool Fill(quint64 wanted)
    {
        quint64 start = position;
        if (windowLength > 0 && position < windowStart) {
            const quint64 end = position + wanted;
            start = end > WindowSize ? end - WindowSize : 0;
        }
        const qint64 got = ReadAt(start, window.data(), WindowSize);
        if (got <= 0 || start + quint64(got) <= position) {
            windowLength = 0;
            return false;
        }
        windowStart = start;
        windowLength = quint64(got);
        return true;
    }

    QFile file;
    std::array<char, WindowSize> window{};
    quint64 windowStart = 0;
    quint64 windowLength = 0;
    quint64 position = 0;
};

namespace {

WindowedReader *ReaderOf(voidpf stream)
{
    return static_cast<WindowedReader *>(stream);
}

voidpf ZCALLBACK OpenStream(voidpf reader, const void * /*path*/, int /*mode*/)
{
    // The reader is opened before the ZIP library sees it; the library only receives it back.
    return reader;
}

uLong ZCALLBACK ReadStream(voidpf /*reader*/, voidpf stream, void *buffer, uLong size)
{
    return uLong(ReaderOf(stream)->Read(static_cast<char *>(buffer), size));
}

uLong ZCALLBACK WriteStream(voidpf /*reader*/, voidpf /*stream*/, const void * /*buffer*/,
                            uLong /*size*/)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf /*reader*/, voidpf stream)
{
    return ReaderOf(stream)->Tell();
}

long ZCALLBACK SeekStream(voidpf /*reader*/, voidpf stream, ZPOS64_T offset, int origin)
{
    return ReaderOf(stream)->Seek(offset, origin) ? 0 : -1;
}

int ZCALLBACK CloseStream(voidpf /*reader*/, voidpf /*stream*/)
{
    return 0;
}

int ZCALLBACK StreamError(voidpf /*reader*/, voidpf /*stream*/)
{
    return 0;
}

unzFile Zip(void *zip)
{
    return static_cast<unzFile>(zip);
}

constexpr qsizetype ChunkSize = qsizetype(1) << 30;

} // namespace

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const QString &path)
{
    auto reader = std::make_unique<WindowedReader>(path);
    if (!reader->Open()) {
        return nullptr;
    }
    zlib_filefunc64_def functions{OpenStream, ReadStream,  WriteStream, TellStream,
                                  SeekStream, CloseStream, StreamError, reader.get()};
    const QByteArray localPath = QFile::encodeName(path);
    unzFile zip = unzOpen2_64(localPath.constData(), &functions);
    if (zip == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<ArchiveFile>(new ArchiveFile(std::move(reader), zip));
}

ArchiveFile::ArchiveFile(std::unique_ptr<WindowedReader> openReader, void *openZip)
    : reader(std::move(openReader)), zip(openZip), identity(FileIdentity::Of(reader->File())),
      nameBuffer(MaximumNameLength)
{
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(Zip(zip), &info) == UNZ_OK) {
        entryCount = info.number_entry;
    }
}

ArchiveFile::~ArchiveFile()
{
    unzClose(Zip(zip));
}

void ArchiveFile::ForEachEntry(const std::function<void(std::string_view, EntryPosition)> &visit)
{
    CentralDirectory::ForEachEntry(
        quint64(reader->File().size()),
        [this](quint64 offset, quint64 size) { return reader->ReadRaw(offset, size); }, visit);
}

bool ArchiveFile::GoTo(EntryPosition position)
{
    // No check against EntryCount: writers without a zip64 end record cap it at 65535 while
    // the directory goes on, and the record at the position is validated when it is read.
    const unz64_file_pos filePosition{position.directoryOffset, position.entryNumber};
    return unzGoToFilePos64(Zip(zip), &filePosition) == UNZ_OK && ReadCurrentInfo();
}

bool ArchiveFile::ReadCurrentInfo()
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(Zip(zip), &info, nameBuffer.data(), uLong(nameBuffer.size()),
                                nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    current = {info.compressed_size, info.uncompressed_size, quint32(info.crc), quint32(info.flag),
               int(info.compression_method)};
    currentName = std::string_view(nameBuffer.data(),
                                   std::min<std::size_t>(info.size_filename, nameBuffer.size()));
    return true;
}

QByteArray ArchiveFile::ExtractCurrent()
{
    constexpr int Stored = 0;
    constexpr int Deflated = Z_DEFLATED;
    constexpr quint32 Encrypted = 1;
    if (currentName.ends_with('/') || current.uncompressedSize == 0 ||
        current.uncompressedSize > quint64(MaximumEntrySize) ||
        current.compressedSize > quint64(MaximumEntrySize) || (current.flags & Encrypted) != 0 ||
        (current.method != Stored && current.method != Deflated)) {
        return {};
    }
    // The ZIP library finds and checks the entry's data; inflating it in one call is left to
    // libdeflate, several times faster than inflating through the library's stream.
    if (unzOpenCurrentFile2(Zip(zip), nullptr, nullptr, 1) != UNZ_OK) {
        return {};
    }
    // Buffers are only reserved address space until data arrives, so a stated size that
    // lies costs nothing; data of another size than stated fails below.
    QByteArray raw(qsizetype(current.compressedSize), Qt::Uninitialized);
    const bool complete = ReadRaw(raw);
    unzCloseCurrentFile(Zip(zip));
    if (!complete) {
        return {};
    }
    QByteArray content;
    if (current.method == Stored) {
        content = raw;
    } else {
        content = QByteArray(qsizetype(current.uncompressedSize), Qt::Uninitialized);
        const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)>
            decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
        // Without an "actual size" out-parameter, anything but exactly the stated size fails.
        if (!decompressor || libdeflate_deflate_decompress(decompressor.get(), raw.constData(),
                                                           std::size_t(raw.size()), content.data(),
                                                           std::size_t(content.size()),
                                                           nullptr) != LIBDEFLATE_SUCCESS) {
            return {};
        }
    }
    if (content.size() != qsizetype(current.uncompressedSize) ||
        libdeflate_crc32(0, content.constData(), std::size_t(content.size())) != current.crc) {
        return {};
    }
    return content;
}

bool ArchiveFile::ReadRaw(QByteArray &raw)
{
    qsizetype received = 0;
    while (received < raw.size()) {
        const auto wanted = unsigned(std::min<qsizetype>(raw.size() - received, ChunkSize));
        const int got = unzReadCurrentFile(Zip(zip), raw.data() + received, wanted);
        if (got <= 0) {
            return false;
        }
        received += got;
    }
    return true;
}
