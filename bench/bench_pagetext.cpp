// The search of every page's text on the generated archive: the first search after start, its
// preparation included, later two-word searches, and the memory the prepared search holds,
// later searches of pinyin run together, against the literal way of reading, extracting, lowering
// and searching each page in turn.
#include "BenchArchive.h"
#include "BookLibrary.h"
#include "BookPageTexts.h"
#include "BookRepository.h"
#include "ComparisonReporter.h"
#include "DataArchive.h"
#include "ForgivingForm.h"
#include "PageText.h"
#include "PageTextIndexBuilder.h"
#include "PageTextSearch.h"
#include "SearchQuery.h"

#include <QElapsedTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <future>
#include <malloc.h>
#include <optional>
#include <string>
#include <thread>

using GlobalModule::Book;

namespace {

// Searches of two words, as a student types them: rare and common, joined and apart.
const std::array<QStringView, 8> TwoWordSearches{
    u"leber-qi-stagnation ingwer",
    u"milz feuchtigkeit",
    u"hitze nieren",
    u"kälte abneigung",
    u"Leber Blut",
    u"yang mangel",
    u"Ingwer Süßholz",
    u"qi hitze",
};

// Pinyin run together, as a student types a name from a vocabulary list: each word is looked
// for in all the ways it splits into syllables.
const std::array<QStringView, 8> RunTogetherSearches{
    u"danggui",  u"baishao",      u"chuanxiong", u"huangqi",
    u"dangshen", u"sheng1jiang1", u"gancao",     u"shengdihuang",
};

const BookRepository &Books()
{
    static const BookRepository books = [] {
        DataArchive archive(BenchArchivePath());
        return BookRepository([&archive](QStringView name) { return archive.GetFile(name); });
    }();
    return books;
}

std::vector<std::span<const QentoItem>> EntriesOfBooks()
{
    std::vector<std::span<const QentoItem>> entries;
    entries.reserve(BookTable::Books.size());
    for (const BookDescription &book : BookTable::Books) {
        entries.push_back(Books().Items(book.book));
    }
    return entries;
}

QString PageName(const QentoItem &entry)
{
    return BookLibrary::PageName(entry.Docid);
}

// The book the window shows at start, whose pages the first search looks through.
constexpr std::size_t ShownBook = 0;

// The literal way: every page of the books read, extracted, lowered and searched in turn on one
// thread.
PageTextSearch::Result LiteralMatching(DataArchive &archive, const SearchQuery &query,
                                       std::span<const BookDescription> books = BookTable::Books,
                                       qint64 *pageBytes = nullptr)
{
    PageTextSearch::Result result;
    PageText text;
    for (const BookDescription &book : books) {
        const auto entries = Books().Items(book.book);
        auto &matches = result.emplace_back();
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            const QByteArray html = archive.GetFile(PageName(entries[entry]));
            if (pageBytes != nullptr) {
                *pageBytes += html.size();
            }
            if (query.Matches(ForgivingForm::OfFolded(text.Lowered(html)))) {
                matches.push_back(entry);
            }
        }
    }
    return result;
}

qint64 PageBytes()
{
    static const qint64 bytes = [] {
        DataArchive archive(BenchArchivePath());
        qint64 total = 0;
        LiteralMatching(archive, BookLibrary::PageTextQuery(u""), BookTable::Books, &total);
        return total;
    }();
    return bytes;
}

std::size_t Count(const PageTextSearch::Result &result)
{
    std::size_t count = 0;
    for (const auto &book : result) {
        count += book.size();
    }
    return count;
}

std::unique_ptr<PageTextSearch> NewSearch(DataArchive &archive)
{
    const std::vector<std::span<const QentoItem>> books = EntriesOfBooks();
    return std::make_unique<PageTextSearch>(
        books.size(), [books](std::size_t book) { return BookLibrary::PageNames(books[book]); },
        [&archive](std::span<const QString> names, const BookPageTexts::PageContent &take) {
            archive.ReadEach(names, take);
        },
        [&archive](std::span<const QString> names, const std::stop_token &stop) {
            return archive.StorageOrder(names, stop);
        });
}

