#include "DataArchive.h"

DataArchive::DataArchive(QString archivePath) : path(std::move(archivePath)) {}

QByteArray DataArchive::GetFile(QStringView name)
{
    const auto file = ArchiveFile::Open(path);
    if (!file) {
        return {};
    }
    {
        const QMutexLocker locker(&directoryLock);
        if (!Locate(*file, name)) {
            return {};
        }
    }
    return file->ExtractCurrent();
}

bool DataArchive::Locate(ArchiveFile &file, QStringView name)
{
    if (!directory || directory->Identity() != file.Identity()) {
        directory.emplace(file);
    }
    auto position = directory->Find(file, name);
    if (!position) {
        return false;
    }
    if (file.GoTo(*position) && ArchiveDirectory::SameName(file.CurrentName(), name)) {
        return true;
    }
    // The file changed in place without its identity showing it: read the directory again.
    directory.emplace(file);
    position = directory->Find(file, name);
    return position && file.GoTo(*position);
}
