#include "PageText.h"

#include "TextCase.h"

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
    Reference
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
    return kinds;
}();

ByteKind KindOf(char byte)
{
    return Kinds[static_cast<unsigned char>(byte)];
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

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

struct NamedReference
{
    std::string_view name;
    char32_t codePoint;
    // Whether browsers also read it without its closing semicolon.
    bool legacy;
};

// The names of U+00A0 to U+00FF, in order; all of them are read without a semicolon too.
constexpr std::array<std::string_view, 96> Latin1Names{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
constexpr char32_t Latin1NamesStart = 0xA0;

constexpr std::array OtherReferences{
    NamedReference{"amp", U'&', true},       NamedReference{"AMP", U'&', true},
    NamedReference{"lt", U'<', true},        NamedReference{"LT", U'<', true},
    NamedReference{"gt", U'>', true},        NamedReference{"GT", U'>', true},
    NamedReference{"quot", U'"', true},      NamedReference{"QUOT", U'"', true},
    NamedReference{"COPY", 0xA9, true},      NamedReference{"REG", 0xAE, true},
    NamedReference{"apos", U'\'', false},    NamedReference{"ndash", 0x2013, false},
    NamedReference{"mdash", 0x2014, false},  NamedReference{"hellip", 0x2026, false},
    NamedReference{"lsquo", 0x2018, false},  NamedReference{"rsquo", 0x2019, false},
    NamedReference{"sbquo", 0x201A, false},  NamedReference{"ldquo", 0x201C, false},
    NamedReference{"rdquo", 0x201D, false},  NamedReference{"bdquo", 0x201E, false},
    NamedReference{"lsaquo", 0x2039, false}, NamedReference{"rsaquo", 0x203A, false},
    NamedReference{"bull", 0x2022, false},   NamedReference{"dagger", 0x2020, false},
    NamedReference{"Dagger", 0x2021, false}, NamedReference{"permil", 0x2030, false},
    NamedReference{"prime", 0x2032, false},  NamedReference{"Prime", 0x2033, false},
    NamedReference{"euro", 0x20AC, false},   NamedReference{"trade", 0x2122, false},
    NamedReference{"ensp", 0x2002, false},   NamedReference{"emsp", 0x2003, false},
    NamedReference{"thinsp", 0x2009, false}, NamedReference{"zwnj", 0x200C, false},
    NamedReference{"zwj", 0x200D, false},    NamedReference{"lrm", 0x200E, false},
    NamedReference{"rlm", 0x200F, false},    NamedReference{"minus", 0x2212, false},
    NamedReference{"larr", 0x2190, false},   NamedReference{"uarr", 0x2191, false},
    NamedReference{"rarr", 0x2192, false},   NamedReference{"darr", 0x2193, false},
    NamedReference{"harr", 0x2194, false},   NamedReference{"asymp", 0x2248, false},
    NamedReference{"ne", 0x2260, false},     NamedReference{"le", 0x2264, false},
    NamedReference{"ge", 0x2265, false},     NamedReference{"infin", 0x221E, false},
    NamedReference{"OElig", 0x152, false},   NamedReference{"oelig", 0x153, false},
    NamedReference{"Scaron", 0x160, false},  NamedReference{"scaron", 0x161, false},
    NamedReference{"fnof", 0x192, false},    NamedReference{"circ", 0x2C6, false},
    NamedReference{"tilde", 0x2DC, false},   NamedReference{"alpha", 0x3B1, false},
    NamedReference{"beta", 0x3B2, false},    NamedReference{"gamma", 0x3B3, false},
    NamedReference{"delta", 0x3B4, false},   NamedReference{"epsilon", 0x3B5, false},
    NamedReference{"kappa", 0x3BA, false},   NamedReference{"lambda", 0x3BB, false},
    NamedReference{"mu", 0x3BC, false},      NamedReference{"pi", 0x3C0, false},
    NamedReference{"sigma", 0x3C3, false},   NamedReference{"omega", 0x3C9, false},
    NamedReference{"Delta", 0x394, false},   NamedReference{"Omega", 0x3A9, false},
};

// Every name above, sorted for lookup.
const std::vector<NamedReference> &NamedReferences()
{
    static const std::vector<NamedReference> references = [] {
        std::vector<NamedReference> all(OtherReferences.begin(), OtherReferences.end());
        for (std::size_t i = 0; i < Latin1Names.size(); ++i) {
            all.push_back({Latin1Names[i], char32_t(Latin1NamesStart + i), true});
        }
        std::sort(all.begin(), all.end(),
                  [](const NamedReference &a, const NamedReference &b) { return a.name < b.name; });
        return all;
    }();
    return references;
}

const NamedReference *FindReference(std::string_view name)
{
    const auto &references = NamedReferences();
    const auto found = std::lower_bound(
        references.begin(), references.end(), name,
        [](const NamedReference &reference, std::string_view key) { return reference.name < key; });
    return found != references.end() && found->name == name ? &*found : nullptr;
}

// No name in the tables is longer; a longer run of letters is looked up by its prefixes only.
constexpr std::size_t LongestReferenceName = 7;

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
    if (std::size_t(end - at) < lowerText.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerText.size(); ++i) {
        if (AsciiLower(at[i]) != lowerText[i]) {
            return false;
        }
    }
    return true;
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

// Past the end tag of the hidden element lowerName whose content starts at from, or end.
const char *HiddenContentEnd(const char *from, const char *end, std::string_view lowerName)
{
    for (const char *at = Find(from, end, '<'); at < end; at = Find(at + 1, end, '<')) {
        if (at + 1 == end || at[1] != '/' || !StartsWithLowered(at + 2, end, lowerName)) {
            continue;
        }
        const char *const afterName = at + 2 + lowerName.size();
        if (afterName == end) {
            return end;
        }
        if (*afterName == '>' || *afterName == '/' || KindOf(*afterName) == ByteKind::Blank) {
            const char *const tagEnd = TagEnd(afterName, end);
            return tagEnd != nullptr ? tagEnd : end;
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

// The markers in a stored page that the page shown replaces by the UIkit libraries.
constexpr std::array<std::string_view, 3> Markers{"{uikitjs}", "{uikitcss}", "{uikiticons}"};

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
        const std::uint64_t stops = Equal(bytes, '\t') | Equal(bytes, '\n') | Equal(bytes, '\f') |
                                    Equal(bytes, '\r') | Equal(bytes, '<') | Equal(bytes, '&');
        // The last byte must be text, and every blank before text: no two blanks in a row.
        constexpr std::uint64_t lastByte = std::uint64_t(0x80) << 56;
        if (stops != 0 || (blanks & lastByte) != 0 || (blanks & (blanks << 8)) != 0) {
            return false;
        }
        // Below 0x80, adding cannot carry into the next byte: the top bit of each sum says
        // whether the byte reached 'A', or passed 'Z'.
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
        const auto size = std::size_t(at - start);
        Reserve(TextCase::LongestLoweredPerUnit * size);
        PutBlankIfPending();
        write = TextCase::LowerInto({start, size}, write);
    }

    void PutCodePoint(char32_t codePoint)
    {
        if (IsHtmlBlank(codePoint)) {
            blankPending = true;
            return;
        }
        std::array<char, 4> utf8{};
        const char *const utf8End = TextCase::PutUtf8(codePoint, utf8.data());
        Reserve(TextCase::LongestLoweredPerUnit * utf8.size());
        PutBlankIfPending();
        write = TextCase::LowerInto({utf8.data(), std::size_t(utf8End - utf8.data())}, write);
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
        std::transform(from, nameEnd, name.begin(), AsciiLower);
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
        if (kind == ElementKind::Hidden || kind == ElementKind::HiddenFrame) {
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
               std::size_t(nameEnd - from) <= LongestReferenceName) {
            ++nameEnd;
        }
        const std::string_view whole(from, std::size_t(nameEnd - from));
        if (const auto *reference = FindReference(whole); reference != nullptr) {
            if (nameEnd < end && *nameEnd == ';') {
                at = nameEnd + 1;
                PutCodePoint(reference->codePoint);
                return;
            }
        }
        // Without its semicolon only an old name counts, and then the longest that fits.
        for (std::size_t size = whole.size(); size > 0; --size) {
            const auto *reference = FindReference(whole.substr(0, size));
            if (reference != nullptr && reference->legacy) {
                at = from + size;
                PutCodePoint(reference->codePoint);
                return;
            }
        }
        PutCodePoint(U'&');
        ++at;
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
            std::find_if(Markers.begin(), Markers.end(), [read, end](std::string_view candidate) {
                return std::size_t(end - read) >= candidate.size() &&
                       std::string_view(read, candidate.size()) == candidate;
            });
        if (marker == Markers.end()) {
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
