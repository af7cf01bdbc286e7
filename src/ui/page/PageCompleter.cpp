/*
 * Fills in a stored page in two passes. The first records where each marker stands and adds up the
 * final size; the second copies the stretches between markers and the replacements into a buffer
 * of exactly that size. The matches are in page order and never overlap, which the second pass
 * relies on.
 */
#include "PageCompleter.h"

#include "TextCase.h"
#include "UikitLibrary.h"
#include "UikitMarkers.h"

#include <array>
#include <string_view>
#include <vector>

namespace PageCompleter {

const QByteArrayView BodyTag(
    R"(<body oncontextmenu="return false;" onselectstart="return false;" unselectable="on" )"
    R"(style="-moz-user-select: none; -webkit-user-select: none; -ms-user-select:none; )"
    R"(user-select:none;-o-user-select:none;" >)");

namespace {

struct Marker
{
    std::string_view text; // lower case
    QByteArrayView replacement;
};

struct Match
{
    qsizetype position;
    const Marker *marker;
};

std::array<Marker, 4> Markers()
{
    return {{{"<body>", BodyTag},
             {UikitMarkers::Script, UikitLibrary::Script()},
             {UikitMarkers::StyleSheet, UikitLibrary::StyleSheet()},
             {UikitMarkers::IconScript, UikitLibrary::IconScript()}}};
}

} // namespace

// One sweep finds every marker; since no replacement contains a marker, this equals replacing
// the four markers one after the other. The result is then written once at its final size.
QByteArray CompletePage(QByteArrayView storedPage)
{
    // Static, so the table is built once; the matches point into it.
    static const std::array<Marker, 4> markers = Markers();

    std::vector<Match> matches;
    qsizetype completedSize = storedPage.size();
    for (qsizetype position = 0; position < storedPage.size(); ++position) {
        const char c = storedPage[position];
        // Every marker begins with one of these two characters; one that began otherwise would
        // never be found.
        if (c != '<' && c != '{') {
            continue;
        }
        for (const Marker &marker : markers) {
            const std::string_view rest(storedPage.data() + position,
                                        std::size_t(storedPage.size() - position));
            if (TextCase::StartsWithAsciiLowered(rest, marker.text)) {
                const auto markerSize = qsizetype(marker.text.size());
                matches.push_back({position, &marker});
                // A "<body>" of 6 bytes replaced by the tag of 204 adds 198. The sum must be
                // exact, since the buffer starts uninitialized and append checks no bounds.
                completedSize += marker.replacement.size() - markerSize;
                // Together with the loop's own increment this continues right after the marker.
                position += markerSize - 1;
                break;
            }
        }
    }

    QByteArray completed(completedSize, Qt::Uninitialized);
    char *out = completed.data();
    qsizetype copiedUpTo = 0;
    const auto append = [&out](QByteArrayView text) {
        std::copy(text.begin(), text.end(), out);
        out += text.size();
    };
    for (const Match &match : matches) {
        append(storedPage.sliced(copiedUpTo, match.position - copiedUpTo));
        append(match.marker->replacement);
        copiedUpTo = match.position + qsizetype(match.marker->text.size());
    }
    // The tail after the last marker fills the buffer to its end; without matches it is the whole
    // page.
    append(storedPage.sliced(copiedUpTo));
    return completed;
}

} // namespace PageCompleter
