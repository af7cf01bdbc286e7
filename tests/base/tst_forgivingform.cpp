/*
 * Checks row by row that a loosely typed search finds a text: without umlauts, with tone numbers,
 * with pinyin run together or with hyphens left out. In most tests a _data slot declares its
 * columns through Columns() and adds rows, and the test slot calls Matches(), which brings text
 * and search into forgiving form separately and compares the outcome. The remaining tests look at
 * the parts: the form of a text, the syllable table, and the way back from a typed word to the
 * letters the text has.
 */
#include "ForgivingForm.h"
#include "PinyinSyllables.h"
#include "SearchQuery.h"

#include <QStringList>
#include <QTest>

class TestForgivingForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name alone, the test's name plus _data. Both must be
    // renamed together: without its rows a test runs once, and QFETCH then aborts for want of
    // data.
    void germanWithoutUmlauts_data();
    void germanWithoutUmlauts() { Matches(); }
    void pinyinToneNumbers_data();
    void pinyinToneNumbers() { Matches(); }
    void vAndUColonForUmlaut_data();
    void vAndUColonForUmlaut() { Matches(); }
    void pinyinRunTogether_data();
    void pinyinRunTogether() { Matches(); }
    void hyphenInsideAWord_data();
    void hyphenInsideAWord() { Matches(); }
    void foundTodayIsStillFound_data();
    void foundTodayIsStillFound() { Matches(); }
    void formOfAText_data();
    void formOfAText();
    void eachWordAsInALongText();
    void syllableTable_data();
    void syllableTable();
    void ownSpelling_data();
    void ownSpelling();

private:
    // Has to run before the first newRow(), which needs the columns to exist; the rows stream
    // their values in this order.
    static void Columns();
    // A text matches a search when the search's forgiving words are all in its forgiving form.
    static void Matches();
};

void TestForgivingForm::Columns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("matches");
}

// Can be static because QFETCH and QCOMPARE go by the running test row, not by an object. A failed
// QCOMPARE returns from this function only, so the slots do nothing after calling it.
void TestForgivingForm::Matches()
{
    QFETCH(QString, text);
    QFETCH(QString, searchText);
    QFETCH(bool, matches);
    // Both sides go through the same folding, so either may be the plain one: Süßholz and
    // suessholz both become sussholz.
    const SearchQuery query(searchText, SearchQuery::Form::Forgiving);
    QCOMPARE(query.Matches(ForgivingForm::Of(text)), matches);
}

void TestForgivingForm::germanWithoutUmlauts_data()
{
    Columns();
    QTest::newRow("ue and ß") << "Süßholz"
                              << "suessholz" << true;
    QTest::newRow("u and ss") << "Süßholz"
                              << "sussholz" << true;
    QTest::newRow("the text without umlauts") << "Suessholz"
                                              << "süßholz" << true;
    QTest::newRow("ß in the middle") << "Geißblatt"
                                     << "geissblatt" << true;
    QTest::newRow("two words") << "Weiße Pfingstrosenwurzel"
                               << "weisse pfingstrosenwurzel" << true;
    QTest::newRow("oe") << "Schöllkraut"
                        << "schoellkraut" << true;
    QTest::newRow("ae") << "Bärlauch"
                        << "baerlauch" << true;
    QTest::newRow("capital umlaut at the start") << "Übelkeit"
                                                 << "uebelkeit" << true;
    // The u follows the vowel e, so ue stays and the form is feuer, which does not hold fur.
    QTest::newRow("ue after a vowel stays") << "Feuer"
                                            << "fur" << false;
    QTest::newRow("ue after a vowel is no umlaut") << "Feuer"
                                                   << "feür" << false;
    QTest::newRow("ue after q stays") << "Quelle"
                                      << "qulle" << false;
    // In pinyin xue and xu are different syllables. If ue became u after x, the search would turn
    // into xu and find Xu Duan.
    QTest::newRow("xue is not xu") << "Xu Duan"
                                   << "xue" << false;
    QTest::newRow("jue is not ju") << "Ju Hua"
                                   << "jue" << false;
    QTest::newRow("a different vowel") << "Süßholz"
                                       << "sössholz" << false;
}

void TestForgivingForm::pinyinToneNumbers_data()
{
    Columns();
    QTest::newRow("after each word") << "Dāng Guī"
                                     << "dang1 gui1" << true;
    QTest::newRow("run together") << "Shēng Jiāng"
                                  << "sheng1jiang1" << true;
    QTest::newRow("second tone") << "Má Huáng"
                                 << "ma2huang2" << true;
    QTest::newRow("neutral tone") << "Wu Wei Zi"
                                  << "zi5" << true;
    // The number also closes its syllable, so xi1an1 asks for xi and an apart. In the last row the
    // single word Xian does not satisfy it.
    QTest::newRow("a number ends a syllable") << "Xi An"
                                              << "xi1an1" << true;
    // b is no syllable, so its 1 is not taken for a tone and has to be in the text.
    QTest::newRow("no syllable before the number") << "Vitamin B"
                                                   << "b1" << false;
    QTest::newRow("numbers that are no tones stay") << "Vitamin B12"
                                                    << "b12" << true;
    QTest::newRow("six is no tone") << "Dang Gui"
                                    << "dang6" << false;
    QTest::newRow("a number within no syllable") << "Xian"
                                                 << "xi1an1" << false;
}

