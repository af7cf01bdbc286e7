/*
 * Answers queries first from the pages' text and later from an index, while a background thread
 * moves the search from one to the other. Pages of all books share one numbering, and bookStarts
 * turns a page number back into a book and an entry. Prepare starts the thread, which fills a text
 * store, builds the index from it and swaps that in; searches call Prepare themselves and wait on
 * stateChanged. The state, the read flags, the text pointer and the count of running text searches
 * are shared under one lock.
 */
#include "PageTextSearch.h"

#include "BookLibrary.h"
#include "PageTextIndexBuilder.h"
#include "ParallelRuns.h"

#include <QScopeGuard>
#include <atomic>
#include <numeric>
#include <stdexcept>

PageTextSearch::PageTextSearch(std::vector<std::span<const QentoItem>> entriesOfBooks,
                               PageReader reader, PageOrder order, unsigned threadCount)
    : books(std::move(entriesOfBooks)), readPages(std::move(reader)), orderPages(std::move(order)),
      threads(threadCount)
{
    // Running sums, one more than there are books: books of 3, 0 and 5 entries give 0, 3, 3, 8.
    // The last is the number of pages in all.
    for (const std::span<const QentoItem> entries : books) {
        bookStarts.push_back(bookStarts.back() + entries.size());
    }
}

void PageTextSearch::Prepare(std::size_t firstBook, std::function<void()> whenReady)
{
    const std::lock_guard locker(lock);
    // The state never comes back to Idle, so of several searches calling at once one starts the
    // thread, and a failed preparation is not tried again.
    if (state != State::Idle) {
        return;
    }
    state = State::Reading;
    booksRead.assign(books.size(), false);
    preparation = std::jthread(
        [this, firstBook, whenReady = std::move(whenReady)](const std::stop_token &stop) {
            RunPreparation(firstBook, stop, whenReady);
        });
}

namespace {

// Whether order holds each of 0 to size - 1 once.
bool IsOrderOf(std::size_t size, const std::vector<std::size_t> &order)
{
    std::vector<bool> seen(size);
    for (const std::size_t index : order) {
        if (index >= size || seen[index]) {
            return false;
        }
        seen[index] = true;
    }
    // With repeats and indices out of range ruled out, an equal count means that none is missing.
    return order.size() == size;
}

// Small enough that the threads finish together, large enough that the archive reads a run's
// pages at once.
constexpr std::size_t PagesPerRun = 256;

// Pages read together, all of one book: from first up to end in the order of reading.
struct Run
{
    std::size_t book;
    // Places in pageAt, not page numbers: pages read one after another need not be neighbours in
    // their book.
    std::size_t first;
    std::size_t end;
};

} // namespace

