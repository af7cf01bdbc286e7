/*
 * Compares page text search with a literal reference search that extracts, lowers and matches one
 * page after another. Small fixed books give results that can be written down by hand, while
 * random pages and a generated archive are compared with the reference alone. Pages reach the
 * search through a reader and an order function, and the tests replace these to hold reads back,
 * count them or shuffle them. A result has one list per book with the positions of the matching
 * entries, not their Docids. Searches run both before and after preparation, because page reading
 * and the index must give the same answer.
 */
#include "BookLibrary.h"
#include "BookPageTexts.h"
#include "BookRepository.h"
#include "DataArchive.h"
#include "ForgivingForm.h"
#include "PageText.h"
#include "PageTextIndexBuilder.h"
#include "PageTextSearch.h"
#include "SearchQuery.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <future>
#include <latch>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <thread>

namespace {

#if defined(__SANITIZE_THREAD__)
// GCC announces ThreadSanitizer by a macro, Clang through __has_feature. The flag is a constant
// rather than a macro, so the test that asks for it is compiled either way.
constexpr bool UnderThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool UnderThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool UnderThreadSanitizer = false;
#endif

using Result = PageTextSearch::Result;
// The stored page of the given name, empty when there is none.
using PageOfName = std::function<QByteArray(QStringView name)>;

// Reads the pages asked for one by one through readPage, the last first: the order is the
// reader's to choose.
BookPageTexts::PageReader OneByOne(PageOfName readPage)
{
    // The closure owns readPage, but whatever readPage itself refers to must outlive the reader.
    return [readPage = std::move(readPage)](std::span<const QString> names,
                                            const BookPageTexts::PageContent &take) {
        // Counts down without going below zero: three names give 2, 1, 0, and an empty list gives
        // no step. take receives the position within names, so the caller can place a page
        // whatever the order, and its false ends the reading.
        for (std::size_t index = names.size(); index-- > 0;) {
            if (!take(index, readPage(names[index]))) {
                return;
            }
        }
    };
}

// The names in an order of the reader's own: shuffled, so that a run holds pages from anywhere.
std::vector<std::size_t> Shuffled(std::span<const QString> names, const std::stop_token & /*stop*/)
{
    // Each position from 0 to size - 1 occurs exactly once, only its place is mixed. The fixed
    // seed gives the same order for the same number of names, so a failure can be repeated.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(19));
    return order;
}

// Two small books; a page is read by its entry's Docid, and Docids without a page are missing.
struct Library
{
    // The outer position is the book's number and the inner one the entry's, the two numbers a
    // Result is made of. pages is keyed by BookLibrary::PageName, not by Docid.
    std::vector<std::vector<QentoItem>> books;
    QHash<QString, QByteArray> pages;

