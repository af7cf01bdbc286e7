#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// Writes a plain ZIP archive entry by entry; used to build data archives and test fixtures.
// Entry names are stored as UTF-8 with the UTF-8 flag set, unless added with
// AddWithUnflaggedName. Every failure throws std::runtime_error naming the archive and the entry.
class ZipWriter
{
public:
    enum class Compression
    {
        Stored,
        Deflated
    };

    // Creates or overwrites the file at path.
    explicit ZipWriter(const QString &path);
    // Finishes the archive like Close() if that was not called, but swallows its errors.
    ~ZipWriter();

    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;
    ZipWriter(ZipWriter &&) = delete;
    ZipWriter &operator=(ZipWriter &&) = delete;

    void Add(const QString &name, const QByteArray &content,
             Compression compression = Compression::Deflated);
    // Stores storedName's bytes as they are, without the UTF-8 flag, as writers do that keep
    // names in the DOS code page.
    void AddWithUnflaggedName(const QByteArray &storedName, const QByteArray &content,
                              Compression compression = Compression::Deflated);
    // A directory entry; a missing trailing '/' is appended.
    void AddDirectory(const QString &name);
    // Writes the central directory. No entry can be added afterwards.
    void Close();

private:
    // One deflate stream for the writer's lifetime: a fresh zlib state per entry costs little
    // CPU but makes glibc grow and trim the heap for every entry of a large archive.
    struct Deflater;

    struct StoredName
    {
        QByteArray bytes;
        bool utf8 = true;
    };

    void AddEntry(const StoredName &name, const QByteArray &content, Compression compression,
                  bool directory);
    void AddZip64EndRecord() const;
    [[noreturn]] void Fail(const QString &what) const;

    QString archivePath;
    qint64 entryCount = 0;
    std::unique_ptr<Deflater> deflater;
    // minizip's zipFile is an opaque void pointer; keeping it as such keeps <minizip/zip.h>,
    // whose macros trip -Wold-style-cast, out of this header.
    void *handle = nullptr;
};
