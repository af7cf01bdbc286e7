#pragma once

#include "SearchQuery.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The words of a book one or two typing slips away from a word a student typed: a letter left
// out, added or changed, or two neighbouring letters swapped, each one edit. Short words have
// too many neighbours to be worth offering, so a word of fewer than five letters gets none, one
// of five to eight letters one edit, and a longer one two. Letters are code points: "süßholz"
// has seven.
class SpellingNeighbours
{
public:
    // A word of the book, lowered or folded as its search compares it, and how many of the
    // book's entries or pages hold it.
    struct Word
    {
        std::string text;
        std::size_t frequency = 0;
    };

    // No words.
    SpellingNeighbours() = default;
    explicit SpellingNeighbours(std::vector<Word> words);

    // The words of a text as spelling compares them: its runs of letters and digits, so that
    // "leber-qi" gives "leber" and "qi", and "(ingwer)," gives "ingwer".
    static std::vector<QStringView> WordsOf(QStringView text);

    // The edits a word of this many letters may be away from a neighbour.
    static int AllowedEdits(std::size_t letters);
    // Whether a and b are at most edits edits apart, a swap of two neighbours being one.
    static bool WithinEdits(std::u32string_view a, std::u32string_view b, int edits);

    // At most limit words of the book within the edits allowed for word, never word itself, the
    // most frequent first, words as frequent in alphabetical order.
    std::vector<Word> Of(std::string_view word, std::size_t limit) const;

    // Search texts that respell searchText: each of its words that alone finds nothing
    // (findsAlone, given the word as form compares it) replaced by one of its neighbours, the
    // other words kept as typed. Nothing when such a word has no neighbour, or when every word
    // finds something. At most limit * limit texts, those whose rarest new word is the most
    // frequent first; whether a text finds anything is the caller's to ask.
    std::vector<QString>
    Respellings(QStringView searchText, SearchQuery::Form form,
                const std::function<bool(std::string_view compared)> &findsAlone,
                std::size_t limit) const;

private:
    struct Known
    {
        std::u32string letters;
        std::string text;
        std::size_t frequency;
    };
    // Most frequent first, so that a look-up ends with its limit-th neighbour.
    std::vector<Known> known;
};
