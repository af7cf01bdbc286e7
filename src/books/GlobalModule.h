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
// or empty when the archive or the entry cannot be read. Never throws; safe on any thread.
QByteArray GetFile(QStringView name);

// The one repository of the process. Throws std::logic_error before SetBooks. Waits for a
// repository still loading and throws what its loading threw.
BookRepository &Books();
// Installs the repository; a second call throws std::logic_error.
void SetBooks(std::unique_ptr<BookRepository> books);
// Starts loading the books from the program's archive on worker threads and installs them.
void LoadBooksInBackground();

} // namespace GlobalModule