    // The spans point into books, so entries must not be added while they are in use.
    std::vector<std::span<const QentoItem>> Books() const { return {books.begin(), books.end()}; }
    PageOfName PageReader() const
    {
        // Holds this, so the library must stay where it is while a reader is in use. An unknown
        // name gives a null array, which is how a missing page looks to the search.
        return [this](QStringView name) { return pages.value(name.toString()); };
    }
    BookPageTexts::PageReader Reader() const { return OneByOne(PageReader()); }
};

// The names of the pages of books given as their entries, as the library names them.
PageTextSearch::PageNames NamesOf(std::vector<std::span<const QentoItem>> books)
{
    // The names are made anew at each call from the entries behind the spans, so those entries
    // must outlive the function.
    return [books = std::move(books)](std::size_t book) {
        return BookLibrary::PageNames(books[book]);
    };
}

// Page text is searched with its words in the forgiving form, as the text is.
SearchQuery PageQuery(QStringView searchText)
{
    return SearchQuery(searchText, SearchQuery::Form::Forgiving);
}

QentoItem EntryOf(qint64 docid)
{
    QentoItem entry;
    entry.Docid = docid;
    entry.Id = docid;
    return entry;
}

// Book 0: pages 100 to 108; book 1: pages 200 and 201. Page 103 is missing.
const Library &Pages()
{
    // Built once and kept until the program ends, so spans and readers taken from separate calls
    // of Pages() refer to the same entries and stay valid.
    static const Library library = [] {
        Library pages;
        pages.books = {{}, {}};
        // The last digit of the Docid is also the entry's position in expected results: page 105
        // is entry 5. Most pages are there for one rule of the extraction, such as 104, whose only
        // word is in a comment and which therefore has no text.
        const std::vector<std::pair<qint64, QByteArray>> book0{
            {100, "<p>Die <b>Leber</b>-Qi-Stagnation l&ouml;sen</p>"},
            {101, "<p>Ingwer</p><p>Wurzel</p>"},
            {102, "<script>var ingwer;</script><style>.leber { }</style><p>Milz</p>"},
            {103, {}},
            {104, "<html><body><!-- Leber --></body></html>"},
            {105, "<p>S&Uuml;SSHOLZ und Gr&uuml;ner Tee</p>"},
            {106, "<script>{uikitjs}</script><p>{uikitcss}Text</p>"},
            {107, "<title>Leber</title><p>Qi&nbsp;Mangel</p>"},
            {108, "<p>Sh\u0113ng Ji\u0101ng, Herz&shy;blut&shy;mangel</p>"},
        };
        for (const auto &[docid, html] : book0) {
            pages.books[0].push_back(EntryOf(docid));
            // The null array of 103 means that no page is stored. Its entry is added all the same,
            // so 104 remains entry 4.
            if (!html.isNull()) {
                pages.pages.insert(BookLibrary::PageName(docid), html);
            }
        }
        for (const auto &[docid, html] : std::vector<std::pair<qint64, QByteArray>>{
                 {200, "<table><tr><td>Leber</td><td>Qi</td></tr></table>"},
                 {201, "Leber<i>Qi</i>"}}) {
            pages.books[1].push_back(EntryOf(docid));
            pages.pages.insert(BookLibrary::PageName(docid), html);
        }
        return pages;
    }();
    return library;
}

// The literal way: every page read, extracted, lowered and searched on its own.
Result LiteralMatching(const std::vector<std::span<const QentoItem>> &books,
                       const PageOfName &readPage, const SearchQuery &query)
{
    // One list per book, also for a book without matches. Entries are added in rising order, so a
    // result can be compared with == only if the search reports them in that order too.
    Result result(books.size());
    PageText text;
    for (std::size_t book = 0; book < books.size(); ++book) {
        for (std::size_t entry = 0; entry < books[book].size(); ++entry) {
            const QByteArray html = readPage(BookLibrary::PageName(books[book][entry].Docid));
            if (query.Matches(ForgivingForm::OfFolded(text.Lowered(html)))) {
                result[book].push_back(entry);
            }
        }
    }
    return result;
}

// Lowered texts of pages, for taking search words from.
std::vector<std::string> LoweredTexts(const std::vector<QByteArray> &pages)
{
    std::vector<std::string> texts;
    texts.reserve(pages.size());
    PageText text;
    for (const QByteArray &page : pages) {
        texts.emplace_back(text.Lowered(page));
    }
    return texts;
}

// A search of one to three words cut from texts: whole words, pieces of them and pieces
// running over a blank, some in upper case, now and then a word found nowhere.
QString RandomSearch(const std::vector<std::string> &texts, QRandomGenerator &random)
{
    QStringList words;
    // The upper bound is excluded, so this gives 1 to 3. The final search can hold more words, as
    // a piece running over a blank is split further down.
    const int wordCount = random.bounded(1, 4);
    for (int i = 0; i < wordCount; ++i) {
        // texts must hold at least one element; an empty text is allowed and yields the word found
        // nowhere.
        const std::string &text = texts[random.bounded(qsizetype(texts.size()))];
        if (text.empty() || random.bounded(10) == 0) {
            words << QStringLiteral("gibtesnicht");
            continue;
        }
        // Start and length count bytes, not characters, and substr stops at the end of the text.
        // From "leber qi mangel", start 4 and length 5 cut "r qi ", which becomes the words "r"
        // and "qi". A cut through the two bytes of an umlaut decodes to U+FFFD, which makes a
        // search word of its own.
        const auto start = std::size_t(random.bounded(qsizetype(text.size())));
        const auto length = std::size_t(random.bounded(1, 12));
        QString word = QString::fromUtf8(text.substr(start, length));
        if (random.bounded(3) == 0) {
            word = word.toUpper();
        }
        words << word.split(u' ', Qt::SkipEmptyParts);
    }
    return words.join(u' ');
}

// The QtTest macros return only from the function they stand in, so a failure here does not end
// the calling test. Both callers therefore make this their last step. The first differing search
// is reported and the rest are skipped.
void CompareWithLiteral(PageTextSearch &search,
                        const std::vector<std::span<const QentoItem>> &books,
                        const PageOfName &readPage, const QStringList &searches)
{
    for (const QString &searchText : searches) {
        const SearchQuery query = PageQuery(searchText);
        const auto ours = search.Matching(query, {});
        QVERIFY(ours.has_value());
        if (*ours != LiteralMatching(books, readPage, query)) {
            QFAIL(qPrintable(
                QStringLiteral("differs from the literal search for \"%1\"").arg(searchText)));
        }
    }
}

// Pieces of pages that touch every rule of the extraction, joined at random.
QByteArray RandomPage(QRandomGenerator &random)
{
    // Some pieces gain their meaning from their neighbours: the bytes c3 and a4 in a row make an
    // umlaut, "{uikit" and "js}" a marker, and an unclosed "<a href=" with its quote runs on into
    // what follows. The NUL piece needs its length given, since a view made from the literal alone
    // would end before it.
    static const std::array<QByteArrayView, 40> pieces{
        "Leber",
        "Qi",
        "-",
        " ",
        "Stagnation",
        "<b>",
        "</b>",
        "<p>",
        "</p>",
        "<br>",
        "<td>",
        "&auml;",
        "&Ouml;",
        "&#223;",
        "&#xC4;",
        "&nbsp;",
        "&amp",
        "<!-- Milz ",
        "-->",
        "\xc3",
        "\xa4",
        "\xff",
        "<script>",
        "</script>",
        "{uikitjs}",
        "{uikit",
        "js}",
        "ÄÖÜ",
        "İ",
        "<a href=\"",
        "Sh\u0113ng",
        "\u01D6",
        "&shy;",
        "\xc2\xad",
        "&beta;",
        "&NotEqualTilde;",
        "&notin",
        "<!--<script>",
        QByteArrayView("\0", 1),
        "\u00C9",
    };
    QByteArray page;
    // From 0 to 39 pieces. With 0 the page is stored but empty, which is a different case from a
    // page that is missing.
    const int count = random.bounded(0, 40);
    for (int i = 0; i < count; ++i) {
        page += pieces[random.bounded(qsizetype(pieces.size()))];
    }
    return page;
}

} // namespace

