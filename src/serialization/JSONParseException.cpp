#include "orlenta/serialization/JSONParseException.h"

namespace JSONSerialization {

JSONParseException::JSONParseException(const std::string &reason, std::size_t byteOffset)
    : std::runtime_error(reason + " (at byte " + std::to_string(byteOffset) + ")"),
      offset(byteOffset)
{}

} // namespace JSONSerialization
