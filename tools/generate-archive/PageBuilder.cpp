/*
 * Assembles a page as one byte string: a fixed head, then sections until a randomly drawn size is
 * reached, then a closing line of links. Build controls the flow and calls Paragraph, List and
 * Link for the pieces. All of them draw from the caller's RandomSource, so the order of calls
 * determines the page, and one draw more or less changes everything after it in that stream.
 */
#include "PageBuilder.h"

#include "RandomSource.h"
#include "TextFactory.h"

#include <array>
#include <cmath>

namespace {

// Every form the reader has to understand.
constexpr std::array linkSuffixes{"", "/", "_true", "_false/"};
constexpr double sameBookLinkChance = 0.8;
constexpr double listChance = 0.25;
constexpr double inlineLinkChance = 0.5;
// Prose stops once a page passes its target; the last paragraph, the links and the closing
// tags add well under 1 kB, which keeps every page between 1 and 6 kB.
constexpr double minTarget = 1000.0;
constexpr double maxTarget = 5200.0;
// An exponent above 1 favours short pages: a draw of 0.5 becomes about 0.354 and gives a target of
// 2484 bytes instead of 3100.
constexpr double targetSkew = 1.5;

} // namespace

// Keeps a reference and a span, not copies, so the text factory and the books must outlive the
// builder.
PageBuilder::PageBuilder(const TextFactory &text, const std::span<const SyntheticBook> books)
    : textFactory(text), allBooks(books)
{}

// book and entry are used as indices without a check, so both must be in range.
QByteArray PageBuilder::Build(const std::size_t book, const std::size_t entry,
                              RandomSource &random) const
{
    const SyntheticBook &owner = allBooks[book];
    const SyntheticBook::Entry &page = owner.Entries()[entry];
    const auto target = static_cast<qsizetype>(minTarget + (maxTarget - minTarget) *
                                                               std::pow(random.Unit(), targetSkew));

    QByteArray html;
    html.reserve(target + 2048);
    html += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    html += page.names.de;
    html += "</title>\n<style>{uikitcss}</style>\n<script>{uikitjs}</script>\n"
            "<script>{uikiticons}</script>\n</head>\n<body>\n<div class=\"uk-container\">\n"
            "<h1 class=\"uk-heading-small\">";
    html += page.names.de;
    html += "</h1>\n<p class=\"uk-text-meta\">";
    html += page.names.pinyin + " · " + page.names.chinese;
    html += "</p>\n";

    int linkCount = random.Between(1, 4);
    // Needs a second link, so that one is left for the closing line after the inline link is taken
    // off the count.
    bool inlineLink = linkCount > 1 && random.Chance(inlineLinkChance);
    const std::size_t sectionCount = TextFactory::SectionCount(owner.Kind());
    // The size includes the head and is tested before each section, so the block that crosses the
    // target is still completed.
    for (std::size_t section = 0; html.size() < target; ++section) {
        // Long pages continue with paragraphs under one closing commentary heading.
        const bool commentary = section >= sectionCount;
        if (!commentary) {
            html += "<h2>" + TextFactory::SectionTitle(owner.Kind(), section) + "</h2>\n";
        } else if (section == sectionCount) {
            html += "<h2>Kommentar</h2>\n";
        }
        // A list leaves a pending inline link for the next paragraph. If none follows, the count
        // is untouched and the link appears in the closing line.
        if (!commentary && random.Chance(listChance)) {
            html += List(random);
            continue;
        }
        QByteArray crossReference;
        if (inlineLink) {
            // Tucked into the running text, as cross references usually are.
            crossReference = "Vergleiche " + Link(book, page.docid, random) + '.';
            inlineLink = false;
            --linkCount;
        }
        html += Paragraph(crossReference, random);
    }

    html += "<p class=\"uk-text-small\">Siehe auch: ";
    for (int link = 0; link < linkCount; ++link) {
        html += (link == 0 ? "" : ", ") + Link(book, page.docid, random);
    }
    html += ".</p>\n</div>\n</body>\n</html>\n";
    return html;
}

QByteArray PageBuilder::Link(const std::size_t fromBook, const qint64 ownDocid,
                             RandomSource &random) const
{
    // The remaining fifth draws from all books, fromBook included.
    const std::size_t book =
        random.Chance(sameBookLinkChance) ? fromBook : random.Below(allBooks.size());
    const auto &entries = allBooks[book].Entries();
    const SyntheticBook::Entry *target = &entries[random.Below(entries.size())];
    // Redraws until the link leaves its own page, so the chosen book must hold an entry with
    // another docid.
    while (target->docid == ownDocid) {
        target = &entries[random.Below(entries.size())];
    }
    return "<a href=\"docid://" + QByteArray::number(target->docid) +
           linkSuffixes.at(random.Below(linkSuffixes.size())) + "\">" + target->names.de + "</a>";
}

QByteArray PageBuilder::Paragraph(const QByteArray &lastSentence, RandomSource &random) const
{
    QByteArray paragraph = "<p>";
    const int sentences = random.Between(2, 4);
    for (int sentence = 0; sentence < sentences; ++sentence) {
        if (sentence > 0) {
            paragraph += ' ';
        }
        paragraph += textFactory.Sentence(random);
    }
    if (!lastSentence.isEmpty()) {
        paragraph += ' ' + lastSentence;
    }
    paragraph += "</p>\n";
    return paragraph;
}

QByteArray PageBuilder::List(RandomSource &random) const
{
    QByteArray list = "<ul class=\"uk-list uk-list-bullet\">\n";
    // The count is drawn before the words, as in Paragraph.
    const int items = random.Between(3, 6);
    for (int item = 0; item < items; ++item) {
        list += "<li>" + textFactory.Word(random) + "</li>\n";
    }
    list += "</ul>\n";
    return list;
}
