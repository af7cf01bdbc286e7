/*
 * Checks the path from the JSON index files to the books in memory and on to the search offers
 * made from them. Most tests put file contents into a hash, wrap it with ReaderOf() and construct
 * a BookRepository, which loads everything in its constructor and throws if one file is broken.
 * The BookLibrary tests write real zip archives beside the test program and read them back,
 * directly or through a background load that reports by signal. The last tests cover stopping a
 * load and the spelling in which an offer is made.
 */
#include "BookIndexReader.h"
#include "BookLibrary.h"
#include "BookRepository.h"
#include "TextColor.h"
#include "ZipWriter.h"

#include <QDir>
#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

using GlobalModule::Book;

namespace {

using IndexFiles = QHash<QString, QByteArray>;

// Builds one index entry as JSON. The name goes in unescaped and serves as both NameDe and Index,
// so it must hold no quote or backslash, nor a percent sign with a digit, which the next arg()
// would replace. Docid and Id get the same number; a test that has to tell them apart writes its
// own JSON.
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

// The smallest set that loads: an empty array is a valid book, but a missing file fails the load.
// Tests start from this and replace the one file they are about.
IndexFiles FourEmptyBooks()
{
    return {{"Arzneimittel.json", "[]"},
            {"Rezepturen.json", "[]"},
            {"Akupunktur.json", "[]"},
            {"Fertigarzneien.json", "[]"}};
}

// The lambda holds its own copy of the hash, so the reader does not depend on the caller's
// variable. A name that is not in the hash gives an empty array of bytes, which is how these tests
// express a missing file.
BookRepository::EntryReader ReaderOf(const IndexFiles &files)
{
    return [files](QStringView name) { return files.value(name.toString()); };
}

QStringList NamesOf(std::span<const QentoItem> items)
{
    QStringList names;
    for (const QentoItem &item : items) {
        names << item.NameDe.toString();
    }
    return names;
}

// Qt Test builds all rows of a test before it runs the first, so the contents of this size in one
// table are in memory together.
constexpr qsizetype HundredMB = 100'000'000;

// Arrays nested depth deep, each closed again.
QByteArray Nested(qsizetype depth)
{
    // A depth of 2 gives [[]], so the result is valid JSON at any depth above zero.
    return QByteArray(depth, '[') + QByteArray(depth, ']');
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
    void oddIndexFileStillLoads_data();
    void oddIndexFileStillLoads();
    void libraryReadsTheArchiveBesideTheProgram();
    void libraryLoadsInTheBackground();
    void aStoppedLoadGivesNothing();
    void forgivingOfferIsInTheBooksSpelling_data();
    void forgivingOfferIsInTheBooksSpelling();
};

void TestBookRepository::readsEveryFieldOfAnEntry()
{
    IndexFiles files = FourEmptyBooks();
    // The nested NameDe under Kommentar must be skipped along with its unknown key, or it could
    // end up as the entry's name. Docid and Id differ so that a mix-up shows.
    files["Arzneimittel.json"] = R"([{"Kommentar": {"ignoriert": [1, {"NameDe": "nein"}]},
        "Docid": 1099, "Id": 15, "ParentId": -1, "NameDe": "Süßholzwurzel",
        "NameEn": "Licorice root", "NameEs": "Regaliz", "NamePinyin": "Gān Cǎo",
        "NameChin": "甘草", "Reihenfolge": 2.5, "TextColor": "#00508C",
        "Index": "Süßholz gan cao Milz Qi-Mangel", "Extra": null}])";
    const BookRepository repository(ReaderOf(files));

    const auto items = repository.Items(Book::Arzneimittel);
    QCOMPARE(items.size(), std::size_t(1));
    // QCOMPARE leaves the test when the size is wrong, so front() is not reached on an empty book.
    // The reference points into the repository, which has to stay alive.
    const QentoItem &item = items.front();
    QCOMPARE(item.Docid, 1099);
    QCOMPARE(item.Id, 15);
    QCOMPARE(item.ParentId, -1);
    QCOMPARE(item.NameDe.toString(), QStringLiteral("Süßholzwurzel"));
    QCOMPARE(item.NameEn.toString(), QStringLiteral("Licorice root"));
    QCOMPARE(item.NameEs.toString(), QStringLiteral("Regaliz"));
    QCOMPARE(item.NamePinyin.toString(), QStringLiteral("Gān Cǎo"));
    QCOMPARE(item.NameChin.toString(), QStringLiteral("甘草"));
    QCOMPARE(item.Reihenfolge, 2.5);
    QCOMPARE(item.TextColor, 0x0000508CU);
    QCOMPARE(item.Index.toString(), QStringLiteral("Süßholz gan cao Milz Qi-Mangel"));
}

