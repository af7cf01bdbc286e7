#include "BookPageTexts.h"

#include "ForgivingForm.h"
#include "PageText.h"
#include "ParallelRuns.h"
#include "SearchQuery.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

// The pages a thread takes at a time: few enough that the threads finish a book together.
constexpr std::size_t PagesPerRun = 256;
// The pages asked of the archive at once: enough that it reads neighbouring pages together, in
// one opening of the file and a few reads.
constexpr std::size_t PagesPerRead = 256;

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

BookPageTexts::BookPageTexts(std::vector<QString> pageNames, const PageReader &reader,
                             const PageOrder &order, const std::stop_token &stop)
    : readPages(reader), names(std::move(pageNames))
{
    std::optional<std::vector<std::size_t>> best = order(names, stop);
    if (best && IsOrderOf(names.size(), *best)) {
        readingOrder = std::move(*best);
    } else {
        readingOrder.resize(names.size());
        std::iota(readingOrder.begin(), readingOrder.end(), 0);
    }
}

std::optional<std::size_t> BookPageTexts::ReadEach(unsigned threadCount,
                                                   const std::stop_token &stop, const Take &take,
                                                   const Pause &pause) const
{
    std::vector<PageText> extraction(std::max(threadCount, 1U));
    return ParallelRuns::Run(
        readingOrder.size(), PagesPerRun, threadCount, stop,
        [&](unsigned thread, std::size_t first, std::size_t end, const std::stop_token &stopping) {
            if (pause) {
                pause();
            }
            for (std::size_t read = first; read < end && !stopping.stop_requested();
                 read += PagesPerRead) {
                const std::size_t readEnd = std::min(end, read + PagesPerRead);
                std::vector<QString> readNames;
                readNames.reserve(readEnd - read);
                for (std::size_t place = read; place < readEnd; ++place) {
                    readNames.push_back(names[readingOrder[place]]);
                }
                readPages(readNames, [&](std::size_t name, QByteArrayView html) {
                    if (name >= readNames.size()) {
                        throw std::out_of_range("a page that was not asked for");
                    }
                    if (stopping.stop_requested()) {
                        return false;
                    }
                    take(thread, readingOrder[read + name], extraction[thread].Lowered(html));
                    return true;
                });
            }
        });
}

std::optional<std::vector<std::size_t>> BookPageTexts::Matching(const SearchQuery &query,
                                                                unsigned threadCount,
                                                                const std::stop_token &stop) const
{
    std::vector<std::size_t> matches;
    if (query.IsEmpty()) {
        return matches;
    }
    // One byte per page, each written by one thread only.
    std::vector<unsigned char> matched(names.size(), 0);
    // The page's text in the forgiving form, each thread's reused from page to page.
    std::vector<std::string> forgiving(std::max(threadCount, 1U));
    if (!ReadEach(threadCount, stop,
                  [&](unsigned thread, std::size_t page, std::string_view lowered) {
                      std::string &text = forgiving[thread];
                      text.clear();
                      ForgivingForm::AppendOfFolded(lowered, text);
                      matched[page] = query.Matches(text) ? 1 : 0;
                  })) {
        return std::nullopt;
    }
    for (std::size_t page = 0; page < matched.size(); ++page) {
        if (matched[page] != 0) {
            matches.push_back(page);
        }
    }
    return matches;
}