// The processor time of all the process's threads, which a busy machine does not inflate.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and processor time of each measured round; their medians become the counters
// "median_ms" and "cpu_ms".
class RoundTimes
{
public:
    void Start()
    {
        cpuStart = ProcessCpuMs();
        timer.start();
    }
    void Stop()
    {
        wallMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpuMs.push_back(ProcessCpuMs() - cpuStart);
    }
    void Report(benchmark::State &state) const
    {
        state.counters["median_ms"] = MedianMs(wallMs);
        state.counters["cpu_ms"] = MedianMs(cpuMs);
    }

private:
    QElapsedTimer timer;
    double cpuStart = 0;
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

void WaitUntilIndexed(PageTextSearch &search)
{
    std::promise<void> indexed;
    search.Prepare(ShownBook, [&indexed] { indexed.set_value(); });
    indexed.get_future().wait();
}

// Times work on a fresh archive and search each round, as after a start; work gives the number
// of matches it found, if it searches.
void FromStart(benchmark::State &state,
               const std::function<std::optional<std::size_t>(PageTextSearch &)> &work)
{
    Books();
    RoundTimes times;
    for ([[maybe_unused]] auto _ : state) {
        times.Start();
        DataArchive archive(BenchArchivePath());
        auto search = NewSearch(archive);
        const std::optional<std::size_t> matches = work(*search);
        times.Stop();
        if (matches) {
            state.counters["matches"] = double(*matches);
        }
        state.PauseTiming();
        search.reset();
        state.ResumeTiming();
    }
    times.Report(state);
}

// From start until the index is made, when every search takes milliseconds.
void IndexedOurs(benchmark::State &state)
{
    FromStart(state, [](PageTextSearch &search) -> std::optional<std::size_t> {
        WaitUntilIndexed(search);
        return std::nullopt;
    });
}

// From Enter to the filtered tree of the book shown.
void FirstSearchOurs(benchmark::State &state)
{
    const SearchQuery query = BookLibrary::PageTextQuery(TwoWordSearches[0]);
    FromStart(state, [&query](PageTextSearch &search) -> std::optional<std::size_t> {
        const auto matches = search.MatchingIn(ShownBook, query, {});
        const BookTree tree = Books().LoadMatchingBook(BookTable::Books[ShownBook].book, *matches);
        return matches->size();
    });
}

// The same search in all four books.
void FirstSearchAllBooksOurs(benchmark::State &state)
{
    const SearchQuery query = BookLibrary::PageTextQuery(TwoWordSearches[0]);
    FromStart(state, [&query](PageTextSearch &search) -> std::optional<std::size_t> {
        return Count(*search.Matching(query, {}));
    });
}

using PageNames = std::vector<QString>;

// The floor under the first search: every page read through the archive, nothing more, on as
// many threads as the search prepares on, each taking runs of as many pages as it does, in the
// order that arrange puts the names in.
void ReadAllPages(benchmark::State &state,
                  const std::function<PageNames(DataArchive &, const PageNames &)> &arrange,
                  const std::function<void(DataArchive &, std::span<const QString>)> &readRun)
{
    PageNames listed;
    for (const BookDescription &book : BookTable::Books) {
        for (const QentoItem &entry : Books().Items(book.book)) {
            listed.push_back(PageName(entry));
        }
    }
    constexpr std::size_t runSize = 256;
    RoundTimes times;
    for ([[maybe_unused]] auto _ : state) {
        times.Start();
        DataArchive archive(BenchArchivePath());
        const PageNames names = arrange(archive, listed);
        std::atomic<std::size_t> next = 0;
        {
            std::vector<std::jthread> threads;
            for (unsigned thread = 0; thread < std::max(std::thread::hardware_concurrency(), 1U);
                 ++thread) {
                threads.emplace_back([&] {
                    for (std::size_t first = next.fetch_add(runSize); first < names.size();
                         first = next.fetch_add(runSize)) {
                        readRun(archive, std::span(names).subspan(
                                             first, std::min(runSize, names.size() - first)));
                    }
                });
            }
        }
        times.Stop();
    }
    times.Report(state);
}

// All pages of a run at once, in the order they are stored in, as preparation reads them.
void ReadAllPagesOurs(benchmark::State &state)
{
    ReadAllPages(
        state,
        [](DataArchive &archive, const PageNames &names) {
            PageNames arranged;
            arranged.reserve(names.size());
            const std::vector<std::size_t> order = archive.StorageOrder(names).value();
            for (const std::size_t index : order) {
                arranged.push_back(names[index]);
            }
            return arranged;
        },
        [](DataArchive &archive, std::span<const QString> run) {
            archive.ReadEach(run, [](std::size_t, QByteArrayView content) {
                benchmark::DoNotOptimize(content.data());
                return true;
            });
        });
}

// Page after page in the books' order, each opening the archive anew.
void ReadAllPagesLiteral(benchmark::State &state)
{
    ReadAllPages(
        state, [](DataArchive &, const PageNames &names) { return names; },
        [](DataArchive &archive, std::span<const QString> run) {
            for (const QString &name : run) {
                benchmark::DoNotOptimize(archive.GetFile(name));
            }
        });
}

// A sample of pages held in memory, so that the parts after reading can be timed alone.
const std::vector<QByteArray> &SamplePages()
{
    static const std::vector<QByteArray> pages = [] {
        DataArchive archive(BenchArchivePath());
        std::vector<QByteArray> sample;
        const auto entries = Books().Items(Book::Arzneimittel);
        for (std::size_t entry = 0; entry < std::min<std::size_t>(entries.size(), 10000); ++entry) {
            sample.push_back(archive.GetFile(PageName(entries[entry])));
        }
        return sample;
    }();
    return pages;
}

qint64 SampleBytes()
{
    qint64 bytes = 0;
    for (const QByteArray &page : SamplePages()) {
        bytes += page.size();
    }
    return bytes;
}

// Extraction alone, on one thread.
void ExtractPages(benchmark::State &state)
{
    PageText text;
    SamplePages();
    for ([[maybe_unused]] auto _ : state) {
        for (const QByteArray &page : SamplePages()) {
            benchmark::DoNotOptimize(text.Lowered(page).data());
        }
    }
    state.SetBytesProcessed(state.iterations() * SampleBytes());
}

// Taking the extracted text apart into words and sorting them by word, on one thread.
void IndexPages(benchmark::State &state)
{
    std::vector<std::string> texts;
    PageText text;
    for (const QByteArray &page : SamplePages()) {
        texts.emplace_back(text.Lowered(page));
    }
    for ([[maybe_unused]] auto _ : state) {
        PageTextIndexBuilder builder(texts.size(), 1);
        for (std::size_t page = 0; page < texts.size(); ++page) {
            builder.Add(0, page, texts[page]);
        }
        benchmark::DoNotOptimize(builder.Build({}));
    }
    state.SetBytesProcessed(state.iterations() * SampleBytes());
}

void LiteralSearch(benchmark::State &state, std::span<const QStringView> searches,
                   std::span<const BookDescription> books = BookTable::Books)
{
    Books();
    DataArchive archive(BenchArchivePath());
    RoundTimes times;
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        const SearchQuery query = BookLibrary::PageTextQuery(searches[next++ % searches.size()]);
        times.Start();
        const auto result = LiteralMatching(archive, query, books);
        times.Stop();
        state.counters["matches"] = double(Count(result));
    }
    times.Report(state);
}

