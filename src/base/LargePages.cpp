#include "LargePages.h"

#include <QtGlobal>
#include <cstdint>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Under AddressSanitizer or ThreadSanitizer the sanitizer's allocator serves every block, so
// glibc's own heap is never set up; malloc_trim would set it up lazily, which is not safe from two
// threads at once (two page-text preparations in one process crashed in it), and would free
// nothing anyway.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORLENTA_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORLENTA_SANITIZER_HEAP 1
#endif
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace LargePages {

#ifdef Q_OS_LINUX
namespace {

// The part of [data, data + size) made of whole pages of pageSize: the buffer's edges may share
// their pages with other blocks, which must not be advised for it.
std::pair<char *, std::size_t> WholePages(void *data, std::size_t size, std::size_t pageSize)
{
    const std::size_t lead =
        (pageSize - reinterpret_cast<std::uintptr_t>(data) % pageSize) % pageSize;
    if (size < lead + pageSize) {
        return {nullptr, 0};
    }
    return {static_cast<char *>(data) + lead, (size - lead) / pageSize * pageSize};
}

} // namespace
#endif

void Prepare([[maybe_unused]] void *data, [[maybe_unused]] std::size_t size)
{
#ifdef Q_OS_LINUX
    // Smaller blocks mostly come from memory the process has touched before.
    constexpr std::size_t smallest = std::size_t(1024) * 1024;
    if (size < smallest) {
        return;
    }
    // Advice only: where the system declines either request, the buffer works as before.
    constexpr std::size_t hugePage = std::size_t(2) * 1024 * 1024;
    if (const auto [start, length] = WholePages(data, size, hugePage); length != 0) {
        madvise(start, length, MADV_HUGEPAGE);
    }
#ifdef MADV_POPULATE_WRITE
    static const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    if (const auto [start, length] = WholePages(data, size, page); length != 0) {
        madvise(start, length, MADV_POPULATE_WRITE);
    }
#endif
#endif
}

void UnmapLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    constexpr int largeBlock = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlock);
#endif
}

void ReleaseFreed()
{
#if defined(__GLIBC__) && !defined(ORLENTA_SANITIZER_HEAP)
    malloc_trim(0);
#endif
}

} // namespace LargePages
