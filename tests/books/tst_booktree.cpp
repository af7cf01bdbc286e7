/*
 * Feeds BookRepository index files made in memory and checks the trees, match counts and spelling
 * offers it gives back. Trees go into a BookTreeModel, whose content BookFixture::Render writes as
 * one line: parents before their children in brackets, siblings parted by blanks. SearchQuery is
 * also tried by itself, for matching, narrowing and finding its key word. A repository keeps the
 * whole tree of a book and its latest search, so the order of calls within a test matters; no
 * repository is shared between test functions.
 */
#include "BookFixture.h"
#include "BookRepository.h"
#include "BookTreeModel.h"
#include "SearchQuery.h"
#include "TextCase.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QTest>

using GlobalModule::Book;

namespace {

using Row = BookFixture::Entry;

// Gives a repository whose reader knows one book. Any other file name yields "[]", an index
// without entries, so the remaining books load as empty ones.
std::unique_ptr<BookRepository> RepositoryWith(const QList<Row> &arzneimittel)
{
    // The colour comes back in nodesHoldTheRepositorysOwnEntries as the foreground of a node;
    // change both together.
    const QByteArray book = BookFixture::IndexJson(arzneimittel, "#00508C");
    // The bytes are captured by value because the repository keeps the reader and calls it after
    // this function has returned.
    return std::make_unique<BookRepository>([book](QStringView name) {
        return name == u"Arzneimittel.json" ? book : QByteArray("[]");
    });
}

// A small book: chapters Leber and Milz, Leber's entries listed out of order.
const QList<Row> Chapters{
    {1, -1, 2, "Leber", "Kapitel Leber"},
    {2, -1, 1, "Milz", "Kapitel Milz Qi"},
    {10, 1, 3, "Chai Hu", "Qi-Mangel der Leber, Chai Hu"},
    {11, 1, 1, "Bai Shao", "Leber Blut"},
    {12, 10, 1, "Cu Chai Hu", "mit Essig, Leber"},
    {20, 2, 1, "Bai Zhu", "Qigong und Milz"},
    {21, 2, 2, "Fu Ling", ""},
};

} // namespace

// Qt Test runs a slot with a _data partner once for each row of that partner. The repository is
// built in the slot's body, so a row never sees a search kept from the row before.
class TestBookTree : public QObject
{
    Q_OBJECT

private slots:
    void loadBookShowsTheWholeBookInOrder();
    void nodesHoldTheRepositorysOwnEntries();
    void loadFilteredBook_data();
    void loadFilteredBook();
    void containsAll_data();
    void containsAll();
    void searchAfterSearchGivesTheTreeOfAFreshOne_data();
    void searchAfterSearchGivesTheTreeOfAFreshOne();
    void narrows_data();
    void narrows();
    void keyWordIsFoundWhereverItLies();
    void brokenParentLinksNeitherHangNorShow();
    void aVeryDeepBookNeitherOverflowsNorStalls();
    void wholeBookIsMadeOnceAndKept();
    void countsTheOtherBooks();
    void spellingOffers_data();
    void spellingOffers();
};

void TestBookTree::loadBookShowsTheWholeBookInOrder()
{
    // Entry 99 names a parent, 42, that is not in the book. It must be left out: shown as a root,
    // its Reihenfolge of 0 would put it before Milz.
    const auto repository = RepositoryWith(Chapters + QList<Row>{{99, 42, 0, "Waise", "Leber"}});
    BookTreeModel model;
    // The tester is attached while the model is still empty, so it follows the model through the
    // calls of SetTree below. In QtTest mode a broken rule of the item model fails this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(repository->LoadBook(Book::Arzneimittel));
    // Siblings follow the third value of a Row, not their place in the list: Milz (1) before Leber
    // (2), Bai Shao (1) before Chai Hu (3).
    QCOMPARE(BookFixture::Render(model),
             QStringLiteral("Milz(Bai Zhu Fu Ling) Leber(Bai Shao Chai Hu(Cu Chai Hu))"));

    model.SetTree(repository->LoadBook(Book::Rezepturen));
    QCOMPARE(model.rowCount(), 0);
    // A number that stands for no book must give a tree without rows, just as a book without
    // entries does.
    model.SetTree(repository->LoadBook(static_cast<Book>(9)));
    QCOMPARE(model.rowCount(), 0);
}

