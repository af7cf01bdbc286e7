#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The form in which a search forgives the spellings students type: the folded form of TextCase
// (lowered, tone marks folded), and beyond it German as typed without umlauts (ä, ae and a alike,
// ö, oe and o, ü, ue and u, ß and ss; ue stays after a vowel and after q, j, x and y, so that
// "feuer", "quelle" and pinyin's "xue" keep it) and a hyphen between two letters left out
// ("baikal-helmkrautwurzel" reads "baikalhelmkrautwurzel"). Texts and search words are brought
// to it alike; search words may besides carry pinyin tone numbers ("dang1"), v or u: for ü, and
// pinyin syllables run together ("danggui"), which SpellingsOf takes apart.
namespace ForgivingForm {

// The forgiving form of folded (TextCase::FoldInto) UTF-8, appended to out. Each word, up to a
// blank, on its own, so that a text and each of its words give the same words.
void AppendOfFolded(std::string_view folded, std::string &out);
std::string OfFolded(std::string_view folded);
std::string Of(QStringView text);

// One way a search word may be written in a text: every part in it, each where a word starts
// when atWordStarts (the syllables of a word typed run together), anywhere otherwise.
struct Spelling
{
    std::vector<std::string> parts;
    bool atWordStarts = false;

    bool operator==(const Spelling &) const = default;
};

// The spellings of a search word without blanks, any of which a matching text holds: the word in
// the forgiving form, and where it is wholly pinyin syllables, possibly with tone numbers, each
// way it splits into them. Syllables after the first in a run start with a consonant, as pinyin
// writes an apostrophe before a, o and e ("xi'an"); a tone number or an apostrophe ends a
// syllable. Empty for a word that folds to nothing.
std::vector<Spelling> SpellingsOf(QStringView word);

// Whether a part found at position at of a forgiving text starts one of its words.
bool StartsWord(std::string_view text, std::size_t at);
// Where part next occurs in text from position from on, at a word's start if atWordStart;
// std::string_view::npos if nowhere.
std::size_t Find(std::string_view text, std::string_view part, bool atWordStart,
                 std::size_t from = 0);
// Whether the forgiving text holds spelling.
bool Holds(std::string_view text, const Spelling &spelling);

// Where spelling is written in original, in original's own letters: one piece for parts that
// follow each other with nothing but blanks or hyphens between them ("Dang Gui" for "dang" and
// "gui"), otherwise each part's first place on its own ("Süßholz" for "sussholz"). Nothing when
// original does not hold spelling.
std::optional<std::vector<QString>> OwnSpelling(QStringView original, const Spelling &spelling);

} // namespace ForgivingForm
