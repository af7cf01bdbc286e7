/*
 * Checks how stored book pages are completed with library texts, how whole elements of those texts
 * become references, and which links name a book entry. Most tests are table-driven: a function
 * ending in _data fills rows, and its partner runs once for each row. Completed pages are compared
 * with a slower route through QString, and pages with references are compared with the completed
 * page after short placeholders are swapped for elements. The library texts are themselves pinned
 * by size and hash, since the page tests take them as given. No state passes between the tests, so
 * they can run singly or in any order.
 */
#include "EntryLink.h"
#include "LibraryReferences.h"
#include "PageCompleter.h"
#include "UikitLibrary.h"

#include <QCryptographicHash>
#include <QTest>
#include <array>

namespace {

// What replacing each marker in turn, as a plain QString does it, gives.
QByteArray ReplacedOneAfterAnother(const QByteArray &stored)
{
    // Decoding turns malformed UTF-8 into replacement characters, so this yardstick only suits
    // well-formed input; the test with invalid bytes spells out its expected result instead.
    QString page = QString::fromUtf8(stored);
    page.replace(QStringLiteral("<body>"), QString::fromUtf8(PageCompleter::BodyTag),
                 Qt::CaseInsensitive);
    // Each replacement also searches the text put in by those before it. The result can match a
    // single sweep only as long as no inserted text holds a marker that is looked for later.
    page.replace(QStringLiteral("{uikitjs}"), QString::fromUtf8(UikitLibrary::Script()),
                 Qt::CaseInsensitive);
    page.replace(QStringLiteral("{uikitcss}"), QString::fromUtf8(UikitLibrary::StyleSheet()),
                 Qt::CaseInsensitive);
    page.replace(QStringLiteral("{uikiticons}"), QString::fromUtf8(UikitLibrary::IconScript()),
                 Qt::CaseInsensitive);
    return page.toUtf8();
}

// expected written as a stored page in which "[css]", "[js]" and "[icons]" stand for the
// elements that load the library texts from their addresses.
QByteArray WithReferences(const QByteArray &expected)
{
    // Completion comes first, so a <body> or a library marker left in the expected text is
    // expanded just as in the stored page. The placeholders are then matched with their exact
    // case: "[css][js][js]" becomes one link element and two script elements.
    return PageCompleter::CompletePage(expected)
        .replace("[css]", R"(<link rel="stylesheet" href="orlenta://uikit/uikit.min.css">)")
        .replace("[js]", R"(<script src="orlenta://uikit/uikit.min.js"></script>)")
        .replace("[icons]", R"(<script src="orlenta://uikit/uikit-icons.min.js"></script>)");
}

} // namespace

// Qt Test finds the tests through the private slots and pairs each one with its _data slot by
// name, so the two must be renamed together.
class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void uikitTextsAreThePublishedFiles_data();
    void uikitTextsAreThePublishedFiles();
    void bodyTagIsExact();
    void markersAreReplacedWhereverTheyOccur_data();
    void markersAreReplacedWhereverTheyOccur();
    void bytesAroundMarkersStayAsTheyAre();
    void elementsOfLibraryTextAloneLoadIt_data();
    void elementsOfLibraryTextAloneLoadIt();
    void libraryAddressesServeThePublishedTexts();
    void entryLinksNameTheirDocument_data();
    void entryLinksNameTheirDocument();
};

void TestPages::uikitTextsAreThePublishedFiles_data()
{
    // The column types must be exactly those named in QFETCH; a mismatch fails when the test runs,
    // not when it is compiled.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QByteArray>("sha256");
    QTest::newRow("uikit.min.js") << UikitLibrary::Script().toByteArray() << qsizetype(134056)
                                  << QByteArray("24981da14084c1606ebd75b4f16dc4bc"
                                                "181f5441e83edf363637bff835eb0c6b");
    QTest::newRow("uikit.min.css") << UikitLibrary::StyleSheet().toByteArray() << qsizetype(257475)
                                   << QByteArray("1baea8efba891bd768835540d1e8e37b"
                                                 "6d7f5f868570da439fcb2a9da8ddfc62");
    QTest::newRow("uikit-icons.min.js")
        << UikitLibrary::IconScript().toByteArray() << qsizetype(63434)
        << QByteArray("c802ee48fdafc14b5f954a526f474c1c"
                      "374268d51f6871e963af93282603c5eb");
}

void TestPages::uikitTextsAreThePublishedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, size);
    QCOMPARE(text.size(), size);
    // QTEST compares with the current row's "sha256" column. toHex writes lower-case digits, so
    // the hashes in the table must be lower case too.
    QTEST(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex(), "sha256");
    QVERIFY(text.startsWith("/*! UIkit 3.1.4 |"));
}

