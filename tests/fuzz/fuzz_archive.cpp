// Arbitrary bytes as the data archive, then reads of the names the program asks for, one by one
// and in bulk.
#include "BookRepository.h"
#include "BookTable.h"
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
    for (const BookDescription &book : BookTable::Books) {
        names << book.IndexFileName();
    }
    QList<QByteArray> found;
    for (const QString &name : names) {
        found << archive.GetFile(name);
        // A refusal comes with no content, and content with none.
        const DataArchive::EntryRead read = archive.Read(name);
        if (read.content != found.last() ||
            (read.refusal != EntryRefusal::None && !read.content.isEmpty())) {
            __builtin_trap();
        }
    }
    // A lookup walks the directory only up to its name: asked in the opposite order, every
    // name must still find the same entry.
    DataArchive backwards(path);
    for (qsizetype at = names.size(); at-- > 0;) {
        if (backwards.GetFile(names[at]) != found[at]) {
            __builtin_trap();
        }
    }
    // Read in bulk, each name once, with what reading one by one found.
    DataArchive bulk(path);
    QList<int> calls(names.size());
    bulk.ReadEach({names.constData(), std::size_t(names.size())},
                  [&](std::size_t index, QByteArrayView content) {
                      if (index >= std::size_t(names.size()) || ++calls[qsizetype(index)] != 1 ||
                          content != found[qsizetype(index)]) {
                          __builtin_trap();
                      }
                      return true;
                  });
    if (calls.count(1) != names.size()) {
        __builtin_trap();
    }
    return 0;
}
