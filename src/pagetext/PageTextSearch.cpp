#include "PageTextSearch.h"

#include "LargePages.h"
#include "PageTextIndexBuilder.h"

#include <QScopeGuard>
#include <numeric>

PageTextSearch::PageTextSearch(std::size_t books, PageNames names, BookPageTexts::PageReader reader,
                               BookPageTexts::PageOrder order, unsigned threadCount)
    : bookCount(books), namesOf(std::move(names)), readPages(std::move(reader)),
      orderPages(std::move(order)), threads(threadCount), indexed(books, false), indexes(books)
{}

void PageTextSearch::Prepare(std::size_t firstBook, std::function<void()> whenReady)
{
    const std::lock_guard locker(lock);
    if (started) {
        return;
    }
    started = true;
    preparation = std::jthread(
        [this, firstBook, whenReady = std::move(whenReady)](const std::stop_token &stop) {
            RunPreparation(firstBook, stop, whenReady);
        });
}

void PageTextSearch::WaitForSearches(const std::stop_token &stop)
{
    std::unique_lock locker(lock);
    searchesDone.wait(locker, stop, [this] { return pageSearches == 0; });
}

std::optional<PageTextIndex> PageTextSearch::IndexOf(std::size_t book, const std::stop_token &stop)
{
    std::vector<QString> names = namesOf(book);
    const std::size_t pageCount = names.size();
    const BookPageTexts pages(std::move(names), readPages, orderPages, stop);
    PageTextIndexBuilder builder(pageCount, threads);
    if (!pages.ReadEach(
            threads, stop,
            [&builder](unsigned thread, std::size_t page, std::string_view lowered) {
                builder.Add(thread, page, lowered);
            },
            [this, &stop] { WaitForSearches(stop); })) {
        return std::nullopt;
    }
    return builder.Build(stop);
}

void PageTextSearch::RunPreparation(std::size_t firstBook, const std::stop_token &stop,
                                    const std::function<void()> &whenReady)
{
    std::vector<std::size_t> bookOrder(bookCount);
    std::iota(bookOrder.begin(), bookOrder.end(), 0);
    if (firstBook < bookCount) {
        std::rotate(bookOrder.begin(), bookOrder.begin() + std::ptrdiff_t(firstBook),
                    bookOrder.end());
    }
    try {
        for (const std::size_t book : bookOrder) {
            std::optional<PageTextIndex> index = IndexOf(book, stop);
            if (!index) {
                return;
            }
            // What reading and indexing the book took and freed goes back to the system now,
            // rather than stay with the process for good; not on the way out, where it only
            // delays the end.
            LargePages::ReleaseFreed();
            const std::lock_guard locker(lock);
            indexes[book] = std::move(*index);
            indexed[book] = true;
        }
    } catch (const std::exception &) {
        // Out of memory, most likely: searches read the books not indexed rather than take the
        // program down.
        LargePages::ReleaseFreed();
        return;
    }
    if (whenReady) {
        whenReady();
    }
}

bool PageTextSearch::IsReady(std::size_t book) const
{
    const std::lock_guard locker(lock);
    return book < indexed.size() && indexed[book];
}

std::optional<std::vector<std::size_t>>
PageTextSearch::MatchingIn(std::size_t book, const SearchQuery &query, const std::stop_token &stop)
{
    if (book >= bookCount) {
        return std::vector<std::size_t>();
    }
    Prepare(book);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    if (IsReady(book)) {
        return indexes[book].MatchingPages(query, stop);
    }
    {
        const std::lock_guard locker(lock);
        ++pageSearches;
    }
    const auto finished = qScopeGuard([this] {
        {
            const std::lock_guard locker(lock);
            --pageSearches;
        }
        searchesDone.notify_all();
    });
    return BookPageTexts(namesOf(book), readPages, orderPages, stop).Matching(query, threads, stop);
}

std::optional<PageTextSearch::Result> PageTextSearch::Matching(const SearchQuery &query,
                                                               const std::stop_token &stop)
{
    Result result;
    for (std::size_t book = 0; book < bookCount; ++book) {
        std::optional<std::vector<std::size_t>> pages = MatchingIn(book, query, stop);
        if (!pages) {
            return std::nullopt;
        }
        result.push_back(std::move(*pages));
    }
    return result;
}

bool PageTextSearch::ForEachWordIn(std::size_t book, const PageTextIndex::TakeWord &take) const
{
    if (!IsReady(book)) {
        return false;
    }
    indexes[book].ForEachWord(take);
    return true;
}

std::size_t PageTextSearch::HeldBytes() const
{
    const std::lock_guard locker(lock);
    if (!std::all_of(indexed.begin(), indexed.end(), [](bool made) { return made; })) {
        return 0;
    }
    std::size_t held = 0;
    for (const PageTextIndex &index : indexes) {
        held += index.HeldBytes();
    }
    return held;
}
