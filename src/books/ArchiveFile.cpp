#include "ArchiveFile.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cstring>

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
                // Large reads bypass the window; small ones refill it from the current position.
                if (size - done >= WindowSize) {
                    const qint64 direct = ReadAt(position, destination + done, size - done);
                    if (direct <= 0) {
                        break;
                    }
                    position += quint64(direct);
                    done += quint64(direct);
                    continue;
                }
                if (!Fill()) {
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
    static constexpr quint64 WindowSize = 64 * 1024;

    qint64 ReadAt(quint64 offset, char *destination, quint64 size)
    {
        if (!file.seek(qint64(offset))) {
            return -1;
        }
        return file.read(destination, qint64(size));
    }

    bool Fill()
    {
        const qint64 got = ReadAt(position, window.data(), WindowSize);
        if (got <= 0) {
            windowLength = 0;
            return false;
        }
        windowStart = position;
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

voidpf ZCALLBACK OpenStream(voidpf, const void *reader, int)
{
    // The reader is opened before the ZIP library sees it; the library only receives it back.
    return const_cast<void *>(reader);
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void *buffer, uLong size)
{
    return uLong(ReaderOf(stream)->Read(static_cast<char *>(buffer), size));
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream)
{
    return ReaderOf(stream)->Tell();
}

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    return ReaderOf(stream)->Seek(offset, origin) ? 0 : -1;
}

int ZCALLBACK CloseStream(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf)
{
    return 0;
}

unzFile Zip(void *zip)
{
    return static_cast<unzFile>(zip);
}

constexpr int ChunkSize = 64 * 1024;

} // namespace

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const QString &path)
{
    auto reader = std::make_unique<WindowedReader>(path);
    if (!reader->Open()) {
        return nullptr;
    }
    zlib_filefunc64_def functions{OpenStream, ReadStream,  WriteStream, TellStream,
                                  SeekStream, CloseStream, StreamError, nullptr};
    unzFile zip = unzOpen2_64(reader.get(), &functions);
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

bool ArchiveFile::GoToFirst()
{
    return unzGoToFirstFile(Zip(zip)) == UNZ_OK && ReadCurrentInfo();
}

bool ArchiveFile::GoToNext()
{
    return unzGoToNextFile(Zip(zip)) == UNZ_OK && ReadCurrentInfo();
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
    unz64_file_pos filePosition{};
    if (unzGetFilePos64(Zip(zip), &filePosition) != UNZ_OK) {
        return false;
    }
    currentPosition = {filePosition.pos_in_zip_directory, filePosition.num_of_file};
    currentName = QString::fromUtf8(nameBuffer.data(),
                                    qsizetype(std::min<quint64>(info.size_filename, nameBuffer.size())));
    currentUncompressedSize = info.uncompressed_size;
    return true;
}

QByteArray ArchiveFile::ExtractCurrent()
{
    if (currentName.endsWith(QLatin1Char('/')) || currentUncompressedSize == 0 ||
        currentUncompressedSize > quint64(MaximumEntrySize)) {
        return {};
    }
    if (unzOpenCurrentFile(Zip(zip)) != UNZ_OK) {
        return {};
    }
    // The stated size is only trusted as an upper bound: the buffer grows with what really
    // arrives, and anything but exactly the stated size counts as a broken entry.
    const auto statedSize = qsizetype(currentUncompressedSize);
    QByteArray content;
    content.reserve(std::min<qsizetype>(statedSize, 16 * 1024 * 1024));
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    bool intact = true;
    for (;;) {
        const int got = unzReadCurrentFile(Zip(zip), chunk.data(), ChunkSize);
        if (got < 0 || content.size() + got > statedSize) {
            intact = false;
            break;
        }
        if (got == 0) {
            break;
        }
        content.append(chunk.data(), got);
    }
    // Closing reports a checksum mismatch once the whole entry has been read.
    const bool checksumOk = unzCloseCurrentFile(Zip(zip)) == UNZ_OK;
    if (!intact || !checksumOk || content.size() != statedSize) {
        return {};
    }
    return content;
}
