#include "TextCase.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>

namespace TextCase {

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the sequence at read, which is not ASCII; moves read past it.
char32_t DecodeUtf8(const unsigned char *&read, const unsigned char *end)
{
    const unsigned char lead = *read++;
    // Continuation bytes after the lead, the lead's payload bits, the smallest code point
    // that needs this length (anything below is an overlong, malformed encoding).
    struct Form
    {
        unsigned char mask, pattern;
        int length;
        char32_t smallest;
    };
    static constexpr std::array<Form, 3> forms{{
        {0xE0, 0xC0, 1, 0x80},
        {0xF0, 0xE0, 2, 0x800},
        {0xF8, 0xF0, 3, 0x10000},
    }};
    const auto *const form =
        std::find_if(forms.begin(), forms.end(), [lead](const Form &candidate) {
            return (lead & candidate.mask) == candidate.pattern;
        });
    if (form == forms.end()) {
        return QChar::ReplacementCharacter;
    }
    const int length = form->length;
    const char32_t smallest = form->smallest;
    char32_t codePoint = lead & (~form->mask & 0xFF);
    if (end - read < length) {
        return QChar::ReplacementCharacter;
    }
    for (int i = 0; i < length; ++i) {
        if (!IsContinuation(read[i])) {
            return QChar::ReplacementCharacter;
        }
        codePoint = (codePoint << 6) | (read[i] & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || QChar::isSurrogate(codePoint)) {
        return QChar::ReplacementCharacter;
    }
    read += length;
    return codePoint;
}

// A character beyond ASCII, lowered.
char *PutLowered(char32_t codePoint, char *out)
{
    return PutUtf8(QChar::toLower(codePoint), out);
}

// The pinyin vowels with a tone mark, lowered, and the plain vowel each stands for.
struct ToneMark
{
    char32_t marked;
    char32_t plain;
};
constexpr std::array<ToneMark, 24> ToneMarks{{
    {0xE0, 'a'},  {0xE1, 'a'},  {0x101, 'a'},  {0x1CE, 'a'},  {0xE8, 'e'},   {0xE9, 'e'},
    {0x113, 'e'}, {0x11B, 'e'}, {0xEC, 'i'},   {0xED, 'i'},   {0x12B, 'i'},  {0x1D0, 'i'},
    {0xF2, 'o'},  {0xF3, 'o'},  {0x14D, 'o'},  {0x1D2, 'o'},  {0xF9, 'u'},   {0xFA, 'u'},
    {0x16B, 'u'}, {0x1D4, 'u'}, {0x1D6, 0xFC}, {0x1D8, 0xFC}, {0x1DA, 0xFC}, {0x1DC, 0xFC},
}};
constexpr char32_t FirstMarked = 0xE0;
constexpr char32_t LastMarked = 0x1DC;

// Per code point from FirstMarked to LastMarked, what it folds to: itself unless it is marked.
// Umlauts lie in that range too, and page text is full of them, so one look-up decides.
constexpr std::array<char32_t, LastMarked - FirstMarked + 1> Folds = [] {
    std::array<char32_t, LastMarked - FirstMarked + 1> folds{};
    for (std::size_t i = 0; i < folds.size(); ++i) {
        folds[i] = FirstMarked + char32_t(i);
    }
    for (const ToneMark &mark : ToneMarks) {
        folds[mark.marked - FirstMarked] = mark.plain;
    }
    return folds;
}();

constexpr char32_t SoftHyphen = 0xAD;

char *PutFolded(char32_t codePoint, char *out)
{
    const char32_t lowered = QChar::toLower(codePoint);
    if (lowered == SoftHyphen) {
        return out;
    }
    const bool mayBeMarked = lowered >= FirstMarked && lowered <= LastMarked;
    return PutUtf8(mayBeMarked ? Folds[lowered - FirstMarked] : lowered, out);
}

using PutCharacter = char *(*)(char32_t, char *);

// Lowers text into out, which has room for four bytes per unit of text (more than any lowered
// character needs), putting each character beyond ASCII with put; returns the end of what was
// written.
template <PutCharacter put> char *LowerUtf16Into(QStringView text, char *out)
{
    const char16_t *read = text.utf16();
    const char16_t *const end = read + text.size();
    while (read != end) {
        // Runs of ASCII, the bulk of the books' texts, go through a loop the compiler vectorises.
        const char16_t *asciiEnd = read;
        while (asciiEnd != end && *asciiEnd < 0x80) {
            ++asciiEnd;
        }
        for (; read != asciiEnd; ++read, ++out) {
            *out = AsciiLower(char(*read));
        }
        if (read == end) {
            break;
        }
        const char16_t unit = *read++;
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && read != end && QChar::isLowSurrogate(*read)) {
            codePoint = QChar::surrogateToUcs4(unit, *read++);
        } else if (QChar::isSurrogate(unit)) {
            codePoint = QChar::ReplacementCharacter;
        }
        out = put(codePoint, out);
    }
    return out;
}

template <PutCharacter put> char *LowerUtf8Into(std::string_view utf8, char *out)
{
    const auto *read = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = read + utf8.size();
    while (read != end) {
        for (; read != end && *read < 0x80; ++read, ++out) {
            *out = AsciiLower(char(*read));
        }
        if (read != end) {
            out = put(DecodeUtf8(read, end), out);
        }
    }
    return out;
}

char *LowerTextInto(QStringView text, char *out)
{
    return LowerUtf16Into<PutLowered>(text, out);
}

char *LowerTextInto(std::string_view utf8, char *out)
{
    return LowerUtf8Into<PutLowered>(utf8, out);
}

template <typename Text, typename Buffer> void AppendTo(Text text, Buffer &out)
{
    const auto start = out.size();
    out.resize(start + decltype(start)(LongestLoweredPerUnit) * decltype(start)(text.size()));
    char *const end = LowerTextInto(text, out.data() + start);
    out.resize(decltype(start)(end - out.data()));
}

} // namespace

char *LowerInto(std::string_view utf8, char *out)
{
    return LowerUtf8Into<PutLowered>(utf8, out);
}

char *FoldInto(std::string_view utf8, char *out)
{
    return LowerUtf8Into<PutFolded>(utf8, out);
}

void AppendLowered(QStringView text, std::string &out)
{
    AppendTo(text, out);
}

void AppendLowered(std::string_view utf8, std::string &out)
{
    AppendTo(utf8, out);
}

void AppendLowered(std::string_view utf8, QByteArray &out)
{
    AppendTo(utf8, out);
}

std::string Folded(QStringView text)
{
    std::string folded(LongestLoweredPerUnit * std::size_t(text.size()), '\0');
    folded.resize(std::size_t(LowerUtf16Into<PutFolded>(text, folded.data()) - folded.data()));
    return folded;
}

std::size_t RoomToAppendLowered(std::size_t totalSize, std::size_t longestSize)
{
    // The last append needs its own longest form beyond what the texts before it took.
    return totalSize + (LongestLoweredPerUnit - 1) * longestSize;
}

std::string Lowered(QStringView text)
{
    std::string lowered;
    AppendLowered(text, lowered);
    return lowered;
}

std::string Lowered(std::string_view utf8)
{
    std::string lowered;
    AppendLowered(utf8, lowered);
    return lowered;
}

} // namespace TextCase
