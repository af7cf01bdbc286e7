#pragma once

#include "PageTextIndex.h"
#include "QentoItem.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

class SearchQuery;

// Searches the text of every entry's page, held in memory only. Preparation reads every page
// once on threads of its own; searches may come from any thread, also while it runs, and wait
// for it. Each search takes a stop token, so that a newer search can end an older one.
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

    // Starts reading the pages in the background and returns at once; whenReady is then called
    // on the preparing thread once searches no longer wait. Later calls do nothing.
    void Prepare(std::function<void()> whenReady = {});
    // Whether preparation has finished, so that a search runs at once.
    bool IsReady() const;

    // The entries whose page text holds every word of query, with the words, case folding and
    // rule of the name search; an entry whose page is missing or empty matches nothing. Starts
    // preparation if need be and waits for it. Nothing when stop is requested first or when
    // preparation failed.
    std::optional<Result> Matching(const SearchQuery &query, const std::stop_token &stop);

    // The memory the prepared search holds, in bytes; 0 before it is ready.
    std::size_t HeldBytes() const;

private:
    enum class State
    {
        Idle,
        Preparing,
        Ready,
        Failed
    };

    void RunPreparation(const std::stop_token &stop, const std::function<void()> &whenReady);
    void Finish(State state, std::optional<PageTextIndex> prepared);

    std::vector<std::span<const QentoItem>> books;
    PageReader readPages;
    PageOrder orderPages;
    unsigned threads;

    mutable std::mutex lock;
    std::condition_variable_any stateChanged;
    State state = State::Idle;
    // Never changed once state is Ready, so that searches read it without the lock.
    PageTextIndex index;
    // Last, so that it stops and joins before anything it uses goes away.
    std::jthread preparation;
};
