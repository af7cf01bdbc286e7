/*
 * Times reading pages and loading book indexes through DataArchive and BookRepository, next to the
 * Literal functions doing the same work, and compares the heap both kinds of loaded books hold.
 * The sampled page names and the byte total of the index files are worked out once per process and
 * shared, so both sides get the same input and the same divisor. Two templates hold the measuring
 * and take the code under test as a callable. The macros at the end register each case before main
 * starts, and main only hands over to the runner.
 */
#include "BenchArchive.h"
#include "BookLibrary.h"
#include "BookRepository.h"
#include "ComparisonReporter.h"
#include "DataArchive.h"
#include "LiteralBooks.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <random>

using GlobalModule::Book;

namespace {

// A fixed, scattered sample of the archive's page names.
const QStringList &PageNames()
{
    static const QStringList names = [] {
        DataArchive archive(BenchArchivePath());
        const BookRepository books([&archive](QStringView name) { return archive.GetFile(name); });
        std::vector<qint64> docids;
        for (const BookDescription &book : BookTable::Books) {
            for (const QentoItem &item : books.Items(book.book)) {
                docids.push_back(item.Docid);
            }
        }
        // The constant seed makes the shuffle repeat from run to run, so results for the same
        // archive stay comparable. Without the shuffle the sample would be just the first entries
        // of the first books.
        std::mt19937_64 random(42);
        std::shuffle(docids.begin(), docids.end(), random);
        QStringList sample;
        // A smaller archive gives all its entries: 300 ids make 300 names, 5000 make 1000.
        for (std::size_t i = 0; i < std::min<std::size_t>(docids.size(), 1000); ++i) {
            sample << BookLibrary::PageName(docids[i]);
        }
        return sample;
    }();
    return names;
}

qint64 IndexJsonBytes()
{
    static const qint64 bytes = [] {
        DataArchive archive(BenchArchivePath());
        qint64 total = 0;
        for (const BookDescription &book : BookTable::Books) {
            total += archive.GetFile(book.IndexFileName()).size();
        }
        return total;
    }();
    return bytes;
}

// Times the first call on its own, before the loop, so that one-off set-up shows in first_call_ms
// and stays out of the median. Each later call is timed separately, because a median needs single
// samples.
template <typename GetFile> void MeasurePages(benchmark::State &state, GetFile getFile)
{
    // Fetched before the timer starts: the first use opens an archive and loads the books to draw
    // the sample.
    const QStringList &names = PageNames();
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(getFile(names.first()));
    state.counters["first_call_ms"] = double(timer.nsecsElapsed()) / 1e6;

    std::vector<double> samples;
    qsizetype next = 0;
    qint64 bytes = 0;
    for ([[maybe_unused]] auto _ : state) {
        timer.restart();
        // The index wraps round, so with 1000 names call 1000 reads names[0] again.
        const QByteArray page = getFile(names[next++ % names.size()]);
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (page.isEmpty()) {
            // An empty result would otherwise count as a very fast read. SkipWithError does not
            // leave the loop, hence the break.
            state.SkipWithError("a page was not found");
            break;
        }
        bytes += page.size();
    }
    state.counters["median_ms"] = MedianMs(samples);
    state.SetBytesProcessed(bytes);
}

void GetFilePageOurs(benchmark::State &state)
{
    // One archive serves every call here, whereas the literal case passes the path anew each time.
    DataArchive archive(BenchArchivePath());
    MeasurePages(state, [&archive](const QString &name) { return archive.GetFile(name); });
}

void GetFilePageLiteral(benchmark::State &state)
{
    const QString path = BenchArchivePath();
    MeasurePages(state, [&path](const QString &name) { return LiteralGetFile(path, name); });
}

void LoadBooksOurs(benchmark::State &state)
{
    const QString path = BenchArchivePath();
    // A fresh archive each time: its directory is walked within the load, as at program start.
    for ([[maybe_unused]] auto _ : state) {
        DataArchive archive(path);
        // Held by pointer so that the books can be destroyed at a chosen point, while the clock is
        // paused.
        auto books = std::make_unique<BookRepository>(
            [&archive](QStringView name) { return archive.GetFile(name); });
        benchmark::DoNotOptimize(books->Items(Book::Arzneimittel).data());
        // The program never frees its books; freeing them is no part of loading.
        state.PauseTiming();
        books.reset();
        state.ResumeTiming();
    }
    // Every iteration loads all index files once: 3 iterations over 10 MB count as 30 MB. Asking
    // for the total after the loop keeps its own file reads out of the timing.
    state.SetBytesProcessed(state.iterations() * IndexJsonBytes());
}

void LoadBooksLiteral(benchmark::State &state)
{
    const QString path = BenchArchivePath();
    for ([[maybe_unused]] auto _ : state) {
        std::vector<std::vector<LiteralQentoItem>> books;
        books.reserve(BookTable::Books.size());
        for (const BookDescription &book : BookTable::Books) {
            books.push_back(LiteralGetBookItems(path, book.book));
        }
        state.PauseTiming();
        books.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * IndexJsonBytes());
}

// Large blocks, such as a book's text buffer, are mapped on their own and counted apart.
size_t HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// Heap held by the loaded books, against the size of the index files they came from.
template <typename Load> void MeasureMemory(benchmark::State &state, Load load)
{
    // Worked out before the first heap reading, so that reading the index files for their size
    // cannot fall between the two readings.
    const auto jsonBytes = double(IndexJsonBytes());
    for ([[maybe_unused]] auto _ : state) {
        const size_t before = HeapInUse();
        const auto books = load();
        // The books must still be alive here, which is why load returns them. Growth of 12 MB for
        // 10 MB of JSON gives heap_per_json_byte 1.2.
        const size_t after = HeapInUse();
        state.counters["heap_MB"] = double(after - before) / 1e6;
        state.counters["index_json_MB"] = jsonBytes / 1e6;
        state.counters["heap_per_json_byte"] = double(after - before) / jsonBytes;
    }
}

void RepositoryMemoryOurs(benchmark::State &state)
{
    const QString path = BenchArchivePath();
    MeasureMemory(state, [&path] {
        DataArchive archive(path);
        auto books = std::make_unique<BookRepository>(
            [&archive](QStringView name) { return archive.GetFile(name); });
        // A book's search texts are made on its first search: counted as after one in each.
        for (const BookDescription &book : BookTable::Books) {
            benchmark::DoNotOptimize(books->LoadFilteredBook(book.book, QStringLiteral("qi")));
        }
        return books;
    });
}

// What a book's first search adds: lowering the search texts of its entries.
void BuildSearchIndex(benchmark::State &state)
{
    // Archive and books are set up outside the loop, so only building the index is timed, along
    // with destroying the temporary.
    DataArchive archive(BenchArchivePath());
    const BookRepository books([&archive](QStringView name) { return archive.GetFile(name); });
    const auto items = books.Items(Book::Arzneimittel);
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(BookSearchIndex(items));
    }
    state.counters["entries"] = double(items.size());
}

