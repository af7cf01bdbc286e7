#pragma once

#include <string_view>

namespace JSONSerialization::Utf8Text {

// Whether the bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no stray or missing continuation bytes.
bool IsValid(std::string_view bytes);

} // namespace JSONSerialization::Utf8Text