void FirstSearchLiteral(benchmark::State &state)
{
    LiteralSearch(state, std::span(TwoWordSearches).first(1),
                  std::span(BookTable::Books).subspan(ShownBook, 1));
}

void FirstSearchAllBooksLiteral(benchmark::State &state)
{
    LiteralSearch(state, std::span(TwoWordSearches).first(1));
}

void LaterSearchLiteral(benchmark::State &state)
{
    LiteralSearch(state, TwoWordSearches);
}

// Large blocks are mapped on their own and counted apart.
std::size_t HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// A search in the book shown made before its index is made, which reads and looks through the
// book's pages.
void TextSearchOurs(benchmark::State &state)
{
    Books();
    DataArchive archive(BenchArchivePath());
    const BookPageTexts::PageReader reader = [&archive](std::span<const QString> names,
                                                        const BookPageTexts::PageContent &take) {
        archive.ReadEach(names, take);
    };
    const BookPageTexts texts(
        BookLibrary::PageNames(Books().Items(BookTable::Books[ShownBook].book)), reader,
        [&archive](std::span<const QString> names, const std::stop_token &stop) {
            return archive.StorageOrder(names, stop);
        });
    const unsigned threads = std::max(std::thread::hardware_concurrency(), 1U);
    RoundTimes times;
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        const SearchQuery query =
            BookLibrary::PageTextQuery(TwoWordSearches[next++ % TwoWordSearches.size()]);
        times.Start();
        benchmark::DoNotOptimize(texts.Matching(query, threads, {}));
        times.Stop();
    }
    times.Report(state);
}