void RepositoryMemoryLiteral(benchmark::State &state)
{
    const QString path = BenchArchivePath();
    MeasureMemory(state, [&path] {
        std::vector<std::vector<LiteralQentoItem>> books;
        books.reserve(BookTable::Books.size());
        for (const BookDescription &book : BookTable::Books) {
            books.push_back(LiteralGetBookItems(path, book.book));
        }
        return books;
    });
}

} // namespace

// With a full sample of 1000 names, 2000 iterations read each page twice; the literal case's 8
// iterations cover only the first eight names.
BENCHMARK(GetFilePageOurs)
    ->Name("GetFilePage/Ours")
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GetFilePageLiteral)
    ->Name("GetFilePage/Literal")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBooksOurs)->Name("LoadBooks/Ours")->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBooksLiteral)
    ->Name("LoadBooks/Literal")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildSearchIndex)->Name("BuildSearchIndex/Ours")->Unit(benchmark::kMillisecond);
// One iteration is enough: the result is in the counters, which a further pass would overwrite.
BENCHMARK(RepositoryMemoryOurs)->Name("RepositoryMemory/OursHeap")->Iterations(1);
BENCHMARK(RepositoryMemoryLiteral)->Name("RepositoryMemory/LiteralHeap")->Iterations(1);

int main(int argc, char **argv)
{
    return RunComparedBenchmarks(argc, argv);
}