// QtTest calls a slot ending in _data first and then runs the slot of the same name once for each
// row, where QFETCH takes the row's values by column name.
class TestPageTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsEntriesByTheirPageText_data();
    void findsEntriesByTheirPageText();
    void findsForgivingSpellings_data();
    void findsForgivingSpellings();
    void anyOrderOfReadingGivesTheSameResult_data();
    void anyOrderOfReadingGivesTheSameResult();
    void waitsForPreparation();
    void aStoppedSearchGivesNothing();
    void aNewSearchReplacesARunningOne();
    void matchesTheLiteralSearchOnAGeneratedArchive();
    void matchesTheLiteralSearchOnRandomPages();
    void textAndIndexEachMatchTheLiteralSearch();
    void theBookSearchedIsReadFirst();
    void wordsComeWithTheirPageCounts();
};

// An expected value such as {{0}, {0, 1}} means entry 0 of the first book and entries 0 and 1 of
// the second. A search has to find all of its words in one page, in any order and also inside
// longer words.
void TestPageTextSearch::findsEntriesByTheirPageText_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<Result>("expected");

    // Pages 102, 104 and 107 hold the word too, but only in a style, a comment and the title, so
    // they must not appear.
    QTest::newRow("word in markup") << "leber" << Result{{0}, {0, 1}};
    // A hyphen inside a word may be left out, in the text and in the search alike.
    QTest::newRow("case folded") << "LEBER-QI" << Result{{0}, {1}};
    // Page 201 reads "leberqi" because an inline tag adds no blank, and page 100 matches because
    // its hyphen may be left out. Page 200 has the words in two cells and stays out.
    QTest::newRow("inline tags join") << "leberqi" << Result{{0}, {1}};
    // Page 201 matches here as well: both words are found inside its single word "leberqi".
    QTest::newRow("cells separate") << "leber qi" << Result{{0}, {0, 1}};
    QTest::newRow("words of two blocks") << "ingwer wurzel" << Result{{1}, {}};
    QTest::newRow("not across blocks") << "ingwerwurzel" << Result{{}, {}};
    QTest::newRow("not in scripts") << "ingwer" << Result{{1}, {}};
    QTest::newRow("not in styles or comments") << "milz leber" << Result{{}, {}};
    QTest::newRow("umlaut by reference") << "lösen" << Result{{0}, {}};
    QTest::newRow("umlaut in upper case") << "GRÜNER süssholz" << Result{{5}, {}};
    QTest::newRow("every word needed") << "leber ingwer" << Result{{}, {}};
    QTest::newRow("repeated word") << "qi qi" << Result{{0, 7}, {0, 1}};
    QTest::newRow("no-break space") << "qi\u00a0mangel" << Result{{7}, {}};
    // Page 107 has "mangel" in its text but "leber" only in its title, and 108 has "mangel"
    // without "leber".
    QTest::newRow("not in the title") << "leber mangel" << Result{{}, {}};
    QTest::newRow("no marker") << "uikitjs" << Result{{}, {}};
    QTest::newRow("no marker either") << "{uikitcss}" << Result{{}, {}};
    QTest::newRow("text beside a marker") << "text" << Result{{6}, {}};
    QTest::newRow("empty search") << "" << Result{{}, {}};
    // Blanks alone are not the same as an empty search, which finds nothing. Entry 3 has no page
    // and entry 4 has no text outside its comment, so these two are left out.
    QTest::newRow("blanks: every page with text") << "  " << Result{{0, 1, 2, 5, 6, 7, 8}, {0, 1}};
    QTest::newRow("tone marks folded") << "sheng jiang" << Result{{8}, {}};
    QTest::newRow("marked word in capitals") << "SH\u0112NG" << Result{{8}, {}};
    QTest::newRow("soft hyphens unseen") << "herzblutmangel" << Result{{8}, {}};
}

