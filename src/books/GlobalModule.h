#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringView>
#include <memory>

class BookRepository;

namespace GlobalModule {
Q_NAMESPACE

enum class Book : qint64
{
    Arzneimittel = 0,
    Rezepturen = 1,
    Akupunktur = 2,
    Fertigarzneien = 3,
};
Q_ENUM_NS(Book)

// The entry of "qento.zip" in the program's folder with this name (letter case ignored),
// or empty when the archive or the entry cannot be read. Never throws.
QByteArray GetFile(QStringView name);

// The one repository of the process. Throws std::logic_error before SetBooks.
BookRepository &Books();
// Installs the repository; a second call throws std::logic_error.
void SetBooks(std::unique_ptr<BookRepository> books);

} // namespace GlobalModule
