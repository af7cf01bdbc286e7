#include "ParallelRuns.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ParallelRuns {

bool Run(std::size_t count, std::size_t runSize, unsigned threadCount, const std::stop_token &stop,
         const Work &work)
{
    std::stop_source stopAll;
    const std::stop_callback forward(stop, [&stopAll] { stopAll.request_stop(); });
    const std::stop_token stopping = stopAll.get_token();
    const std::size_t runCount = (count + runSize - 1) / runSize;
    std::atomic<std::size_t> nextRun = 0;
    std::exception_ptr failure;
    std::mutex failureLock;
    {
        std::vector<std::jthread> threads;
        for (unsigned thread = 0; thread < std::max(threadCount, 1U); ++thread) {
            threads.emplace_back([&, thread] {
                try {
                    for (std::size_t run = nextRun++; run < runCount && !stopping.stop_requested();
                         run = nextRun++) {
                        const std::size_t first = run * runSize;
                        work(thread, first, std::min(count, first + runSize), stopping);
                    }
                } catch (...) {
                    const std::lock_guard locker(failureLock);
                    failure = failure ? failure : std::current_exception();
                    stopAll.request_stop();
                }
            });
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return !stopping.stop_requested();
}

} // namespace ParallelRuns
