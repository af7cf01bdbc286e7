#include "LastResort.h"

namespace {

// Set and read on the GUI thread only: the slots and callbacks that report run there.
LastResort::Handler &InstalledHandler()
{
    static LastResort::Handler handler;
    return handler;
}

} // namespace

void LastResort::Install(Handler handler)
{
    InstalledHandler() = std::move(handler);
}

void ReportUnhandledException(std::exception_ptr error) noexcept
{
    const LastResort::Handler &handler = InstalledHandler();
    if (!handler) {
        std::terminate();
    }
    handler(std::move(error));
}
