/*
 * Checks the lowering and folding of text in TextCase against fixed tables, feeding the same text
 * in as UTF-16 and as UTF-8 where both forms apply. Qt Test pairs each slot ending in `_data` with
 * the slot of the same name, and runs that slot once per table row. The column names and types
 * must therefore match what `QFETCH` asks for. The last test has no table and watches the buffer
 * address across several appends. No state is shared between tests.
 */
#include "TextCase.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <algorithm>
#include <array>
#include <string>

namespace {

// The number of code points in valid UTF-8.
qsizetype CodePoints(const std::string &utf8)
{
    // Counting UTF-16 units would give two for a character beyond the basic plane; UCS-4 gives
    // one.
    return QString::fromStdString(utf8).toUcs4().size();
}

} // namespace

class TestTextCase : public QObject
{
    Q_OBJECT

private slots:
    void lowersEachCharacterOnItsOwn_data();
    void lowersEachCharacterOnItsOwn();
    void malformedUtf8BecomesReplacementCharacters_data();
    void malformedUtf8BecomesReplacementCharacters();
    void foldsToneMarksAndSoftHyphens_data();
    void foldsToneMarksAndSoftHyphens();
    void writesEveryLengthOfUtf8_data();
    void writesEveryLengthOfUtf8();
    void appendingWithinTheRoomNeverMovesTheBuffer();
};

void TestTextCase::lowersEachCharacterOnItsOwn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ascii") << "Leber-Qi XYZ 09"
                           << "leber-qi xyz 09";
    QTest::newRow("umlauts and capital sharp s") << "ÄÖÜ \u1E9E ß"
                                                 << "äöü ß ß";
    QTest::newRow("greek") << "\u0391\u0392\u0393-Carotin"
                           << "\u03B1\u03B2\u03B3-carotin";
    QTest::newRow("pinyin capitals keep their marks") << "SH\u0112NG"
                                                      << "sh\u0113ng";
    // Full lowering would make two code points of the dotted capital I; it stays as it is.
    QTest::newRow("dotted capital i stays one character") << "\u0130"
                                                          << "\u0130";
    // Both are surrogate pairs in UTF-16. The first has a lower case, the second has none and must
    // come through unchanged.
    QTest::newRow("beyond the basic plane") << "\U00010400\U0001F600"
                                            << "\U00010428\U0001F600";
    QTest::newRow("empty") << ""
                           << "";
}

// UTF-16 and UTF-8 forms of one text lower to the same bytes, character for character.
void TestTextCase::lowersEachCharacterOnItsOwn()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::string fromUtf16 = TextCase::Lowered(text);
    QCOMPARE(QString::fromStdString(fromUtf16), expected);
    QCOMPARE(TextCase::Lowered(text.toStdString()), fromUtf16);
    // Catches a mapping that turns one character into two, even if the byte length looks
    // plausible.
    QCOMPARE(CodePoints(fromUtf16), text.toUcs4().size());

    // Starts with text in the buffer, so overwriting instead of appending would show.
    QByteArray appended("kept ");
    TextCase::AppendLowered(text.toStdString(), appended);
    QCOMPARE(appended, "kept " + QByteArray::fromStdString(fromUtf16));
}

void TestTextCase::malformedUtf8BecomesReplacementCharacters_data()
{
    // The input column holds raw bytes because a QString could not carry malformed UTF-8 to the
    // test.
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("expected");

    QTest::newRow("stray continuation") << QByteArray("a\x80Z") << "a\uFFFDz";
    QTest::newRow("invalid lead") << QByteArray("\xFF") << "\uFFFD";
    QTest::newRow("cut off at the end") << QByteArray("A\xC3") << "a\uFFFD";
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \x82 escape. Each byte of the broken sequence gets its own replacement character, so two
    // bytes give two, and the B after them is still lowered.
    QTest::newRow("cut off before ascii") << QByteArray("\xE2\x82"
                                                        "B")
                                          << "\uFFFD\uFFFDb";
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << "\uFFFD\uFFFD";
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << "\uFFFD\uFFFD\uFFFD";
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << "\uFFFD\uFFFD\uFFFD\uFFFD";
    // After a bad byte, decoding resumes at the very next one: FF gives U+FFFD, then C3 84 is read
    // as Ä and lowered.
    QTest::newRow("valid after invalid") << QByteArray("\xFF\xC3\x84") << "\uFFFD\u00E4";
}

void TestTextCase::malformedUtf8BecomesReplacementCharacters()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(TextCase::Lowered(utf8.toStdString())), expected);
}

