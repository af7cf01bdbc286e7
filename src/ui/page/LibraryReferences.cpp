/*
 * Swaps inlined UIkit texts in a page for references, and finds the text again when a reference is
 * requested. One table of files feeds both directions: the element table builds its addresses from
 * the file names, and FileAt matches request paths against the same names, so the two cannot drift
 * apart. Both tables are built on first use and kept.
 */
#include "LibraryReferences.h"

#include "PageSchemes.h"
#include "UikitLibrary.h"

#include <array>
#include <cstring>

namespace LibraryReferences {

namespace {

// Where an element holds a library text and what loads that text instead.
struct Element
{
    QByteArrayView openTag; // lower case
    QByteArrayView closeTag;
    QByteArrayView text;
    // Owned, because it is put together at run time; the other members are views of bytes that
    // must outlive the table.
    QByteArray reference;
};

QByteArray Address(QByteArrayView name)
{
    return AddressPrefix() + name.toByteArray();
}

const std::array<LibraryFile, 3> &Files()
{
    static const std::array<LibraryFile, 3> files{{
        {"uikit.min.css", "text/css;charset=UTF-8", UikitLibrary::StyleSheet()},
        {"uikit.min.js", "text/javascript;charset=UTF-8", UikitLibrary::Script()},
        {"uikit-icons.min.js", "text/javascript;charset=UTF-8", UikitLibrary::IconScript()},
    }};
    return files;
}

const std::array<Element, 3> &Elements()
{
    static const std::array<Element, 3> elements = [] {
        const std::array<LibraryFile, 3> &files = Files();
        // Both script entries open alike, so only the text tells them apart.
        return std::array<Element, 3>{{
            {"<style>", "</style>", files[0].text,
             R"(<link rel="stylesheet" href=")" + Address(files[0].name) + R"(">)"},
            {"<script>", "</script>", files[1].text,
             R"(<script src=")" + Address(files[1].name) + R"("></script>)"},
            {"<script>", "</script>", files[2].text,
             R"(<script src=")" + Address(files[2].name) + R"("></script>)"},
        }};
    }();
    return elements;
}

// The position must not lie beyond the end of text. The size test comes first because sliced()
// requires the range to exist.
bool HasIgnoringCase(QByteArrayView text, qsizetype position, QByteArrayView lowerTag)
{
    return text.size() - position >= lowerTag.size() &&
           text.sliced(position, lowerTag.size()).compare(lowerTag, Qt::CaseInsensitive) == 0;
}

// The length of the element at position if it holds nothing but the element's library text.
qsizetype ElementLength(QByteArrayView page, qsizetype position, const Element &element)
{
    if (!HasIgnoringCase(page, position, element.openTag)) {
        return 0;
    }
    const qsizetype textAt = position + element.openTag.size();
    const qsizetype closeAt = textAt + element.text.size();
    // The order matters: once the text is known to fit, memcmp stays inside the page and closeAt
    // is at most its size, as HasIgnoringCase needs. The text must match byte for byte; only the
    // tags ignore case.
    if (page.size() - textAt < element.text.size() ||
        std::memcmp(page.data() + textAt, element.text.data(), std::size_t(element.text.size())) !=
            0 ||
        !HasIgnoringCase(page, closeAt, element.closeTag)) {
        return 0;
    }
    return closeAt + element.closeTag.size() - position;
}

} // namespace

QByteArray AddressPrefix()
{
    return PageSchemes::OwnScheme + "://" + PageSchemes::LibraryHost + '/';
}

QByteArray ReferToLibrary(QByteArrayView completedPage)
{
    QByteArray referring;
    qsizetype copiedUpTo = 0;
    for (qsizetype position = completedPage.indexOf('<'); position >= 0;
         position = completedPage.indexOf('<', position + 1)) {
        for (const Element &element : Elements()) {
            if (const qsizetype length = ElementLength(completedPage, position, element)) {
                if (referring.isEmpty()) {
                    referring.reserve(completedPage.size());
                }
                // With a library text of 100 bytes, a style element at position 3 is 7 + 100 + 8 =
                // 115 long: bytes 0 to 2 are copied, the reference follows, and copiedUpTo becomes
                // 118.
                referring += completedPage.sliced(copiedUpTo, position - copiedUpTo);
                referring += element.reference;
                copiedUpTo = position + length;
                // The loop searches from position + 1, so the next search starts right behind the
                // replaced element and skips the library text.
                position = copiedUpTo - 1;
                break;
            }
        }
    }
    // Adds the rest after the last replacement, or the whole page if there was none.
    referring += completedPage.sliced(copiedUpTo);
    return referring;
}

std::optional<LibraryFile> FileAt(QStringView path)
{
    for (const LibraryFile &file : Files()) {
        // The extra character is the leading slash: "/uikit.min.js" has 13 characters, the name
        // 12. Letter case counts here.
        if (path.size() == file.name.size() + 1 && path.startsWith(u'/') &&
            path.sliced(1) == QLatin1StringView(file.name)) {
            return file;
        }
    }
    return std::nullopt;
}

} // namespace LibraryReferences
