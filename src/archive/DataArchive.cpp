#include "DataArchive.h"

#include <vector>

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

void DataArchive::ReadEach(std::span<const QString> names, const EntryContent &take)
{
    const auto file = ArchiveFile::Open(path);
    std::vector<EntryPosition> positions;
    std::vector<std::size_t> indexOf; // each position's name among names
    std::vector<std::size_t> missing;
    {
        const QMutexLocker locker(&directoryLock);
        ArchiveDirectory *const lookup = file ? &DirectoryOf(*file) : nullptr;
        for (std::size_t index = 0; index < names.size(); ++index) {
            const auto position =
                lookup != nullptr ? lookup->Find(*file, names[index]) : std::nullopt;
            if (position) {
                positions.push_back(*position);
                indexOf.push_back(index);
            } else {
                missing.push_back(index);
            }
        }
    }
    for (const std::size_t index : missing) {
        if (!take(index, {})) {
            return;
        }
    }
    if (positions.empty()) {
        return;
    }
    // A record of another name than the one looked up: the file changed in place without its
    // identity showing it, and GetFile reads the directory again.
    std::vector<std::size_t> moved;
    bool goOn = true;
    file->ExtractEach(positions, [&](std::size_t entry, std::string_view storedName,
                                     QByteArrayView content) {
        const std::size_t index = indexOf[entry];
        if (!ArchiveDirectory::SameName(storedName, names[index])) {
            moved.push_back(index);
            return true;
        }
        goOn = take(index, content);
        return goOn;
    });
    for (auto index = moved.begin(); goOn && index != moved.end(); ++index) {
        goOn = take(*index, GetFile(names[*index]));
    }
}

ArchiveDirectory &DataArchive::DirectoryOf(const ArchiveFile &file)
{
    if (!directory || directory->Identity() != file.Identity()) {
        directory.emplace(file);
    }
    return *directory;
}

bool DataArchive::Locate(ArchiveFile &file, QStringView name)
{
    auto position = DirectoryOf(file).Find(file, name);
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
