// Arbitrary bytes as a search text and pages: the search text up to the first NUL byte, then
// pages separated by NUL bytes. Every page's text must be valid UTF-8 with single blanks between
// words and none at either end, hold no UIkit marker, soft hyphen or NUL, and both the search that
// reads the pages and the index made from them must find exactly the pages that the literal
// search of each page's text finds.
#include "BookPageTexts.h"
#include "ForgivingForm.h"
#include "PageText.h"
#include "PageTextIndexBuilder.h"
#include "SearchQuery.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckText(std::string_view text)
{
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    Check(QString::fromUtf8(bytes).toUtf8() == bytes);
    Check(!text.starts_with(' ') && !text.ends_with(' '));
    Check(text.find("  ") == std::string_view::npos);
    Check(text.find("\xc2\xad") == std::string_view::npos);
    for (const char blank : {'\t', '\n', '\f', '\r', '\0'}) {
        Check(text.find(blank) == std::string_view::npos);
    }
    for (const std::string_view marker : {"{uikitjs}", "{uikitcss}", "{uikiticons}"}) {
        Check(text.find(marker) == std::string_view::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t searchEnd = std::min(bytes.find('\0'), bytes.size());
    const SearchQuery query(QString::fromUtf8(bytes.data(), qsizetype(searchEnd)),
                            SearchQuery::Form::Forgiving);

    std::vector<QByteArray> pages;
    for (std::size_t start = searchEnd + 1; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        pages.emplace_back(bytes.data() + start, qsizetype(end - start));
        start = end + 1;
    }

    PageText text;
    std::vector<std::size_t> literal;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::string_view lowered = text.Lowered(pages[page]);
        CheckText(lowered);
        if (query.Matches(ForgivingForm::OfFolded(lowered))) {
            literal.push_back(page);
        }
    }

    // Searches read the pages until the index is made, then use the index. One thread: threads
    // add nothing to check here but time.
    std::vector<QString> names(pages.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
        names[page] = QString::number(page);
    }
    const BookPageTexts::PageReader reader = [&pages](std::span<const QString> names,
                                                      const BookPageTexts::PageContent &take) {
        for (std::size_t name = 0; name < names.size(); ++name) {
            const auto page = std::size_t(names[name].toULongLong());
            if (!take(name, pages[page])) {
                return;
            }
        }
    };
    const BookPageTexts texts(std::move(names), reader,
                              [](std::span<const QString> names, const std::stop_token &) {
                                  std::vector<std::size_t> order(names.size());
                                  std::iota(order.begin(), order.end(), 0);
                                  return order;
                              });
    Check(texts.Matching(query, 1, {}) == literal);
    PageTextIndexBuilder builder(pages.size(), 1);
    Check(texts
              .ReadEach(1, {},
                        [&builder](unsigned thread, std::size_t page, std::string_view lowered) {
                            builder.Add(thread, page, lowered);
                        })
              .has_value());
    const auto index = builder.Build({});
    Check(index.has_value() && index->MatchingPages(query, {}) == literal);
    return 0;
}
