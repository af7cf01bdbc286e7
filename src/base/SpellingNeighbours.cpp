/*
 * Finds known words within a few edits of a typed one and builds new search texts from them. The
 * constructor orders the words by frequency once; Of walks them in that order and tests them with
 * WithinEdits, and Respellings calls Of for the words that find nothing and combines the results.
 * There is no index by spelling, so a look-up that does not reach its limit goes through the whole
 * list.
 */
#include "SpellingNeighbours.h"

#include "ForgivingForm.h"
#include "TextCase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

std::u32string LettersOf(std::string_view utf8)
{
    const QList<uint> codePoints = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    return {codePoints.begin(), codePoints.end()};
}

std::size_t Difference(std::size_t a, std::size_t b)
{
    return a > b ? a - b : b - a;
}

} // namespace

SpellingNeighbours::SpellingNeighbours(std::vector<Word> words)
{
    known.reserve(words.size());
    for (Word &word : words) {
        // The letters are read before the text is moved away; the braces guarantee that order.
        known.push_back({LettersOf(word.text), std::move(word.text), word.frequency});
    }
    std::sort(known.begin(), known.end(), [](const Known &a, const Known &b) {
        return a.frequency != b.frequency ? a.frequency > b.frequency : a.text < b.text;
    });
}

std::vector<QStringView> SpellingNeighbours::WordsOf(QStringView text)
{
    std::vector<QStringView> words;
    qsizetype start = -1;
    // The loop takes one step past the end, so that a word reaching to the end is closed as well.
    // The views point into text, which must outlive them.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size() && text[i].isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            words.push_back(text.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

int SpellingNeighbours::AllowedEdits(std::size_t letters)
{
    if (letters < 5) {
        return 0;
    }
    return letters < 9 ? 1 : 2;
}

// The optimal string alignment distance, one row of it at a time, given up as soon as every
// cell of a row exceeds the edits allowed.
bool SpellingNeighbours::WithinEdits(std::u32string_view a, std::u32string_view b, int edits)
{
    // Each edit changes the length by one at most, so a greater difference settles it without
    // filling a row.
    if (Difference(a.size(), b.size()) > std::size_t(edits)) {
        return false;
    }
    std::vector<int> beforeLast(b.size() + 1);
    std::vector<int> last(b.size() + 1);
    std::vector<int> row(b.size() + 1);
    std::iota(last.begin(), last.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = int(i);
        int best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int changed = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + changed});
            // Two neighbouring letters are swapped: for "ginger" and "gigner" the cell at 4, 4
            // takes the 0 from two rows and two columns back and adds 1, where changing both
            // letters would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], beforeLast[j - 2] + 1);
            }
            best = std::min(best, row[j]);
        }
        // Giving up is right even though a swap reaches back two rows: a cell is at most 1 above
        // the one over it, so the row before this one holds nothing below edits, and a swap from
        // it exceeds edits too.
        if (best > edits) {
            return false;
        }
        std::swap(beforeLast, last);
        std::swap(last, row);
    }
    return last[b.size()] <= edits;
}

std::vector<SpellingNeighbours::Word> SpellingNeighbours::Of(std::string_view word,
                                                             std::size_t limit) const
{
    std::vector<Word> neighbours;
    const std::u32string letters = LettersOf(word);
    const int edits = AllowedEdits(letters.size());
    if (edits == 0) {
        return neighbours;
    }
    for (const Known &candidate : known) {
        if (neighbours.size() == limit) {
            break;
        }
        if (candidate.letters != letters && WithinEdits(letters, candidate.letters, edits)) {
            neighbours.push_back({candidate.text, candidate.frequency});
        }
    }
    return neighbours;
}

std::vector<QString>
SpellingNeighbours::Respellings(QStringView searchText, SearchQuery::Form form,
                                const std::function<bool(std::string_view compared)> &findsAlone,
                                std::size_t limit) const
{
    struct Respelled
    {
        QStringList words;
        std::size_t rarest;
    };
    std::vector<Respelled> texts{{searchText.toString().split(u' '), SIZE_MAX}};
    bool respelled = false;
    for (qsizetype word = 0; word < texts.front().words.size(); ++word) {
        const QString typed = texts.front().words[word];
        const std::string compared = form == SearchQuery::Form::Forgiving
                                         ? ForgivingForm::Of(typed)
                                         : TextCase::Lowered(typed);
        // Empty pieces from doubled blanks are kept as they are, so that join puts the blanks
        // back.
        if (compared.empty() || findsAlone(compared)) {
            continue;
        }
        const std::vector<Word> neighbours = Of(compared, limit);
        if (neighbours.empty()) {
            return {};
        }
        respelled = true;
        std::vector<Respelled> longer;
        for (const Respelled &text : texts) {
            for (const Word &neighbour : neighbours) {
                // Without this bound the texts would multiply with each respelled word: 5
                // neighbours for each of 4 words would make 625, where a limit of 5 stops at 25.
                if (longer.size() == limit * limit) {
                    break;
                }
                Respelled next = text;
                next.words[word] = QString::fromStdString(neighbour.text);
                // A text is rated by its rarest new word: frequencies 40 and 3 rate it 3, below a
                // text with 12 and 9. Starting from SIZE_MAX, the first replacement's frequency is
                // taken as it is.
                next.rarest = std::min(text.rarest, neighbour.frequency);
                longer.push_back(std::move(next));
            }
        }
        texts = std::move(longer);
    }
    if (!respelled) {
        return {};
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Respelled &a, const Respelled &b) { return a.rarest > b.rarest; });
    std::vector<QString> result;
    result.reserve(texts.size());
    for (const Respelled &text : texts) {
        result.push_back(text.words.join(u' '));
    }
    return result;
}
