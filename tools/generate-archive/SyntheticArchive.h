#pragma once

#include "SyntheticBook.h"
#include "TextFactory.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// A complete synthetic data archive: the four index files and one page per entry, flat at the
// archive root. Deterministic for a given size and seed.
class SyntheticArchive
{
public:
    struct Summary
    {
        std::size_t entries = 0; // archive entries, index files included
        qint64 indexBytes = 0;   // uncompressed size of the four index files
        qint64 archiveBytes = 0;
    };

    SyntheticArchive(std::size_t entriesPerBook, std::uint64_t seed);

    // Creates or overwrites path; throws std::runtime_error on failure.
    Summary Write(const QString &path) const;

private:
    std::uint64_t baseSeed;
    TextFactory textFactory;
    std::vector<SyntheticBook> books;
};
