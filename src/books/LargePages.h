#pragma once

#include <cstddef>

// Books are read into buffers of several megabytes each, freshly mapped, and a new process pays
// a page fault for every 4 KiB of them it first touches: tens of thousands at start. Where the
// system offers transparent huge pages on request, a buffer asks for them, and one fault then
// maps 2 MiB. Elsewhere this does nothing.
namespace LargePages {

void Advise(void *data, std::size_t size);

} // namespace LargePages