bool PageTextSearch::ReadTexts(PageTextStore &store, std::size_t firstBook,
                               const std::stop_token &stop)
{
    std::vector<QString> names;
    names.reserve(bookStarts.back());
    for (const std::span<const QentoItem> entries : books) {
        for (const QentoItem &entry : entries) {
            names.push_back(BookLibrary::PageName(entry.Docid));
        }
    }
    // Each book's pages in the order they are read best in, firstBook's first.
    std::vector<std::size_t> pageAt;
    pageAt.reserve(names.size());
    std::vector<Run> runs;
    std::vector<std::size_t> bookOrder(books.size());
    std::iota(bookOrder.begin(), bookOrder.end(), 0);
    // With four books and firstBook 2 the order becomes 2, 3, 0, 1.
    std::rotate(bookOrder.begin(), bookOrder.begin() + std::ptrdiff_t(firstBook), bookOrder.end());
    // Pages of each book still to be stored, counted down by several threads at once; every count
    // is set before the first run starts.
    std::vector<std::atomic<std::size_t>> pagesLeft(books.size());
    for (const std::size_t book : bookOrder) {
        const std::size_t start = bookStarts[book];
        const std::size_t size = books[book].size();
        std::vector<std::size_t> order = orderPages(std::span(names).subspan(start, size));
        // An unusable order costs reading speed at most: the pages are then read in the order of
        // the entries.
        if (!IsOrderOf(size, order)) {
            order.resize(size);
            std::iota(order.begin(), order.end(), 0);
        }
        // pageAt does not hold this book yet, so its size is the place where the book begins. A
        // book of 600 pages beginning at 1000 gives runs 1000 to 1256, 1256 to 1512 and 1512 to
        // 1600.
        for (std::size_t first = pageAt.size(); first < pageAt.size() + size;
             first += PagesPerRun) {
            runs.push_back({book, first, std::min(first + PagesPerRun, pageAt.size() + size)});
        }
        for (const std::size_t entry : order) {
            pageAt.push_back(start + entry);
        }
        pagesLeft[book] = size;
        // No page will ever count an empty book down to 0, so a search in it would otherwise wait
        // until all books are read.
        if (size == 0) {
            MarkRead(book);
        }
    }
    return ParallelRuns::Run(
        runs.size(), 1, threads, stop,
        [&](unsigned thread, std::size_t runIndex, std::size_t, const std::stop_token &stopping) {
            const Run &run = runs[runIndex];
            std::vector<QString> runNames;
            runNames.reserve(run.end - run.first);
            for (std::size_t place = run.first; place < run.end; ++place) {
                runNames.push_back(names[pageAt[place]]);
            }
            readPages(runNames, [&](std::size_t name, QByteArrayView html) {
                // A larger index would lead to a page of another run, or past the end of pageAt.
                if (name >= runNames.size()) {
                    throw std::out_of_range("a page that was not asked for");
                }
                store.Keep(thread, pageAt[run.first + name], html);
                // Counted after the page is kept, so that at 0 the book's text is complete. This
                // relies on the reader handing over each name once; the atomic count lets a single
                // thread see the 0.
                if (--pagesLeft[run.book] == 0) {
                    MarkRead(run.book);
                }
                return !stopping.stop_requested();
            });
        });
}

void PageTextSearch::MarkRead(std::size_t book)
{
    {
        // Flags of a vector<bool> share bytes, so even threads marking different books need the
        // lock.
        const std::lock_guard locker(lock);
        booksRead[book] = true;
    }
    stateChanged.notify_all();
}

void PageTextSearch::RunPreparation(std::size_t firstBook, const std::stop_token &stop,
                                    const std::function<void()> &whenReady)
{
    try {
        auto store = std::make_shared<PageTextStore>(bookStarts.back(), threads);
        {
            // Published before reading begins, so that books already read can be searched while
            // others are not.
            const std::lock_guard locker(lock);
            texts = store;
        }
        // A firstBook out of range would rotate the book order past its end, so book 0 takes its
        // place.
        if (!ReadTexts(*store, firstBook < books.size() ? firstBook : 0, stop)) {
            ChangeState(State::Failed, nullptr);
            return;
        }
        ChangeState(State::Indexing, store);
        std::optional<PageTextIndex> prepared =
            PageTextIndexBuilder::Build(*store, threads, stop, [this, &stop] {
                // Holds the indexing threads back while searches look through the text; a stop
                // request ends the wait too.
                std::unique_lock locker(lock);
                stateChanged.wait(locker, stop, [this] { return textSearches == 0; });
            });
        // Lets go of this thread's share, so that the text is freed once the member and the last
        // search drop theirs, not after whenReady returns.
        store.reset();
        const bool indexed = prepared.has_value();
        ChangeState(indexed ? State::Indexed : State::Failed, nullptr, std::move(prepared));
        if (indexed && whenReady) {
            whenReady();
        }
    } catch (const std::exception &) {
        // Out of memory, most likely: searches find nothing rather than take the program down.
        ChangeState(State::Failed, nullptr);
    }
}

void PageTextSearch::ChangeState(State newState, std::shared_ptr<PageTextStore> read,
                                 std::optional<PageTextIndex> prepared)
{
    {
        // Index, text pointer and state change under one lock, so that no search finds the text
        // gone before the index is in place.
        const std::lock_guard locker(lock);
        if (prepared) {
            index = std::move(*prepared);
        }
        texts = std::move(read);
        state = newState;
    }
    stateChanged.notify_all();
}