void TestForgivingForm::vAndUColonForUmlaut_data()
{
    Columns();
    // v is a common way to type ü in pinyin. As ü loses its dots in the form, lv must come out as
    // lu.
    QTest::newRow("v") << "Lǜ Chá"
                       << "lv cha" << true;
    QTest::newRow("v with tone number") << "Nǚ Zhēn Zǐ"
                                        << "nv3zhen1" << true;
    QTest::newRow("u colon") << "Lǜ Chá"
                             << "lu: cha" << true;
    QTest::newRow("v in German stays v") << "Vase"
                                         << "uase" << false;
    QTest::newRow("v is v in a text") << "Lu Gen"
                                      << "lvgen" << true;
}

void TestForgivingForm::pinyinRunTogether_data()
{
    Columns();
    // The form of the text is dang gui, which does not hold danggui, so the search has to be split
    // into dang and gui.
    QTest::newRow("two syllables") << "Dang Gui"
                                   << "danggui" << true;
    QTest::newRow("with tone marks and a hyphen") << "Dāng-Guī"
                                                  << "danggui" << true;
    QTest::newRow("three syllables") << "Shu Di Huang"
                                     << "shudihuang" << true;
    QTest::newRow("a formula") << "Xiao Yao San"
                               << "xiaoyaosan" << true;
    QTest::newRow("written together too") << "Danggui"
                                          << "danggui" << true;
    QTest::newRow("syllables in any words") << "Dang Shen, Gui Zhi"
                                            << "danggui" << true;
    // Taking the longest first syllable gives fang and leaves an, which the text does not have;
    // the match needs the split fan and gan.
    QTest::newRow("each way it splits") << "Fan Gan"
                                        << "fangan" << true;
    QTest::newRow("one syllable missing") << "Dang Shen"
                                          << "danggui" << false;
    // magen splits into ma and gen, but gen is only the end of gegen. A syllable counts only where
    // a word starts, or German texts would match by chance.
    QTest::newRow("only looks like pinyin") << "Mama gegen"
                                            << "magen" << false;
    QTest::newRow("syllables start words") << "Adang Tigui"
                                           << "danggui" << false;
    QTest::newRow("not wholly syllables") << "Dang Gui"
                                          << "dangguix" << false;
    // A syllable that starts with a vowel is not split off within a run; the apostrophe in the
    // next row is what asks for xi and an.
    QTest::newRow("no syllable starts with a vowel inside") << "Xi An"
                                                            << "xian" << false;
    QTest::newRow("an apostrophe ends a syllable") << "Xi An"
                                                   << "xi'an" << true;
}

void TestForgivingForm::hyphenInsideAWord_data()
{
    Columns();
    QTest::newRow("left out") << "Baikal-Helmkrautwurzel"
                              << "baikalhelmkrautwurzel" << true;
    QTest::newRow("or typed") << "Baikalhelmkrautwurzel"
                              << "baikal-helmkrautwurzel" << true;
    QTest::newRow("words either side") << "Froschlöffel-Wurzelstock"
                                       << "froschlöffel wurzelstock" << true;
    // A hyphen goes only when letters stand on both sides. Here a blank follows, so leber- and und
    // stay apart.
    QTest::newRow("before a blank it separates") << "Leber- und Gallenblase"
                                                 << "leberund" << false;
    QTest::newRow("between blanks it separates") << "Leber - Galle"
                                                 << "lebergalle" << false;
    QTest::newRow("between numbers it stays") << "10-20 g"
                                              << "1020" << false;
}

// The folded search of pages finds these; the forgiving one does too.
void TestForgivingForm::foundTodayIsStillFound_data()
{
    Columns();
    QTest::newRow("tone marks") << "Shēng Jiāng"
                                << "sheng jiang" << true;
    QTest::newRow("marked word typed") << "Shēng Jiāng"
                                       << "SHĒNG" << true;
    QTest::newRow("pieces of words") << "Leber-Qi-Stagnation"
                                     << "qi-sta" << true;
    // The form of the text is leberqi, without a hyphen, so one typed at the edge of a word must
    // not be required.
    QTest::newRow("hyphen at a word's end typed") << "Leber-Qi"
                                                  << "leber-" << true;
    QTest::newRow("hyphen at a word's start typed") << "Leber-Qi"
                                                    << "-qi" << true;
    QTest::newRow("hyphens only") << "Leber - Galle"
                                  << "-" << true;
    QTest::newRow("Chinese characters") << "当归 Dang Gui"
                                        << "当归" << true;
    QTest::newRow("every word needed") << "Dang Gui"
                                       << "dang shen" << false;
    QTest::newRow("umlaut typed") << "Grüner Tee"
                                  << "grüner" << true;
}