void TestPageTextSearch::findsForgivingSpellings_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<Result>("expected");

    QTest::newRow("German without umlauts") << "suessholz gruener" << Result{{5}, {}};
    // The forgiving form accepts other spellings of an umlaut, not just any vowel in its place.
    QTest::newRow("a different vowel") << "sossholz" << Result{{}, {}};
    QTest::newRow("tone numbers") << "sheng1 jiang1" << Result{{8}, {}};
    // Page 108 has the two syllables as separate words, yet they are found when typed as one. This
    // applies to syllables only: "ingwerwurzel" in the other table does not find "Ingwer" and
    // "Wurzel" in two blocks.
    QTest::newRow("run together") << "shengjiang" << Result{{8}, {}};
    QTest::newRow("run together with tone numbers") << "sheng1jiang1" << Result{{8}, {}};
    // "mang" does occur in page 108, but only within "herzblutmangel", and a syllable split off
    // from a search must stand at the start of a word.
    QTest::newRow("syllables start words") << "shengjiangmang" << Result{{}, {}};
    QTest::newRow("not wholly syllables") << "shengjiangx" << Result{{}, {}};
    QTest::newRow("hyphens left out") << "leberqistagnation" << Result{{0}, {}};
    // The trailing hyphen is ignored, so the pages of the second book match although they contain
    // no hyphen.
    QTest::newRow("a hyphen at a word's end typed") << "leber-" << Result{{0}, {0, 1}};
}

// Through the index and through the pages read, as the literal search finds them.
void TestPageTextSearch::findsForgivingSpellings()
{
    QFETCH(QString, searchText);
    QFETCH(Result, expected);
    PageTextSearch search(Pages().Books().size(), NamesOf(Pages().Books()), Pages().Reader(),
                          Shuffled);
    const auto read = search.Matching(PageQuery(searchText), {});
    QVERIFY(read.has_value());
    QCOMPARE(*read, expected);
    QCOMPARE(*read, LiteralMatching(Pages().Books(), Pages().PageReader(), PageQuery(searchText)));
    // A second object, so that its search starts only after preparation has reported back. The
    // callback must come when both books are indexed, although Prepare is given book 0, as
    // waitsForPreparation checks.
    PageTextSearch indexedSearch(Pages().Books().size(), NamesOf(Pages().Books()), Pages().Reader(),
                                 Shuffled);
    std::latch ready(1);
    indexedSearch.Prepare(0, [&ready] { ready.count_down(); });
    ready.wait();
    const auto indexed = indexedSearch.Matching(PageQuery(searchText), {});
    QVERIFY(indexed.has_value());
    QCOMPARE(*indexed, expected);
}

