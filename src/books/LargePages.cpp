#include "LargePages.h"

#include <QtGlobal>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace LargePages {

void Advise([[maybe_unused]] void *data, [[maybe_unused]] std::size_t size)
{
#ifdef Q_OS_LINUX
    constexpr std::size_t hugePage = std::size_t(2) * 1024 * 1024;
    // Only whole huge pages inside the buffer; its edges may share pages with other blocks.
    const std::size_t lead =
        (hugePage - reinterpret_cast<std::uintptr_t>(data) % hugePage) % hugePage;
    if (size > lead && (size - lead) >= hugePage) {
        // Advice only: when the system declines, the buffer works as before.
        madvise(static_cast<char *>(data) + lead, (size - lead) / hugePage * hugePage,
                MADV_HUGEPAGE);
    }
#endif
}

} // namespace LargePages