void TestBookTree::nodesHoldTheRepositorysOwnEntries()
{
    const auto repository = RepositoryWith(Chapters);
    BookTreeModel model;
    model.SetTree(repository->LoadBook(Book::Arzneimittel));
    // Row 1 is Leber, as Milz sorts before it; below Leber, row 1 is Chai Hu, after Bai Shao.
    const QModelIndex leber = model.index(1, 0);
    const QModelIndex chaiHu = model.index(1, 0, leber);
    const auto items = repository->Items(Book::Arzneimittel);
    const QentoItem *entry = model.ItemData(chaiHu);
    // The node must point into the repository's own array of entries. An equal copy would pass the
    // check of the Id but fail this one.
    QVERIFY(entry >= items.data() && entry < items.data() + items.size());
    QCOMPARE(entry->Id, 10);
    QCOMPARE(chaiHu.data(BookTreeModel::ItemDataRole).value<const QentoItem *>(), entry);
    QCOMPARE(chaiHu.data(Qt::ForegroundRole).value<QColor>(), QColor(0x00, 0x50, 0x8C));
    QCOMPARE(model.parent(chaiHu), leber);
    // The invalid index stands for the invisible root, which has no entry, so callers get null for
    // it.
    QCOMPARE(model.ItemData(QModelIndex()), nullptr);
}

void TestBookTree::loadFilteredBook_data()
{
    QTest::addColumn<QList<Row>>("book");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("expected");

    // Only entry 10 holds both words. Its chapter has "leber" but no "qi" and shows merely as the
    // ancestor of a match.
    QTest::newRow("all words, any order and case") << Chapters << "leber qi"
                                                   << "Leber(Chai Hu)";
    // Only entry 12 matches; its parent 10 and then 10's parent 1 are added so that it can be
    // reached from a root.
    QTest::newRow("match with its ancestors, nearest first") << Chapters << "essig"
                                                             << "Leber(Chai Hu(Cu Chai Hu))";
    QTest::newRow("word inside a longer word") << Chapters << "QI"
                                               << "Milz(Bai Zhu) Leber(Chai Hu)";
    // A matching chapter does not bring its children along: Bai Zhu has "milz" but not "kapitel",
    // so it stays out.
    QTest::newRow("matching chapter without its sub-entries") << Chapters << "kapitel milz"
                                                              << "Milz";
    QTest::newRow("two matches under one chapter") << Chapters << "leber"
                                                   << "Leber(Bai Shao Chai Hu(Cu Chai Hu))";
    QTest::newRow("empty search text") << Chapters << ""
                                       << "";
    // Unlike the empty search above, blanks ask for no word and so match any text that is not
    // empty. Fu Ling, with its empty search text, is the one entry missing.
    QTest::newRow("blanks only: every entry with a search text")
        << Chapters << "  "
        << "Milz(Bai Zhu) Leber(Bai Shao Chai Hu(Cu Chai Hu))";
    // The text has a single blank between the words, so the words are looked for separately and
    // the second blank adds no condition.
    QTest::newRow("doubled blank") << Chapters << "leber  blut"
                                   << "Leber(Bai Shao)";
    QTest::newRow("nothing matches") << Chapters << "niere"
                                     << "";
    // Run together, the texts would read "Gallenblase und Leber" and hold both words. A match must
    // therefore end where the entry's own text ends.
    QTest::newRow("a word is never pieced together from two entries")
        << QList<Row>{{1, -1, 1, "A", "Gallenbla"},
                      {2, -1, 2, "B", "se und Leb"},
                      {3, -1, 3, "C", "er"}}
        << "blase leber"
        << "";
    // The list keeps the order in which entries entered it, so a chapter reached through
    // an early match comes first, although its Reihenfolge is higher.
    QTest::newRow("roots in the order they entered the list")
        << QList<Row>{{1, -1, 1, "X", "x"},
                      {2, -1, 2, "Y", "y"},
                      {20, 2, 0.5, "y1", "treffer"},
                      {10, 1, 3, "x1", "treffer"}}
        << "treffer"
        << "Y(y1) X(x1)";
    // U+023A lowers to U+2C65, which takes three bytes where it took two: together the
    // lowered texts outgrow the room set aside for the book's search texts.
    static const QByteArray lengthened = QString(10, QChar(0x023A)).toUtf8();
    // The rows receive bare pointers from constData() and are read after this function has
    // returned, so both byte arrays are static.
    static const QByteArray lastLengthened = lengthened + " Milz";
    QList<Row> lengthenedBook;
    for (qint64 id = 1; id <= 8; ++id) {
        lengthenedBook.append({id, -1, double(id), "A", lengthened.constData()});
    }
    // One run of ten letters grows from 20 to 30 bytes, so the nine texts grow from 185 to 275.
    // This entry comes last, behind all the growth, and alone has "Milz": it is found only if its
    // text still lies where the search expects it.
    lengthenedBook.append({9, -1, 9, "B", lastLengthened.constData()});
    QTest::newRow("search texts that lowering lengthens")
        << lengthenedBook << QString(3, QChar(0x2C65)) + QStringLiteral(" milz") << "B";
    // The child sorts first and brings its parent in as an ancestor; then the parent matches by
    // itself. It must still appear once, above the child.
    QTest::newRow("child matching before its matching parent")
        << QList<Row>{{1, -1, 2, "Kapitel", "wort"}, {10, 1, 1, "Eintrag", "wort"}} << "wort"
        << "Kapitel(Eintrag)";
}

