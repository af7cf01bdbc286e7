#include "PageTextStore.h"

#include "LargePages.h"
#include "PageText.h"
#include "ParallelRuns.h"
#include "SearchQuery.h"

#include <algorithm>
#include <cstring>

struct PageTextStore::Writer
{
    // Blocks double from the first size up to the largest, so that a few small pages take little.
    static constexpr std::size_t FirstBlockSize = std::size_t(64) * 1024;
    static constexpr std::size_t LargestBlockSize = std::size_t(16) * 1024 * 1024;

    PageText extraction;
    std::vector<QByteArray> blocks;
    char *next = nullptr;
    std::size_t room = 0;
    std::size_t nextBlockSize = FirstBlockSize;

    std::string_view Keep(std::string_view text)
    {
        if (text.empty()) {
            return {};
        }
        if (room < text.size()) {
            const std::size_t size = std::max(nextBlockSize, text.size());
            nextBlockSize = std::min(nextBlockSize * 2, LargestBlockSize);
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
};

namespace {

constexpr std::size_t PagesPerSearchRun = 1024;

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

PageTextStore::PageTextStore(std::size_t pageCount, unsigned writerCount)
    : writers(std::max(writerCount, 1U)), texts(pageCount)
{}

PageTextStore::~PageTextStore() = default;

void PageTextStore::Keep(unsigned writer, std::size_t page, QByteArrayView html)
{
    Writer &own = writers.at(writer);
    // Throws for a page beyond the last, rather than write beyond it.
    texts.at(page) = own.Keep(own.extraction.Lowered(html));
}

std::optional<std::vector<std::size_t>>
PageTextStore::MatchingPages(const SearchQuery &query, std::size_t first, std::size_t end,
                             unsigned threadCount, const std::stop_token &stop) const
{
    std::vector<std::size_t> matches;
    end = std::min(end, texts.size());
    if (query.IsEmpty() || first >= end) {
        return matches;
    }
    const QueryWords words(query);
    // One byte per page, each written by one thread only.
    std::vector<unsigned char> matched(end - first, 0);
    const bool complete =
        ParallelRuns::Run(matched.size(), PagesPerSearchRun, threadCount, stop,
                          [this, first, &words, &matched](unsigned, std::size_t from,
                                                          std::size_t to, const std::stop_token &) {
                              for (std::size_t at = from; at < to; ++at) {
                                  matched[at] = words.Matches(texts[first + at]) ? 1 : 0;
                              }
                          });
    if (!complete) {
        return std::nullopt;
    }
    for (std::size_t at = 0; at < matched.size(); ++at) {
        if (matched[at] != 0) {
            matches.push_back(first + at);
        }
    }
    return matches;
}