void TestPages::bodyTagIsExact()
{
    // The length and both ends are pinned, so an edit to the tag that alters its length has to be
    // made here as well.
    QCOMPARE(PageCompleter::BodyTag.size(), 204);
    QVERIFY(PageCompleter::BodyTag.startsWith("<body oncontextmenu=\"return false;\" "));
    QVERIFY(PageCompleter::BodyTag.endsWith("-o-user-select:none;\" >"));
}

void TestPages::markersAreReplacedWhereverTheyOccur_data()
{
    QTest::addColumn<QByteArray>("stored");
    // A null array compares equal to an empty one, so this row holds whichever of the two
    // completion returns.
    QTest::newRow("empty page") << QByteArray();
    QTest::newRow("no markers") << QByteArray("<html><body class=x>Text</body></html>");
    QTest::newRow("all four") << QByteArray("<style>{uikitcss}</style><script>{uikitjs}</script>"
                                            "<script>{uikiticons}</script><body>Text</body>");
    QTest::newRow("capitals and mixed case") << QByteArray("<BODY>{UIKITJS}{UiKitCss}{uikitICONS}");
    QTest::newRow("two bodies") << QByteArray("<body>one</body><body>two");
    QTest::newRow("adjacent and repeated") << QByteArray("{uikitjs}{uikitjs}<body><body>");
    // Nothing here may be replaced: the tag has a blank before its bracket, {uikit} is no marker,
    // two markers lack their closing brace and the last tag is cut off.
    QTest::newRow("near misses") << QByteArray("<body >{uikit}{uikitjs{uikitcss <bod");
    QTest::newRow("marker cut off at the end") << QByteArray("text {uikitj");
    QTest::newRow("umlauts") << QByteArray("<body>Äußere Wärme 热</body>");
}

// The one-sweep completion must give exactly what four replacements in turn give.
void TestPages::markersAreReplacedWhereverTheyOccur()
{
    QFETCH(QByteArray, stored);
    const QByteArray completed = PageCompleter::CompletePage(stored);
    QCOMPARE(completed, ReplacedOneAfterAnother(stored));
    // Lowering the case lets one search per marker find leftovers such as {UiKitCss}. It covers
    // the inserted texts too, so none of them may contain a marker.
    const QByteArray lowered = completed.toLower();
    for (const char *marker : {"<body>", "{uikitjs}", "{uikitcss}", "{uikiticons}"}) {
        QVERIFY(!lowered.contains(marker));
    }
}

void TestPages::bytesAroundMarkersStayAsTheyAre()
{
    // The bytes ff and fe never occur in UTF-8, c3 lacks its continuation byte and 80 is a
    // continuation without a start. A detour through QString would change all of them, so this
    // passes only if completion works on the raw bytes.
    const QByteArray invalidUtf8("\xff\xfe<body>\xc3(\x80");
    QCOMPARE(PageCompleter::CompletePage(invalidUtf8),
             QByteArray("\xff\xfe") + PageCompleter::BodyTag.toByteArray() + "\xc3(\x80");
}

void TestPages::elementsOfLibraryTextAloneLoadIt_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("head as the books write it")
        << QByteArray("<head><style>{uikitcss}</style>\n<script>{uikitjs}</script>\n"
                      "<script>{uikiticons}</script></head><body>Text")
        << QByteArray("<head>[css]\n[js]\n[icons]</head><body>Text");
    QTest::newRow("tags in capitals, twice")
        << QByteArray(
               "<STYLE>{UIKITCSS}</Style><SCRIPT>{uikitjs}</script><script>{uikitjs}</SCRIPT>")
        << QByteArray("[css][js][js]");
    QTest::newRow("no markers") << QByteArray("<html><body class=x>Text</body></html>")
                                << QByteArray("<html><body class=x>Text</body></html>");
    // Stored and expected are the same here, so the library text must stay in the page. The rows
    // cover an attribute, extra text, a leading blank, a text in the wrong kind of element, a
    // missing or misspelt end tag, no element at all, and two texts in one script.
    for (const char *inline_ :
         {"<style media=\"screen\">{uikitcss}</style>",
          "<style>{uikitcss} p { color: red }</style>", "<style> {uikitcss}</style>",
          "<script>{uikitcss}</script>", "<style>{uikitjs}</style>", "<script>{uikitjs}",
          "{uikiticons}", "<script>{uikitjs}</scrip>", "<script>{uikitjs}{uikiticons}</script>"}) {
        QTest::newRow(inline_) << QByteArray(inline_) << QByteArray(inline_);
    }
}

// An element that holds anything besides one library text keeps it inline.
void TestPages::elementsOfLibraryTextAloneLoadIt()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, expected);
    // The references are made from the completed page, so the library text itself has to be
    // recognised, not its marker.
    QCOMPARE(LibraryReferences::ReferToLibrary(PageCompleter::CompletePage(stored)),
             WithReferences(expected));
}

