#include "PageTextIndexBuilder.h"

#include "ForgivingForm.h"
#include "LargePages.h"
#include "VarInt.h"
#include "WordTable.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

struct PageTextIndexBuilder::Reader
{
    WordTable words;
    // The distinct words of each page read, as numbers of words.
    std::string codes;
    // The words of the page being read, reused from page to page.
    std::vector<WordTable::Key> keys;

    PageWords Read(unsigned self, std::size_t page, std::string_view lowered)
    {
        const std::size_t start = codes.size();
        keys.clear();
        for (std::size_t wordStart = 0; wordStart < lowered.size();) {
            const std::size_t blank = std::min(lowered.find(' ', wordStart), lowered.size());
            keys.push_back(WordTable::KeyOf(lowered.substr(wordStart, blank - wordStart)));
            wordStart = blank + 1;
        }
        // Most lookups miss the processor's caches: the next few words' slots load meanwhile.
        constexpr std::size_t lookAhead = 8;
        for (std::size_t word = 0; word < keys.size(); ++word) {
            if (word + lookAhead < keys.size()) {
                words.Prefetch(keys[word + lookAhead]);
            }
            const auto added = words.Add(keys[word], std::uint32_t(page));
            if (added.firstOnPage) {
                VarInt::Append(added.number, codes);
            }
        }
        return {self, start, codes.size()};
    }
};

PageTextIndex::Pages
PageTextIndexBuilder::WordPages(const std::vector<std::string> &codesOf,
                                const std::vector<std::vector<std::uint32_t>> &finalNumbers,
                                const std::vector<std::uint32_t> &pageCounts,
                                const std::stop_token &stop) const
{
    PageTextIndex::Pages pages;
    const std::size_t pageCount = pageWords.size();
    const std::size_t bitmapSize = PageTextIndex::BitmapSize(pageCount);
    while (pages.denseWords < pageCounts.size() &&
           PageTextIndex::IsDense(pageCounts[pages.denseWords], pageCount)) {
        ++pages.denseWords;
    }
    // Each page's words land all over the bitmaps and lists, megabytes of them: on huge pages
    // they miss the address cache far less often.
    const auto reserve = [](auto &vector, std::size_t size) {
        vector.reserve(size);
        LargePages::Prepare(vector.data(), size * sizeof(vector[0]));
    };
    reserve(pages.bitmaps, pages.denseWords * bitmapSize);
    pages.bitmaps.assign(pages.denseWords * bitmapSize, 0);
    pages.withText.assign(bitmapSize, 0);
    const auto setBit = [](std::uint64_t *bitmap, std::size_t bit) {
        bitmap[bit / 64] |= std::uint64_t(1) << (bit % 64);
    };
    // Calls take(word, page) for each word of each page, in page order.
    const auto eachWord = [&](const auto &take) {
        for (std::size_t page = 0; page < pageCount && !stop.stop_requested(); ++page) {
            const PageWords &words = pageWords[page];
            const std::vector<std::uint32_t> &numbers = finalNumbers[words.reader];
            const auto *read =
                reinterpret_cast<const unsigned char *>(codesOf[words.reader].data()) + words.start;
            const unsigned char *const end = read + (words.end - words.start);
            while (read < end) {
                take(numbers[VarInt::Next(read)], page);
            }
        }
    };
    // The gaps are known only page by page: a first pass measures each list, a second writes it.
    const std::size_t listCount = pageCounts.size() - pages.denseWords;
    std::vector<std::uint32_t> lastPlusOne(listCount, 0);
    std::vector<std::size_t> listSizes(listCount, 0);
    eachWord([&](std::uint32_t word, std::size_t page) {
        // Two spellings of one forgiving word on one page put the page in its list once.
        if (word >= pages.denseWords && lastPlusOne[word - pages.denseWords] != page + 1) {
            const std::size_t list = word - pages.denseWords;
            listSizes[list] += VarInt::Size(std::uint32_t(page + 1) - lastPlusOne[list]);
            lastPlusOne[list] = std::uint32_t(page + 1);
        }
    });
    std::size_t listBytes = 0;
    pages.listStarts.reserve(listCount + 1);
    for (const std::size_t size : listSizes) {
        listBytes += size;
        if (listBytes > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("page lists of more than 4 GiB");
        }
        pages.listStarts.push_back(std::uint32_t(listBytes));
    }
    listSizes.clear();
    listSizes.shrink_to_fit();
    reserve(pages.lists, listBytes);
    pages.lists.resize(listBytes);
    std::vector<unsigned char *> listEnds(listCount);
    for (std::size_t list = 0; list < listCount; ++list) {
        listEnds[list] = pages.lists.data() + pages.listStarts[list];
    }
    std::fill(lastPlusOne.begin(), lastPlusOne.end(), 0);
    eachWord([&](std::uint32_t word, std::size_t page) {
        setBit(pages.withText.data(), page);
        if (word < pages.denseWords) {
            setBit(pages.bitmaps.data() + word * bitmapSize, page);
        } else if (lastPlusOne[word - pages.denseWords] != page + 1) {
            const std::size_t list = word - pages.denseWords;
            VarInt::Put(std::uint32_t(page + 1) - lastPlusOne[list], listEnds[list]);
            lastPlusOne[list] = std::uint32_t(page + 1);
        }
    });
    return pages;
}

