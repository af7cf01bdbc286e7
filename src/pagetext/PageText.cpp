#include "PageText.h"

#include "NamedCharacterReferences.h"
#include "TextCase.h"
#include "UikitMarkers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// How the main loop treats a byte of the page.
enum class ByteKind : unsigned char
{
    Text,
    Blank,
    High,
    Markup,
    Reference,
    Dropped
};

constexpr std::array<ByteKind, 256> Kinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t byte = 0x80; byte < kinds.size(); ++byte) {
        kinds[byte] = ByteKind::High;
    }
    for (const char blank : {' ', '\t', '\n', '\f', '\r'}) {
        kinds[static_cast<unsigned char>(blank)] = ByteKind::Blank;
    }
    kinds['<'] = ByteKind::Markup;
    kinds['&'] = ByteKind::Reference;
    // Browsers drop a NUL in a page's text.
    kinds[0] = ByteKind::Dropped;
    return kinds;
}();

ByteKind KindOf(char byte)
{
    return Kinds[static_cast<unsigned char>(byte)];
}

using TextCase::AsciiLower;

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiAlnum(char c)
{
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

// What an element does to the text around it; elements not listed are inline and join it. The
// content of hidden elements is never shown: it is skipped up to their end tag. They join the
// text around them too, as nothing is drawn in their place, unless they are framed.
enum class ElementKind : unsigned char
{
    Inline,
    Block,
    Hidden,
    HiddenFrame
};

struct Element
{
    std::string_view name;
    ElementKind kind;
};

constexpr std::array Elements{
    Element{"address", ElementKind::Block},      Element{"article", ElementKind::Block},
    Element{"aside", ElementKind::Block},        Element{"blockquote", ElementKind::Block},
    Element{"body", ElementKind::Block},         Element{"br", ElementKind::Block},
    Element{"button", ElementKind::Block},       Element{"caption", ElementKind::Block},
    Element{"center", ElementKind::Block},       Element{"dd", ElementKind::Block},
    Element{"details", ElementKind::Block},      Element{"dialog", ElementKind::Block},
    Element{"dir", ElementKind::Block},          Element{"div", ElementKind::Block},
    Element{"dl", ElementKind::Block},           Element{"dt", ElementKind::Block},
    Element{"fieldset", ElementKind::Block},     Element{"figcaption", ElementKind::Block},
    Element{"figure", ElementKind::Block},       Element{"footer", ElementKind::Block},
    Element{"form", ElementKind::Block},         Element{"h1", ElementKind::Block},
    Element{"h2", ElementKind::Block},           Element{"h3", ElementKind::Block},
    Element{"h4", ElementKind::Block},           Element{"h5", ElementKind::Block},
    Element{"h6", ElementKind::Block},           Element{"head", ElementKind::Block},
    Element{"header", ElementKind::Block},       Element{"hgroup", ElementKind::Block},
    Element{"hr", ElementKind::Block},           Element{"html", ElementKind::Block},
    Element{"iframe", ElementKind::HiddenFrame}, Element{"input", ElementKind::Block},
    Element{"legend", ElementKind::Block},       Element{"li", ElementKind::Block},
    Element{"main", ElementKind::Block},         Element{"menu", ElementKind::Block},
    Element{"nav", ElementKind::Block},          Element{"noembed", ElementKind::Hidden},
    Element{"noframes", ElementKind::Hidden},    Element{"noscript", ElementKind::Hidden},
    Element{"ol", ElementKind::Block},           Element{"optgroup", ElementKind::Block},
    Element{"option", ElementKind::Block},       Element{"p", ElementKind::Block},
    Element{"pre", ElementKind::Block},          Element{"script", ElementKind::Hidden},
    Element{"section", ElementKind::Block},      Element{"select", ElementKind::Block},
    Element{"style", ElementKind::Hidden},       Element{"summary", ElementKind::Block},
    Element{"table", ElementKind::Block},        Element{"tbody", ElementKind::Block},
    Element{"td", ElementKind::Block},           Element{"template", ElementKind::Hidden},
    Element{"textarea", ElementKind::Block},     Element{"tfoot", ElementKind::Block},
    Element{"th", ElementKind::Block},           Element{"thead", ElementKind::Block},
    Element{"title", ElementKind::Hidden},       Element{"tr", ElementKind::Block},
    Element{"ul", ElementKind::Block},
};

// Longer names are of no element listed above.
constexpr std::size_t LongestElementName = 10;

// A name of up to LongestElementName bytes as one number, so that lookups compare numbers.
__extension__ using ElementName = unsigned __int128;

constexpr ElementName NameKey(std::string_view name)
{
    ElementName key = 0;
    for (const char c : name) {
        key = (key << 8) | static_cast<unsigned char>(c);
    }
    return (key << 8) | name.size();
}

struct ElementKey
{
    ElementName key;
    ElementKind kind;
};

constexpr std::array<ElementKey, Elements.size()> ElementKeys = [] {
    std::array<ElementKey, Elements.size()> keys{};
    for (std::size_t i = 0; i < Elements.size(); ++i) {
        keys[i] = {NameKey(Elements[i].name), Elements[i].kind};
    }
    std::sort(keys.begin(), keys.end(),
              [](const ElementKey &a, const ElementKey &b) { return a.key < b.key; });
    return keys;
}();

ElementKind KindOfElement(std::string_view lowerName)
{
    const ElementName key = NameKey(lowerName);
    const auto *const found = std::lower_bound(
        ElementKeys.begin(), ElementKeys.end(), key,
        [](const ElementKey &element, ElementName wanted) { return element.key < wanted; });
    return found != ElementKeys.end() && found->key == key ? found->kind : ElementKind::Inline;
}

bool Separates(ElementKind kind)
{
    return kind == ElementKind::Block || kind == ElementKind::HiddenFrame;
}

// What browsers show for the numeric references of the C1 controls: the Windows-1252 characters.
constexpr std::array<char16_t, 32> Windows1252High{
    0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
    0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178,
};

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t LargestCodePoint = 0x10FFFF;

char32_t ShownCodePoint(char32_t value)
{
    if (value == 0 || value > LargestCodePoint || (value >= 0xD800 && value <= 0xDFFF)) {
        return Replacement;
    }
    if (value >= 0x80 && value < 0xA0) {
        return Windows1252High[value - 0x80];
    }
    return value;
}

bool IsHtmlBlank(char32_t codePoint)
{
    return codePoint < 0x80 && KindOf(char(codePoint)) == ByteKind::Blank;
}

// Case-insensitive for ASCII letters; lowerText is lower case.
bool StartsWithLowered(const char *at, const char *end, std::string_view lowerText)
{
    return TextCase::StartsWithAsciiLowered(std::string_view(at, std::size_t(end - at)), lowerText);
}

const char *Find(const char *from, const char *end, char byte)
{
    const void *found = std::memchr(from, byte, std::size_t(end - from));
    return found != nullptr ? static_cast<const char *>(found) : end;
}

// Past the '>' that ends the tag whose name ends at from, a quoted attribute value hiding any
// '>' in it; nullptr when the page ends first.
const char *TagEnd(const char *from, const char *end)
{
    bool valueNext = false;
    for (const char *at = from; at < end; ++at) {
        const char c = *at;
        if (c == '>') {
            return at + 1;
        }
        if (valueNext && (c == '"' || c == '\'')) {
            at = Find(at + 1, end, c);
            if (at == end) {
                return nullptr;
            }
            valueNext = false;
        } else if (c == '=') {
            valueNext = true;
        } else if (KindOf(c) != ByteKind::Blank) {
            valueNext = false;
        }
    }
    return nullptr;
}

bool EndsTagName(char c)
{
    return c == '>' || c == '/' || KindOf(c) == ByteKind::Blank;
}

// Whether the tag name lowerName, in any case, starts at at and ends there.
bool IsTagNamed(const char *at, const char *end, std::string_view lowerName)
{
    return StartsWithLowered(at, end, lowerName) && at + lowerName.size() < end &&
           EndsTagName(at[lowerName.size()]);
}

// Past the '>' of a tag whose name ends at afterName, or end.
const char *PastTag(const char *afterName, const char *end)
{
    const char *const tagEnd = TagEnd(afterName, end);
    return tagEnd != nullptr ? tagEnd : end;
}

// Past the end tag of the hidden element lowerName whose content starts at from, or end.
const char *HiddenContentEnd(const char *from, const char *end, std::string_view lowerName)
{
    for (const char *at = Find(from, end, '<'); at < end; at = Find(at + 1, end, '<')) {
        if (at + 1 < end && at[1] == '/' && IsTagNamed(at + 2, end, lowerName)) {
            return PastTag(at + 2 + lowerName.size(), end);
        }
    }
    return end;
}

// Past the end tag of a script whose content starts at from, or end. As in browsers, within
// "<!--" and "-->" a "<script" starts a script written by the script, whose "</script>" ends
// only that one: old pages wrote scripts that write scripts so.
const char *ScriptContentEnd(const char *from, const char *end)
{
    constexpr std::string_view script = "script";
    enum class State
    {
        Plain,
        Escaped,
        DoubleEscaped
    };
    State state = State::Plain;
    int dashes = 0;
    for (const char *at = from; at < end;) {
        if (state == State::Plain) {
            at = Find(at, end, '<');
            if (at == end) {
                break;
            }
        }
        const char c = *at++;
        if (c == '-') {
            dashes = std::min(dashes + 1, 2);
            continue;
        }
        const bool afterTwoDashes = dashes == 2;
        dashes = 0;
        if (c == '>' && afterTwoDashes) {
            state = State::Plain;
        }
        if (c != '<') {
            continue;
        }
        const bool endTag = at < end && *at == '/';
        const char *const name = endTag ? at + 1 : at;
        if (state != State::DoubleEscaped && endTag && IsTagNamed(name, end, script)) {
            return PastTag(name + script.size(), end);
        }
        if (state == State::Plain && StartsWithLowered(at, end, "!--")) {
            at += 3;
            state = State::Escaped;
            dashes = 2;
        } else if (state == State::Escaped && !endTag && IsTagNamed(name, end, script)) {
            at = name + script.size() + 1;
            state = State::DoubleEscaped;
        } else if (state == State::DoubleEscaped && endTag && IsTagNamed(name, end, script)) {
            at = name + script.size() + 1;
            state = State::Escaped;
        }
    }
    return end;
}

// Past the "-->" that closes a comment whose text starts at from, or end.
const char *CommentEnd(const char *from, const char *end)
{
    // "<!-->" and "<!--->" close at once.
    if (from < end && *from == '>') {
        return from + 1;
    }
    if (end - from >= 2 && from[0] == '-' && from[1] == '>') {
        return from + 2;
    }
    for (const char *at = Find(from, end, '>'); at < end; at = Find(at + 1, end, '>')) {
        if (at - from >= 2 && at[-1] == '-' && at[-2] == '-') {
            return at + 1;
        }
        if (at - from >= 3 && at[-1] == '!' && at[-2] == '-' && at[-3] == '-') {
            return at + 1;
        }
    }
    return end;
}

// Writes the lowered text of one page into a buffer that it grows as needed.
class Extraction
{
public:
    Extraction(QByteArrayView html, std::string &buffer)
        : at(html.data()), end(html.data() + html.size()), out(buffer)
    {
        Reserve(0);
    }

    std::size_t Run()
    {
        while (at < end) {
            switch (KindOf(*at)) {
            case ByteKind::Text:
                CopyText();
                break;
            case ByteKind::Blank:
                blankPending = true;
                ++at;
                break;
            case ByteKind::High:
                CopyHigh();
                break;
            case ByteKind::Markup:
                Markup();
                break;
            case ByteKind::Reference:
                Reference();
                break;
            case ByteKind::Dropped:
                ++at;
                break;
            }
        }
        return std::size_t(write - out.data());
    }

private:
    // Room for extra bytes beyond the rest of the page, which no ASCII text, markup or
    // reference outgrows.
    void Reserve(std::size_t extra)
    {
        const std::size_t written = write != nullptr ? std::size_t(write - out.data()) : 0;
        const std::size_t needed = written + std::size_t(end - at) + extra + Slack;
        if (out.size() < needed) {
            out.resize(std::max(needed, out.size() * 2));
        }
        write = out.data() + written;
    }

    void PutBlankIfPending()
    {
        if (blankPending && write != out.data()) {
            *write++ = ' ';
        }
        blankPending = false;
    }

    // ASCII text and the single blanks within it, the bulk of a page.
    void CopyText()
    {
        PutBlankIfPending();
        for (;;) {
            if (std::size_t(end - at) < sizeof(std::uint64_t) || !CopyEightPlain()) {
                *write++ = AsciiLower(*at++);
            }
            if (at == end) {
                return;
            }
            if (KindOf(*at) == ByteKind::Text) {
                continue;
            }
            if (*at != ' ' || at + 1 == end || KindOf(at[1]) != ByteKind::Text) {
                return;
            }
            *write++ = ' ';
            ++at;
        }
    }

    // Copies the next eight bytes lowered where CopyText would copy them all one by one: ASCII
    // text and single blanks, each followed by text; whether it did. Eight bytes tested and
    // lowered as one number cost less than eight turns of the loop.
    bool CopyEightPlain()
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, at, sizeof bytes);
        if ((bytes & EveryByte(0x80)) != 0) {
            return false;
        }
        const std::uint64_t blanks = Equal(bytes, ' ');
        // Below 0x80, adding cannot carry into the next byte: the top bit of each sum says
        // whether the byte reached the blank. Control bytes (tabs, line ends, NUL and the rare
        // others, which the byte-by-byte copy takes) stop this copy, as markup does.
        const std::uint64_t controls = ~(bytes + EveryByte(0x80 - ' ')) & EveryByte(0x80);
        const std::uint64_t stops = controls | Equal(bytes, '<') | Equal(bytes, '&');
        // The last byte must be text, and every blank before text: no two blanks in a row.
        constexpr std::uint64_t lastByte = std::uint64_t(0x80) << 56;
        if (stops != 0 || (blanks & lastByte) != 0 || (blanks & (blanks << 8)) != 0) {
            return false;
        }
        // Likewise whether the byte reached 'A', or passed 'Z'.
        const std::uint64_t upper = (bytes + EveryByte(0x80 - 'A')) &
                                    ~(bytes + EveryByte(0x80 - 'Z' - 1)) & EveryByte(0x80);
        bytes |= upper >> 2;
        std::memcpy(write, &bytes, sizeof bytes);
        write += sizeof bytes;
        at += sizeof bytes;
        return true;
    }

    static constexpr std::uint64_t EveryByte(std::uint8_t byte)
    {
        return std::uint64_t(byte) * 0x0101010101010101U;
    }

    // The top bit of each byte of bytes, all below 0x80, that equals byte.
    static std::uint64_t Equal(std::uint64_t bytes, char byte)
    {
        const std::uint64_t differences = bytes ^ EveryByte(std::uint8_t(byte));
        return ~((differences + EveryByte(0x7F)) | differences) & EveryByte(0x80);
    }

    // A run of non-ASCII bytes, lowered and made valid UTF-8 on its own, so that a sequence
    // broken by markup is never joined across it.
    void CopyHigh()
    {
        const char *const start = at;
        while (at < end && KindOf(*at) == ByteKind::High) {
            ++at;
        }
        PutFolded({start, std::size_t(at - start)});
    }

    void PutCodePoint(char32_t codePoint)
    {
        if (IsHtmlBlank(codePoint)) {
            blankPending = true;
            return;
        }
        std::array<char, 4> utf8{};
        const char *const utf8End = TextCase::PutUtf8(codePoint, utf8.data());
        PutFolded({utf8.data(), std::size_t(utf8End - utf8.data())});
    }

    // Text beyond ASCII, folded as its search words are. A soft hyphen folds to nothing: then
    // no blank is put before it either, so that blanks stay single around it.
    void PutFolded(std::string_view utf8)
    {
        Reserve(TextCase::LongestLoweredPerUnit * utf8.size());
        char *const before = write;
        const bool blankWasPending = blankPending;
        PutBlankIfPending();
        char *const textStart = write;
        write = TextCase::FoldInto(utf8, write);
        if (write == textStart) {
            write = before;
            blankPending = blankWasPending;
        }
    }

    void Markup()
    {
        const char *const next = at + 1;
        if (next == end) {
            PutCodePoint(U'<');
            at = end;
            return;
        }
        if (IsAsciiLetter(*next)) {
            StartTag(next);
        } else if (*next == '/' && next + 1 < end && IsAsciiLetter(next[1])) {
            EndTag(next + 1);
        } else if (*next == '!' && StartsWithLowered(next + 1, end, "--")) {
            at = CommentEnd(next + 3, end);
        } else if (*next == '!' || *next == '?' || *next == '/') {
            // Declarations, processing instructions and broken end tags: up to the next '>'.
            const char *const close = Find(next, end, '>');
            at = close == end ? end : close + 1;
        } else {
            PutCodePoint(U'<');
            ++at;
        }
    }

    // The tag's lowered name, starting at from, and the position after it.
    std::pair<std::string_view, const char *> TagName(const char *from)
    {
        const char *nameEnd = from;
        while (nameEnd < end && *nameEnd != '>' && *nameEnd != '/' &&
               KindOf(*nameEnd) != ByteKind::Blank) {
            ++nameEnd;
        }
        const auto size = std::size_t(nameEnd - from);
        if (size > LongestElementName) {
            return {{}, nameEnd};
        }
        for (std::size_t i = 0; i < size; ++i) {
            name[i] = AsciiLower(from[i]);
        }
        return {{name.data(), size}, nameEnd};
    }

    void StartTag(const char *nameStart)
    {
        const auto [lowerName, nameEnd] = TagName(nameStart);
        const char *const tagEnd = TagEnd(nameEnd, end);
        if (tagEnd == nullptr) {
            at = end;
            return;
        }
        at = tagEnd;
        const ElementKind kind = KindOfElement(lowerName);
        if (lowerName == "script") {
            at = ScriptContentEnd(at, end);
        } else if (kind == ElementKind::Hidden || kind == ElementKind::HiddenFrame) {
            at = HiddenContentEnd(at, end, lowerName);
        }
        blankPending = blankPending || Separates(kind);
    }

    void EndTag(const char *nameStart)
    {
        const auto [lowerName, nameEnd] = TagName(nameStart);
        const char *const tagEnd = TagEnd(nameEnd, end);
        at = tagEnd != nullptr ? tagEnd : end;
        blankPending = blankPending || Separates(KindOfElement(lowerName));
    }

    void Reference()
    {
        const char *const next = at + 1;
        if (next < end && *next == '#') {
            NumericReference(next + 1);
        } else {
            NamedReference(next);
        }
    }

    void NumericReference(const char *from)
    {
        const bool hex = from < end && (*from == 'x' || *from == 'X');
        const char *digit = hex ? from + 1 : from;
        const char *const digitsStart = digit;
        char32_t value = 0;
        for (; digit < end; ++digit) {
            const char c = AsciiLower(*digit);
            int digitValue = 0;
            if (c >= '0' && c <= '9') {
                digitValue = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                digitValue = c - 'a' + 10;
            } else {
                break;
            }
            // Held just beyond the largest code point, so that it cannot wrap.
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digitValue),
                                       LargestCodePoint + 1);
        }
        if (digit == digitsStart) {
            PutCodePoint(U'&');
            ++at;
            return;
        }
        at = digit < end && *digit == ';' ? digit + 1 : digit;
        PutCodePoint(ShownCodePoint(value));
    }

    void NamedReference(const char *from)
    {
        const char *nameEnd = from;
        while (nameEnd < end && IsAsciiAlnum(*nameEnd) &&
               std::size_t(nameEnd - from) <= NamedCharacterReferences::LongestName) {
            ++nameEnd;
        }
        const std::string_view whole(from, std::size_t(nameEnd - from));
        if (nameEnd < end && *nameEnd == ';') {
            if (const auto *reference = NamedCharacterReferences::Find(whole)) {
                at = nameEnd + 1;
                PutReference(*reference);
                return;
            }
        }
        // Without its semicolon only an old name counts, and then the longest that fits.
        for (std::size_t size = std::min(whole.size(), NamedCharacterReferences::LongestLegacyName);
             size > 0; --size) {
            const auto *reference = NamedCharacterReferences::Find(whole.substr(0, size));
            if (reference != nullptr && reference->legacy) {
                at = from + size;
                PutReference(*reference);
                return;
            }
        }
        PutCodePoint(U'&');
        ++at;
    }

    void PutReference(const NamedCharacterReference &reference)
    {
        PutCodePoint(reference.first);
        if (reference.second != 0) {
            PutCodePoint(reference.second);
        }
    }

    // Enough for the blank and the widest character written without a Reserve of its own.
    static constexpr std::size_t Slack = 16;

    const char *at;
    const char *const end;
    std::string &out;
    char *write = nullptr;
    bool blankPending = false;
    std::array<char, LongestElementName> name{};
};

