#include "BookIndexReader.h"
#include "BookRepository.h"
#include "TextColor.h"

#include <QHash>
#include <QTest>

using GlobalModule::Book;

namespace {

using IndexFiles = QHash<QString, QByteArray>;

QByteArray Entry(qint64 id, qint64 parentId, double reihenfolge, const char *name,
                 const char *color = "Black")
{
    return QStringLiteral(R"({"Docid": %1, "Id": %1, "ParentId": %2, "NameDe": "%3",
        "NameEn": "en", "NameEs": "es", "NamePinyin": "py", "NameChin": "中",
        "Reihenfolge": %4, "TextColor": "%5", "Index": "%3"})")
        .arg(id)
        .arg(parentId)
        .arg(QString::fromUtf8(name))
        .arg(reihenfolge)
        .arg(QLatin1String(color))
        .toUtf8();
}

IndexFiles FourEmptyBooks()
{
    return {{"Arzneimittel.json", "[]"},
            {"Rezepturen.json", "[]"},
            {"Akupunktur.json", "[]"},
            {"Fertigarzneien.json", "[]"}};
}

BookRepository::EntryReader ReaderOf(const IndexFiles &files)
{
    return [files](QStringView name) { return files.value(name.toString()); };
}

QStringList NamesOf(std::span<const QentoItem> items)
{
    QStringList names;
    for (const QentoItem &item : items) {
        names << item.NameDe;
    }
    return names;
}

} // namespace

class TestBookRepository : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryFieldOfAnEntry();
    void sortsEachBookByReihenfolge();
    void keepsTheBooksApart();
    void textColor_data();
    void textColor();
    void brokenIndexFileFailsTheLoad_data();
    void brokenIndexFileFailsTheLoad();
};

void TestBookRepository::readsEveryFieldOfAnEntry()
{
    IndexFiles files = FourEmptyBooks();
    files["Arzneimittel.json"] = R"([{"Kommentar": {"ignoriert": [1, {"NameDe": "nein"}]},
        "Docid": 1099, "Id": 15, "ParentId": -1, "NameDe": "Süßholzwurzel",
        "NameEn": "Licorice root", "NameEs": "Regaliz", "NamePinyin": "Gān Cǎo",
        "NameChin": "甘草", "Reihenfolge": 2.5, "TextColor": "#00508C",
        "Index": "Süßholz gan cao Milz Qi-Mangel", "Extra": null}])";
    const BookRepository repository(ReaderOf(files));

    const auto items = repository.Items(Book::Arzneimittel);
    QCOMPARE(items.size(), std::size_t(1));
    const QentoItem &item = items.front();
    QCOMPARE(item.Docid, 1099);
    QCOMPARE(item.Id, 15);
    QCOMPARE(item.ParentId, -1);
    QCOMPARE(item.NameDe, QStringLiteral("Süßholzwurzel"));
    QCOMPARE(item.NameEn, QStringLiteral("Licorice root"));
    QCOMPARE(item.NameEs, QStringLiteral("Regaliz"));
    QCOMPARE(item.NamePinyin, QStringLiteral("Gān Cǎo"));
    QCOMPARE(item.NameChin, QStringLiteral("甘草"));
    QCOMPARE(item.Reihenfolge, 2.5);
    QCOMPARE(item.TextColor, 0x0000508CU);
    QCOMPARE(item.Index, QStringLiteral("Süßholz gan cao Milz Qi-Mangel"));
}

void TestBookRepository::sortsEachBookByReihenfolge()
{
    IndexFiles files = FourEmptyBooks();
    files["Rezepturen.json"] = "[" + Entry(1, -1, 2, "zwei") + "," +
                               Entry(2, -1, -1, "minus eins") + "," +
                               Entry(3, -1, 1.5, "anderthalb") + "," + Entry(4, -1, 0, "null") +
                               "," + Entry(5, -1, 1, "eins") + "]";
    const BookRepository repository(ReaderOf(files));
    QCOMPARE(NamesOf(repository.Items(Book::Rezepturen)),
             QStringList({"minus eins", "null", "eins", "anderthalb", "zwei"}));
}

void TestBookRepository::keepsTheBooksApart()
{
    const IndexFiles files{{"Arzneimittel.json", "[" + Entry(1, -1, 1, "Ren Shen") + "]"},
                           {"Rezepturen.json", "[" + Entry(2, -1, 1, "Si Jun Zi Tang") + "]"},
                           {"Akupunktur.json", "[" + Entry(3, -1, 1, "Zusanli") + "]"},
                           {"Fertigarzneien.json", " [ ] "}};
    const BookRepository repository(ReaderOf(files));
    QCOMPARE(NamesOf(repository.Items(Book::Arzneimittel)), QStringList{"Ren Shen"});
    QCOMPARE(NamesOf(repository.Items(Book::Rezepturen)), QStringList{"Si Jun Zi Tang"});
    QCOMPARE(NamesOf(repository.Items(Book::Akupunktur)), QStringList{"Zusanli"});
    QVERIFY(repository.Items(Book::Fertigarzneien).empty());
    QVERIFY(repository.Items(static_cast<Book>(7)).empty());
}

void TestBookRepository::textColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("Black") << "Black" << 0U;
    QTest::newRow("black in other case") << "BLACK" << 0U;
    QTest::newRow("red") << "#FF0000" << 0x00FF0000U;
    QTest::newRow("lower-case digits") << "#00508c" << 0x0000508CU;
    QTest::newRow("hash black") << "#000000" << 0U;
    QTest::newRow("empty") << "" << 0U;
    QTest::newRow("colour name") << "red" << 0U;
    QTest::newRow("stops at first non-digit") << "#FF00zz" << 0x0000FF00U;
    QTest::newRow("decimal number") << "255" << 255U;
    QTest::newRow("blanks before the hash") << "  #0000FF" << 0x000000FFU;
    QTest::newRow("number before the hash ends there") << "12#FF0000" << 12U;
    QTest::newRow("signed fraction truncates") << "-7.9" << quint32(-7);
    QTest::newRow("eight digits keep the transparency byte") << "&h80FF0000" << 0x80FF0000U;
}

void TestBookRepository::textColor()
{
    QFETCH(QString, text);
    QFETCH(quint32, expected);
    QCOMPARE(TextColor::FromIndexText(text), expected);
}

void TestBookRepository::brokenIndexFileFailsTheLoad_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing Fertigarzneien.json") << "Fertigarzneien.json" << QByteArray();
    QTest::newRow("object instead of array") << "Rezepturen.json" << QByteArray(R"({"Id": 1})");
    QTest::newRow("element that is a number") << "Akupunktur.json" << QByteArray("[1]");
    QTest::newRow("element that is an array") << "Akupunktur.json" << QByteArray("[[]]");
    QTest::newRow("element that is null") << "Akupunktur.json" << QByteArray("[null]");
    QTest::newRow("not JSON") << "Arzneimittel.json" << QByteArray("<html>");
    QTest::newRow("cut off") << "Arzneimittel.json" << QByteArray(R"([{"Id": 1)");
    QTest::newRow("text after the array") << "Arzneimittel.json" << QByteArray("[] []");
    QTest::newRow("scalar root") << "Arzneimittel.json" << QByteArray("\"[]\"");
}

void TestBookRepository::brokenIndexFileFailsTheLoad()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    IndexFiles files = FourEmptyBooks();
    files[fileName] = content;
    QVERIFY_THROWS_EXCEPTION(BookIndexError, BookRepository(ReaderOf(files)));
}

QTEST_GUILESS_MAIN(TestBookRepository)
#include "tst_bookrepository.moc"
