#include "BenchArchive.h"
#include "BookLibrary.h"
#include "HtmlView.h"
#include "MainWindow.h"
#include "ProcessMemory.h"
#include "ReaderView.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Pages opened and closed one after another in one process, to see that memory levels off:
// every other page comes from MainWindow::LoadPage, the rest from clicking an entry link in the
// page shown, which goes through the page script, EntryPage and the window's link handler.
// Pages come from "qento.zip" beside this executable; scripts/bench runs a copy beside the
// generated archive with a short count. The full run, about 35 minutes here:
//   build/default/bench/generated/bench_memory --pages=10000
namespace {

qint64 ResidentKb(const QString &pid)
{
    return ProcessMemory::StatusKb(pid, "VmRSS");
}

qint64 DescendantsResidentKb()
{
    qint64 total = 0;
    for (const QString &pid : ProcessMemory::Descendants()) {
        total += ResidentKb(pid);
    }
    return total;
}

// Clicks the entry link at index (counted round the links of the page) in the page shown, as
// a reader would; false when the page has none.
bool ClickEntryLink(qint64 index)
{
    const QString script =
        QStringLiteral("(function () {"
                       "  var links = Array.from(document.querySelectorAll('a[href]'))"
                       "      .filter(function (a) { return /^\\s*docid:/i.test("
                       "          a.getAttribute('href')); });"
                       "  if (links.length === 0) { return false; }"
                       "  links[%1 % links.length].click();"
                       "  return true;"
                       "})()")
            .arg(index);
    // The answer may come after the wait has given up, when loop is gone.
    auto clicked = std::make_shared<bool>(false);
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    View().page()->runJavaScript(script, [clicked, waiting](const QVariant &result) {
        *clicked = result.toBool();
        if (!waiting.isNull()) {
            waiting->quit();
        }
    });
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();
    return *clicked;
}

// Every entry of the four books, in book order.
QList<qint64> AllDocids()
{
    QList<qint64> docids;
    for (const BookDescription &book : BookTable::Books) {
        for (const QentoItem &item : Library().Books().Items(book.book)) {
            docids << item.Docid;
        }
    }
    return docids;
}

double Megabytes(qint64 kb)
{
    return double(kb) / 1024;
}

// After the 100th page, every 1,000th and the last.
bool IsCheckpoint(qint64 page, qint64 pages)
{
    return page == 100 || page % 1000 == 0 || page == pages;
}

void PagesInAndOut(benchmark::State &state)
{
    const qint64 pages = state.range(0);
    MainWindow &window = Window();
    const QList<qint64> docids = AllDocids();
    if (docids.isEmpty()) {
        state.SkipWithError("the archive has no entries");
        return;
    }
    qint64 page = 0;
    qint64 direct = 0;
    qint64 linked = 0;
    std::vector<double> samples;
    // The baseline of the growth counters: the 1,000th page, or the 100th in short runs.
    const qint64 settled = pages > 1000 ? 1000 : 100;
    qint64 ownAtSettled = 0;
    qint64 childrenAtSettled = 0;
    for ([[maybe_unused]] auto _ : state) {
        ++page;
        const double ms = MsUntilLoaded([&] {
            if (page % 2 == 0 && ClickEntryLink(page / 2)) {
                ++linked;
                return;
            }
            window.LoadPage(docids.at(direct++ % docids.size()));
        });
        if (ms < 0) {
            state.SkipWithError(("page " + std::to_string(page) + " did not load").c_str());
            return;
        }
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
        if (!IsCheckpoint(page, pages)) {
            continue;
        }
        const qint64 own = ResidentKb(QStringLiteral("self"));
        const qint64 children = DescendantsResidentKb();
        const std::string at = std::to_string(page);
        state.counters["rss_MB_at_" + at] = Megabytes(own);
        state.counters["children_rss_MB_at_" + at] = Megabytes(children);
        if (page == settled) {
            ownAtSettled = own;
            childrenAtSettled = children;
        }
        // A long run shows how far it got.
        std::fputs(qPrintable(QStringLiteral("page %1: own %2 MB, children %3 MB, %4 by links\n")
                                  .arg(page)
                                  .arg(Megabytes(own), 0, 'f', 1)
                                  .arg(Megabytes(children), 0, 'f', 1)
                                  .arg(linked)),
                   stderr);
        if (page == pages && pages > settled) {
            const std::string from = std::to_string(settled);
            state.counters["rss_growth_MB_from_" + from] = Megabytes(own - ownAtSettled);
            state.counters["children_growth_MB_from_" + from] =
                Megabytes(children - childrenAtSettled);
        }
    }
    state.counters["median_ms"] = MedianMs(samples);
    state.counters["by_links"] = double(linked);
}

// "--pages=N" sets how many pages the run opens; 300 unless told.
qint64 TakePageCount(int &argc, char **argv)
{
    constexpr const char *flag = "--pages=";
    qint64 pages = 300;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            pages = std::max<qint64>(1, std::atoll(argv[i] + std::strlen(flag)));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 pages = TakePageCount(argc, argv);
    benchmark::RegisterBenchmark("PagesInAndOut", PagesInAndOut)
        ->Arg(pages)
        ->Iterations(pages)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return RunViewBenchmarks(argc, argv);
}