void TestForgivingForm::formOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("umlauts and ß") << "Süßholz, Äther, Öl"
                                   << "sussholz, ather, ol";
    QTest::newRow("ae oe ue") << "Baer Goethe Mueller"
                              << "bar gothe muller";
    // ue stays after a vowel, after q, and after x, j and y, where it belongs to a pinyin
    // syllable.
    QTest::newRow("ue kept") << "Feuer Quelle Xue Jue Yue"
                             << "feuer quelle xue jue yue";
    QTest::newRow("ue at a word's start") << "Uebel"
                                          << "ubel";
    QTest::newRow("umlaut then e") << "Säe"
                                   << "sa";
    // Only hyphens between letters go. The last word has the typographic hyphen, a different
    // character, which is treated alike.
    QTest::newRow("hyphens") << "Leber-Qi 10-20 Leber- und -qi a‐b"
                             << "leberqi 10-20 leber- und -qi ab";
    QTest::newRow("tone marks") << "Dāng-Guī"
                                << "danggui";
    QTest::newRow("Chinese") << "当归"
                             << "当归";
}

void TestForgivingForm::formOfAText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(ForgivingForm::Of(text)), expected);
}

// The rule goes through long plain stretches sixteen bytes at a time: a long text must give each
// of its words as the word alone gives it.
void TestForgivingForm::eachWordAsInALongText()
{
    // The words put the rules next to plain stretches and to characters of several bytes. No rule
    // may look past a blank to the neighbouring word, or the comparison below would not hold.
    const QString words = QStringLiteral(
        "Süßholz Baer Goethe Mueller Feuer Quelle Xue Uebel Säe Leber-Qi 10-20 Leber- -qi "
        "Dāng-Guī 当归 aue oue que eue xue ae oe ue ä-e a-e Blau-e Schöllkraut-Wurzel");
    QString text;
    for (int repeat = 0; repeat < 40; ++repeat) {
        // Dropping 0 to 6 leading characters shifts the words against the sixteen-byte blocks.
        // Only the first word gets shorter, down to z, and both sides of the comparison see the
        // same cut.
        text += words.mid(repeat % 7) + u' ';
    }
    QStringList formed;
    // The text ends in a blank, so the last word is empty; its empty form puts the blank back at
    // the end of the joined text.
    for (const QString &word : text.split(u' ')) {
        formed << QString::fromStdString(ForgivingForm::Of(word));
    }
    QCOMPARE(QString::fromStdString(ForgivingForm::Of(text)), formed.join(u' '));
}

void TestForgivingForm::syllableTable_data()
{
    QTest::addColumn<QString>("syllable");
    QTest::addColumn<bool>("listed");
    QTest::newRow("zero initial") << "ang" << true;
    QTest::newRow("longest") << "zhuang" << true;
    QTest::newRow("ü") << "lüe" << true;
    QTest::newRow("xue") << "xue" << true;
    QTest::newRow("no such syllable") << "gin" << false;
    QTest::newRow("longer than any") << "zhuangg" << false;
    QTest::newRow("interjection left out") << "ng" << false;
}

void TestForgivingForm::syllableTable()
{
    QFETCH(QString, syllable);
    QFETCH(bool, listed);
    QCOMPARE(PinyinSyllables::Contains(syllable.toStdString()), listed);
}

void TestForgivingForm::ownSpelling_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("umlaut and ß") << "Gan Cao (Süßholz)"
                                  << "suessholz" << QStringList{"Süßholz"};
    QTest::newRow("part of a word") << "Süßholzwurzel"
                                    << "suessholz" << QStringList{"Süßholz"};
    // Syllables side by side come back as one piece with the blank between them; in the next row
    // they are apart and come back as two.
    QTest::newRow("syllables together") << "Radix Dāng Guī"
                                        << "danggui" << QStringList{"Dāng Guī"};
    QTest::newRow("syllables apart") << "Dang Shen und Gui Zhi"
                                     << "danggui" << QStringList{"Dang", "Gui"};
    QTest::newRow("hyphen kept") << "Baikal-Helmkrautwurzel"
                                 << "baikalhelmkrautwurzel"
                                 << QStringList{"Baikal-Helmkrautwurzel"};
    // Five typed letters stand for four in the text: muell has the form mull, and the cut falls
    // after the second l of Müller.
    QTest::newRow("ue read as u") << "Müller"
                                  << "muell" << QStringList{"Müll"};
    QTest::newRow("not there") << "Dang Shen"
                               << "danggui" << QStringList{};
}

// The first spelling of the word that the text holds, in the text's own letters.
void TestForgivingForm::ownSpelling()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QStringList, expected);
    QStringList found;
    // The candidates are tried in the order given and the first that the text holds wins; without
    // the break a later one could replace it. If none fits, found stays empty, as the last row
    // expects.
    for (const ForgivingForm::Spelling &spelling : ForgivingForm::SpellingsOf(word)) {
        if (const auto own = ForgivingForm::OwnSpelling(text, spelling)) {
            found = QStringList(own->begin(), own->end());
            break;
        }
    }
    QCOMPARE(found, expected);
}

// No application object is made, since the tests only handle strings. The moc file has to be
// included because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestForgivingForm)
#include "tst_forgivingform.moc"