void TestBookTree::loadFilteredBook()
{
    QFETCH(QList<Row>, book);
    QFETCH(QString, searchText);
    QFETCH(QString, expected);
    const auto repository = RepositoryWith(book);
    BookTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(repository->LoadFilteredBook(Book::Arzneimittel, searchText));
    QCOMPARE(BookFixture::Render(model), expected);
}

void TestBookTree::containsAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("expected");
    QTest::newRow("both words, other order") << "Qi-Mangel der Leber"
                                             << "leber qi" << true;
    QTest::newRow("one word missing") << "Leber"
                                      << "leber qi" << false;
    QTest::newRow("inside a word") << "Qigong"
                                   << "qi" << true;
    QTest::newRow("empty text") << ""
                                << "qi" << false;
    QTest::newRow("empty search text") << "Leber"
                                       << "" << false;
    QTest::newRow("umlauts ignore case") << "ÄUSSERE Wind-Kälte"
                                         << "äussere KÄLTE" << true;
    QTest::newRow("eszett") << "Schweiß"
                            << "weiß" << true;
    QTest::newRow("outer blanks") << "Milz"
                                  << " milz " << true;
    // Tone marks are folded in the text of pages only.
    QTest::newRow("tone marks count") << "Sh\u0113ng Ji\u0101ng"
                                      << "sheng" << false;
    // U+0112 is the capital of U+0113, so letter case is ignored in marked letters too, while the
    // mark itself still counts.
    QTest::newRow("marked word") << "Sh\u0113ng Ji\u0101ng"
                                 << "SH\u0112NG" << true;
}

void TestBookTree::containsAll()
{
    QFETCH(QString, text);
    QFETCH(QString, searchText);
    QFETCH(bool, expected);
    // Matches expects text that is already lowered, whereas the query lowers its own words:
    // "KÄLTE" is handed over as typed and still found.
    QCOMPARE(SearchQuery(searchText).Matches(TextCase::Lowered(text)), expected);
}

