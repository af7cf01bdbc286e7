#include "ParallelRuns.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ParallelRuns {

std::optional<std::size_t> Run(std::size_t count, std::size_t runSize, unsigned threadCount,
                               const std::stop_token &stop, const Work &work)
{
    std::stop_source stopAll;
    const std::stop_callback forward(stop, [&stopAll] { stopAll.request_stop(); });
    const std::stop_token stopping = stopAll.get_token();
    const std::size_t runCount = (count + runSize - 1) / runSize;
    std::atomic<std::size_t> nextRun = 0;
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto takeRuns = [&](unsigned thread) {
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
    };
    {
        // The calling thread is thread 0 and would only wait otherwise.
        std::vector<std::jthread> helpers;
        const auto helperCount =
            unsigned(std::min<std::size_t>(std::max(threadCount, 1U), runCount));
        for (unsigned thread = 1; thread < helperCount; ++thread) {
            helpers.emplace_back(takeRuns, thread);
        }
        takeRuns(0);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (stopping.stop_requested()) {
        return std::nullopt;
    }
    return count;
}

} // namespace ParallelRuns