void TestBookRepository::sortsEachBookByReihenfolge()
{
    IndexFiles files = FourEmptyBooks();
    // The file order is 2, -1, 1.5, 0, 1. Negative numbers and fractions need a numeric
    // comparison: cut to whole numbers, 1.5 and 1 would tie and nothing would put eins before
    // anderthalb.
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
    // A number that is cast to a book and matches none of those loaded gives an empty list, not an
    // access out of range.
    QVERIFY(repository.Items(static_cast<Book>(7)).empty());
}

void TestBookRepository::textColor_data()
{
    // The result is a number of the form 0x00RRGGBB, with red in the higher byte.
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("Black") << "Black" << 0U;
    QTest::newRow("black in other case") << "BLACK" << 0U;
    QTest::newRow("red") << "#FF0000" << 0x00FF0000U;
    QTest::newRow("lower-case digits") << "#00508c" << 0x0000508CU;
    QTest::newRow("hash black") << "#000000" << 0U;
    QTest::newRow("empty") << "" << 0U;
    QTest::newRow("colour name") << "red" << 0U;
    // The digits read so far are taken as they are, without filling up to six: FF00 gives
    // 0x0000FF00, which is green and not red.
    QTest::newRow("stops at first non-digit") << "#FF00zz" << 0x0000FF00U;
    QTest::newRow("decimal number") << "255" << 255U;
    QTest::newRow("blanks before the hash") << "  #0000FF" << 0x000000FFU;
    // Without a leading hash the number is decimal and ends at the first character that does not
    // belong to it, so the hash after 12 no longer starts a hexadecimal one.
    QTest::newRow("number before the hash ends there") << "12#FF0000" << 12U;
    // The fraction is cut off towards zero, giving -7, which then wraps around to 4294967289 as an
    // unsigned number.
    QTest::newRow("signed fraction truncates") << "-7.9" << quint32(-7);
    QTest::newRow("eight digits keep the transparency byte") << "&h80FF0000" << 0x80FF0000U;
}

void TestBookRepository::textColor()
{
    QFETCH(QString, text);
    QFETCH(quint32, expected);
    QCOMPARE(TextColor::FromIndexText(text.toUtf8().toStdString()), expected);
}

