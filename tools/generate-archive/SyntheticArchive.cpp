/*
 * Creates all books up front, then writes them to one zip file: first an index per book, then a
 * page per entry. Books and pages derive their random numbers from the same base seed.
 */
#include "SyntheticArchive.h"

#include "PageBuilder.h"
#include "RandomSource.h"
#include "ZipWriter.h"

#include <QFileInfo>

namespace {

// Page streams are numbered after the book streams so the two never coincide.
constexpr std::uint64_t pageStreamOffset = SyntheticBook::bookCount;

} // namespace

SyntheticArchive::SyntheticArchive(const std::size_t entriesPerBook, const std::uint64_t seed)
    : baseSeed(seed)
{
    books.reserve(SyntheticBook::bookCount);
    for (int number = 0; number < SyntheticBook::bookCount; ++number) {
        books.emplace_back(number, entriesPerBook, seed, textFactory);
    }
}

SyntheticArchive::Summary SyntheticArchive::Write(const QString &path) const
{
    Summary summary;
    ZipWriter writer(path);
    for (const SyntheticBook &book : books) {
        const QByteArray json = book.IndexJson();
        writer.Add(book.IndexFileName(), json);
        summary.indexBytes += json.size();
        // Counts files in the archive, so the indexes are included along with the pages.
        ++summary.entries;
    }

    const PageBuilder pages(textFactory, books);
    for (std::size_t book = 0; book < books.size(); ++book) {
        // A stream per book keeps the number of draws in one book from shifting the pages of the
        // next.
        RandomSource random(RandomSource::Mix(baseSeed, pageStreamOffset + book));
        const auto &entries = books[book].Entries();
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            writer.Add(QString::number(entries[entry].docid) + QStringLiteral("_de.html"),
                       pages.Build(book, entry, random));
            ++summary.entries;
        }
    }
    // Closed before the size is read, so that the finished file is measured.
    writer.Close();
    summary.archiveBytes = QFileInfo(path).size();
    return summary;
}
