#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

// Work on items 0 to count - 1, cut into runs that threads take in turn: a run is small enough
// that the threads finish together and large enough that taking it costs nothing. The one way the
// program spreads work over cores (the README's rule for work in the background).
namespace ParallelRuns {

// Called with the number of the thread, from 0, and the first item of a run and its end; it
// should look at stopping now and then within a long run.
using Work = std::function<void(unsigned thread, std::size_t first, std::size_t end,
                                const std::stop_token &stopping)>;

// Runs work over every run on threadCount threads, the calling one among them, and waits for
// them. The number of items worked on, count; nothing when stop was requested before every run
// was done. When work throws, asks the other threads to stop and rethrows the first exception
// once they have.
std::optional<std::size_t> Run(std::size_t count, std::size_t runSize, unsigned threadCount,
                               const std::stop_token &stop, const Work &work);

} // namespace ParallelRuns