void TestBookTree::searchAfterSearchGivesTheTreeOfAFreshOne_data()
{
    QTest::addColumn<QList<Row>>("book");
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QString>("searchText");

    QTest::newRow("a word added") << Chapters << QStringList{"leber"} << "leber qi";
    // "qi" leaves entries 2, 10 and 20 as matches; "qigong" then has to find 20 among them.
    QTest::newRow("a word typed on") << Chapters << QStringList{"qi"} << "qigong";
    QTest::newRow("letter by letter")
        << Chapters << QStringList{"l", "le", "leb", "leber", "leber "} << "leber q";
    QTest::newRow("other letter case") << Chapters << QStringList{"Leber"} << "LEBER QI";
    // The kept search holds entry 10 alone, but "leber" also matches 1, 11 and 12, so the whole
    // book must be searched again.
    QTest::newRow("a word taken away") << Chapters << QStringList{"leber qi"} << "leber";
    QTest::newRow("a word changed") << Chapters << QStringList{"leber blut"} << "leber essig";
    QTest::newRow("the same again")
        << Chapters << QStringList{"leber qi", "leber qi"} << "leber qi";
    // The empty search leaves no matches behind. Taking them as the ground for "leber" would
    // wrongly show nothing.
    QTest::newRow("after the empty search") << Chapters << QStringList{""} << "leber";
    QTest::newRow("after blanks only") << Chapters << QStringList{"  "} << "milz";
    QTest::newRow("after nothing matched") << Chapters << QStringList{"niere"} << "niere leber";
    QTest::newRow("back from nothing") << Chapters << QStringList{"niere leber"} << "leber";
    // Only the latest search counts: "pi" does not narrow "ka", but "kapitel" contains "pi" and so
    // narrows the search kept last.
    QTest::newRow("words in one word") << Chapters << QStringList{"ka", "pi"} << "kapitel";
    // X matches the first search but not the second, yet must still show as the parent of x1. Y
    // stays in front because y1, with 0.5, is met before x1, with 3.
    QTest::newRow("roots in the order they entered the list")
        << QList<Row>{{1, -1, 1, "X", "x treffer"},
                      {2, -1, 2, "Y", "y"},
                      {20, 2, 0.5, "y1", "treffer eins"},
                      {10, 1, 3, "x1", "treffer eins"}}
        << QStringList{"treffer"} << "treffer eins";
}

// The book keeps its last search, and one that narrows it looks only at its matches: what
// shows must be what a search of the whole book shows.
void TestBookTree::searchAfterSearchGivesTheTreeOfAFreshOne()
{
    QFETCH(QList<Row>, book);
    QFETCH(QStringList, earlier);
    QFETCH(QString, searchText);
    const auto fresh = RepositoryWith(book);
    BookTreeModel expected;
    // This repository has never searched before, so its tree cannot rest on a kept search and
    // serves as the measure.
    expected.SetTree(fresh->LoadFilteredBook(Book::Arzneimittel, searchText));

    const auto repository = RepositoryWith(book);
    for (const QString &text : earlier) {
        // The returned tree is dropped; the call is made for the search that the repository keeps
        // from it.
        repository->LoadFilteredBook(Book::Arzneimittel, text);
    }
    BookTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(repository->LoadFilteredBook(Book::Arzneimittel, searchText));
    QCOMPARE(BookFixture::Render(model), BookFixture::Render(expected));
}

