#include "LargePages.h"

#include <QTest>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

class TestLargePages : public QObject
{
    Q_OBJECT

private slots:
    void freedMemoryIsReleasedFromManyThreadsAtOnce();
};

// The page-text search releases what each of its preparations freed, and two preparations may
// run at once. Under a sanitizer, threads that were the first to release at once crashed (in
// about a third of the runs of this test): only the first release in a process can show it.
void TestLargePages::freedMemoryIsReleasedFromManyThreadsAtOnce()
{
    constexpr int threadCount = 32;
    constexpr int rounds = 20;
    std::latch start(threadCount);
    std::atomic<int> released = 0;
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&start, &released] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                const auto freed = std::make_unique<char[]>(std::size_t(256) * 1024);
                freed[0] = 1;
                LargePages::ReleaseFreed();
                ++released;
            }
        });
    }
    threads.clear();
    QCOMPARE(released.load(), threadCount * rounds);
}

QTEST_APPLESS_MAIN(TestLargePages)
#include "tst_largepages.moc"