void TestBookRepository::brokenIndexFileFailsTheLoad_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // A missing file reads as empty bytes, and empty bytes are not an empty book: that takes [].
    QTest::newRow("missing Fertigarzneien.json") << "Fertigarzneien.json" << QByteArray();
    QTest::newRow("object instead of array") << "Rezepturen.json" << QByteArray(R"({"Id": 1})");
    QTest::newRow("element that is a number") << "Akupunktur.json" << QByteArray("[1]");
    QTest::newRow("element that is an array") << "Akupunktur.json" << QByteArray("[[]]");
    QTest::newRow("element that is null") << "Akupunktur.json" << QByteArray("[null]");
    QTest::newRow("not JSON") << "Arzneimittel.json" << QByteArray("<html>");
    QTest::newRow("cut off") << "Arzneimittel.json" << QByteArray(R"([{"Id": 1)");
    QTest::newRow("text after the array") << "Arzneimittel.json" << QByteArray("[] []");
    // The content is a JSON string that happens to hold brackets, so its root is no array.
    QTest::newRow("scalar root") << "Arzneimittel.json" << QByteArray("\"[]\"");
    // A double ends near 1.8e308, and the next row lies below its smallest value, about 4.9e-324.
    // Both are refused rather than turned into infinity or zero.
    QTest::newRow("number beyond a double")
        << "Arzneimittel.json" << QByteArray(R"([{"Reihenfolge": 1e400}])");
    QTest::newRow("number below a double")
        << "Arzneimittel.json" << QByteArray(R"([{"Reihenfolge": 1e-400}])");
    QTest::newRow("empty file") << "Arzneimittel.json" << QByteArray("");
    QTest::newRow("blanks only") << "Arzneimittel.json" << QByteArray(" \n ");
    QTest::newRow("array of numbers") << "Rezepturen.json" << QByteArray("[1, 2.5, -3]");
    // A parser that calls itself for each level could run out of stack here. The load has to end
    // in an exception that can be caught, not in a crash.
    QTest::newRow("arrays nested 100,000 deep") << "Akupunktur.json" << Nested(100'000);
    QTest::newRow("nested 100,000 deep under a key, never closed")
        << "Akupunktur.json" << QByteArray(R"([{"Index": )") + QByteArray(100'000, '[');
    QTest::newRow("100 MB of opening brackets")
        << "Arzneimittel.json" << QByteArray(HundredMB, '[');
    QTest::newRow("100 MB of opening braces") << "Arzneimittel.json" << QByteArray(HundredMB, '{');
    // The string is never closed, so the end of the data must stop the reading, however far away
    // it is.
    QTest::newRow("100 MB of one unterminated string") << "Arzneimittel.json"
                                                       << "[\"" + QByteArray(HundredMB, 'a');
}

void TestBookRepository::brokenIndexFileFailsTheLoad()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    IndexFiles files = FourEmptyBooks();
    // The other three books stay valid, so the exception can only come from this file. It also
    // shows that one broken book fails the whole load instead of being left out.
    files[fileName] = content;
    // The constructor itself throws, so no repository with some of its books exists afterwards.
    QVERIFY_THROWS_EXCEPTION(BookIndexError, BookRepository(ReaderOf(files)));
}

void TestBookRepository::oddIndexFileStillLoads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qsizetype>("entries");
    QTest::addColumn<qint64>("docid");
    QTest::addColumn<qint64>("parentId");
    QTest::addColumn<QString>("nameDe");
    QTest::addColumn<qsizetype>("indexSize");

    // Absent keys leave their defaults: 0 for Docid, -1 for ParentId and empty text for the names
    // and the index.
    QTest::newRow("missing keys") << QByteArray(R"([{"NameDe": "nur ein Name"}])") << qsizetype(1)
                                  << qint64(0) << qint64(-1) << "nur ein Name" << qsizetype(0);
    // A value of the wrong type counts as absent and is not converted: the string "12" leaves
    // Docid at 0, and null leaves ParentId at -1.
    QTest::newRow("values of the wrong type")
        << QByteArray(R"([{"Docid": "12", "Id": [1], "ParentId": null, "NameDe": 5,
                           "Reihenfolge": "x", "TextColor": 7, "Index": {"a": 1}}])")
        << qsizetype(1) << qint64(0) << qint64(-1) << "" << qsizetype(0);
    // Under a key that is not read, even deep nesting is skipped, and the entry keeps its Docid.
    // The same depth in place of an entry fails the load.
    QTest::newRow("value nested 100,000 deep under an unknown key")
        << R"([{"Docid": 7, "Extra": )" + Nested(100'000) + "}]" << qsizetype(1) << qint64(7)
        << qint64(-1) << "" << qsizetype(0);
    // 15e2 is the whole number 1500. A zero stays zero whatever its exponent, so 0e-85 does not
    // count as too small; the expected ParentId of 0 differs from the default -1 and so proves
    // that it was read.
    QTest::newRow("numbers with fraction and exponent")
        << QByteArray(R"([{"Docid": 15e2, "ParentId": 0e-85, "Reihenfolge": 0.0e+300}])")
        << qsizetype(1) << qint64(1500) << qint64(0) << "" << qsizetype(0);
    // The double nearest to it; RapidJSON's exact reading got this one wrong.
    QTest::newRow("integer part of (2^64 - 1) / 10 with a fraction")
        << QByteArray(R"([{"Docid": 1, "ParentId": 1844674407370955161.55}])") << qsizetype(1)
        << qint64(1) << qint64(1844674407370955264) << "" << qsizetype(0);
    // Invalid bytes pass through unchanged and only the escape is decoded, to the two bytes of ü.
    // The literal is split before the a because the compiler would read it as one more digit of
    // \xBF. The cut-off character in Index counts as 2, since its size is in bytes.
    QTest::newRow("invalid UTF-8, a byte order mark and an escape")
        << QByteArray("[{\"NameDe\": \"\xEF\xBB\xBF"
                      "a\xC3(b\xFF\\u00fc\", \"Index\": \"\xE2\x82\"}]")
        << qsizetype(1) << qint64(0) << qint64(-1)
        << QString::fromUtf8("\xEF\xBB\xBF"
                             "a\xC3(b\xFF\xC3\xBC")
        << qsizetype(2);
    // Length alone is no error: a closed string of this size is kept whole.
    QTest::newRow("100 MB long") << R"([{"Docid": 8, "NameDe": "lang", "Index": ")" +
                                        QByteArray(HundredMB, 'x') + "\"}]"
                                 << qsizetype(1) << qint64(8) << qint64(-1) << "lang"
                                 << qsizetype(HundredMB);
}

