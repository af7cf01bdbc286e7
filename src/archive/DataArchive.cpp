/*
 * Looks up entries of a ZIP file by name and hands out their content. Each read opens its own
 * ArchiveFile, turns names into record positions through the shared directory, and then extracts
 * from those positions. The directory is the state that threads share, so it is used under
 * directoryLock, while extraction runs outside the lock on the caller's own ArchiveFile. Positions
 * can be stale, so both read paths compare the name stored at a position with the one asked for
 * and fall back to a fresh directory.
 */
#include "DataArchive.h"

#include <algorithm>
#include <limits>
#include <numeric>

DataArchive::DataArchive(QString archivePath) : path(std::move(archivePath)) {}

QByteArray DataArchive::GetFile(QStringView name)
{
    const auto file = ArchiveFile::Open(path);
    if (!file) {
        return {};
    }
    {
        // Locate may replace the directory, so the lock spans the whole lookup; it ends before
        // extraction, which needs only the local file.
        const std::lock_guard locker(directoryLock);
        if (!Locate(*file, name)) {
            return {};
        }
    }
    return file->ExtractCurrent();
}

void DataArchive::ReadEach(std::span<const QString> names, const EntryContent &take)
{
    const auto file = ArchiveFile::Open(path);
    const auto found = PositionsOf(file.get(), names);
    std::vector<EntryPosition> positions;
    std::vector<std::size_t> indexOf; // each position's name among names
    std::vector<std::size_t> missing;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (found[index]) {
            positions.push_back(*found[index]);
            indexOf.push_back(index);
        } else {
            missing.push_back(index);
        }
    }
    for (const std::size_t index : missing) {
        if (!take(index, {})) {
            return;
        }
    }
    // A null file yields no positions, so this return also keeps the call below from dereferencing
    // null.
    if (positions.empty()) {
        return;
    }
    // A record of another name than the one looked up: the file changed in place without its
    // identity showing it, and GetFile reads the directory again.
    std::vector<std::size_t> moved;
    bool goOn = true;
    file->ExtractEach(positions,
                      [&](std::size_t entry, std::string_view storedName, QByteArrayView content) {
                          const std::size_t index = indexOf[entry];
                          if (!ArchiveDirectory::SameName(storedName, names[index])) {
                              // Left for later without calling take, so that the name still gets
                              // just one call.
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

// The caller holds directoryLock, which is not recursive, so it must not be taken here again.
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
