#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>
#include <vector>

class SearchQuery;

// The pages of one book, known by their names, read in runs of neighbouring pages on several
// threads and taken apart into their lowered text (PageText) one page at a time, so that reading
// a book holds no more than one page's text per thread.
class BookPageTexts
{
public:
    // Called with a name's index among the names asked for and its stored page, empty when there
    // is none, valid during the call only; returns whether to go on.
    using PageContent = std::function<bool(std::size_t, QByteArrayView)>;
    // Reads the stored pages of the given names and calls take once for each name, in any order,
    // until it returns false, as DataArchive::ReadEach does; called from several threads at once.
    using PageReader = std::function<void(std::span<const QString> names, const PageContent &take)>;
    // The indices of names in the order their pages are read best in, as
    // DataArchive::StorageOrder gives them; nothing when stop is requested meanwhile. An order
    // that does not hold each index once is not followed.
    using PageOrder = std::function<std::optional<std::vector<std::size_t>>(
        std::span<const QString> names, const std::stop_token &stop)>;
    // Called with the number of the thread, from 0, a page's index among the names and its
    // lowered text, valid during the call only.
    using Take = std::function<void(unsigned thread, std::size_t page, std::string_view lowered)>;
    // Called by each thread before it reads the next run of pages, so that a caller may hold the
    // work back while something more urgent runs.
    using Pause = std::function<void()>;

    // The pages of the given names, read with reader in the order that order gives; reader must
    // outlive this object. When stop is requested meanwhile, the order is left unfinished and
    // reading does nothing.
    BookPageTexts(std::vector<QString> pageNames, const PageReader &reader, const PageOrder &order,
                  const std::stop_token &stop = {});

    // Reads every page once on threadCount threads and hands its text to take. The number of
    // pages read; nothing when stop was requested before every page was taken.
    std::optional<std::size_t> ReadEach(unsigned threadCount, const std::stop_token &stop,
                                        const Take &take, const Pause &pause = {}) const;

    // The pages, ascending, whose text in the forgiving form (ForgivingForm) SearchQuery::Matches,
    // as the index finds them, each page read anew; nothing
    // when stop is requested before the search has finished.
    std::optional<std::vector<std::size_t>> Matching(const SearchQuery &query, unsigned threadCount,
                                                     const std::stop_token &stop) const;

private:
    const PageReader &readPages;
    std::vector<QString> names;
    // The pages' indices in the order they are read in.
    std::vector<std::size_t> readingOrder;
};