void TestBookTree::narrows_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("expected");
    QTest::newRow("a word added") << "leber"
                                  << "leber qi" << true;
    QTest::newRow("a word typed on") << "qi"
                                     << "qigong" << true;
    QTest::newRow("inside a longer word") << "ber"
                                          << "leber" << true;
    QTest::newRow("other letter case") << "LEBER"
                                       << "leber" << true;
    QTest::newRow("the same") << "leber qi"
                              << "leber qi" << true;
    // Each earlier word must lie within some word of the new search, and several may share one:
    // "le" and "ber" are both in "leber".
    QTest::newRow("two words within one") << "le ber"
                                          << "leber" << true;
    QTest::newRow("a word taken away") << "leber qi"
                                       << "leber" << false;
    // The reverse of typing on: a text with "leb" need not contain "leber", so the earlier matches
    // may lack some that are wanted now.
    QTest::newRow("a word shortened") << "leber"
                                      << "leb" << false;
    QTest::newRow("a word changed") << "leber"
                                    << "milz" << false;
    // The empty search matches nothing, so there is nothing to narrow.
    QTest::newRow("after the empty search") << ""
                                            << "leber" << false;
    // Blanks only match every entry with a search text, as any other search is a part of.
    QTest::newRow("after blanks only") << "  "
                                       << "leber" << true;
}

void TestBookTree::narrows()
{
    QFETCH(QString, earlier);
    QFETCH(QString, searchText);
    QFETCH(bool, expected);
    QCOMPARE(SearchQuery(searchText).Narrows(SearchQuery(earlier)), expected);
    // A search in the Forgiving form must not count as narrowing a plain one, not even in the rows
    // where the plain form does.
    QVERIFY(!SearchQuery(searchText, SearchQuery::Form::Forgiving).Narrows(SearchQuery(earlier)));
}

// The sweep for the key word compares sixteen places at a time: every place a word can lie
// relative to those blocks and to the text's end, and every starting point, must give what
// std::string_view::find gives.
void TestBookTree::keyWordIsFoundWhereverItLies()
{
    // The lengths are 1, 2, 3, 5 and 19 bytes, the last longer than a block of sixteen. "qxq"
    // begins and ends alike and has the filler letter in its middle, which makes near misses
    // likely.
    for (const QString &word : {QStringLiteral("q"), QStringLiteral("qi"), QStringLiteral("qxq"),
                                QStringLiteral("leber"), QStringLiteral("abcdefghijklmnopqrs")}) {
        const SearchQuery query(word);
        const std::string wanted = word.toStdString();
        // Up to 70 bytes gives four full blocks of sixteen and a rest of six, besides texts
        // shorter than one block.
        for (std::size_t size = 0; size <= 70; ++size) {
            // Seven shares no factor with sixteen, so the word starts at a new place in the block
            // each time: 0, 7, 14, 5, 12 and so on. The bound is written as a sum because size -
            // wanted.size(), being unsigned, would wrap round for a word longer than the text.
            for (std::size_t at = 0; at + wanted.size() <= size; at += 7) {
                // The word once at at, its first and last bytes scattered elsewhere.
                std::string text(size, 'x');
                for (std::size_t i = 0; i < size; i += 5) {
                    // Such stray bytes can form the word before at: for "q" the first hit is place
                    // 0 even when at is 7. That is why the result is compared with find and not
                    // with at.
                    text[i] = wanted.front();
                }
                for (std::size_t i = 3; i < size; i += 11) {
                    text[i] = wanted.back();
                }
                // This comes after the scattering so that no stray byte overwrites the word. It
                // replaces as many bytes as it inserts, so the size stays the same.
                text.replace(at, wanted.size(), wanted);
                // Starting points run to one past the text's end, where find gives npos;
                // FindKeyWord must do the same and not read beyond the text.
                for (std::size_t from = 0; from <= size + 1; ++from) {
                    QCOMPARE(query.FindKeyWord(text, from),
                             std::string_view(text).find(wanted, from));
                }
            }
        }
    }
}

