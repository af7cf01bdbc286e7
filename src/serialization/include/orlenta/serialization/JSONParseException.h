#pragma once

#include "SerializationExport.h"

#include <stdexcept>
#include <string>

namespace JSONSerialization {

// A JSON text that could not be parsed: what went wrong and the byte offset where it did.
class ORLENTA_SERIALIZATION_EXPORT JSONParseException : public std::runtime_error
{
public:
    JSONParseException(const std::string &reason, std::size_t byteOffset);

    std::size_t Offset() const { return offset; }

private:
    std::size_t offset;
};

} // namespace JSONSerialization
