#pragma once

#include <cstddef>

// Books are read into buffers of several megabytes each, freshly mapped, and a new process pays
// a page fault for every 4 KiB of them it first touches: tens of thousands at start, each far
// dearer under a hypervisor that shadows the page tables. Where the system offers it, a buffer
// about to be filled asks for transparent huge pages, so that one mapping covers 2 MiB, and has
// its pages mapped at once in one call rather than one fault at a time. Elsewhere, and for
// buffers under a megabyte, this does nothing.
namespace LargePages {

void Prepare(void *data, std::size_t size);

// From now on, blocks of a megabyte or more are mapped on their own and unmapped when freed.
// glibc otherwise raises that bound to the largest block freed so far, up to 32 MiB: once the
// books' index files were freed, blocks of several megabytes came from heaps that keep what is
// freed, and the process held 80 MB more after preparing the page-text search. Called once, at
// start; elsewhere nothing.
void UnmapLargeBlocksWhenFreed();

// Gives the memory freed since back to the system. glibc keeps what threads free in their own
// heaps mapped for later use, huge pages included, and only trims the top of the main heap on its
// own; after a burst of work that freed tens of megabytes this unmaps them. Elsewhere nothing.
void ReleaseFreed();

} // namespace LargePages