void TestBookTree::brokenParentLinksNeitherHangNorShow()
{
    // 5 and 6 point at each other; 7 hangs below them; 8 and 9 share an Id and 9 is its
    // own parent through it.
    const auto repository = RepositoryWith({{1, -1, 1, "Wurzel", "gut"},
                                            {5, 6, 2, "Kreis A", "kreis"},
                                            {6, 5, 3, "Kreis B", "kreis"},
                                            {7, 5, 4, "Unter Kreis", "kreis"},
                                            {8, -1, 5, "Doppelt", "doppelt"},
                                            {8, 8, 6, "Selbst", "doppelt"}});
    BookTreeModel model;
    model.SetTree(repository->LoadBook(Book::Arzneimittel));
    // Parent Id 8 leads to the first entry with that Id, which is a root. Selbst therefore hangs
    // below Doppelt and not below itself, and both show.
    QCOMPARE(BookFixture::Render(model), QStringLiteral("Wurzel Doppelt(Selbst)"));
    // All three entries of the circle match, but climbing from them goes from 5 to 6 and back to 5
    // without reaching a root. The search must come to an end and show none of them.
    model.SetTree(repository->LoadFilteredBook(Book::Arzneimittel, QStringLiteral("kreis")));
    QCOMPARE(BookFixture::Render(model), QString());
    model.SetTree(repository->LoadFilteredBook(Book::Arzneimittel, QStringLiteral("doppelt")));
    QCOMPARE(BookFixture::Render(model), QStringLiteral("Doppelt(Selbst)"));
}

void TestBookTree::aVeryDeepBookNeitherOverflowsNorStalls()
{
    // Every entry the child of the one before: walking up or down recursively would overflow
    // the stack, and walking up from every match to the root would take quadratic time.
    constexpr int depth = 100000;
    QList<Row> chain;
    chain.reserve(depth);
    for (int id = 1; id <= depth; ++id) {
        // All entries have the same text, so each one is a match as well as an ancestor of the
        // matches below it.
        chain.append({id, id == 1 ? -1 : id - 1, double(id), "Stufe", "tief"});
    }
    const auto repository = RepositoryWith(chain);
    // Counts the levels by stepping to the first child in a loop, so the test itself needs no deep
    // stack either.
    const auto levels = [](const BookTreeModel &model) {
        int count = 0;
        for (QModelIndex index = model.index(0, 0); index.isValid();
             index = model.index(0, 0, index)) {
            ++count;
        }
        return count;
    };
    BookTreeModel model;
    // The filtered tree and the whole tree are both tried, as each must cope with the depth.
    model.SetTree(repository->LoadFilteredBook(Book::Arzneimittel, QStringLiteral("tief")));
    QCOMPARE(levels(model), depth);
    model.SetTree(repository->LoadBook(Book::Arzneimittel));
    QCOMPARE(levels(model), depth);
}

void TestBookTree::wholeBookIsMadeOnceAndKept()
{
    const auto repository = RepositoryWith(Chapters);
    const auto whole = repository->LoadBook(Book::Arzneimittel);
    // Compares the pointers: the second call must return the very same tree, not an equal one made
    // anew.
    QCOMPARE(repository->LoadBook(Book::Arzneimittel), whole);
    BookTreeModel model;
    model.SetTree(whole);
    QCOMPARE(BookFixture::Render(model),
             QStringLiteral("Milz(Bai Zhu Fu Ling) Leber(Bai Shao Chai Hu(Cu Chai Hu))"));
    const auto none = repository->LoadBook(static_cast<Book>(9));
    // An unknown book gives an empty tree and not null, so callers can read nodes without a check.
    QVERIFY(none != nullptr);
    QVERIFY(none->nodes.empty());
}

namespace {

// Chapters in Arzneimittel, and two more books.
std::unique_ptr<BookRepository> FourBooks()
{
    const QHash<QString, QByteArray> files{
        {"Arzneimittel.json", BookFixture::IndexJson(Chapters)},
        {"Rezepturen.json", BookFixture::IndexJson({{5, -1, 1, "Xiao Yao San", "Leber Qi"},
                                                    {6, 5, 2, "Variante", "Leber Blut"},
                                                    {7, -1, 3, "Si Wu Tang", "Blut"}})},
        {"Akupunktur.json", "[]"},
        {"Fertigarzneien.json", BookFixture::IndexJson({{8, -1, 1, "Pille", "Leberpille"}})}};
    // The files are captured by value and live as long as the reader. A name that is not among
    // them would give an empty QByteArray.
    return std::make_unique<BookRepository>(
        [files](QStringView name) { return files.value(name.toString()); });
}

} // namespace