PageTextIndexBuilder::PageTextIndexBuilder(std::size_t pageCount, unsigned threadCount)
    : pageWords(pageCount), readers(std::max(threadCount, 1U))
{}

PageTextIndexBuilder::~PageTextIndexBuilder() = default;

void PageTextIndexBuilder::Add(unsigned thread, std::size_t page, std::string_view lowered)
{
    // Throws for a page or thread beyond the last, rather than write beyond them.
    pageWords.at(page) = readers.at(thread).Read(thread, page, lowered);
}

std::optional<PageTextIndex> PageTextIndexBuilder::Build(const std::stop_token &stop)
{
    // How many words are merged between two checks for being stopped.
    constexpr std::uint32_t wordsBetweenChecks = 4096;
    // One list of all words, the ones on most pages first, so that they take one byte.
    WordTable all;
    std::vector<std::size_t> pageCounts;
    std::vector<std::vector<std::uint32_t>> finalNumbers(readers.size());
    std::vector<std::string> codesOf(readers.size());
    std::string forgiving;
    for (std::size_t thread = 0; thread < readers.size(); ++thread) {
        Reader &reader = readers[thread];
        codesOf[thread] = std::move(reader.codes);
        std::vector<std::uint32_t> &numbers = finalNumbers[thread];
        numbers.resize(reader.words.Size());
        for (std::uint32_t word = 0; word < reader.words.Size(); ++word) {
            if (word % wordsBetweenChecks == 0 && stop.stop_requested()) {
                return std::nullopt;
            }
            // Spellings of one word that the forgiving form brings together become one word.
            ForgivingForm::AppendOfFolded(reader.words.Word(word), forgiving);
            numbers[word] = all.Add(forgiving, 0).number;
            forgiving.clear();
            pageCounts.resize(all.Size(), 0);
            pageCounts[numbers[word]] += reader.words.PageCount(word);
        }
    }
    readers.clear();
    std::vector<std::uint32_t> byCount(all.Size());
    std::iota(byCount.begin(), byCount.end(), 0U);
    std::stable_sort(
        byCount.begin(), byCount.end(),
        [&pageCounts](std::uint32_t a, std::uint32_t b) { return pageCounts[a] > pageCounts[b]; });
    std::vector<std::uint32_t> rank(all.Size());
    std::vector<std::uint32_t> countOfRank(all.Size());
    std::string words;
    for (std::uint32_t place = 0; place < byCount.size(); ++place) {
        rank[byCount[place]] = place;
        countOfRank[place] = std::uint32_t(pageCounts[byCount[place]]);
        words += all.Word(byCount[place]);
        words += ' ';
    }
    for (std::vector<std::uint32_t> &numbers : finalNumbers) {
        for (std::uint32_t &number : numbers) {
            number = rank[number];
        }
    }
    PageTextIndex::Pages pages = WordPages(codesOf, finalNumbers, countOfRank, stop);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return PageTextIndex(pageWords.size(), std::move(words), std::move(pages));
}
