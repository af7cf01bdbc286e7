#include "ArchiveDirectory.h"

ArchiveDirectory ArchiveDirectory::Read(ArchiveFile &file)
{
    ArchiveDirectory directory;
    directory.identity = file.Identity();
    directory.firstEntryByName.reserve(qsizetype(file.EntryCount()));
    for (bool more = file.GoToFirst(); more; more = file.GoToNext()) {
        // The first entry of a name is kept; later ones with the same folded name lose.
        QString name = Folded(file.CurrentName());
        if (!directory.firstEntryByName.contains(name)) {
            directory.firstEntryByName.insert(std::move(name), file.CurrentPosition());
        }
    }
    return directory;
}

std::optional<EntryPosition> ArchiveDirectory::Find(QStringView name) const
{
    const auto found = firstEntryByName.constFind(Folded(name));
    if (found == firstEntryByName.cend()) {
        return std::nullopt;
    }
    return *found;
}

bool ArchiveDirectory::SameName(QStringView a, QStringView b)
{
    return Folded(a) == Folded(b);
}

QString ArchiveDirectory::Folded(QStringView name)
{
    return name.toString().toCaseFolded();
}