void TestBookRepository::oddIndexFileStillLoads()
{
    QFETCH(QByteArray, content);
    QFETCH(qsizetype, entries);
    QFETCH(qint64, docid);
    QFETCH(qint64, parentId);
    QFETCH(QString, nameDe);
    QFETCH(qsizetype, indexSize);
    IndexFiles files = FourEmptyBooks();
    files["Arzneimittel.json"] = content;
    const BookRepository repository(ReaderOf(files));
    const auto items = repository.Items(Book::Arzneimittel);
    // Has to come before the calls of front(), which need at least one entry; a failure here ends
    // the test.
    QCOMPARE(qsizetype(items.size()), entries);
    QCOMPARE(items.front().Docid, docid);
    QCOMPARE(items.front().ParentId, parentId);
    QCOMPARE(items.front().NameDe.toString(), nameDe);
    QCOMPARE(items.front().Index.size(), indexSize);
}

void TestBookRepository::libraryReadsTheArchiveBesideTheProgram()
{
    const QString besideProgram = BookLibrary::ProgramArchivePath();
    QCOMPARE(besideProgram,
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qento.zip")));
    {
        // The block ends the writer's life before the library opens the same path.
        ZipWriter writer(besideProgram);
        writer.Add(QStringLiteral("Arzneimittel.json"), "[]");
        writer.Add(QStringLiteral("-12_de.html"), "<p>Seite -12</p>");
        writer.Add(QStringLiteral("1234_de.html"), "<p>Seite 1234</p>");
        writer.Close();
    }
    // Three of the four index files are not in the archive. That does no harm here, because
    // constructing the library does not load the books.
    BookLibrary library(besideProgram);
    // File names are matched without regard to case.
    QCOMPARE(library.GetFile(u"ARZNEIMITTEL.json"), QByteArray("[]"));
    QCOMPARE(BookLibrary::PageName(1234), QStringLiteral("1234_de.html"));
    QCOMPARE(library.GetPage(1234), QByteArray("<p>Seite 1234</p>"));
    QCOMPARE(library.GetPage(-12), QByteArray("<p>Seite -12</p>"));
    QCOMPARE(library.GetPage(404), QByteArray());
    // The file is gone while the library lives on. The next call gives nothing even for a name
    // read before, so the library reads the archive anew and keeps no copy.
    QVERIFY(QFile::remove(besideProgram));
    QCOMPARE(library.GetFile(u"Arzneimittel.json"), QByteArray());
    // Books() requires a finished load and throws when none has been started.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, library.Books());
}

// The books arrive through the event loop, once; a broken book arrives as its error.
void TestBookRepository::libraryLoadsInTheBackground()
{
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    QSKIP("Qt hands the result over in an event that its own, uninstrumented event loop frees, "
          "which ThreadSanitizer cannot see; the ci and asan builds run this test");
#endif
#endif
    // Uses a file name of its own, so that it does not touch the archive of the test before.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("background.zip"));
    // The first round has all four books, the second lacks one. Both write to the same path, so
    // the second archive must replace the first, or the book would still be there.
    for (const bool complete : {true, false}) {
        {
            ZipWriter writer(path);
            const IndexFiles files = FourEmptyBooks();
            for (auto file = files.cbegin(); file != files.cend(); ++file) {
                if (complete || file.key() != u"Akupunktur.json") {
                    writer.Add(file.key(), file.value());
                }
            }
            writer.Close();
        }
        BookLibrary library(path);
        // The spies have to be connected before the load starts, or they could miss its signal.
        QSignalSpy ready(&library, &BookLibrary::BooksReady);
        QSignalSpy failed(&library, &BookLibrary::LoadFailed);
        library.LoadInBackground();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, library.LoadInBackground());
        // This holds even if the loading is already done, because the result is handed over by the
        // event loop, which has not run since the start.
        QVERIFY(!library.IsReady());
        // Runs the event loop until one of the two signals has come. Adding both counts lets the
        // test wait for the outcome without knowing which it is, and a failure does not have to
        // run into the timeout.
        QTRY_COMPARE(ready.size() + failed.size(), 1);
        QCOMPARE(ready.size(), complete ? 1 : 0);
        QCOMPARE(library.IsReady(), complete);
        if (complete) {
            QVERIFY(library.Books().Items(Book::Akupunktur).empty());
            // A library loads once: a second start is refused after success just as it is during
            // the load.
            QVERIFY_THROWS_EXCEPTION(std::logic_error, library.LoadInBackground());
        } else {
            // The first signal's first argument. It carries the exception across threads, and
            // rethrowing it brings back its exact type.
            const auto error = failed.constFirst().constFirst().value<std::exception_ptr>();
            QVERIFY_THROWS_EXCEPTION(BookIndexError, std::rethrow_exception(error));
        }
    }
    QVERIFY(QFile::remove(path));
}

