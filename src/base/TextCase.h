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

// For texts of the HTML syntax, whose names and markers ignore the case of ASCII letters only.
// Without a branch, so that loops over runs of ASCII vectorise.
constexpr char AsciiLower(char c)
{
    return char(c + (unsigned(c - 'A') < 26U ? 'a' - 'A' : 0));
}

// Whether text starts with lowered (all lower case), ignoring the case of ASCII letters.
constexpr bool StartsWithAsciiLowered(std::string_view text, std::string_view lowered)
{
    if (text.size() < lowered.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        if (AsciiLower(text[i]) != lowered[i]) {
            return false;
        }
    }
    return true;
}

// Writes codePoint as UTF-8, at most four bytes, at out and returns the position after them.
// Inline: lowering and page text call it once per character.
inline char *PutUtf8(char32_t codePoint, char *out)
{
    if (codePoint < 0x80) {
        *out++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = char(0xF0 | (codePoint >> 18));
        *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    }
    return out;
}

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

// The form the text of pages is searched in: lowered as above, the pinyin vowels with a tone
// mark (ā á ǎ à and so on, ǖ ǘ ǚ ǜ to ü) written as the plain vowel, and soft hyphens, which
// nobody sees, dropped. Folding never lengthens a text beyond its lowered form.
char *FoldInto(std::string_view utf8, char *out);
std::string Folded(QStringView text);

} // namespace TextCase
