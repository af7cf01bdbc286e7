#include "Utf8Text.h"

#include <QByteArrayView>
#include <QTest>
#include <string>

using namespace JSONSerialization;

// The reader keeps a parsed text in its bytes only where they are well-formed UTF-8, and the
// check reads sixteen bytes at a time: every sequence is tried at every place within a block,
// against Qt's own check of the same rules.
class TestUtf8Text : public QObject
{
    Q_OBJECT

private slots:
    void namedTexts_data();
    void namedTexts();
    void everyShortSequenceAtEveryPlace();
};

void TestUtf8Text::namedTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII over several blocks") << QByteArray(70, 'a') << true;
    QTest::newRow("German, Chinese and an emoji")
        << QByteArray("Die Grüße aus Köln, 中医药的基本理论 😀 und ✓ „zitiert“") << true;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "text")
                                     << true;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("stray continuation") << QByteArray("abc\x80") << false;
    QTest::newRow("lead without continuation") << QByteArray("\xC3"
                                                             "a")
                                               << false;
    QTest::newRow("sequence cut off at the end") << QByteArray(17, 'a') + "\xE4\xB8" << false;
    QTest::newRow("overlong two bytes") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x80\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("never a lead byte") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("error in the last byte of a block") << QByteArray(15, 'a') + "\xFF" << false;
}

void TestUtf8Text::namedTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(Utf8Text::IsValid(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
             valid);
}

void TestUtf8Text::everyShortSequenceAtEveryPlace()
{
    // Sequences of one and two bytes whole, three and four bytes with every second byte around
    // the ranges that matter, each after 0 to 17 ASCII bytes and before none, one or many.
    std::vector<std::string> sequences;
    for (int first = 0; first < 256; ++first) {
        sequences.emplace_back(1, char(first));
        for (int second = 0; second < 256; ++second) {
            sequences.push_back({char(first), char(second)});
        }
    }
    for (int first = 0xE0; first < 0x100; ++first) {
        for (int second = 0x70; second < 0xD0; ++second) {
            sequences.push_back({char(first), char(second), '\x80'});
            sequences.push_back({char(first), char(second), '\xBF', '\x80'});
            sequences.push_back({char(first), char(second), '\x80', 'a'});
        }
    }
    const std::array<std::string, 3> afterwards{"", "z", std::string(20, 'z')};
    for (const std::string &sequence : sequences) {
        for (std::size_t before = 0; before < 18; ++before) {
            for (const std::string &after : afterwards) {
                std::string text(before, 'a');
                text += sequence;
                text += after;
                const bool expected =
                    QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
                if (Utf8Text::IsValid(text) != expected) {
                    QFAIL(qPrintable(
                        QStringLiteral("%1 taken for %2")
                            .arg(QString::fromLatin1(QByteArray::fromStdString(text).toHex(' ')),
                                 expected ? u"malformed" : u"well-formed")));
                }
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestUtf8Text)
#include "tst_utf8text.moc"
