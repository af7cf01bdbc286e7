#include "LastResort.h"

#include <QCoreApplication>

void ReportUnhandledException(std::exception_ptr error) noexcept
{
    auto *lastResort = dynamic_cast<LastResort *>(QCoreApplication::instance());
    if (lastResort == nullptr) {
        std::terminate();
    }
    lastResort->UnhandledException(std::move(error));
}
