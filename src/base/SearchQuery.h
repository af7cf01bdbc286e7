#pragma once

#include "ForgivingForm.h"

#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

// The words of a search text, ready to be looked for in texts lowered by TextCase. Words are
// separated by single blanks; an empty word (from doubled or outer blanks) is in every text.
class SearchQuery
{
public:
    // How the words are compared: lowered, as the entries' search texts are, or in the forgiving
    // form the text of pages is searched in (ForgivingForm), where "sheng" finds "Shēng",
    // "suessholz" "Süßholz" and "danggui" "Dang Gui".
    enum class Form
    {
        Lowered,
        Forgiving
    };
    using Spellings = std::vector<ForgivingForm::Spelling>;

    explicit SearchQuery(QStringView searchText, Form form = Form::Lowered);

    // Whether lowered (a text in the query's form) holds every word, in one of its spellings
    // for the forgiving form; never for an empty search text or an empty lowered.
    bool Matches(std::string_view lowered) const;
    // Whether every text this query matches is matched by earlier too, as each of earlier's words
    // lies within one of this query's: the student typed on. Never when earlier was empty, which
    // matches nothing, nor for a query of another form or of the forgiving one, whose spellings
    // need not narrow as its words do.
    bool Narrows(const SearchQuery &earlier) const;

    // Whether the search text was empty, which no text matches.
    bool IsEmpty() const { return empty; }
    // The lowered (or folded) non-empty words, each of which a matching text contains, the
    // longest first: the rarest most likely, so that a search looks for the others in few texts
    // only. Words of one length keep the order they were typed in.
    const std::vector<std::string> &Words() const { return words; }

    // Whether there is a word that every matching text must contain (false for a text of
    // blanks only, which every non-empty text matches).
    bool HasKeyWord() const { return !words.empty(); }
    // Where the longest word, the rarest one most likely, next occurs in lowered from
    // position from on, or std::string_view::npos. Only with HasKeyWord().
    std::size_t FindKeyWord(std::string_view lowered, std::size_t from) const;
    std::size_t KeyWordSize() const { return words.front().size(); }
    // That word, lowered (or folded), in UTF-8. Only with HasKeyWord().
    const std::string &KeyWord() const { return words.front(); }
    // In the forgiving form, the spellings of each of Words(), in the same order, the word
    // itself first; empty for the other forms.
    const std::vector<Spellings> &SpellingsOfWords() const { return spellings; }

private:
    Form wordForm;
    bool empty = true;
    std::vector<std::string> words;
    std::vector<Spellings> spellings;
};
