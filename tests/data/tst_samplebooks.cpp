/*
 * Loads the bundled archive once and then checks its content from the inside. initTestCase, which
 * QtTest runs before the other slots, builds the repository on top of the archive and gathers the
 * Docid of each entry into one set. The page and link tests walk that set, fetching one "_de.html"
 * page per number, while the depth test goes back to the repository, one data row per book.
 */
#include "BookRepository.h"
#include "DataArchive.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using GlobalModule::Book;

// The bundled sample archive is what a newcomer first sees: it must load, and every entry
// and every link in it must lead somewhere.
class TestSampleBooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyBookIsThreeLevelsDeep_data();
    void everyBookIsThreeLevelsDeep();
    void everyEntryHasAPageWithItsMarkers();
    void everyEntryLinkLeadsToAPage();

private:
    static int Depth(const QentoItem &item, std::span<const QentoItem> book);

    // The reader given to books captures this and calls archive, so archive is declared first and
    // destroyed last.
    DataArchive archive{QStringLiteral(ORLENTA_SAMPLE_ARCHIVE)};
    std::unique_ptr<BookRepository> books;
    QSet<qint64> docids;
};

void TestSampleBooks::initTestCase()
{
    books = std::make_unique<BookRepository>(
        [this](QStringView name) { return archive.GetFile(name); });
    for (const BookDescription &book : BookTable::Books) {
        for (const QentoItem &item : books->Items(book.book)) {
            docids.insert(item.Docid);
        }
    }
}

void TestSampleBooks::everyBookIsThreeLevelsDeep_data()
{
    QTest::addColumn<Book>("book");
    for (const BookDescription &book : BookTable::Books) {
        QTest::newRow(qPrintable(book.IndexFileName())) << book.book;
    }
}

void TestSampleBooks::everyBookIsThreeLevelsDeep()
{
    QFETCH(Book, book);
    const auto items = books->Items(book);
    QVERIFY(items.size() >= 15);
    int deepest = 0;
    for (const QentoItem &item : items) {
        deepest = std::max(deepest, Depth(item, items));
    }
    QCOMPARE(deepest, 3);
}

void TestSampleBooks::everyEntryHasAPageWithItsMarkers()
{
    for (const qint64 docid : std::as_const(docids)) {
        const QByteArray page =
            archive.GetFile(QString::number(docid) + QStringLiteral("_de.html"));
        QVERIFY2(!page.isEmpty(), qPrintable(QString::number(docid)));
        // Spelled in lower case, since the page is lowered before the search.
        for (const char *marker : {"<body>", "{uikitjs}", "{uikitcss}", "{uikiticons}"}) {
            QVERIFY2(page.toLower().contains(marker), qPrintable(QString::number(docid) + marker));
        }
    }
}

void TestSampleBooks::everyEntryLinkLeadsToAPage()
{
    static const QRegularExpression link(QStringLiteral("docid://(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    int links = 0;
    for (const qint64 docid : std::as_const(docids)) {
        const QString page =
            QString::fromUtf8(archive.GetFile(QString::number(docid) + QStringLiteral("_de.html")));
        for (const auto &match : link.globalMatch(page)) {
            QVERIFY2(docids.contains(match.captured(1).toLongLong()), qPrintable(match.captured()));
            ++links;
        }
    }
    // Without a single link the loop above would pass having checked nothing.
    QVERIFY(links > 0);
}

// Counts the levels from an entry up to its root, whose ParentId is -1: a root gives 1, its
// grandchild 3. A parent missing from the book gives -1. Parents forming a circle end at the size
// limit: with 15 entries the loop stops at depth 16.
int TestSampleBooks::Depth(const QentoItem &item, std::span<const QentoItem> book)
{
    int depth = 1;
    for (qint64 parent = item.ParentId; parent != -1 && depth <= int(book.size()); ++depth) {
        const auto found = std::find_if(book.begin(), book.end(), [parent](const QentoItem &other) {
            return other.Id == parent;
        });
        if (found == book.end()) {
            return -1;
        }
        parent = found->ParentId;
    }
    return depth;
}

QTEST_GUILESS_MAIN(TestSampleBooks)
#include "tst_samplebooks.moc"