// Makes a QCoreApplication, which applicationDirPath() and the event loop of the background load
// need. The macro requires only the class declaration, so slots may be defined after it.
QTEST_GUILESS_MAIN(TestBookRepository)
// Stopped from within the reading of the index files: no book is parsed after that, and the load
// gives nothing rather than some of the books.
void TestBookRepository::aStoppedLoadGivesNothing()
{
    const IndexFiles files = FourEmptyBooks();
    const auto read = ReaderOf(files);
    std::stop_source stop;
    // Atomic because the reader may be called from more than one thread.
    std::atomic<int> reads = 0;
    const auto loaded = BookRepository::LoadBooks(
        [&](QStringView name) {
            // The stop is requested during a read, so the load has begun and is interrupted, not
            // refused at the start.
            ++reads;
            stop.request_stop();
            return read(name);
        },
        stop.get_token());
    // All four files are valid, so only the stop can have emptied the result.
    QVERIFY(!loaded.has_value());
    // The exact count is left open, since other reads may already be under way when the stop is
    // requested.
    QVERIFY(reads >= 1);

    // A default token can never be stopped. The same reader then gives a result, which shows that
    // the stop made the difference.
    QVERIFY(BookRepository::LoadBooks(read, {}).has_value());
}

#include "tst_bookrepository.moc"

void TestBookRepository::forgivingOfferIsInTheBooksSpelling_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("entries");

    // Both Dang Gui entries count, but not Dang Shen, which lacks gui.
    QTest::newRow("pinyin run together") << "danggui"
                                         << "dang gui" << 2;
    QTest::newRow("tone numbers") << "dang1 gui1"
                                  << "dang gui" << 2;
    // Other entries hold wurzel too, but only one has all three words. The offer is in lower case,
    // whatever the case typed.
    QTest::newRow("run together with another word") << "DANGGUI wurzel"
                                                    << "dang gui wurzel" << 1;
    QTest::newRow("German without umlauts") << "suessholz"
                                            << "süßholz" << 2;
    QTest::newRow("ß as ss") << "weisse pfingstrosenwurzel"
                             << "weiße pfingstrosenwurzel" << 1;
    QTest::newRow("hyphen left out") << "baikalhelmkrautwurzel"
                                     << "baikal-helmkrautwurzel" << 1;
    // An empty offer text in a row means that no offer is expected at all.
    QTest::newRow("ue after a vowel is no umlaut") << "fur"
                                                   << "" << 0;
    // It splits into dang, shen and gui, all of which occur in the book, but no single entry has
    // the three together.
    QTest::newRow("only looks like pinyin") << "dangshengui"
                                            << "" << 0;
    // The exact search already finds this, so there is nothing to offer.
    QTest::newRow("the book's spelling typed") << "dang"
                                               << "" << 0;
    QTest::newRow("nothing found") << "xyz"
                                   << "" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

// The offer's text in the entries' own spelling, whose exact search finds the entries.
void TestBookRepository::forgivingOfferIsInTheBooksSpelling()
{
    QFETCH(QString, searchText);
    QFETCH(QString, offered);
    QFETCH(int, entries);
    IndexFiles files = FourEmptyBooks();
    files["Arzneimittel.json"] =
        "[" + Entry(1, -1, 1, "Dang Gui") + "," + Entry(2, -1, 2, "Dang Gui Wurzel") + "," +
        Entry(3, -1, 3, "Süßholz") + "," + Entry(4, -1, 4, "Süßholzwurzel") + "," +
        Entry(5, -1, 5, "Baikal-Helmkrautwurzel") + "," + Entry(6, -1, 6, "Feuer") + "," +
        Entry(7, -1, 7, "Dang Shen") + "," + Entry(8, -1, 8, "Weiße Pfingstrosenwurzel") + "]";
    const BookRepository repository(ReaderOf(files));

    const std::optional<SearchOffer> offer =
        repository.ForgivingOffer(Book::Arzneimittel, searchText);
    // Checked before the offer is read, so a missing offer fails here and does not slip past the
    // block below.
    QCOMPARE(offer.has_value(), !offered.isEmpty());
    if (offer) {
        QCOMPARE(offer->searchText, offered);
        QCOMPARE(offer->entries, std::size_t(entries));
        // Every entry is a root of its own here.
        QCOMPARE(repository.LoadFilteredBook(Book::Arzneimittel, offer->searchText).rootCount,
                 entries);
    }
    // An offer depends on the book asked for: this one is empty, so the same search gets none.
    QVERIFY(!repository.ForgivingOffer(Book::Rezepturen, searchText).has_value());
}
