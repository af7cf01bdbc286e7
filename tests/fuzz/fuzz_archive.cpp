// Arbitrary bytes as the data archive, then reads of the names the program asks for.
#include "BookRepository.h"
#include "DataArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("qento.zip"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // A fresh archive each time, so that no directory is kept from an earlier input; each name
    // is asked for twice, the second time through the kept directory.
    DataArchive archive(path);
    QStringList names{QStringLiteral("1001_de.html"), QStringLiteral("1_de.html"),
                      QStringLiteral("pages/")};
    for (const GlobalModule::Book book : BookRepository::AllBooks) {
        names << BookRepository::IndexFileName(book);
    }
    for (const QString &name : names) {
        const QByteArray first = archive.GetFile(name);
        if (archive.GetFile(name) != first) {
            __builtin_trap();
        }
    }
    return 0;
}
