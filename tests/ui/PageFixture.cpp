#include "PageFixture.h"

#include "ZipWriter.h"

namespace PageFixture {

namespace {

// One book: the preface (Docid 1234, Id 7) with a child whose page is missing, and a chapter
// with the two pages of words to find.
const QByteArray Arzneimittel = R"([
{"Docid": 1234, "Id": 7, "ParentId": -1, "NameDe": "Vorwort", "NameEn": "", "NameEs": "",
 "NamePinyin": "", "NameChin": "", "Reihenfolge": 1, "TextColor": "Black", "Index": "Vorwort"},
{"Docid": 404, "Id": 8, "ParentId": 7, "NameDe": "Ohne Seite", "NameEn": "", "NameEs": "",
 "NamePinyin": "", "NameChin": "", "Reihenfolge": 2, "TextColor": "Black", "Index": "Ohne"},
{"Docid": 123, "Id": 9, "ParentId": -1, "NameDe": "Kapitel", "NameEn": "", "NameEs": "",
 "NamePinyin": "", "NameChin": "", "Reihenfolge": 3, "TextColor": "Black", "Index": "Kapitel"},
{"Docid": 4711, "Id": 10, "ParentId": 9, "NameDe": "Öle", "NameEn": "", "NameEs": "",
 "NamePinyin": "", "NameChin": "", "Reihenfolge": 4, "TextColor": "Black", "Index": "Öle"},
{"Docid": 4712, "Id": 11, "ParentId": 9, "NameDe": "Äther", "NameEn": "", "NameEs": "",
 "NamePinyin": "", "NameChin": "", "Reihenfolge": 5, "TextColor": "Black", "Index": "Äther"}
])";

QByteArray Page(const QByteArray &title, const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>{uikitcss}</style><script>{uikitjs}</script>"
           "<script>{UIKITICONS}</script></head><BODY>" +
           body + "<span uk-icon=\"icon: world\"></span></body></html>";
}

// Each written form of an entry link, and links that lead nowhere or away.
const QByteArray Links = R"(
<a id="plain" href="docid://1234">1234</a>
<a id="slash" href="docid://1234/">1234/</a>
<a id="true" href="DOCID://1234_TRUE/">1234_TRUE</a>
<a id="false" href="docid://1234_false">1234_false</a>
<a id="zeros" href="docid://00123">00123</a>
<a id="negative" href="docid://-5">-5</a>
<a id="large" href="docid://9007199254740993">9007199254740993</a>
<a id="letters" href="docid://abc">abc</a>
<a id="empty" href="docid://">leer</a>
<a id="web" href="https://orlenta.invalid/">web</a>
)";

} // namespace

void WriteArchive(const QString &path)
{
    ZipWriter archive(path);
    archive.Add(QStringLiteral("Arzneimittel.json"), Arzneimittel);
    for (const char *book : {"Rezepturen", "Akupunktur", "Fertigarzneien"}) {
        archive.Add(QLatin1String(book) + QStringLiteral(".json"), "[]");
    }
    archive.Add(QStringLiteral("1234_de.html"), Page("Seite 1234", Links));
    for (const char *docid : {"123", "-5", "9007199254740993"}) {
        archive.Add(QLatin1String(docid) + QStringLiteral("_de.html"),
                    Page("Seite " + QByteArray(docid), ""));
    }
    // Its own body tag keeps selection; the field takes what the edit items do.
    archive.Add(QStringLiteral("777_de.html"),
                "<html><head><title>Seite 777</title></head><body class=\"eigen\">"
                "<input id=\"field\" value=\"Feld\"></body></html>");
    // Bytes that are no UTF-8, before the markers and in the text.
    archive.Add(QStringLiteral("666_de.html"),
                Page("Seite 666 \xff", "<p id=\"broken\">vor \xfe\xc3( nach</p>"));
    // Words to find: "Äther" in three letter cases and "Qi" five times; a second page with
    // "Äther" twice. Both have the completed body that forbids selection.
    archive.Add(QStringLiteral("4711_de.html"),
                Page("Seite 4711", "<h1>Ätherische Öle</h1><p>Qi und Blut. Das Qi steigt, das "
                                   "QI sinkt.</p><p>äther verfliegt; ÄTHER bleibt nicht.</p>"
                                   "<p>qi-Mangel, Qi-Stau.</p>"));
    archive.Add(QStringLiteral("4712_de.html"),
                Page("Seite 4712", "<p>Äther und noch einmal Äther.</p><p>Shēng Jiāng</p>"));
    // Five megabytes of text in one page.
    archive.Add(QStringLiteral("5000000_de.html"),
                Page("Seite 5000000", "<pre>" + QByteArray(5'000'000, 'x') + "</pre>"));
    archive.Close();
}

} // namespace PageFixture