// Searches once every book's index is made, in all books and in the book shown.
void LaterSearch(benchmark::State &state, std::span<const QStringView> searches)
{
    Books();
    const auto pageBytes = double(PageBytes());
    DataArchive archive(BenchArchivePath());
    // Opened before the heap is measured: its name directory is the archive's, not the search's.
    archive.GetFile(PageName(Books().Items(Book::Arzneimittel).front()));
    const std::size_t before = HeapInUse();
    auto search = NewSearch(archive);
    WaitUntilIndexed(*search);
    const std::size_t heldHeap = HeapInUse() - before;

    std::vector<double> samples;
    // The same searches in the book shown only, as the window makes them.
    std::vector<double> inBook;
    QElapsedTimer timer;
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        const SearchQuery query = BookLibrary::PageTextQuery(searches[next++ % searches.size()]);
        timer.start();
        const auto result = search->Matching(query, {});
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(result);
        timer.start();
        benchmark::DoNotOptimize(search->MatchingIn(ShownBook, query, {}));
        inBook.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = MedianMs(samples);
    state.counters["in_book_median_ms"] = MedianMs(inBook);
    state.counters["pages_MB"] = pageBytes / 1e6;
    state.counters["held_MB"] = double(search->HeldBytes()) / 1e6;
    state.counters["held_per_page_byte"] = double(search->HeldBytes()) / pageBytes;
    state.counters["heap_MB"] = double(heldHeap) / 1e6;
    state.counters["heap_per_page_byte"] = double(heldHeap) / pageBytes;
}

void LaterSearchOurs(benchmark::State &state)
{
    LaterSearch(state, TwoWordSearches);
}

void LaterRunTogetherSearchOurs(benchmark::State &state)
{
    LaterSearch(state, RunTogetherSearches);
}

} // namespace

BENCHMARK(FirstSearchOurs)
    ->Name("FirstPageTextSearch/Ours")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSearchLiteral)
    ->Name("FirstPageTextSearch/Literal")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSearchAllBooksOurs)
    ->Name("FirstPageTextSearchAllBooks/Ours")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSearchAllBooksLiteral)
    ->Name("FirstPageTextSearchAllBooks/Literal")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IndexedOurs)->Name("PageTextIndexed/Ours")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtractPages)->Name("ExtractPages")->Unit(benchmark::kMillisecond);
// Its work runs on a thread of its own.
BENCHMARK(IndexPages)->Name("IndexPages")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllPagesOurs)
    ->Name("ReadAllPages/Ours")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllPagesLiteral)
    ->Name("ReadAllPages/Literal")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LaterSearchOurs)
    ->Name("LaterPageTextSearch/Ours")
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LaterRunTogetherSearchOurs)
    ->Name("LaterPageTextSearchRunTogether/Ours")
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TextSearchOurs)
    ->Name("PageTextSearchBeforeIndex/Ours")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LaterSearchLiteral)
    ->Name("LaterPageTextSearch/Literal")
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunComparedBenchmarks(argc, argv);
}