// Replaces every marker in text[0, size) by a blank, keeping blanks single and none at either
// end; returns the new size.
std::size_t RemoveMarkers(char *text, std::size_t size)
{
    const char *read = text;
    const char *const end = text + size;
    char *write = text;
    while (read < end) {
        const char *const brace = Find(read, end, '{');
        std::memmove(write, read, std::size_t(brace - read));
        write += brace - read;
        read = brace;
        if (read == end) {
            break;
        }
        const auto *const marker =
            std::find_if(UikitMarkers::All.begin(), UikitMarkers::All.end(),
                         [read, end](std::string_view candidate) {
                             return std::size_t(end - read) >= candidate.size() &&
                                    std::string_view(read, candidate.size()) == candidate;
                         });
        if (marker == UikitMarkers::All.end()) {
            *write++ = *read++;
            continue;
        }
        read += marker->size();
        if (write != text && write[-1] != ' ') {
            *write++ = ' ';
        }
        while (read < end && *read == ' ') {
            ++read;
        }
    }
    if (write != text && write[-1] == ' ') {
        --write;
    }
    return std::size_t(write - text);
}

} // namespace

std::string_view PageText::Lowered(QByteArrayView html)
{
    const std::size_t size = Extraction(html, buffer).Run();
    return {buffer.data(), RemoveMarkers(buffer.data(), size)};
}