bool PageTextSearch::AreRead(std::size_t firstBook, std::size_t endBook) const
{
    return state == State::Indexing || state == State::Indexed ||
           (state == State::Reading && endBook <= booksRead.size() &&
            std::all_of(booksRead.begin() + std::ptrdiff_t(firstBook),
                        booksRead.begin() + std::ptrdiff_t(endBook),
                        [](bool read) { return read; }));
}

bool PageTextSearch::IsReady(std::size_t book) const
{
    const std::lock_guard locker(lock);
    return AreRead(book, book + 1);
}

std::optional<std::vector<std::size_t>> PageTextSearch::MatchingPagesOf(std::size_t firstBook,
                                                                        std::size_t endBook,
                                                                        const SearchQuery &query,
                                                                        const std::stop_token &stop)
{
    Prepare(firstBook);
    std::shared_ptr<const PageTextStore> readTexts;
    {
        std::unique_lock locker(lock);
        stateChanged.wait(locker, stop, [this, firstBook, endBook] {
            return state == State::Failed || AreRead(firstBook, endBook);
        });
        // The wait also ends on a stop request, with the books perhaps still unread.
        if (stop.stop_requested() || state == State::Failed) {
            return std::nullopt;
        }
        // The copy keeps the text alive if the index replaces it during the search. It is counted
        // under the same lock, so that the indexing threads see it at their next pause. Once the
        // index is made the pointer is null, which selects the index below.
        readTexts = texts;
        textSearches += readTexts ? 1 : 0;
    }
    // Runs on an exception too; a count left above 0 would hold back indexing for good.
    const auto finished = qScopeGuard([this, &readTexts] {
        if (readTexts) {
            {
                const std::lock_guard locker(lock);
                --textSearches;
            }
            stateChanged.notify_all();
        }
    });
    const std::size_t start = bookStarts[firstBook];
    const std::size_t end = bookStarts[endBook];
    auto pages = readTexts ? readTexts->MatchingPages(query, start, end, threads, stop)
                           : index.MatchingPages(query, stop);
    // The text was searched from start to end alone, but the index covers every book, so pages of
    // the others are dropped here.
    if (pages && !readTexts) {
        std::erase_if(*pages,
                      [start, end](std::size_t page) { return page < start || page >= end; });
    }
    return pages;
}

std::optional<std::vector<std::size_t>>
PageTextSearch::MatchingIn(std::size_t book, const SearchQuery &query, const std::stop_token &stop)
{
    if (book >= books.size()) {
        return std::vector<std::size_t>();
    }
    std::optional<std::vector<std::size_t>> entries = MatchingPagesOf(book, book + 1, query, stop);
    if (entries) {
        for (std::size_t &entry : *entries) {
            // From page number to entry: with bookStarts 0, 3, 8, page 5 of book 1 becomes entry
            // 2.
            entry -= bookStarts[book];
        }
    }
    return entries;
}

std::optional<PageTextSearch::Result> PageTextSearch::Matching(const SearchQuery &query,
                                                               const std::stop_token &stop)
{
    const auto pages = MatchingPagesOf(0, books.size(), query, stop);
    if (!pages) {
        return std::nullopt;
    }
    Result result(books.size());
    std::size_t book = 0;
    for (const std::size_t page : *pages) {
        // Pages ascend, so book only moves forward, and the loop passes over empty books. With
        // bookStarts 0, 3, 3, 8, page 4 moves book from 0 to 2 and becomes entry 1.
        while (page >= bookStarts[book + 1]) {
            ++book;
        }
        result[book].push_back(page - bookStarts[book]);
    }
    return result;
}

std::size_t PageTextSearch::HeldBytes() const
{
    const std::lock_guard locker(lock);
    // Text held while reading or indexing is not counted.
    return state == State::Indexed ? index.HeldBytes() : 0;
}
