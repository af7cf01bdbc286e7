#include "ArchiveDirectory.h"

#include "TextCase.h"

ArchiveDirectory ArchiveDirectory::Read(ArchiveFile &file)
{
    ArchiveDirectory directory;
    directory.identity = file.Identity();
    directory.firstEntryByName.reserve(std::size_t(file.EntryCount()));
    file.ForEachEntry([&directory](std::string_view name, EntryPosition position) {
        // emplace keeps the first entry of a name; later ones with the same name lose.
        directory.firstEntryByName.emplace(TextCase::Lowered(name), position);
    });
    return directory;
}

std::optional<EntryPosition> ArchiveDirectory::Find(QStringView name) const
{
    const auto found = firstEntryByName.find(TextCase::Lowered(name));
    if (found == firstEntryByName.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool ArchiveDirectory::SameName(std::string_view storedName, QStringView name)
{
    return TextCase::Lowered(storedName) == TextCase::Lowered(name);
}
