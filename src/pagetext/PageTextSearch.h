#pragma once

#include "BookPageTexts.h"
#include "PageTextIndex.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

class SearchQuery;

// Searches the text of every page of several books, held in memory only as an index of the
// pages' words. A book is a list of page names, and its pages are numbered by their place in it.
// Preparation reads the pages of one book after another on threads of its own, the book asked
// for first, and makes each book's index as its pages are read, without keeping their text
// (PageTextIndexBuilder). Searches may come from any thread at any time: a search in a book
// whose index is made uses it; one in a book not yet indexed reads and looks through the book's
// pages itself, on every core, while preparation waits. Each search takes a stop token, so that
// a newer search can end an older one.
class PageTextSearch
{
public:
    // The names of a book's pages, given its index; called from any thread, each time the book's
    // pages are read, so that the names are not held meanwhile.
    using PageNames = std::function<std::vector<QString>(std::size_t book)>;
    // Per book, in the order given, the indices of its matching pages, ascending.
    using Result = std::vector<std::vector<std::size_t>>;

    // Books 0 to books - 1, their pages named by names and read with reader in the order
    // that order gives.
    PageTextSearch(std::size_t books, PageNames names, BookPageTexts::PageReader reader,
                   BookPageTexts::PageOrder order,
                   unsigned threadCount = std::max(std::thread::hardware_concurrency(), 1U));
    // Stops a preparation still running and waits for it, which stops within a page.
    ~PageTextSearch() = default;

    PageTextSearch(const PageTextSearch &) = delete;
    PageTextSearch &operator=(const PageTextSearch &) = delete;
    PageTextSearch(PageTextSearch &&) = delete;
    PageTextSearch &operator=(PageTextSearch &&) = delete;

    // Starts reading the pages in the background, those of firstBook (an index among the books
    // given) first, and returns at once; whenReady is then called on the preparing thread once
    // every book's index is made. Later calls do nothing.
    void Prepare(std::size_t firstBook = 0, std::function<void()> whenReady = {});
    // Asks a preparation still running to stop, without waiting for it: on the way out, so that
    // it lets go of the archive before a search that waits for it is stopped. Searches still
    // answer, reading the pages of the books not indexed.
    void Stop() { preparation.request_stop(); }
    // Whether the index of book is made, so that a search in it takes milliseconds.
    bool IsReady(std::size_t book) const;

    // The pages of book, ascending, whose text holds every word of query, with the words and rule
    // of the name search, the text in the form of the query (the forgiving one, as the window
    // searches); a page that is missing or empty matches nothing. Starts preparation if need be,
    // with this book first. Nothing when stop is requested first.
    std::optional<std::vector<std::size_t>> MatchingIn(std::size_t book, const SearchQuery &query,
                                                       const std::stop_token &stop);
    // The same for every book.
    std::optional<Result> Matching(const SearchQuery &query, const std::stop_token &stop);

    // Calls take with each distinct word of book's pages and the number of pages holding it;
    // false, calling nothing, while the book's index is not made.
    bool ForEachWordIn(std::size_t book, const PageTextIndex::TakeWord &take) const;

    // The memory the indexes hold, in bytes; 0 before every book's index is made.
    std::size_t HeldBytes() const;

private:
    void RunPreparation(std::size_t firstBook, const std::stop_token &stop,
                        const std::function<void()> &whenReady);
    // The index of book's pages, read now; nothing when stop is requested first.
    std::optional<PageTextIndex> IndexOf(std::size_t book, const std::stop_token &stop);
    // Holds preparation back while searches read pages: both want every core.
    void WaitForSearches(const std::stop_token &stop);

    std::size_t bookCount;
    PageNames namesOf;
    BookPageTexts::PageReader readPages;
    BookPageTexts::PageOrder orderPages;
    unsigned threads;

    mutable std::mutex lock;
    std::condition_variable_any searchesDone;
    bool started = false;
    // Per book: whether its index is made; each index is never changed once made, so that
    // searches read it without the lock.
    std::vector<bool> indexed;
    std::vector<PageTextIndex> indexes;
    // Searches reading pages, which preparation waits for.
    int pageSearches = 0;
    // Last, so that it stops and joins before anything it uses goes away.
    std::jthread preparation;
};