void TestPageTextSearch::findsEntriesByTheirPageText()
{
    QFETCH(QString, searchText);
    QFETCH(Result, expected);
    PageTextSearch search(Pages().Books().size(), NamesOf(Pages().Books()), Pages().Reader(),
                          Shuffled);
    const auto result = search.Matching(PageQuery(searchText), {});
    QVERIFY(result.has_value());
    QCOMPARE(*result, expected);
    // The reference uses the same PageText and ForgivingForm as the tests of the other searches,
    // so agreement alone could hide an error in them. The expected lists written by hand pin down
    // the reference as well.
    QCOMPARE(*result,
             LiteralMatching(Pages().Books(), Pages().PageReader(), PageQuery(searchText)));
}

void TestPageTextSearch::anyOrderOfReadingGivesTheSameResult_data()
{
    QTest::addColumn<std::vector<std::size_t>>("order");
    // Pages().Books() holds ten entries.
    QTest::newRow("as listed") << std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("backwards") << std::vector<std::size_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    // Orders that do not hold each entry once are not followed.
    QTest::newRow("an entry twice") << std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
    QTest::newRow("an entry missing") << std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("an entry too many")
        << std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("no order") << std::vector<std::size_t>{};
}

void TestPageTextSearch::anyOrderOfReadingGivesTheSameResult()
{
    QFETCH(std::vector<std::size_t>, order);
    // The order function ignores the names and returns the row's list as it is. Whatever the list
    // holds, the entries must be reported in rising order and none may be lost or doubled.
    PageTextSearch search(
        Pages().Books().size(), NamesOf(Pages().Books()), Pages().Reader(),
        [&order](std::span<const QString>, const std::stop_token &) { return order; });
    const auto result = search.Matching(PageQuery(u"leber"), {});
    QVERIFY(result.has_value());
    QCOMPARE(*result, (Result{{0}, {0, 1}}));
}

