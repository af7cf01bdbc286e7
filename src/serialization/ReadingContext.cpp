/*
 * Sets up the path and optional decoder for reading, and builds errors that name the place.
 */
#include "ReadingContext.h"

#include <stdexcept>

namespace JSONSerialization {

ReadingContext::ReadingContext(QStringView rootName,
                               std::optional<QStringConverter::Encoding> encoding)
    : path(rootName)
{
    if (encoding) {
        // Stateless, so no partial character carries over into the next text.
        decoder.emplace(*encoding, QStringConverter::Flag::Stateless);
    }
}

std::invalid_argument ReadingContext::Refusal(const std::string &reason) const
{
    return std::invalid_argument(reason + " at " + path.ToString().toStdString());
}

} // namespace JSONSerialization
