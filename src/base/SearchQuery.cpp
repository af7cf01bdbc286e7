/*
 * Turns a search text into words once, then tests many texts against them by searching bytes. The
 * constructor fills the words, and in the forgiving form their spellings too, and sorts both
 * longest first; the const methods only read them afterwards. A text must already be lowered or
 * folded in the query's form when it is passed in, as nothing here converts it.
 */
#include "SearchQuery.h"

#include "TextCase.h"

#include <QList>
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

SearchQuery::SearchQuery(QStringView searchText, Form form)
    : wordForm(form), empty(searchText.isEmpty())
{
    // In the lowered form, doubled or outer blanks give empty pieces that add no word: a text of
    // blanks only ends with no words, though it does not count as empty.
    for (const QStringView word : searchText.split(u' ')) {
        if (form == Form::Forgiving) {
            Spellings ofWord = ForgivingForm::SpellingsOf(word);
            if (!ofWord.empty()) {
                spellings.push_back(std::move(ofWord));
            }
            continue;
        }
        // A word of soft hyphens only folds to nothing, which every text holds.
        std::string compared = TextCase::Lowered(word);
        if (!compared.empty()) {
            words.push_back(std::move(compared));
        }
    }
    // Sorted before the words are taken from it, by the same size that the words are sorted by
    // below. As that second sort is stable, it leaves the forgiving words where they are, and
    // words[i] stays the key of spellings[i].
    std::stable_sort(spellings.begin(), spellings.end(),
                     [](const Spellings &a, const Spellings &b) {
                         return a.front().parts.front().size() > b.front().parts.front().size();
                     });
    for (const Spellings &ofWord : spellings) {
        words.push_back(ofWord.front().parts.front());
    }
    std::stable_sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
}

bool SearchQuery::Matches(std::string_view lowered) const
{
    if (empty || lowered.empty()) {
        return false;
    }
    if (wordForm == Form::Forgiving) {
        return std::all_of(spellings.begin(), spellings.end(), [lowered](const Spellings &ofWord) {
            return std::any_of(ofWord.begin(), ofWord.end(),
                               [lowered](const ForgivingForm::Spelling &spelling) {
                                   return ForgivingForm::Holds(lowered, spelling);
                               });
        });
    }
    return std::all_of(words.begin(), words.end(), [lowered](const std::string &word) {
        return lowered.find(word) != std::string_view::npos;
    });
}

bool SearchQuery::Narrows(const SearchQuery &earlier) const
{
    if (earlier.empty || earlier.wordForm != wordForm || wordForm == Form::Forgiving) {
        return false;
    }
    // Going from "gin" to "ginger tea" narrows, since "ginger" holds "gin"; going from "gin" to
    // "tea" does not.
    return std::all_of(earlier.words.begin(), earlier.words.end(), [this](const std::string &old) {
        return std::any_of(words.begin(), words.end(), [&old](const std::string &word) {
            return word.find(old) != std::string::npos;
        });
    });
}

// A sweep of a whole book's lowered names goes this way: the word's first and last byte are
// compared at sixteen places at once, and the bytes between only where both agree, which in
// names happens seldom. glibc's memmem took five to eight times as long for words of two bytes
// and more; for a single byte its memchr is as fast.
std::size_t SearchQuery::FindKeyWord(std::string_view lowered, std::size_t from) const
{
    const std::string_view word = words.front();
    if (from > lowered.size() || word.size() > lowered.size() - from) {
        return std::string_view::npos;
    }
    // A single byte must not go on to the block search, where last - 1 would wrap round to a huge
    // length.
    if (word.size() == 1) {
        const void *found = std::memchr(lowered.data() + from, word.front(), lowered.size() - from);
        return found != nullptr ? std::size_t(static_cast<const char *>(found) - lowered.data())
                                : std::string_view::npos;
    }
#if defined(__SSE2__)
    std::size_t position = from;
    const std::size_t last = word.size() - 1;
    const __m128i firstBytes = _mm_set1_epi8(word.front());
    const __m128i lastBytes = _mm_set1_epi8(word.back());
    constexpr std::size_t block = sizeof(__m128i);
    // Both loads must stay inside the text, the second ending at position + last + 16. For a word
    // of 4 bytes in a text of 40, searched from 0, blocks start at 0 and 16; 32 + 3 + 16 is too
    // far, so the tail is left to find.
    for (; position + last + block <= lowered.size(); position += block) {
        const char *at = lowered.data() + position;
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + last));
        auto candidates = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(starts, firstBytes), _mm_cmpeq_epi8(ends, lastBytes))));
        // Bit n stands for a word starting at position + n, so taking the lowest bit first returns
        // the earliest occurrence.
        while (candidates != 0) {
            const std::size_t candidate = position + std::size_t(std::countr_zero(candidates));
            if (std::memcmp(lowered.data() + candidate + 1, word.data() + 1, last - 1) == 0) {
                return candidate;
            }
            candidates &= candidates - 1;
        }
    }
    return lowered.find(word, position);
#elif defined(__GLIBC__)
    const void *found =
        memmem(lowered.data() + from, lowered.size() - from, word.data(), word.size());
    return found != nullptr ? std::size_t(static_cast<const char *>(found) - lowered.data())
                            : std::string_view::npos;
#else
    return lowered.find(word, from);
#endif
}
