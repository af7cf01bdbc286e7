#pragma once

#include "PageTextIndex.h"
#include "PageTextStore.h"
#include "QentoItem.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

class SearchQuery;

// Searches the text of every entry's page, held in memory only. Preparation reads every page
// once on threads of its own, one book after another, the book asked for first, and keeps their
// text (PageTextStore); then it makes the index of their words from that text (PageTextIndex).
// Searches may come from any thread at any time: a search in a book waits until the book's pages
// are read, looks through their text until the index is made, and then uses the index. Each
// search takes a stop token, so that a newer search can end an older one.
class PageTextSearch
{
public:
    // Called with a name's index among the names asked for and its stored page, empty when there
    // is none, valid during the call only; returns whether to go on.
    using PageContent = std::function<bool(std::size_t, QByteArrayView)>;
    // Reads the stored pages of the given names (BookLibrary::PageName) and calls take once for
    // each name, in any order, until it returns false, as DataArchive::ReadEach does; called
    // from several threads at once.
    using PageReader = std::function<void(std::span<const QString> names, const PageContent &take)>;
    // The indices of names in the order their pages are read best in, as
    // DataArchive::StorageOrder gives them.
    using PageOrder = std::function<std::vector<std::size_t>(std::span<const QString> names)>;
    // Per book, in the order given, the indices of its matching entries, ascending.
    using Result = std::vector<std::vector<std::size_t>>;

    // The entries must outlive this object.
    PageTextSearch(std::vector<std::span<const QentoItem>> entriesOfBooks, PageReader reader,
                   PageOrder order,
                   unsigned threadCount = std::max(std::thread::hardware_concurrency(), 1U));
    // Stops a preparation still running and waits for it.
    ~PageTextSearch() = default;

    PageTextSearch(const PageTextSearch &) = delete;
    PageTextSearch &operator=(const PageTextSearch &) = delete;
    PageTextSearch(PageTextSearch &&) = delete;
    PageTextSearch &operator=(PageTextSearch &&) = delete;

    // Starts reading the pages in the background, those of firstBook (an index among the books
    // given) first, and returns at once; whenReady is then called on the preparing thread once the
    // index is made. Later calls do nothing.
    void Prepare(std::size_t firstBook = 0, std::function<void()> whenReady = {});
    // Whether the pages of book are read, so that a search in it no longer waits.
    bool IsReady(std::size_t book) const;

    // The entries of book, ascending, whose page text holds every word of query, with the words,
    // case folding and rule of the name search; an entry whose page is missing or empty matches
    // nothing. Starts preparation if need be, with this book first, and waits for the book's
    // pages. Nothing when stop is requested first or when preparation failed.
    std::optional<std::vector<std::size_t>> MatchingIn(std::size_t book, const SearchQuery &query,
                                                       const std::stop_token &stop);
    // The same for every book.
    std::optional<Result> Matching(const SearchQuery &query, const std::stop_token &stop);

    // The memory the prepared search holds, in bytes; 0 before the index is made.
    std::size_t HeldBytes() const;

private:
    enum class State
    {
        Idle,
        Reading,
        Indexing,
        Indexed,
        Failed
    };

    bool ReadTexts(PageTextStore &store, std::size_t firstBook, const std::stop_token &stop);
    void RunPreparation(std::size_t firstBook, const std::stop_token &stop,
                        const std::function<void()> &whenReady);
    void MarkRead(std::size_t book);
    // Whether searches in books firstBook to endBook - 1 no longer wait; with the lock held.
    bool AreRead(std::size_t firstBook, std::size_t endBook) const;
    // The pages of books firstBook to endBook - 1 that match query, ascending, once those books
    // are read.
    std::optional<std::vector<std::size_t>> MatchingPagesOf(std::size_t firstBook,
                                                            std::size_t endBook,
                                                            const SearchQuery &query,
                                                            const std::stop_token &stop);
    void ChangeState(State state, std::shared_ptr<PageTextStore> read,
                     std::optional<PageTextIndex> prepared = std::nullopt);

    std::vector<std::span<const QentoItem>> books;
    // The pages of book b are bookStarts[b] up to bookStarts[b + 1].
    std::vector<std::size_t> bookStarts{0};
    PageReader readPages;
    PageOrder orderPages;
    unsigned threads;

    mutable std::mutex lock;
    std::condition_variable_any stateChanged;
    State state = State::Idle;
    // Which books' pages are all read, while state is Reading.
    std::vector<bool> booksRead;
    // Until the index is made; a search still looking through it keeps it meanwhile.
    std::shared_ptr<PageTextStore> texts;
    // Searches looking through texts, which the index waits for: both want every core.
    int textSearches = 0;
    // Never changed once state is Indexed, so that searches read it without the lock.
    PageTextIndex index;
    // Last, so that it stops and joins before anything it uses goes away.
    std::jthread preparation;
};