// Matches only, not their ancestors; the shown book is not counted.
void TestBookTree::countsTheOtherBooks()
{
    const auto repository = FourBooks();
    // The empty braces make a stop token that can never ask for a stop, so this count runs to its
    // end and has a value.
    const auto counts =
        repository->CountMatchingElsewhere(Book::Arzneimittel, QStringLiteral("leber"), {});
    QVERIFY(counts.has_value());
    // In the order of the toolbar: Arzneimittel, Rezepturen, Fertigarzneien, Akupunktur.
    QCOMPARE(*counts, (BookRepository::Counts{0, 2, 1, 0}));
    // The four in Arzneimittel are the entries 1, 10, 11 and 12; Rezepturen, now the shown book,
    // stays at 0 despite its two matches.
    QCOMPARE(repository->CountMatchingElsewhere(Book::Rezepturen, QStringLiteral("leber"), {}),
             std::optional(BookRepository::Counts{4, 0, 1, 0}));

    // The stop is requested before the call, so the outcome does not depend on timing. A stopped
    // count gives no value at all, which keeps it apart from a count of zeros.
    std::stop_source stop;
    stop.request_stop();
    QVERIFY(!repository->CountMatchingElsewhere(Book::Arzneimittel, QStringLiteral("leber"),
                                                stop.get_token()));

    // A count is kept as the book's latest search; the search typed on from it is still exact.
    BookTreeModel model;
    // Counting "leber" left entries 5 and 6 as matches in Rezepturen, and of these only 6 has
    // "blut". Entry 5 appears as its parent; entry 7 has "Blut" but no "Leber".
    model.SetTree(repository->LoadFilteredBook(Book::Rezepturen, QStringLiteral("leber blut")));
    QCOMPARE(BookFixture::Render(model), QStringLiteral("Xiao Yao San(Variante)"));
}

void TestBookTree::spellingOffers_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("offers");

    // An offer is written as its search text and the number of entries it finds: "leber" matches
    // entries 1, 10, 11 and 12.
    QTest::newRow("a letter changed, five letters") << "Lebor" << QStringList{"leber 4"};
    QTest::newRow("respelled, but then the words find nothing together")
        << "chai kapiteI milz" << QStringList{};
    // "Milz" keeps the capital it was typed with, while the replaced word comes in lower case from
    // the book's words.
    QTest::newRow("a word that finds something kept as typed")
        << "Kapitle Milz" << QStringList{"kapitel Milz 1"};
    // The text has "Qi-Mangel"; only once it is split does "mangel" become a word close to
    // "mangle".
    QTest::newRow("the search texts' words split at hyphens")
        << "Mangle" << QStringList{"mangel 1"};
    QTest::newRow("found as typed: nothing to offer") << "leber" << QStringList{};
    // "mulz" is a single letter away from "milz", yet words this short get no offer, whereas the
    // five letters of "Lebor" do.
    QTest::newRow("four letters: no neighbours") << "mulz" << QStringList{};
}

void TestBookTree::spellingOffers()
{
    QFETCH(QString, searchText);
    const auto repository = RepositoryWith(Chapters);
    QStringList offers;
    for (const SearchOffer &offer : repository->SpellingOffers(Book::Arzneimittel, searchText)) {
        offers << QStringLiteral("%1 %2").arg(offer.searchText).arg(offer.entries);
    }
    // Compares with the column of the same name as a list, so the order and number of the offers
    // count too.
    QTEST(offers, "offers");
}

// Runs with a QCoreApplication, so the tests need no display; the models and QColor work without
// one.
QTEST_GUILESS_MAIN(TestBookTree)
#include "tst_booktree.moc"
