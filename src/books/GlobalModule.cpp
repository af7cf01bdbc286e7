#include "GlobalModule.h"

#include "BookRepository.h"
#include "DataArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <stdexcept>

namespace GlobalModule {

QByteArray GetFile(QStringView name)
{
    static DataArchive programArchive(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qento.zip")));
    return programArchive.GetFile(name);
}

namespace {
std::unique_ptr<BookRepository> &InstalledBooks()
{
    static std::unique_ptr<BookRepository> books;
    return books;
}
} // namespace

BookRepository &Books()
{
    auto &books = InstalledBooks();
    if (!books) {
        throw std::logic_error("The book repository has not been created yet");
    }
    return *books;
}

void SetBooks(std::unique_ptr<BookRepository> books)
{
    auto &installed = InstalledBooks();
    if (installed) {
        throw std::logic_error("The book repository is created only once");
    }
    installed = std::move(books);
}

} // namespace GlobalModule
