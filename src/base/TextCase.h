#pragma once

#include <QByteArray>
#include <QStringView>
#include <cstddef>
#include <string>
#include <string_view>

// Letter case is ignored by comparing lowered UTF-8 texts: entry names in the archive and
// search words against search texts. Each code point is lowered on its own, so lowering
// never changes how many characters a text has, and UTF-16 and UTF-8 input of the same text
// give the same bytes.
namespace TextCase {

void AppendLowered(QStringView text, std::string &out);
// utf8 holds UTF-8 bytes, such as an entry name or a search text read from the archive;
// malformed sequences become U+FFFD.
void AppendLowered(std::string_view utf8, std::string &out);
// The same into a byte array, which leaves the room it grows by unfilled until written.
void AppendLowered(std::string_view utf8, QByteArray &out);
// The room a buffer needs so that appending lowered texts of totalSize bytes in all, the
// longest of longestSize bytes, never moves it, provided lowering lengthens none of them: each
// append first takes room for its text's longest possible lowered form.
std::size_t RoomToAppendLowered(std::size_t totalSize, std::size_t longestSize);

// No unit of text, UTF-8 byte or UTF-16 unit, lowers to more than this many UTF-8 bytes.
constexpr std::size_t LongestLoweredPerUnit = 4;
// Writes utf8 lowered at out, which has room for LongestLoweredPerUnit bytes per byte of utf8,
// and returns the end of what it wrote: for callers that manage their own buffer.
char *LowerInto(std::string_view utf8, char *out);

std::string Lowered(QStringView text);
std::string Lowered(std::string_view utf8);

} // namespace TextCase
