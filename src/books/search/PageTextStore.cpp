#include "PageTextStore.h"

#include "LargePages.h"
#include "PageText.h"
#include "ParallelRuns.h"
#include "SearchQuery.h"

#include <algorithm>
#include <cstring>

namespace {

// Small enough that the threads finish together, large enough that the archive reads a run's
// pages at once.
constexpr std::size_t PagesPerRun = 256;
constexpr std::size_t PagesPerSearchRun = 1024;

// Copies one thread's texts into blocks of its own.
class TextBlocks
{
public:
    std::string_view Keep(std::string_view text)
    {
        if (text.empty()) {
            return {};
        }
        if (room < text.size()) {
            const std::size_t size = std::max(BlockSize, text.size());
            blocks.emplace_back(qsizetype(size), Qt::Uninitialized);
            next = blocks.back().data();
            LargePages::Prepare(next, size);
            room = size;
        }
        std::memcpy(next, text.data(), text.size());
        const std::string_view kept(next, text.size());
        next += text.size();
        room -= text.size();
        return kept;
    }

    std::vector<QByteArray> blocks;

private:
    static constexpr std::size_t BlockSize = std::size_t(16) * 1024 * 1024;
    char *next = nullptr;
    std::size_t room = 0;
};

// Whether text holds word. glibc's memmem skips along by pairs of bytes, about half again as fast
// on the pages' text as a search that stops at every one of a word's common first byte.
bool Contains(std::string_view text, std::string_view word)
{
#ifdef __GLIBC__
    return memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
#else
    return text.find(word) != std::string_view::npos;
#endif
}

// The words of a query, the longest first: the rarest most likely, so that the others are looked
// for on few pages only.
class QueryWords
{
public:
    explicit QueryWords(const SearchQuery &query)
        : words(query.Words().begin(), query.Words().end())
    {
        std::stable_sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
            return a.size() > b.size();
        });
    }

    // What SearchQuery::Matches gives, for a query that is not empty.
    bool Matches(std::string_view text) const
    {
        return !text.empty() &&
               std::all_of(words.begin(), words.end(),
                           [text](std::string_view word) { return Contains(text, word); });
    }

private:
    std::vector<std::string_view> words;
};

} // namespace

std::optional<PageTextStore> PageTextStore::Read(std::size_t pageCount, const PageSource &readPages,
                                                 unsigned threadCount, const std::stop_token &stop)
{
    threadCount = std::max(threadCount, 1U);
    PageTextStore store;
    store.texts.resize(pageCount);
    std::vector<PageText> extractions(threadCount);
    std::vector<TextBlocks> kept(threadCount);
    const bool complete = ParallelRuns::Run(
        pageCount, PagesPerRun, threadCount, stop,
        [&](unsigned thread, std::size_t first, std::size_t end, const std::stop_token &stopping) {
            readPages(first, end, [&](std::size_t page, QByteArrayView html) {
                // Throws for a page beyond the last, rather than write beyond it.
                store.texts.at(page) = kept[thread].Keep(extractions[thread].Lowered(html));
                return !stopping.stop_requested();
            });
        });
    if (!complete) {
        return std::nullopt;
    }
    for (TextBlocks &blocks : kept) {
        std::move(blocks.blocks.begin(), blocks.blocks.end(), std::back_inserter(store.blocks));
    }
    return store;
}

std::optional<std::vector<std::size_t>>
PageTextStore::MatchingPages(const SearchQuery &query, unsigned threadCount,
                             const std::stop_token &stop) const
{
    std::vector<std::size_t> matches;
    if (query.IsEmpty()) {
        return matches;
    }
    const QueryWords words(query);
    // One byte per page, each written by one thread only.
    std::vector<unsigned char> matched(texts.size(), 0);
    const bool complete =
        ParallelRuns::Run(texts.size(), PagesPerSearchRun, threadCount, stop,
                          [this, &words, &matched](unsigned, std::size_t first, std::size_t end,
                                                   const std::stop_token &) {
                              for (std::size_t page = first; page < end; ++page) {
                                  matched[page] = words.Matches(texts[page]) ? 1 : 0;
                              }
                          });
    if (!complete) {
        return std::nullopt;
    }
    for (std::size_t page = 0; page < matched.size(); ++page) {
        if (matched[page] != 0) {
            matches.push_back(page);
        }
    }
    return matches;
}