void TestPages::libraryAddressesServeThePublishedTexts()
{
    struct File
    {
        QString path;
        QByteArrayView text;
    };
    // The outer braces are for std::array and the next pair for the array inside it; each file
    // then has its own.
    const std::array<File, 3> files{
        {{QStringLiteral("/uikit.min.css"), UikitLibrary::StyleSheet()},
         {QStringLiteral("/uikit.min.js"), UikitLibrary::Script()},
         {QStringLiteral("/uikit-icons.min.js"), UikitLibrary::IconScript()}}};
    for (const auto &file : files) {
        const auto served = LibraryReferences::FileAt(file.path);
        // QVERIFY leaves the test on failure, so the result is not dereferenced below when nothing
        // was found.
        QVERIFY(served);
        // The very bytes of the resource, not a copy.
        QVERIFY(served->text.data() == file.text.data());
        // Equal start addresses would not reveal a text that was cut short, so the length is
        // compared as well.
        QCOMPARE(served->text.size(), file.text.size());
    }
    // Paths must match exactly: the leading slash is required, case counts, and neither a trailing
    // slash nor a parent step is tidied away.
    for (const char *path : {"/", "", "uikit.min.js", "/uikit.min.js/", "/../uikit.min.js",
                             "/UIKIT.MIN.JS", "/page/1"}) {
        QVERIFY2(!LibraryReferences::FileAt(QString::fromLatin1(path)), path);
    }
}

void TestPages::entryLinksNameTheirDocument_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("isEntryLink");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("docid");
    QTest::newRow("plain") << "docid://1234" << true << true << qint64(1234);
    QTest::newRow("slash") << "docid://1234/" << true << true << qint64(1234);
    QTest::newRow("true, capitals") << "DOCID://1234_TRUE/" << true << true << qint64(1234);
    QTest::newRow("false") << "docid://1234_false" << true << true << qint64(1234);
    QTest::newRow("false, slash") << "docid://1234_false/" << true << true << qint64(1234);
    // Leading zeros do not make the number octal: 00123 is 123, not 83.
    QTest::newRow("leading zeros") << "docid://00123" << true << true << qint64(123);
    QTest::newRow("negative") << "docid://-5" << true << true << qint64(-5);
    // This is 2^53 + 1, which a double cannot hold; parsing by way of one would give
    // 9007199254740992.
    QTest::newRow("beyond doubles")
        << "docid://9007199254740993" << true << true << qint64(9007199254740993);
    QTest::newRow("largest") << "docid://9223372036854775807" << true << true
                             << std::numeric_limits<qint64>::max();
    // Its magnitude is one more than the largest qint64, so reading the digits first and negating
    // afterwards would overflow.
    QTest::newRow("smallest") << "docid://-9223372036854775808" << true << true
                              << std::numeric_limits<qint64>::min();
    QTest::newRow("too large") << "docid://9223372036854775808" << true << false << qint64(0);
    QTest::newRow("empty") << "docid://" << true << false << qint64(0);
    QTest::newRow("letters") << "docid://abc" << true << false << qint64(0);
    QTest::newRow("query") << "docid://12?x=1" << true << false << qint64(0);
    QTest::newRow("blank") << "docid:// 12" << true << false << qint64(0);
    QTest::newRow("plus") << "docid://+12" << true << false << qint64(0);
    QTest::newRow("arabic-indic digits") << "docid://١٢" << true << false << qint64(0);
    // For the rows that are no entry links, the last two columns are placeholders that the test
    // does not compare.
    QTest::newRow("web link") << "https://de.wikipedia.org/" << false << false << qint64(0);
    QTest::newRow("docid without slashes") << "docid:1234" << false << false << qint64(0);
    QTest::newRow("the view's own page") << "data:text/html,x" << false << false << qint64(0);
}

void TestPages::entryLinksNameTheirDocument()
{
    QFETCH(QString, url);
    QFETCH(bool, isEntryLink);
    QFETCH(bool, valid);
    QFETCH(qint64, docid);
    QCOMPARE(EntryLink::IsEntryLink(url), isEntryLink);
    if (isEntryLink) {
        const std::optional<qint64> number = EntryLink::DocumentNumber(url);
        QCOMPARE(number.has_value(), valid);
        // Invalid rows expect 0, which value_or supplies; the comparison before this one tells a
        // missing number from a real 0.
        QCOMPARE(number.value_or(0), docid);
    }
}

// This main function creates no application object, so tests added here must not need an event
// loop or widgets.
QTEST_APPLESS_MAIN(TestPages)
#include "tst_pages.moc"
