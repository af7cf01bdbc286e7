#include "PageTextSearch.h"

#include "BookLibrary.h"
#include "PageTextIndexBuilder.h"

#include <QScopeGuard>
#include <numeric>

PageTextSearch::PageTextSearch(std::vector<std::span<const QentoItem>> entriesOfBooks,
                               PageReader reader, PageOrder order, unsigned threadCount)
    : books(std::move(entriesOfBooks)), readPages(std::move(reader)), orderPages(std::move(order)),
      threads(threadCount)
{}

void PageTextSearch::Prepare(std::function<void()> whenReady)
{
    const std::lock_guard locker(lock);
    if (state != State::Idle) {
        return;
    }
    state = State::Reading;
    preparation =
        std::jthread([this, whenReady = std::move(whenReady)](const std::stop_token &stop) {
            RunPreparation(stop, whenReady);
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
    return order.size() == size;
}

} // namespace

std::optional<PageTextStore> PageTextSearch::ReadTexts(const std::stop_token &stop) const
{
    std::vector<QString> names;
    for (const std::span<const QentoItem> entries : books) {
        for (const QentoItem &entry : entries) {
            names.push_back(BookLibrary::PageName(entry.Docid));
        }
    }
    // The store's pages are read at their places in the order, in runs.
    std::vector<std::size_t> order = orderPages(names);
    if (!IsOrderOf(names.size(), order)) {
        order.resize(names.size());
        std::iota(order.begin(), order.end(), 0);
    }
    const auto readRun = [this, &names, &order](std::size_t first, std::size_t end,
                                                const PageTextStore::PageSink &take) {
        std::vector<QString> runNames;
        runNames.reserve(end - first);
        for (std::size_t place = first; place < end; ++place) {
            runNames.push_back(names[order[place]]);
        }
        readPages(runNames, [first, &order, &take](std::size_t name, QByteArrayView html) {
            return take(order[first + name], html);
        });
    };
    return PageTextStore::Read(names.size(), readRun, threads, stop);
}

void PageTextSearch::RunPreparation(const std::stop_token &stop,
                                    const std::function<void()> &whenReady)
{
    try {
        std::optional<PageTextStore> read = ReadTexts(stop);
        if (!read) {
            ChangeState(State::Failed, nullptr);
            return;
        }
        auto readTexts = std::make_shared<const PageTextStore>(std::move(*read));
        ChangeState(State::Indexing, readTexts);
        std::optional<PageTextIndex> prepared =
            PageTextIndexBuilder::Build(*readTexts, threads, stop, [this, &stop] {
                std::unique_lock locker(lock);
                stateChanged.wait(locker, stop, [this] { return textSearches == 0; });
            });
        readTexts.reset();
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

void PageTextSearch::ChangeState(State newState, std::shared_ptr<const PageTextStore> read,
                                 std::optional<PageTextIndex> prepared)
{
    {
        const std::lock_guard locker(lock);
        if (prepared) {
            index = std::move(*prepared);
        }
        texts = std::move(read);
        state = newState;
    }
    stateChanged.notify_all();
}

bool PageTextSearch::IsReady() const
{
    const std::lock_guard locker(lock);
    return state == State::Indexing || state == State::Indexed;
}

std::optional<PageTextSearch::Result> PageTextSearch::Matching(const SearchQuery &query,
                                                               const std::stop_token &stop)
{
    Prepare();
    std::shared_ptr<const PageTextStore> readTexts;
    {
        std::unique_lock locker(lock);
        stateChanged.wait(locker, stop, [this] { return state != State::Reading; });
        if (state != State::Indexing && state != State::Indexed) {
            return std::nullopt;
        }
        readTexts = texts;
        textSearches += readTexts ? 1 : 0;
    }
    const auto finished = qScopeGuard([this, &readTexts] {
        if (readTexts) {
            {
                const std::lock_guard locker(lock);
                --textSearches;
            }
            stateChanged.notify_all();
        }
    });
    const auto pages = readTexts ? readTexts->MatchingPages(query, threads, stop)
                                 : index.MatchingPages(query, stop);
    if (!pages) {
        return std::nullopt;
    }
    Result result(books.size());
    std::size_t book = 0;
    std::size_t bookStart = 0;
    for (const std::size_t page : *pages) {
        while (page >= bookStart + books[book].size()) {
            bookStart += books[book].size();
            ++book;
        }
        result[book].push_back(page - bookStart);
    }
    return result;
}

std::size_t PageTextSearch::HeldBytes() const
{
    const std::lock_guard locker(lock);
    return state == State::Indexed ? index.HeldBytes() : 0;
}
