#pragma once

#include "ArchiveDirectory.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

// Reads single entries of one ZIP file by name, letter case ignored, the first entry in
// directory order winning. Every read opens the file anew and closes it before returning,
// so a replaced file is seen at once; only the name directory is kept between reads, and it
// is thrown away as soon as the file on disk is no longer the one it was read from. Several
// threads may read at once: they share the directory, and each extracts on its own. Many entries
// read at once take one opening and a few reads for all of them.
class DataArchive
{
public:
    explicit DataArchive(QString path);

    // The entry's uncompressed bytes, or empty when the file or the entry cannot be read.
    QByteArray GetFile(QStringView name);

    // What GetFile gives, and why it is empty where it is.
    struct EntryRead
    {
        QByteArray content;
        EntryRefusal refusal = EntryRefusal::None;
    };
    EntryRead Read(QStringView name);

    // Called with a name's index among the names asked for and its entry's content, valid
    // during the call only; returns whether to go on.
    using EntryContent = std::function<bool(std::size_t, QByteArrayView)>;
    // Reads the entries named names, each as GetFile would, and calls take once for each name:
    // first for the names of no entry, then as the entries lie in the file. The file is opened
    // once, and neighbouring entries are read at once.
    void ReadEach(std::span<const QString> names, const EntryContent &take);
    // The indices of names in the order their entries are listed in the archive, which writers
    // keep in the order of the entries' data, the names of no entry last: runs of names taken
    // in this order are read by ReadEach in a few reads each. Nothing when stop is requested
    // before every name is looked up: the first call walks the whole directory.
    std::optional<std::vector<std::size_t>> StorageOrder(std::span<const QString> names,
                                                         const std::stop_token &stop = {});

    const QString &Path() const { return path; }

private:
    // The name directory of file, read anew where it was read from another file; under
    // directoryLock.
    ArchiveDirectory &DirectoryOf(const ArchiveFile &file);
    // The position of each name's entry in file, empty for the names of no entry and for all
    // where file is null; those not looked up when stop is requested are empty too.
    std::vector<std::optional<EntryPosition>> PositionsOf(ArchiveFile *file,
                                                          std::span<const QString> names,
                                                          const std::stop_token &stop = {});
    // Called as EntryContent is, with why the content is empty where it is.
    // The content may be moved away as ArchiveFile::ExtractEach's may.
    using EntryOutcome = std::function<bool(std::size_t, QByteArray &, EntryRefusal)>;
    // What GetFile and ReadEach do, one entry being a batch of one, through one opening of the
    // file.
    void ReadEntries(std::span<const QStringView> names, const EntryOutcome &take);
    // Reads the entries of names in file, or only those of the names at the indices only holds,
    // each through the directory's position. Where the record there carries another name, the
    // file changed in place without its identity showing it: the first try leaves those names
    // in moved for another, which gives them as not found. False once take says to stop.
    bool ReadThrough(ArchiveFile &file, std::span<const QStringView> names,
                     const std::vector<std::size_t> *only, std::vector<std::size_t> &moved,
                     const EntryOutcome &take);

    QString path;
    std::mutex directoryLock;
    std::optional<ArchiveDirectory> directory;
};
