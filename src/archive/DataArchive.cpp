#include "DataArchive.h"

#include <algorithm>
#include <limits>
#include <numeric>

DataArchive::DataArchive(QString archivePath) : path(std::move(archivePath)) {}

QByteArray DataArchive::GetFile(QStringView name)
{
    return Read(name).content;
}

DataArchive::EntryRead DataArchive::Read(QStringView name)
{
    EntryRead read;
    ReadEntries({&name, 1}, [&read](std::size_t, QByteArray &content, EntryRefusal refusal) {
        // An inflated entry's memory is taken over, a stored one's copied.
        read = {std::move(content), refusal};
        read.content.detach();
        return false;
    });
    return read;
}

void DataArchive::ReadEach(std::span<const QString> names, const EntryContent &take)
{
    const std::vector<QStringView> views(names.begin(), names.end());
    ReadEntries(views, [&take](std::size_t index, const QByteArray &content, EntryRefusal) {
        return take(index, content);
    });
}

void DataArchive::ReadEntries(std::span<const QStringView> names, const EntryOutcome &take)
{
    const auto file = ArchiveFile::Open(path);
    QByteArray none;
    if (!file) {
        for (std::size_t index = 0; index < names.size(); ++index) {
            if (!take(index, none, EntryRefusal::NoArchive)) {
                return;
            }
        }
        return;
    }
    std::vector<std::size_t> moved;
    if (!ReadThrough(*file, names, nullptr, moved, take) || moved.empty()) {
        return;
    }
    {
        const std::lock_guard locker(directoryLock);
        directory.emplace(*file);
    }
    std::vector<std::size_t> movedAgain;
    ReadThrough(*file, names, &moved, movedAgain, take);
}

bool DataArchive::ReadThrough(ArchiveFile &file, std::span<const QStringView> names,
                              const std::vector<std::size_t> *only, std::vector<std::size_t> &moved,
                              const EntryOutcome &take)
{
    const bool lastTry = only != nullptr;
    const std::size_t count = lastTry ? only->size() : names.size();
    std::vector<EntryPosition> positions;
    std::vector<std::size_t> indexOf; // each position's name among names
    std::vector<std::size_t> missing;
    positions.reserve(count);
    indexOf.reserve(count);
    {
        const std::lock_guard locker(directoryLock);
        ArchiveDirectory &lookup = DirectoryOf(file);
        for (std::size_t at = 0; at < count; ++at) {
            const std::size_t index = lastTry ? (*only)[at] : at;
            if (const auto position = lookup.Find(file, names[index])) {
                positions.push_back(*position);
                indexOf.push_back(index);
            } else {
                missing.push_back(index);
            }
        }
    }
    QByteArray none;
    for (const std::size_t index : missing) {
        if (!take(index, none, EntryRefusal::NotFound)) {
            return false;
        }
    }
    bool goOn = true;
    if (!positions.empty()) {
        file.ExtractEach(positions, [&](std::size_t entry, std::string_view storedName,
                                        QByteArray &content, EntryRefusal refusal) {
            const std::size_t index = indexOf[entry];
            if (ArchiveDirectory::SameName(storedName, names[index])) {
                goOn = take(index, content, refusal);
            } else if (lastTry) {
                goOn = take(index, none, EntryRefusal::NotFound);
            } else {
                moved.push_back(index);
            }
            return goOn;
        });
    }
    return goOn;
}

std::optional<std::vector<std::size_t>> DataArchive::StorageOrder(std::span<const QString> names,
                                                                  const std::stop_token &stop)
{
    const auto file = ArchiveFile::Open(path);
    const auto found = PositionsOf(file.get(), names, stop);
    // Names skipped by a stop look like missing ones in found, so a partial result is dropped, not
    // sorted.
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    const auto placeOf = [&found](std::size_t index) {
        return found[index] ? found[index]->recordOffset : std::numeric_limits<quint64>::max();
    };
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // Offsets 300, none and 100 give the order 2, 0, 1. Being stable, the sort keeps repeated and
    // missing names in the order asked.
    std::stable_sort(order.begin(), order.end(),
                     [&placeOf](std::size_t a, std::size_t b) { return placeOf(a) < placeOf(b); });
    return order;
}

std::vector<std::optional<EntryPosition>> DataArchive::PositionsOf(ArchiveFile *file,
                                                                   std::span<const QString> names,
                                                                   const std::stop_token &stop)
{
    // How many names are looked up between two checks for being stopped.
    constexpr std::size_t namesBetweenChecks = 1024;
    std::vector<std::optional<EntryPosition>> positions(names.size());
    if (file == nullptr) {
        return positions;
    }
    const std::lock_guard locker(directoryLock);
    ArchiveDirectory &lookup = DirectoryOf(*file);
    for (std::size_t index = 0; index < names.size(); ++index) {
        // Checked at index 0, 1024, 2048 and so on; Find gets stop as well, since a single lookup
        // may walk far.
        if (index % namesBetweenChecks == 0 && stop.stop_requested()) {
            break;
        }
        positions[index] = lookup.Find(*file, names[index], stop);
    }
    return positions;
}

ArchiveDirectory &DataArchive::DirectoryOf(const ArchiveFile &file)
{
    // Replacing the directory invalidates references returned earlier, so callers use theirs only
    // while they hold the lock.
    if (!directory || directory->Identity() != file.Identity()) {
        directory.emplace(file);
    }
    return *directory;
}