void TestTextCase::foldsToneMarksAndSoftHyphens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("four tones of a") << "\u0101\u00E1\u01CE\u00E0"
                                     << "aaaa";
    QTest::newRow("capitals") << "SH\u0112NG JI\u0100NG D\u0100NG GU\u012A"
                              << "sheng jiang dang gui";
    QTest::newRow("o and u") << "\u014D\u00F3\u01D2\u00F2 \u016B\u00FA\u01D4\u00F9"
                             << "oooo uuuu";
    // Only the tone goes; the diaeresis belongs to the letter, so the result is ü and not u.
    QTest::newRow("u with diaeresis and tone") << "\u01D6\u01D8\u01DA\u01DC\u01D5"
                                               << "üüüüü";
    QTest::newRow("umlauts and sharp s stay") << "Ä ö Ü ß"
                                              << "ä ö ü ß";
    QTest::newRow("other accents stay") << "\u00E2\u00EA\u00E7\u00F1"
                                        << "\u00E2\u00EA\u00E7\u00F1";
    QTest::newRow("soft hyphens vanish") << "Leber\u00ADblut\u00ADmangel"
                                         << "leberblutmangel";
}

// Folding is lowering plus the tone marks and soft hyphens, from either form of the text.
void TestTextCase::foldsToneMarksAndSoftHyphens()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::string folded = TextCase::Folded(text);
    QCOMPARE(QString::fromStdString(folded), expected);
    const std::string utf8 = text.toStdString();
    // FoldInto writes through a bare pointer, so the string is first sized for the worst case per
    // input byte, then cut to the end pointer it returns.
    std::string fromUtf8(TextCase::LongestLoweredPerUnit * utf8.size(), '\0');
    fromUtf8.resize(std::size_t(TextCase::FoldInto(utf8, fromUtf8.data()) - fromUtf8.data()));
    QCOMPARE(fromUtf8, folded);
    // Compares bytes, not characters: ā takes two bytes lowered but one when folded to a, and a
    // soft hyphen drops from two to none.
    QVERIFY(folded.size() <= TextCase::Lowered(text).size());
}

void TestTextCase::writesEveryLengthOfUtf8_data()
{
    QTest::addColumn<uint>("codePoint");
    // The values sit on both sides of each length change: 7F takes one byte and 80 two, 7FF two
    // and 800 three, FFFF three and 10000 four.
    for (const char32_t codePoint :
         {0x0U, 0x7FU, 0x80U, 0x7FFU, 0x800U, 0xFFFDU, 0xFFFFU, 0x10000U, 0x10FFFFU}) {
        QTest::newRow(qPrintable(QString::number(codePoint, 16))) << uint(codePoint);
    }
}

void TestTextCase::writesEveryLengthOfUtf8()
{
    QFETCH(uint, codePoint);
    std::array<char, 4> buffer{};
    char *const end = TextCase::PutUtf8(codePoint, buffer.data());
    const auto asUcs4 = char32_t(codePoint);
    // The explicit length keeps the zero byte of code point 0, which a null-terminated read would
    // lose. Qt's own encoder supplies the expected bytes.
    QCOMPARE(QByteArray(buffer.data(), end - buffer.data()),
             QString::fromUcs4(&asUcs4, 1).toUtf8());
}

// Among them a text whose lowered form is longer than it is: Ⱥ and Ⱦ take two bytes, ⱥ and ⱦ
// three.
void TestTextCase::appendingWithinTheRoomNeverMovesTheBuffer()
{
    // The sizes are 3, 4 and 1 bytes, so total is 8 and longest is 4, yet the lowered texts need 3
    // + 6 + 1 = 10. Reserving only the total would be too little.
    const std::array<std::string, 3> texts{"ABC", "\xC8\xBA\xC8\xBE", "Z"};
    std::size_t total = 0;
    std::size_t longest = 0;
    for (const std::string &text : texts) {
        total += text.size();
        longest = std::max(longest, text.size());
    }
    QByteArray lowered;
    lowered.reserve(qsizetype(TextCase::RoomToAppendLowered(total, longest)));
    // Taken after the reserve, which may itself allocate, and through constData, which never
    // detaches.
    const char *const start = lowered.constData();
    for (const std::string &text : texts) {
        TextCase::AppendLowered(text, lowered);
        // Compares addresses; QCOMPARE on two char pointers would compare the strings they point
        // to.
        QVERIFY(lowered.constData() == start);
    }
    QCOMPARE(lowered, QByteArray("abc\xE2\xB1\xA5\xE2\xB1\xA6z"));
}

// Runs the tests without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestTextCase)
#include "tst_textcase.moc"
