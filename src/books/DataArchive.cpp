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
        directory = ArchiveDirectory::Read(file);
    }
    auto position = directory->Find(name);
    if (!position) {
        return false;
    }
    if (file.GoTo(*position) && ArchiveDirectory::SameName(file.CurrentName(), name)) {
        return true;
    }
    // The file changed in place without its identity showing it: read the directory again.
    directory = ArchiveDirectory::Read(file);
    position = directory->Find(name);
    return position && file.GoTo(*position);
}