void TestPageTextSearch::waitsForPreparation()
{
    // Pages are held back until a search is asked for: the search reads the pages of books not
    // yet indexed itself, and preparation still reads every page once.
    std::latch release(1);
    // Pages may be read by preparation and by the search at the same time, so the counting needs a
    // lock. The latch, lock and counts are declared before the search, and so destroyed after it,
    // because its reader refers to them.
    std::mutex readLock;
    QHash<QString, int> timesRead;
    PageTextSearch search(Pages().Books().size(), NamesOf(Pages().Books()),
                          OneByOne([&](QStringView name) {
                              release.wait();
                              {
                                  const std::lock_guard locker(readLock);
                                  ++timesRead[name.toString()];
                              }
                              return Pages().PageReader()(name);
                          }),
                          Shuffled);
    std::promise<void> ready;
    search.Prepare(0, [&ready] { ready.set_value(); });
    // These two checks are certain to hold only because no page can be read before the latch
    // opens.
    QVERIFY(!search.IsReady(0));
    QCOMPARE(search.HeldBytes(), std::size_t(0));
    auto pending = std::async(std::launch::async,
                              [&search] { return search.Matching(PageQuery(u"leber"), {}); });
    release.count_down();
    const auto result = pending.get();
    QVERIFY(result.has_value());
    QCOMPARE(*result, (Result{{0}, {0, 1}}));
    QCOMPARE(ready.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QVERIFY(search.IsReady(0));
    QVERIFY(search.IsReady(1));
    QVERIFY(search.HeldBytes() > 0);
    // Every entry's page, the missing one included: by preparation, and at most once more by the
    // search.
    QCOMPARE(timesRead.size(), qsizetype(Pages().books[0].size() + Pages().books[1].size()));
    for (const int times : std::as_const(timesRead)) {
        QVERIFY(times == 1 || times == 2);
    }
    // Indexed now: a search reads no page.
    const auto reads = [&timesRead] {
        // Sums without the lock, which relies on no reads being under way: the pending search has
        // been collected and preparation has reported that it is done.
        return std::accumulate(timesRead.cbegin(), timesRead.cend(), 0);
    };
    const int readsBefore = reads();
    QCOMPARE(search.Matching(PageQuery(u"ingwer"), {}), std::optional(Result{{1}, {}}));
    QCOMPARE(reads(), readsBefore);
}

void TestPageTextSearch::aStoppedSearchGivesNothing()
{
    PageTextSearch search(Pages().Books().size(), NamesOf(Pages().Books()), Pages().Reader(),
                          Shuffled);
    // Shows first that this search does have an answer, so the empty optional below can only come
    // from the token. Finding nothing would instead be a Result with empty lists.
    QVERIFY(search.Matching(PageQuery(u"leber"), {}).has_value());
    std::stop_source stop;
    stop.request_stop();
    QVERIFY(!search.Matching(PageQuery(u"leber"), stop.get_token()).has_value());
}

void TestPageTextSearch::aNewSearchReplacesARunningOne()
{
    // The first search reads pages that are held back until it is stopped.
    std::latch release(1);
    PageTextSearch search(Pages().Books().size(), NamesOf(Pages().Books()),
                          OneByOne([&](QStringView name) {
                              release.wait();
                              return Pages().PageReader()(name);
                          }),
                          Shuffled);
    std::stop_source first;
    auto running = std::async(std::launch::async, [&search, token = first.get_token()] {
        return search.Matching(PageQuery(u"leber"), token);
    });
    // Still running after 50 milliseconds, as its reads wait at the latch.
    QCOMPARE(running.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // The stop must come before the latch opens. The other way round, the search could finish
    // reading and return a proper result.
    first.request_stop();
    release.count_down();
    QCOMPARE(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QVERIFY(!running.get().has_value());
    // The latch stays open once counted down, so this search reads freely. It shows that a stopped
    // search leaves the object usable.
    const auto second = search.Matching(PageQuery(u"ingwer"), {});
    QVERIFY(second.has_value());
    QCOMPARE(*second, (Result{{1}, {}}));
}

void TestPageTextSearch::matchesTheLiteralSearchOnAGeneratedArchive()
{
    if (UnderThreadSanitizer) {
        QSKIP("ThreadSanitizer's runtime stops at a fork from a process whose threads have come "
              "and gone");
    }
    // Declared before the archive, so the archive is destroyed before the folder is removed with
    // the file in it.
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("qento.zip"));
    QProcess generator;
    generator.start(QStringLiteral(ORLENTA_GENERATE_ARCHIVE),
                    {QStringLiteral("--output"), path, QStringLiteral("--entries-per-book"),
                     QStringLiteral("150"), QStringLiteral("--seed"), QStringLiteral("19")});
    // Also false when the generator could not be started, so this covers that case together with
    // the time limit of 60 seconds.
    QVERIFY(generator.waitForFinished(60000));
    QCOMPARE(generator.exitCode(), 0);

    DataArchive archive(path);
    // Serves both purposes: the repository loads its book indexes through it, and the literal
    // search its pages.
    const PageOfName readPage = [&archive](QStringView name) { return archive.GetFile(name); };
    const BookRepository repository(readPage);
    std::vector<std::span<const QentoItem>> books;
    std::vector<QByteArray> pages;
    for (const BookDescription &book : BookTable::Books) {
        // The spans look into the repository's own entries, and the order of BookTable::Books
        // gives the book numbers in the results.
        books.push_back(repository.Items(book.book));
        for (const QentoItem &entry : books.back()) {
            pages.push_back(readPage(BookLibrary::PageName(entry.Docid)));
        }
    }
    // With missing pages both searches would agree on finding nothing, and the comparison would
    // show little.
    QVERIFY(std::all_of(pages.begin(), pages.end(),
                        [](const QByteArray &page) { return !page.isEmpty(); }));

    QStringList searches{QStringLiteral("leber-qi-stagnation"),
                         QStringLiteral("Ingwer"),
                         QStringLiteral("qi milz"),
                         QStringLiteral("HITZE nieren"),
                         QStringLiteral("siehe auch"),
                         QStringLiteral("docid"),
                         QStringLiteral("uk-container"),
                         QStringLiteral("e")};
    const std::vector<std::string> texts = LoweredTexts(pages);
    QRandomGenerator random(19);
    for (int i = 0; i < 200; ++i) {
        searches << RandomSearch(texts, random);
    }
    // The search reads the pages in bulk, the literal way one by one.
    PageTextSearch search(
        books.size(), NamesOf(books),
        [&archive](std::span<const QString> names, const BookPageTexts::PageContent &take) {
            archive.ReadEach(names, take);
        },
        [&archive](std::span<const QString> names, const std::stop_token &stop) {
            return archive.StorageOrder(names, stop);
        });
    CompareWithLiteral(search, books, readPage, searches);
}

void TestPageTextSearch::matchesTheLiteralSearchOnRandomPages()
{
    QRandomGenerator random(1919);
    Library library;
    library.books = {{}, {}, {}};
    std::vector<QByteArray> pages;
    for (qint64 docid = 1; docid <= 600; ++docid) {
        // Docids rise within each book but have gaps, so an entry's position cannot be worked out
        // from its Docid.
        library.books[std::size_t(random.bounded(3))].push_back(EntryOf(docid));
        // Now and then a page is missing; two entries may share one.
        if (random.bounded(20) != 0) {
            // Only stored pages are gathered here, so the search words come from pages that exist.
            // The position in this list is not the entry's.
            pages.push_back(RandomPage(random));
            library.pages.insert(BookLibrary::PageName(docid), pages.back());
        }
    }
    // Docid 5 is listed a second time, so one page belongs to two entries, and a match must report
    // both.
    library.books[1].push_back(EntryOf(5));

    const std::vector<std::string> texts = LoweredTexts(pages);
    // U+FFFD is what the stray bytes among the pieces decode to, and "&" comes from references
    // such as "&amp".
    QStringList searches{QStringLiteral("leber"),   QStringLiteral("Ä"), QStringLiteral("\ufffd"),
                         QStringLiteral("uikitjs"), QStringLiteral("&"), QStringLiteral(" ")};
    for (int i = 0; i < 500; ++i) {
        searches << RandomSearch(texts, random);
    }
    // Three threads, with hardly more pages than one run of them.
    PageTextSearch search(library.Books().size(), NamesOf(library.Books()), library.Reader(),
                          Shuffled, 3);
    CompareWithLiteral(search, library.Books(), library.PageReader(), searches);
}

void TestPageTextSearch::textAndIndexEachMatchTheLiteralSearch()
{
    // Searches read the pages of a book until its index is made, and then use the index: both
    // must find the same pages, whichever a search meets.
    QRandomGenerator random(2019);
    Library library;
    library.books = {{}};
    // One slot per entry, null where the page is missing, so that the same number means the same
    // page in the entries, the texts and the index.
    std::vector<QByteArray> pages(700);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        library.books[0].push_back(EntryOf(qint64(page)));
        if (random.bounded(15) != 0) {
            pages[page] = RandomPage(random);
            library.pages.insert(BookLibrary::PageName(qint64(page)), pages[page]);
        }
    }
    const std::span<const QentoItem> entries = library.books[0];
    const BookPageTexts::PageReader reader = library.Reader();
    // Read in an order of the reader's own, by three threads.
    const BookPageTexts texts(BookLibrary::PageNames(entries), reader, Shuffled);
    // Built for three threads, the number ReadEach is given below, as each call of Add passes on
    // the number of its thread.
    PageTextIndexBuilder builder(pages.size(), 3);
    QVERIFY(texts.ReadEach(3, {},
                           [&builder](unsigned thread, std::size_t page, std::string_view lowered) {
                               builder.Add(thread, page, lowered);
                           }));
    const auto index = builder.Build({});
    QVERIFY(index.has_value());
    // A book's pages are a part of all pages.
    const BookPageTexts part(BookLibrary::PageNames(entries.subspan(100, 300)), reader, Shuffled);

    const std::vector<std::string> lowered = LoweredTexts(pages);
    QStringList searches{QStringLiteral("leber"), QStringLiteral("LEBER qi"), QStringLiteral("ä"),
                         QStringLiteral(" "), QString()};
    for (int i = 0; i < 300; ++i) {
        searches << RandomSearch(lowered, random);
    }
    for (const QString &searchText : searches) {
        const SearchQuery query = PageQuery(searchText);
        std::vector<std::size_t> literal;
        std::vector<std::size_t> literalPart;
        for (std::size_t page = 0; page < lowered.size(); ++page) {
            if (query.Matches(ForgivingForm::OfFolded(lowered[page]))) {
                literal.push_back(page);
                if (page >= 100 && page < 400) {
                    literalPart.push_back(page - 100);
                }
            }
        }
        const auto inText = texts.Matching(query, 2, {});
        const auto inIndex = index->MatchingPages(query, {});
        const auto inTextPart = part.Matching(query, 2, {});
        // All three are compared before failing, so the message tells which of them is off.
        if (inText != literal || inIndex != literal || inTextPart != literalPart) {
            QFAIL(
                qPrintable(QStringLiteral("\"%1\": the text search %2, of a part %3, the index %4")
                               .arg(searchText, inText == literal ? u"agrees" : u"differs",
                                    inTextPart == literalPart ? u"agrees" : u"differs",
                                    inIndex == literal ? u"agrees" : u"differs")));
        }
    }
}

void TestPageTextSearch::theBookSearchedIsReadFirst()
{
    // One thread, and the first book's pages held back until the second book has been searched:
    // that search must not wait for them, and preparation must index the second book first.
    QSet<QString> firstBook;
    for (const QentoItem &entry : Pages().books[0]) {
        firstBook.insert(BookLibrary::PageName(entry.Docid));
    }
    std::latch release(1);
    PageTextSearch search(Pages().Books().size(), NamesOf(Pages().Books()),
                          OneByOne([&](QStringView name) {
                              if (firstBook.contains(name.toString())) {
                                  release.wait();
                              }
                              return Pages().PageReader()(name);
                          }),
                          Shuffled, 1);
    // Prepare is not called in this test: the search for the second book must itself set the
    // indexing going.
    auto second = std::async(std::launch::async,
                             [&search] { return search.MatchingIn(1, PageQuery(u"leber"), {}); });
    const bool answered = second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    bool secondIndexed = false;
    // Asks up to 1000 times with 10 milliseconds between, so it gives up after about ten seconds.
    for (int wait = 0; wait < 1000 && !secondIndexed; ++wait) {
        secondIndexed = search.IsReady(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool firstReadMeanwhile = search.IsReady(0);
    // Opened before the first check on purpose. A failing QVERIFY returns at once, and the future
    // from std::async waits for its thread on destruction, which could then hang on a latch that
    // nobody opens. The findings are therefore kept in variables and checked afterwards.
    release.count_down();
    QVERIFY(answered);
    QVERIFY(secondIndexed);
    QVERIFY(!firstReadMeanwhile);
    QCOMPARE(second.get(), std::optional(std::vector<std::size_t>{0, 1}));
    QCOMPARE(search.MatchingIn(0, PageQuery(u"leber"), {}),
             std::optional(std::vector<std::size_t>{0}));
}

// Each distinct word once, with the pages whose text, in the forgiving form, holds it as a
// whole word.
void TestPageTextSearch::wordsComeWithTheirPageCounts()
{
    PageTextSearch search(Pages().Books().size(), NamesOf(Pages().Books()), Pages().Reader(),
                          Shuffled);
    // Nothing is indexed yet, so the call must answer false instead of reading the pages.
    QVERIFY(!search.ForEachWordIn(0, [](std::string_view, std::size_t) {}));
    std::promise<void> ready;
    search.Prepare(0, [&ready] { ready.set_value(); });
    QCOMPARE(ready.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    PageText text;
    for (std::size_t book = 0; book < Pages().books.size(); ++book) {
        std::map<std::string, std::size_t> literal;
        for (const QentoItem &entry : Pages().books[book]) {
            // A set, so that a word repeated within one page counts that page once. In the second
            // book "leber" gets the count 1: page 200 has it as a word, page 201 only inside a
            // longer one.
            std::set<std::string> words;
            // The words as the index keeps them: in the forgiving form.
            const std::string lowered = ForgivingForm::OfFolded(
                text.Lowered(Pages().pages.value(BookLibrary::PageName(entry.Docid))));
            for (const QString &word :
                 QString::fromStdString(lowered).split(u' ', Qt::SkipEmptyParts)) {
                words.insert(word.toStdString());
            }
            for (const std::string &word : words) {
                ++literal[word];
            }
        }
        std::map<std::string, std::size_t> indexed;
        bool once = true;
        QVERIFY(search.ForEachWordIn(book, [&](std::string_view word, std::size_t pages) {
            // emplace stands to the left of && so that it still runs after a duplicate has been
            // met; once stays false from then on.
            once = indexed.emplace(std::string(word), pages).second && once;
        }));
        QVERIFY(once);
        QCOMPARE(indexed, literal);
    }
}

// Runs without an application object and so without an event loop, which is why the tests wait by
// latches, futures and blocking calls.
QTEST_APPLESS_MAIN(TestPageTextSearch)
#include "tst_pagetextsearch.moc"
