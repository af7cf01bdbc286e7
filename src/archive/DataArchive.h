#pragma once

#include "ArchiveDirectory.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <optional>

// Reads single entries of one ZIP file by name, letter case ignored, the first entry in
// directory order winning. Every read opens the file anew and closes it before returning,
// so a replaced file is seen at once; only the name directory is kept between reads, and it
// is thrown away as soon as the file on disk is no longer the one it was read from. Several
// threads may read at once: they share the directory, and each extracts on its own.
class DataArchive
{
public:
    explicit DataArchive(QString path);

    // The entry's uncompressed bytes, or empty when the file or the entry cannot be read.
    QByteArray GetFile(QStringView name);

    const QString &Path() const { return path; }

private:
    // Moves file to the entry named name; false when it has none.
    bool Locate(ArchiveFile &file, QStringView name);

    QString path;
    QMutex directoryLock;
    std::optional<ArchiveDirectory> directory;
};
