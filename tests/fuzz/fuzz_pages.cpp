// Arbitrary bytes as a stored page through PageCompleter::CompletePage, which must equal
// replacing the four markers one after the other, and as link texts (read as UTF-8 and as
// UTF-16) through EntryLink, which must name a document exactly when the link's remainder is a
// decimal integer within 64 bits.
#include "EntryLink.h"
#include "PageCompleter.h"
#include "UikitLibrary.h"

#include <QChar>
#include <QString>
#include <QtNumeric>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The completed page grows by a whole library per marker; past some dozens of them an input
// only costs time.
constexpr std::size_t LargestCompletedPage = std::size_t(4) << 20;

std::string_view View(QByteArrayView bytes)
{
    return {bytes.data(), std::size_t(bytes.size())};
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return lower;
}

struct Marker
{
    std::string_view lower;
    std::string_view replacement;
    // Lowered once, so that the large replacements are not lowered again for every input.
    std::string lowerReplacement;
};

std::array<Marker, 4> Markers()
{
    std::array<Marker, 4> markers{{{"<body>", View(PageCompleter::BodyTag), {}},
                                   {"{uikitjs}", View(UikitLibrary::Script()), {}},
                                   {"{uikitcss}", View(UikitLibrary::StyleSheet()), {}},
                                   {"{uikiticons}", View(UikitLibrary::IconScript()), {}}}};
    for (Marker &marker : markers) {
        marker.lowerReplacement = LowerAscii(marker.replacement);
    }
    return markers;
}

// A text together with its ASCII letters lowered, where markers are looked for.
struct Text
{
    std::string text;
    std::string lower;
};

// Where the marker occurs in lower, left to right, without overlap.
std::vector<std::size_t> Occurrences(std::string_view lower, std::string_view lowerMarker)
{
    std::vector<std::size_t> found;
    for (std::size_t at = lower.find(lowerMarker); at != std::string_view::npos;
         at = lower.find(lowerMarker, at + lowerMarker.size())) {
        found.push_back(at);
    }
    return found;
}

// Every occurrence of the marker replaced. Large buffers are costly under the sanitizers, so a
// marker the page lacks leaves it untouched.
void Replace(Text &page, const Marker &marker)
{
    const std::vector<std::size_t> found = Occurrences(page.lower, marker.lower);
    if (found.empty()) {
        return;
    }
    Text result;
    const std::size_t size =
        page.text.size() + found.size() * (marker.replacement.size() - marker.lower.size());
    result.text.reserve(size);
    result.lower.reserve(size);
    std::size_t from = 0;
    const auto keep = [&](std::size_t count) {
        result.text.append(page.text, from, count);
        result.lower.append(page.lower, from, count);
    };
    for (const std::size_t at : found) {
        keep(at - from);
        result.text.append(marker.replacement);
        result.lower.append(marker.lowerReplacement);
        from = at + marker.lower.size();
    }
    keep(std::string::npos);
    page = std::move(result);
}

void CheckPage(std::string_view page)
{
    static const std::array<Marker, 4> markers = Markers();
    Text expected{std::string(page), LowerAscii(page)};
    std::size_t completedSize = page.size();
    for (const Marker &marker : markers) {
        completedSize +=
            Occurrences(expected.lower, marker.lower).size() * marker.replacement.size();
    }
    if (completedSize > LargestCompletedPage) {
        return;
    }
    for (const Marker &marker : markers) {
        Replace(expected, marker);
    }
    if (View(PageCompleter::CompletePage(QByteArrayView(page))) != expected.text) {
        __builtin_trap();
    }
}

// Letter case ignored as QString ignores it, by case folding; the link's fixed texts are ASCII,
// which no character outside the basic plane folds to, so UTF-16 units may be folded one by one.
bool MatchesAt(std::u16string_view text, std::size_t at, std::u16string_view lower)
{
    if (text.size() - at < lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (QChar::toCaseFolded(char32_t(text[at + i])) != char32_t(lower[i])) {
            return false;
        }
    }
    return true;
}

// Every occurrence of the text removed, left to right, without overlap.
std::u16string Removed(std::u16string_view text, std::u16string_view lower)
{
    std::u16string result;
    for (std::size_t at = 0; at < text.size();) {
        if (MatchesAt(text, at, lower)) {
            at += lower.size();
        } else {
            result.push_back(text[at++]);
        }
    }
    return result;
}

// An optional minus sign and at least one decimal digit, within 64 bits.
std::optional<qint64> Decimal(std::u16string_view text)
{
    const bool negative = text.starts_with(u'-');
    text.remove_prefix(negative ? 1 : 0);
    if (text.empty()) {
        return std::nullopt;
    }
    // Gathered as a negative number, whose range reaches one further.
    qint64 value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9' || qMulOverflow(value, qint64(10), &value) ||
            qSubOverflow(value, qint64(c - u'0'), &value)) {
            return std::nullopt;
        }
    }
    if (!negative && qSubOverflow(qint64(0), value, &value)) {
        return std::nullopt;
    }
    return value;
}

void CheckLink(std::u16string_view link)
{
    const QStringView url(link.data(), qsizetype(link.size()));
    if (EntryLink::IsEntryLink(url) != MatchesAt(link, 0, u"docid://")) {
        __builtin_trap();
    }
    std::u16string remainder(link);
    for (const std::u16string_view ignored : {u"docid://", u"_true", u"_false", u"/"}) {
        remainder = Removed(remainder, ignored);
    }
    if (EntryLink::DocumentNumber(url) != Decimal(remainder)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    CheckPage(bytes);
    CheckLink(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdU16String());
    // Lone surrogates and other units UTF-8 decoding never gives.
    std::u16string utf16(size / 2, u'\0');
    std::memcpy(utf16.data(), data, utf16.size() * sizeof(char16_t));
    CheckLink(utf16);
    return 0;
}
