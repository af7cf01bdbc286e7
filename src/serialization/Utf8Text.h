#pragma once

#include <QString>
#include <string_view>

namespace JSONSerialization::Utf8Text {

// Whether the bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no stray or missing continuation bytes.
bool IsValid(std::string_view bytes);
// The text of the bytes as QString::fromUtf8 decodes them, but with a U+FEFF at the start kept,
// which fromUtf8 takes for a byte order mark and drops: a text read back is the text written.
QString Decoded(std::string_view bytes);

} // namespace JSONSerialization::Utf8Text
