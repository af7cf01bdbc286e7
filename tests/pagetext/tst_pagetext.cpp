/*
 * Runs PageText::Lowered over small HTML fragments and compares the plain, lowered text with what
 * is expected. Each row goes through a fresh PageText, so no row can influence another. Two
 * further tests keep to one instance: one for pages of shrinking length, the other for a single
 * page above 5 MB. Input is given as bytes, because several rows hold invalid UTF-8 or NUL, and
 * results are decoded only for the comparison.
 */
#include "PageText.h"

#include <QTest>
#include <string>

class TestPageText : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatAReaderSees_data();
    void readsWhatAReaderSees();
    void reusesItsBufferFromPageToPage();
    void readsALargePageWhole();
};

void TestPageText::readsWhatAReaderSees_data()
{
    // QFETCH finds the columns by these names and types, so both places must change together.
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("lowered");

    // Markup and white space.
    QTest::newRow("paragraph") << QByteArray("<p>Hallo Welt</p>") << "hallo welt";
    QTest::newRow("blanks collapse") << QByteArray("  Leber \n\t\r\f Qi  ") << "leber qi";
    QTest::newRow("inline tags join")
        << QByteArray("Leber<b>-Qi</b>-<i>Stagnation</i>") << "leber-qi-stagnation";
    QTest::newRow("unknown tags join")
        << QByteArray("Ing<custom-tag x=1>wer</custom-tag>") << "ingwer";
    QTest::newRow("paragraphs separate") << QByteArray("<p>Leber</p><p>Qi</p>") << "leber qi";
    QTest::newRow("cells separate") << QByteArray("<table><tr><td>A</td><th>B</th></tr>"
                                                  "<tr><td>C</td></tr></table>")
                                    << "a b c";
    QTest::newRow("line break separates") << QByteArray("Leber<br>Qi<BR/>Milz") << "leber qi milz";
    QTest::newRow("list items separate")
        << QByteArray("<ul><li>Ingwer</li><li>Zimt</li></ul>Ende") << "ingwer zimt ende";
    QTest::newRow("headings and divisions separate")
        << QByteArray("<h2>Wirkung</h2>warm<div>scharf</div>süß") << "wirkung warm scharf süß";
    // Either kind of quote hides a '>'. Ending the tag at the first one would leak the rest of the
    // attributes into the text.
    QTest::newRow("quoted '>' stays in the tag")
        << QByteArray(R"(<a title="a>b" href='c>d'>Link</a>)") << "link";
    // A '<' followed by a blank or a digit opens no tag.
    QTest::newRow("'<' without a tag is text") << QByteArray("a < b <3") << "a < b <3";
    QTest::newRow("unclosed tag drops the rest") << QByteArray("Leber <span class=\"x") << "leber";
    QTest::newRow("only markup") << QByteArray("<html><head></head><body><p></p></body></html>")
                                 << "";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("declarations") << QByteArray("<!DOCTYPE html><?xml version=\"1.0\"?>Text")
                                  << "text";

    // Comments, scripts, styles and the title are never shown.
    QTest::newRow("comment") << QByteArray("Le<!-- Qi <p> -->ber") << "leber";
    // Both short forms are complete, empty comments; taken as open ones they would swallow the
    // "b".
    QTest::newRow("abrupt comments") << QByteArray("a<!-->b<!--->c") << "abc";
    QTest::newRow("unclosed comment") << QByteArray("Leber<!-- Qi") << "leber";
    QTest::newRow("script and style") << QByteArray("<p>Leber</p><script>var ingwer = '<p>';"
                                                    "</script><style>p { zimt: 1 }</style>"
                                                    "<p>Qi</p>")
                                      << "leber qi";
    // A script leaves no blank behind, unlike a paragraph or a table cell, so the two halves form
    // one word.
    QTest::newRow("script joins like nothing") << QByteArray("Le<script>x</script>ber") << "leber";
    QTest::newRow("end tag of any case") << QByteArray("a<SCRIPT>b</ScRiPt >c") << "ac";
    // The name has to end after "script", so "</scripts>" is still script content and "b" is
    // dropped with it.
    QTest::newRow("longer name does not end it")
        << QByteArray("<script>a</scripts>b</script>c") << "c";
    QTest::newRow("script without end") << QByteArray("Leber<script>Ingwer Zimt") << "leber";
    // After a comment opening, a script start tag inside the script needs its own end tag. The
    // first end tag closes only the written script; stopping there would show the rest of the
    // statement as text.
    QTest::newRow("script writing a script")
        << QByteArray("<script><!-- document.write('<script>x</script>'); --></script>Text")
        << "text";
    // With no inner start tag, the comment opening alone does not hold back the first end tag.
    QTest::newRow("end tag inside an old comment ends it")
        << QByteArray("<script><!-- x </script>Text") << "text";
    // In the first script "-->" ends the comment, and the written script with it, so the next end
    // tag closes the outer one. In the second the comment opens and closes at once, so its end tag
    // counts too. Only "a" and "c" remain.
    QTest::newRow("script written inside ends with the comment")
        << QByteArray("<script><!--<SCRIPT src=a>--></script>a<script><!-->b</script>c") << "ac";
    // The one end tag is used up by the written script, which leaves the outer script open to the
    // end of the page.
    QTest::newRow("written script without end")
        << QByteArray("Leber<script><!--<script></script>Ingwer") << "leber";
    // The nesting rule belongs to scripts only: a style ends at its first end tag.
    QTest::newRow("comment marks in a style do nothing")
        << QByteArray("<style><!--<script></style>Text") << "text";
    QTest::newRow("title") << QByteArray("<head><title>Titel</title></head>Text") << "text";

    // Character references.
    QTest::newRow("umlauts by name")
        << QByteArray("&Auml;&Ouml;&Uuml;&auml;&ouml;&uuml;&szlig;") << "äöüäöüß";
    // Decimal and hexadecimal, with either case of the "x" and with leading zeros. 196 and C4 are
    // the capital Ä, which is lowered after decoding.
    QTest::newRow("numeric") << QByteArray("&#228;&#xE4;&#XC4;&#00196;") << "ääää";
    // A decoded '<' is text and is not read again as the start of a tag.
    QTest::newRow("markup characters")
        << QByteArray("&lt;b&gt; &amp; &quot;x&quot; &apos;y&apos;") << "<b> & \"x\" 'y'";
    QTest::newRow("no-break space stays") << QByteArray("10&nbsp;g") << "10\u00a0g";
    QTest::newRow("typographic") << QByteArray("&bdquo;Qi&ldquo; &ndash; &hellip;&euro;")
                                 << "„qi“ – …€";
    // "uuml" is recognised as the beginning of "uumlner", and the letters "ner" follow as text.
    QTest::newRow("old names without semicolon")
        << QByteArray("Gr&uumlner &amp Tee") << "grüner & tee";
    QTest::newRow("new names need their semicolon") << QByteArray("a&ndash b") << "a&ndash b";
    QTest::newRow("unknown names stay") << QByteArray("&qi; &") << "&qi; &";
    QTest::newRow("reference of a blank separates")
        << QByteArray("Leber&#32;Qi&#10;Milz") << "leber qi milz";
    // Zero, a value past U+10FFFF, a surrogate and a number too big for 32 bits: each gives
    // exactly one U+FFFD, and the last must not wrap round to some valid character.
    QTest::newRow("bad numbers") << QByteArray("&#0;&#x110000;&#xD800;&#99999999999;")
                                 << "\ufffd\ufffd\ufffd\ufffd";
    // 150 and 128 are control codes in Unicode; HTML reads them by their windows-1252 meaning.
    QTest::newRow("windows-1252 numbers") << QByteArray("&#150;&#128;") << "–€";
    QTest::newRow("no digits") << QByteArray("&#; &#x;") << "&#; &#x;";
    // Decoding comes before lowering and folding: C9 is É, which becomes é and then loses its
    // accent.
    QTest::newRow("reference lowers") << QByteArray("&#xC9;&#916;&#xD6;") << "eδö";
    QTest::newRow("greek letters")
        << QByteArray("&beta;-Carotin, &alpha;-Linolens&auml;ure") << "β-carotin, α-linolensäure";
    QTest::newRow("greek capitals lower") << QByteArray("&Omega;&Sigma;") << "ωσ";
    QTest::newRow("arrows, fractions, signs")
        << QByteArray("&rarr;&hArr;&frac13;&frac58;&sum;&radic;&isin;&le;") << "→⇔⅓⅝∑√∈≤";
    QTest::newRow("newer names") << QByteArray("&hyphen;&bigstar;&CounterClockwiseContourIntegral;")
                                 << "‐★∳";
    QTest::newRow("two characters") << QByteArray("&NotEqualTilde;") << "\u2242\u0338";
    QTest::newRow("blank by name") << QByteArray("Leber&Tab;Qi&NewLine;Milz") << "leber qi milz";
    // "notit" is no name, so the old name "not" is taken and "it;" stays. "notin;" is a name as a
    // whole, and the longer match wins.
    QTest::newRow("old name before more letters") << QByteArray("&notit; &notin;") << "¬it; ∉";
    // "Beta" is a known name and its capital is lowered; "BETA" is none, so its text stays and is
    // merely lowered.
    QTest::newRow("name case counts") << QByteArray("&Beta; &BETA;") << "β &beta;";

    // What no reader sees.
    QTest::newRow("soft hyphens") << QByteArray("Leber&shy;blut&#173;man\xc2\xadgel")
                                  << "leberblutmangel";
    // The hyphen goes before blanks are collapsed, otherwise the blanks on its two sides would
    // both remain.
    QTest::newRow("soft hyphen between blanks") << QByteArray("a &shy; b \xc2\xad c") << "a b c";
    QTest::newRow("other control bytes stay")
        << QByteArray("Leberblut\x01mangel und Qi\x1f") << "leberblut\x01mangel und qi\x1f";
    // The length is given because the text would otherwise end at its first NUL; 24 counts both
    // NUL bytes.
    QTest::newRow("NUL dropped") << QByteArray("Leberblutmangel\0Qi a \0 b", 24)
                                 << "leberblutmangelqi a b";

    // Tone marks fold to the plain vowel; umlauts and eszett stay.
    QTest::newRow("pinyin") << QByteArray("Sh\u0113ng Ji\u0101ng, D\u0100NG GU\u012A, "
                                          "l\u01dc, \u01d5, m\u01ce, h\u00f2, n\u01d4")
                            << "sheng jiang, dang gui, lü, ü, ma, ho, nu";
    QTest::newRow("marks by reference")
        << QByteArray("&emacr;&Aacute;&#x1D0;&ograve;&uacute;") << "eaiou";
    QTest::newRow("umlauts and eszett stay")
        << QByteArray("Gr\u00fcNE Gr\u00d6\u00dfE \u00c4") << "grüne größe ä";

    // Bytes that are not UTF-8 read as U+FFFD one by one, never joined across markup.
    QTest::newRow("invalid byte") << QByteArray("a\xff"
                                                "b")
                                  << "a\ufffdb";
    // C3 A4 together would be ä; the tag between them keeps each byte invalid on its own.
    QTest::newRow("sequence broken by a tag") << QByteArray("\xc3<b>\xa4</b>") << "\ufffd\ufffd";
    // Two bytes of an unfinished three-byte sequence give two replacement characters, not one.
    QTest::newRow("sequence cut by the end") << QByteArray("Leber\xe2\x82") << "leber\ufffd\ufffd";

    // The markers, and whatever lowers to one, read as a blank.
    QTest::newRow("markers in head") << QByteArray("<style>{uikitcss}</style><script>{uikitjs}"
                                                   "</script><script>{uikiticons}</script>Text")
                                     << "text";
    QTest::newRow("marker in text")
        << QByteArray("Leber{uikitjs}Qi {UIKITCSS} Milz{uikiticons}") << "leber qi milz";
    // Reference 106 is "j", so markers have to be looked for in the decoded text.
    QTest::newRow("marker by reference") << QByteArray("a{uikit&#106;s}b") << "a b";
    QTest::newRow("marker across a tag") << QByteArray("a{uikit<b>css}</b>b") << "a b";
    // The inner marker becomes a blank. Removing it without one would join the outer parts into a
    // new marker.
    QTest::newRow("marker inside a marker") << QByteArray("{uikit{uikitjs}js}") << "{uikit js}";
    QTest::newRow("marker only") << QByteArray("<p>{uikitjs}</p>") << "";
}

