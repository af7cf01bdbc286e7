/*
 * Checks how a mistyped word leads to similar words that a book holds. Each test builds a small
 * book of words with their frequencies and asks it for neighbours or for whole respelled searches.
 * The distance rule comes first, then the ranking and the limit, then respelling, which builds on
 * both, and last the splitting of a text into words.
 */
#include "SpellingNeighbours.h"

#include <QTest>

namespace {

// Gives one element for each code point, so that ü counts as one letter and not as two UTF-8
// bytes. The list is kept in a variable because both iterators must come from the same one.
std::u32string Letters(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    return {codePoints.begin(), codePoints.end()};
}

} // namespace

class TestSpellingNeighbours : public QObject
{
    Q_OBJECT

private slots:
    void editRule_data();
    void editRule();
    void mostFrequentFirstAtMostTheLimit();
    void respellsOnlyWhatFindsNothing_data();
    void respellsOnlyWhatFindsNothing();
    void wordsAreRunsOfLetters_data();
    void wordsAreRunsOfLetters();
};

void TestSpellingNeighbours::editRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("neighbours");

    // A swap of adjacent letters counts as one edit. Counted as two changes, it would exceed what
    // a word of this length is allowed.
    QTest::newRow("two neighbours swapped") << "ginsegn"
                                            << "ginseng" << true;
    QTest::newRow("a letter left out") << "ginsng"
                                       << "ginseng" << true;
    QTest::newRow("a letter added") << "ginsenng"
                                    << "ginseng" << true;
    QTest::newRow("a letter changed") << "ginsang"
                                      << "ginseng" << true;
    // Measured in UTF-8 bytes, u to ü would be a changed and an added byte, two edits instead of
    // one.
    QTest::newRow("an umlaut is one letter") << "sussholz"
                                             << "süssholz" << true;
    QTest::newRow("five letters, one edit") << "leder"
                                            << "leber" << true;
    QTest::newRow("eight letters, not two edits") << "gnisegn"
                                                  << "ginseng" << false;
    // The length of the typed word decides, not that of the book's word: lebr has four letters and
    // gets no edits, although leber has five.
    QTest::newRow("four letters get none") << "lebr"
                                           << "leber" << false;
    QTest::newRow("nine letters, two edits") << "pfingstrsoe"
                                             << "pfingstrose" << true;
    QTest::newRow("nine letters, two swaps") << "pfnigstrsoe"
                                             << "pfingstrose" << true;
    QTest::newRow("nine letters, not three edits") << "pfnigstrsoo"
                                                   << "pfingstrose" << false;
    QTest::newRow("the word itself is no neighbour") << "ginseng"
                                                     << "ginseng" << false;
}

void TestSpellingNeighbours::editRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, word);
    QFETCH(bool, neighbours);
    // The second word is the more frequent one, so if the distance rule let it through, it would
    // come first and fail the check of front().
    const SpellingNeighbours book({{word.toStdString(), 1}, {"unrelated", 5}});
    const std::vector<SpellingNeighbours::Word> found = book.Of(typed.toStdString(), 5);
    QCOMPARE(!found.empty(), neighbours);
    if (!found.empty()) {
        QCOMPARE(QString::fromStdString(found.front().text), word);
    }
    // The distance alone, either way round.
    const int edits = SpellingNeighbours::AllowedEdits(std::size_t(typed.toUcs4().size()));
    QCOMPARE(SpellingNeighbours::WithinEdits(Letters(typed), Letters(word), edits),
             SpellingNeighbours::WithinEdits(Letters(word), Letters(typed), edits));
}

void TestSpellingNeighbours::mostFrequentFirstAtMostTheLimit()
{
    // Words of equal frequency follow in alphabetical order: leer and lever both have 3, and leer
    // comes first although lever is listed before it.
    const SpellingNeighbours book({{"leder", 9},
                                   {"lever", 3},
                                   {"heber", 1},
                                   {"liber", 2},
                                   {"lebern", 7},
                                   {"leer", 3},
                                   {"fieber", 50}});
    std::vector<std::string> texts;
    for (const SpellingNeighbours::Word &word : book.Of("leber", 5)) {
        texts.push_back(word.text);
    }
    // "fieber", the most frequent, is two edits away; "heber" is sixth.
    QCOMPARE(texts, (std::vector<std::string>{"leder", "lebern", "leer", "lever", "liber"}));
    QCOMPARE(book.Of("leber", 2).size(), std::size_t(2));
}

void TestSpellingNeighbours::respellsOnlyWhatFindsNothing_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one word") << "Ginsegn" << QStringList{"ginseng"};
    // Wurzel keeps its capital because it is copied as typed, while the respelled word comes in
    // the book's lower-case spelling.
    QTest::newRow("the word that finds something stays as typed")
        << "Wurzel ginsegn" << QStringList{"Wurzel ginseng"};
    // wurzek is one edit from wurzel (10) and from wurzen (1). With ginseng (4) the pairs rank by
    // their smaller number, 4 before 1.
    QTest::newRow("two words respelled, the rarer new word decides")
        << "ginsegn wurzek" << QStringList{"ginseng wurzel", "ginseng wurzen"};
    QTest::newRow("every word finds something") << "wurzel" << QStringList{};
    // One word that can be neither found nor respelled empties the whole result, since a search
    // with it would still find nothing.
    QTest::newRow("a word without neighbour") << "ginsegn xyzxyz" << QStringList{};
    QTest::newRow("too short to respell") << "gnsg" << QStringList{};
}

void TestSpellingNeighbours::respellsOnlyWhatFindsNothing()
{
    QFETCH(QString, searchText);
    const SpellingNeighbours book({{"ginseng", 4}, {"wurzel", 10}, {"wurzen", 1}});
    // Stands in for the real search. It knows lower-case words only, so Wurzel passes only if it
    // arrives in the lowered form asked for below.
    const auto findsAlone = [](std::string_view word) {
        return word == "wurzel" || word == "wurzen";
    };
    const std::vector<QString> respelled =
        book.Respellings(searchText, SearchQuery::Form::Lowered, findsAlone, 5);
    QTEST(QStringList(respelled.begin(), respelled.end()), "expected");
}

void TestSpellingNeighbours::wordsAreRunsOfLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("hyphens and punctuation")
        << "Leber-Qi-Stagnation; (Ingwer), süß"
        << QStringList{"Leber", "Qi", "Stagnation", "Ingwer", "süß"};
    QTest::newRow("digits are letters here") << "Ma 36, B12" << QStringList{"Ma", "36", "B12"};
    QTest::newRow("none") << " ;-, " << QStringList{};
}

void TestSpellingNeighbours::wordsAreRunsOfLetters()
{
    QFETCH(QString, text);
    QStringList words;
    // The views point into text, which has to outlive them; toString() makes the copies that are
    // compared.
    for (const QStringView word : SpellingNeighbours::WordsOf(text)) {
        words << word.toString();
    }
    QTEST(words, "words");
}

QTEST_APPLESS_MAIN(TestSpellingNeighbours)
#include "tst_spellingneighbours.moc"