void TestPageText::readsWhatAReaderSees()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, lowered);
    PageText text;
    const std::string_view result = text.Lowered(html);
    QCOMPARE(QString::fromUtf8(result.data(), qsizetype(result.size())), lowered);
}

void TestPageText::reusesItsBufferFromPageToPage()
{
    // The long page comes first, so anything left over from it would show in the shorter results.
    // Each result is compared before the next call.
    PageText text;
    const QByteArray longPage = "<p>" + QByteArray(5000, 'x') + "</p>";
    QCOMPARE(text.Lowered(longPage).size(), std::size_t(5000));
    QCOMPARE(text.Lowered("<p>Kurz</p>"), std::string_view("kurz"));
    QCOMPARE(text.Lowered(""), std::string_view());
}

void TestPageText::readsALargePageWhole()
{
    // 5 MB of paragraphs, with a last word that must not be lost at any buffer's end.
    QByteArray page;
    const QByteArray paragraph = "<p>Die Leber speichert das Blut &amp; &auml;&szlig;</p>\n";
    while (page.size() < qsizetype(5) * 1024 * 1024) {
        page += paragraph;
    }
    page += "<p>Schluss</p>";
    PageText text;
    const std::string_view lowered = text.Lowered(page);
    // Reaches into the second paragraph, so the seam is covered as well: end tag, line feed and
    // start tag together give one blank.
    QVERIFY(lowered.starts_with("die leber speichert das blut & äß die leber"));
    QVERIFY(lowered.ends_with("blut & äß schluss"));
    QCOMPARE(lowered.find("  "), std::string_view::npos);
}

QTEST_APPLESS_MAIN(TestPageText)
#include "tst_pagetext.moc"
