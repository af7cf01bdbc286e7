/*
 * Checks that DataArchive finds and reads ZIP entries correctly from sound, unusual and damaged
 * archives. Helpers write an archive with ZipWriter, and several tests then patch its bytes at
 * known offsets before storing them again. The tests look names up singly through GetFile and
 * Read, and in bulk through ReadEach, and compare contents, refusals and the agreement between the
 * two ways. Tests share one temporary folder and one archive path, so a test puts the file into
 * the state it needs before it reads.
 */
#include "ArchiveFile.h"
#include "DataArchive.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <future>
#include <latch>
#include <optional>
#include <random>

namespace {

using Entries = QList<std::pair<QString, QByteArray>>;

// An entry as a writer stores it: its name's bytes, and whether it flags them as UTF-8.
struct StoredEntry
{
    QByteArray name;
    // Entries count as flagged unless a row says otherwise. The flag decides which ZipWriter call
    // stores the name, so the name of a flagged entry has to be valid UTF-8.
    bool utf8Flag = true;
    QByteArray content;
};
using StoredEntries = QList<StoredEntry>;

// A name ending in a slash becomes a directory and its content is dropped, so rows pair such names
// with empty content. Close comes before the return, so callers can read the finished file at
// once.
void WriteArchive(const QString &path, const Entries &entries)
{
    ZipWriter writer(path);
    for (const auto &[name, content] : entries) {
        if (name.endsWith(QLatin1Char('/'))) {
            writer.AddDirectory(name);
        } else {
            writer.Add(name, content);
        }
    }
    writer.Close();
}

// A file that cannot be opened gives the same empty array as an empty file. Callers that go on to
// patch the bytes rely on the archive having been written just before.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// QVERIFY and QCOMPARE record a failure and return from this helper only, not from the test that
// called it. The file is closed when the function ends, so the bytes are on their way to disk
// before a DataArchive opens the path.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Starts at the highest byte and shifts it up, so the bytes 78 56 34 12 give 0x12345678. The cast
// to quint8 matters where char is signed: a byte such as 0xFF would otherwise be widened to a
// negative number and spoil the higher bits. Four bytes must exist from at on.
quint32 LittleEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | quint8(bytes[at + i]);
    }
    return value;
}

// The type of value sets how many bytes are overwritten, so it has to match the width of the
// field: a quint16 of 0x1234 writes 34 12 and leaves the bytes after it alone. The array does not
// grow, so the whole field must lie inside it.
template <typename T> void PutLittleEndian(QByteArray &bytes, qsizetype at, T value)
{
    for (int i = 0; i < int(sizeof(T)); ++i) {
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    }
}

// Offsets of the first central directory record and of the first local header's data.
constexpr QByteArrayView CentralRecordSignature("PK\x01\x02");
// Counted from the first byte of the record's signature, like the end record offsets below are
// from theirs.
constexpr qsizetype CentralUncompressedSizeOffset = 24;
// The fixed part of a local header. The entry's name follows it, then an extra field if there is
// one, then the data.
constexpr qsizetype LocalHeaderSize = 30;
// The fixed part of a directory record. The name comes right behind it, so stepping back this far
// from a name in the directory reaches the record's start.
constexpr qsizetype CentralRecordSize = 46;
// An end record without its comment. In an archive that has no comment it is therefore the last 22
// bytes of the file.
constexpr qsizetype EndRecordSize = 22;
// The format states the count twice, for this disk and in total. In an archive of one part both
// have to be changed together to stay consistent.
constexpr qsizetype EndRecordCountOffset = 8;
constexpr qsizetype EndRecordTotalCountOffset = 10;
constexpr qsizetype EndRecordDirectoryOffset = 16;
constexpr qsizetype Zip64EndRecordSize = 56;
constexpr qsizetype Zip64LocatorSize = 20;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;

// The archive as writers store it that add no zip64 records for the entry count alone: the
// classic end record right after the directory, stating count.
QByteArray WithoutZip64Records(const QByteArray &archive, quint16 count)
{
    // Works only on an archive without a comment that does end in zip64 records: the tail is then
    // 56 bytes of zip64 end record, 20 of locator and 22 of end record. Dropping 98 bytes and
    // adding the patched 22 makes the file 76 bytes shorter. The directory does not move, so the
    // offset in the end record still holds.
    QByteArray end = archive.last(EndRecordSize);
    PutLittleEndian(end, EndRecordCountOffset, count);
    PutLittleEndian(end, EndRecordTotalCountOffset, count);
    return archive.first(archive.size() - EndRecordSize - Zip64LocatorSize - Zip64EndRecordSize) +
           end;
}

// The archive with the directory record of the entry named name damaged.
QByteArray WithDamagedRecord(QByteArray archive, QByteArrayView name)
{
    // The name also stands in the entry's local header, which comes earlier in the file. Starting
    // the search at the directory offset from the end record skips that copy.
    const qsizetype directoryAt =
        LittleEndian32(archive, archive.size() - EndRecordSize + EndRecordDirectoryOffset);
    const qsizetype recordAt = archive.indexOf(name, directoryAt) - CentralRecordSize;
    // Without a signature at the computed place the array is returned unchanged. The search takes
    // the first match of the bytes, so name must not also occur inside an earlier record's name.
    if (archive.sliced(recordAt).startsWith(CentralRecordSignature)) {
        archive[recordAt] = 'X';
    }
    return archive;
}

// The length is the last field of the end record: two bytes at 20 complete its 22, and the comment
// follows directly.
constexpr qsizetype EndRecordCommentSizeOffset = 20;
constexpr QByteArrayView EndRecordSignature("PK\x05\x06");

// The archive, written without a comment, with comment as its comment and commentSize as the
// comment's stated length.
QByteArray WithComment(const QByteArray &archive, const QByteArray &comment, quint16 commentSize)
{
    // The end record still ends where the original archive ended, so the field's place is worked
    // out from the size of archive, not of commented. Keeping commentSize apart from the real
    // length lets a row state a length that is too long or too short.
    QByteArray commented = archive + comment;
    PutLittleEndian(commented, archive.size() - EndRecordSize + EndRecordCommentSizeOffset,
                    commentSize);
    return commented;
}

// The usual case, where the stated length is the true one. The field has 16 bits, so comment may
// have at most 65535 bytes.
QByteArray WithComment(const QByteArray &archive, const QByteArray &comment)
{
    return WithComment(archive, comment, quint16(comment.size()));
}

// What ReadEach gives for each of names, in their order; nothing where it does not call back
// exactly once for each name.
std::optional<QList<QByteArray>> ReadEach(DataArchive &archive, const QStringList &names)
{
    // An optional for each name tells an index that was never reported from one reported with
    // empty content, which is a valid answer for missing names, directories and empty entries.
    QList<std::optional<QByteArray>> got(names.size());
    bool eachOnce = true;
    archive.ReadEach({names.constData(), std::size_t(names.size())}, [&](std::size_t index,
                                                                         QByteArrayView content) {
        // Once an index is out of range or comes a second time, eachOnce stays false and nothing
        // more is stored. With no names at all, even index 0 is out of range, so a single call is
        // enough to make the result nothing.
        eachOnce = eachOnce && index < std::size_t(got.size()) && !got[qsizetype(index)];
        if (eachOnce) {
            // Content arrives as a view, so it is copied here to outlast the callback.
            got[qsizetype(index)] = content.toByteArray();
        }
        // Asks for the next entry; returning false would end the reading early.
        return true;
    });
    QList<QByteArray> contents;
    for (const auto &content : got) {
        if (!content) {
            return std::nullopt;
        }
        contents << *content;
    }
    return eachOnce ? std::optional(contents) : std::nullopt;
}

// What GetFile gives for each of names, read through an archive of its own.
QList<QByteArray> GetEach(const QString &path, const QStringList &names)
{
    // One archive serves the whole list but is separate from the one under test, so the expected
    // values cannot come from a directory that a bulk reading filled.
    DataArchive archive(path);
    QList<QByteArray> contents;
    for (const QString &name : names) {
        contents << archive.GetFile(name);
    }
    return contents;
}

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Fills whole 32-bit words, so size has to be a multiple of 4; with 10, two bytes would stay
    // uninitialized. The same seed gives the same bytes on each run, and random bytes hardly
    // shrink under Deflate, so an entry made of them keeps its length in the file.
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

// The data tables have columns of EntryRefusal and of lists of StoredEntry, and QTest handles
// column types through Qt's meta type system.
Q_DECLARE_METATYPE(StoredEntry)
Q_DECLARE_METATYPE(EntryRefusal)

class TestDataArchive : public QObject
{
    Q_OBJECT

private slots:
    // A slot whose name ends in _data is not run as a test. QTest calls it first to fill the
    // table, then runs the slot of the same name without the suffix once for each row.
    void getFile_data();
    void getFile();
    void readEachGivesWhatGetFileGives_data();
    void readEachGivesWhatGetFileGives();
    void readEachStopsWhenTold();
    void storageOrderFollowsTheDirectory();
    void namesAsWritersStoreThem_data();
    void namesAsWritersStoreThem();
    void commentsThatHoldEndRecords_data();
    void commentsThatHoldEndRecords();
    void unreadableArchive_data();
    void unreadableArchive();
    void entryThatLiesAboutItself_data();
    void entryThatLiesAboutItself();
    void randomDamageGivesNothingOrAStoredEntry();
    void archiveBehindOtherData();
    void replacedArchiveIsSeenByTheNextCall();
    void archiveIsNotHeldOpenBetweenCalls();
    void lookupsInAnyOrderAgree();
    void findsEntriesBeyondTheSixteenBitCount_data();
    void findsEntriesBeyondTheSixteenBitCount();
    void severalThreadsReadAtOnce();

private:
    // Lives as long as the test object, so a file stays behind for the tests and rows that follow.
    // The folder and its content are removed when the object is destroyed.
    QTemporaryDir folder;
    QString ArchivePath() const { return folder.filePath(QStringLiteral("qento.zip")); }
};

void TestDataArchive::getFile_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<EntryRefusal>("refusal");

    const Entries books{{"Arzneimittel.json", "[1]"}, {"1234_de.html", "<p>Ren Shen</p>"}};
    QTest::newRow("exact name") << books << "1234_de.html" << QByteArray("<p>Ren Shen</p>")
                                << EntryRefusal::None;
    QTest::newRow("letter case ignored")
        << books << "arzneimittel.JSON" << QByteArray("[1]") << EntryRefusal::None;
    // Missing names and readable but empty entries both give empty content. The refusal column is
    // what tells them apart: NotFound here, None for the row with an empty entry.
    QTest::newRow("unknown name") << books << "9999_de.html" << QByteArray()
                                  << EntryRefusal::NotFound;
    QTest::newRow("empty name") << books << "" << QByteArray() << EntryRefusal::NotFound;
    QTest::newRow("first of two case variants wins")
        << Entries{{"Seite.html", "first"}, {"SEITE.html", "second"}} << "seite.html"
        << QByteArray("first") << EntryRefusal::None;
    // Position in the directory decides, not closeness of spelling: Seite.html is matched exactly
    // by the second entry, yet the first is expected.
    QTest::newRow("later exact spelling still loses")
        << Entries{{"SEITE.html", "first"}, {"Seite.html", "second"}} << "Seite.html"
        << QByteArray("first") << EntryRefusal::None;
    // The name has to match the whole stored path; the last part of a path is not enough.
    QTest::newRow("entry under a folder never matches")
        << Entries{{"pages/", {}}, {"pages/1234_de.html", "x"}} << "1234_de.html" << QByteArray()
        << EntryRefusal::NotFound;
    QTest::newRow("directory entry gives nothing")
        << Entries{{"pages/", {}}, {"pages/1234_de.html", "x"}} << "pages/" << QByteArray()
        << EntryRefusal::Directory;
    QTest::newRow("empty entry") << Entries{{"leer.html", {}}} << "leer.html" << QByteArray()
                                 << EntryRefusal::None;
    QTest::newRow("archive without entries")
        << Entries{} << "1234_de.html" << QByteArray() << EntryRefusal::NotFound;
    QTest::newRow("umlaut in a stored name") << Entries{{"Übersicht.html", "Ü"}} << "übersicht.html"
                                             << QByteArray("Ü") << EntryRefusal::None;
    QTest::newRow("first of two case variants of an umlaut wins")
        << Entries{{"über.html", "first"}, {"ÜBER.html", "second"}} << "Über.html"
        << QByteArray("first") << EntryRefusal::None;
    // Its record is longer than the piece the directory is read in.
    const QString longName = QString(65'500, QLatin1Char('x')) + QStringLiteral(".html");
    // The long name has 65,505 bytes, which still fits the format's 16-bit name length. With the
    // 46 fixed bytes its record takes at least 65,551. The short entries on either side show that
    // the directory is read properly up to that record and again after it.
    const Entries longRecord{{"a.html", "a"}, {longName, "long"}, {"z.html", "z"}};
    QTest::newRow("name longer than a piece of the directory")
        << longRecord << longName << QByteArray("long") << EntryRefusal::None;
    QTest::newRow("entry behind a long name")
        << longRecord << "Z.html" << QByteArray("z") << EntryRefusal::None;
    // The length is given explicitly because the first byte is zero; taken as a plain C string,
    // the content would be empty.
    QTest::newRow("binary content unchanged")
        << Entries{{"bytes.bin", QByteArray("\x00\xff\x01", 3)}} << "bytes.bin"
        << QByteArray("\x00\xff\x01", 3) << EntryRefusal::None;
}

void TestDataArchive::getFile()
{
    QFETCH(Entries, entries);
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QFETCH(EntryRefusal, refusal);
    WriteArchive(ArchivePath(), entries);

    DataArchive archive(ArchivePath());
    // The content is checked through GetFile and the reason through Read, on the same object, so
    // the refusal also has to be right when the name has been looked up before.
    QCOMPARE(archive.GetFile(name), expected);
    QCOMPARE(archive.Read(name).refusal, refusal);
    // The second call answers from the kept directory; it must agree with the first.
    QCOMPARE(archive.GetFile(name), expected);
    // Read in bulk, through a directory of its own, also when asked for twice.
    DataArchive bulk(ArchivePath());
    // No row stores fehlt.html, so the middle answer has to be empty, while both requests for name
    // need a call of their own with the same content.
    const auto contents = ReadEach(bulk, {name, QStringLiteral("fehlt.html"), name});
    QVERIFY(contents);
    QCOMPARE(*contents, (QList<QByteArray>{expected, {}, expected}));
}

void TestDataArchive::readEachGivesWhatGetFileGives_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("names");

    Entries sideBySide;
    QStringList all;
    for (int i = 0; i < 300; ++i) {
        const QString name = QString::number(1000 + i) + QStringLiteral("_de.html");
        // Only the number is repeated, so lengths vary between neighbours: entry 8 repeats twice
        // and reads "<p>Seite 88</p>". A piece cut at the wrong place in a joined read would then
        // show up as wrong content.
        sideBySide.append({name, "<p>Seite " + QByteArray::number(i).repeated(1 + i % 7) + "</p>"});
        all << name;
    }
    QTest::newRow("entries side by side, as stored") << sideBySide << all;
    QStringList shuffled = all;
    // The fixed seed keeps the order the same from run to run, so a failure can be reproduced.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(19));
    QTest::newRow("entries side by side, in another order") << sideBySide << shuffled;
    QTest::newRow("every other entry")
        << sideBySide
        << QStringList{"1000_de.html", "1002_de.html", "1004_de.html", "1298_de.html"};

    // Pieces that are not read at once: far apart, or too large to join.
    const Entries apart{{"a.html", "vorne"},
                        {"zwischen.bin", RandomBytes(100'000, 1)},
                        {"b.html", "hinten"},
                        {"gross.bin", RandomBytes(1'500'000, 2)},
                        {"c.html", "ganz hinten"}};
    // The names are asked for in an order other than the stored one, which also checks that each
    // content is reported under the index of its request and not under its place in the file.
    QTest::newRow("entries far apart")
        << apart << QStringList{"c.html", "a.html", "b.html", "gross.bin"};
    QTest::newRow("an entry larger than a joined read")
        << apart << QStringList{"b.html", "gross.bin", "c.html"};

    // Both spellings lead to the first entry, so the first and the last request give "erste" and
    // "zweite" is not expected at all.
    QTest::newRow("a name stored twice, letter case ignored")
        << Entries{{"Seite.html", "erste"}, {"x.html", "x"}, {"SEITE.html", "zweite"}}
        << QStringList{"seite.HTML", "x.html", "SEITE.html"};
    // Only voll.html has content to give. The other four requests still need their call, each with
    // empty content, or the ReadEach helper returns nothing.
    QTest::newRow("directories, empty entries and unknown names")
        << Entries{{"pages/", {}}, {"leer.html", {}}, {"voll.html", "voll"}}
        << QStringList{"pages/", "leer.html", "fehlt.html", "voll.html", ""};
    const QString longName = QString(65'500, QLatin1Char('x')) + QStringLiteral(".html");
    QTest::newRow("a record longer than it is first read with")
        << Entries{{"a.html", "a"}, {longName, "long"}, {"z.html", "z"}}
        << QStringList{"z.html", longName, "a.html"};
    QTest::newRow("nothing asked for") << sideBySide << QStringList{};
}

void TestDataArchive::readEachGivesWhatGetFileGives()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, names);
    {
        // The writer lives in a block of its own, so it is closed and destroyed before any archive
        // opens the file.
        ZipWriter writer(ArchivePath());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto &[name, content] = entries[i];
            if (name.endsWith(QLatin1Char('/'))) {
                writer.AddDirectory(name);
            } else {
                // Mixes both storage methods within one archive. Of the five entries that lie far
                // apart, a.html and gross.bin, at 0 and 3, are stored as they are, and the other
                // three are deflated.
                writer.Add(name, content,
                           i % 3 == 0 ? ZipWriter::Compression::Stored
                                      : ZipWriter::Compression::Deflated);
            }
        }
        writer.Close();
    }
    const QList<QByteArray> expected = GetEach(ArchivePath(), names);
    // Guards against a comparison that proves nothing: if GetFile failed for all names, a bulk
    // reading that failed as well would agree with it. Rows that ask for nothing or for pages/ are
    // let through without this check.
    QVERIFY(std::any_of(expected.begin(), expected.end(),
                        [](const QByteArray &content) { return !content.isEmpty(); }) ||
            names.isEmpty() || names.contains(QStringLiteral("pages/")));
    DataArchive archive(ArchivePath());
    const auto contents = ReadEach(archive, names);
    QVERIFY(contents);
    QCOMPARE(*contents, expected);
    // Again through the directory the first reading filled.
    QCOMPARE(ReadEach(archive, names), contents);
}

void TestDataArchive::readEachStopsWhenTold()
{
    Entries entries;
    QStringList names;
    for (int i = 0; i < 50; ++i) {
        names << QString::number(i) + QStringLiteral(".html");
        entries.append({names.last(), QByteArray::number(i)});
    }
    // An unknown name goes last, making 51 requests. The largest number of calls wanted is 30, so
    // a reading that ends there was ended by the callback and did not run out of names.
    names << QStringLiteral("fehlt.html");
    WriteArchive(ArchivePath(), entries);
    DataArchive archive(ArchivePath());
    for (const int wanted : {1, 2, 30}) {
        int calls = 0;
        // The callback returns false on the call numbered wanted. For 2, the first call gives 1 <
        // 2 and goes on, the second gives 2 < 2 and stops, so any further call would raise the
        // count above 2. All three rounds use the same archive, so a stopped reading must not
        // disturb the next.
        archive.ReadEach(
            {names.constData(), std::size_t(names.size())},
            [&calls, wanted](std::size_t, QByteArrayView) { return ++calls < wanted; });
        QCOMPARE(calls, wanted);
    }
}

void TestDataArchive::storageOrderFollowsTheDirectory()
{
    WriteArchive(ArchivePath(),
                 {{"c.html", "1"}, {"A.html", "2"}, {"b.html", "3"}, {"a.html", "4"}});
    DataArchive archive(ArchivePath());
    const QStringList names{"a.html", "fehlt.html", "B.HTML", "c.html", "weg.html"};
    // The result holds indexes into names, sorted by place in the directory. c.html comes first
    // (3), then a.html, which finds A.html in second place (0), then B.HTML (2). If a.html took
    // its exact spelling in fourth place, it would follow B.HTML. The unknown names 1 and 4 come
    // last, in the order asked.
    QCOMPARE(archive.StorageOrder({names.constData(), std::size_t(names.size())}),
             (std::optional(std::vector<std::size_t>{3, 0, 2, 1, 4})));
    // Stopped, it gives no order rather than one of the names looked up so far.
    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not depend on timing.
    stop.request_stop();
    QCOMPARE(archive.StorageOrder({names.constData(), std::size_t(names.size())}, stop.get_token()),
             std::nullopt);

    QFile::remove(ArchivePath());
    DataArchive missing(ArchivePath());
    // An archive that cannot be opened leaves all names unknown. They keep the order asked, and
    // that counts as an order, unlike the empty result after a stop.
    QCOMPARE(missing.StorageOrder({names.constData(), std::size_t(names.size())}),
             (std::optional(std::vector<std::size_t>{0, 1, 2, 3, 4})));
}

void TestDataArchive::namesAsWritersStoreThem_data()
{
    QTest::addColumn<StoredEntries>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");

    // Bytes 0x81 to 0x8A of code page 437 are ü, é, â, ä, à, å, ç, ê, ë, è.
    const StoredEntries dos{{"ibm437-\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a.txt", false, "dos"}};
    QTest::newRow("code page 437 name") << dos << "ibm437-üéâäàåçêëè.txt" << QByteArray("dos");
    QTest::newRow("code page 437 name, letter case ignored")
        << dos << "IBM437-ÜÉÂÄÀÅÇÊËÈ.TXT" << QByteArray("dos");
    QTest::newRow("ASCII name without the flag")
        << StoredEntries{{"Seite.html", false, "ascii"}} << "seite.html" << QByteArray("ascii");

    QByteArray upperHalf;
    // The counter is an int because a byte-sized one would wrap from 0xFF to 0 and the loop would
    // not end.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        upperHalf += char(byte);
    }
    // Qt's decoder supplies the expected name, so the 128 characters need not be listed by hand.
    // Since all of them form one name, a single byte read differently, beyond letter case, makes
    // the lookup miss.
    QString decodedElsewhere = QStringDecoder("IBM437").decode(upperHalf);
    // IBM's own table reads 0xE6 as the Greek mu; Unicode's mapping, which Windows and most
    // ZIP tools follow, as the micro sign.
    decodedElsewhere.replace(QChar(0x03BC), QChar(0x00B5));
    QTest::newRow("every byte above ASCII, as another decoder reads it")
        << StoredEntries{{upperHalf, false, "all"}} << decodedElsewhere << QByteArray("all");

    // Only the flag makes a name UTF-8: "Ü" in UTF-8 is "├£" in code page 437.
    const StoredEntries unflaggedUtf8{
        {QByteArray("\xc3\x9c") + "bersicht.html", false, "unflagged"}};
    QTest::newRow("UTF-8 bytes without the flag read as code page 437")
        << unflaggedUtf8 << "├£bersicht.html" << QByteArray("unflagged");
    QTest::newRow("UTF-8 bytes without the flag are not UTF-8")
        << unflaggedUtf8 << "Übersicht.html" << QByteArray();

    // The same name in either encoding is one name, and the first entry in the directory wins.
    const StoredEntry dosUeber{QByteArray("\x81") + "ber.html", false, "code page 437"};
    // The code page 437 names above are joined from two literals because a hex escape takes in all
    // hex digits that follow: written in one piece, the b and e of "ber" would become part of the
    // escape.
    const StoredEntry utf8Ueber{"über.html", true, "UTF-8"};
    QTest::newRow("code page 437 entry before the same name in UTF-8")
        << StoredEntries{dosUeber, utf8Ueber} << "über.html" << QByteArray("code page 437");
    QTest::newRow("UTF-8 entry before the same name in code page 437")
        << StoredEntries{utf8Ueber, dosUeber} << "über.html" << QByteArray("UTF-8");
    // 0x9A is Ü.
    QTest::newRow("code page 437 entry before a case variant in UTF-8")
        << StoredEntries{{QByteArray("\x9a") + "BER.html", false, "upper"}, utf8Ueber}
        << "Über.HTML" << QByteArray("upper");
}

void TestDataArchive::namesAsWritersStoreThem()
{
    QFETCH(StoredEntries, entries);
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    {
        ZipWriter writer(ArchivePath());
        for (const StoredEntry &entry : entries) {
            // Add takes the name as text, so a flagged name is decoded first. AddWithUnflaggedName
            // gets the bytes as they are, which lets a row store bytes that are not UTF-8.
            if (entry.utf8Flag) {
                writer.Add(QString::fromUtf8(entry.name), entry.content);
            } else {
                writer.AddWithUnflaggedName(entry.name, entry.content);
            }
        }
        writer.Close();
    }
    DataArchive archive(ArchivePath());
    QCOMPARE(archive.GetFile(name), expected);
    // A repeated lookup on the same object has to agree with the first, for a hit as well as for a
    // miss.
    QCOMPARE(archive.GetFile(name), expected);
}

void TestDataArchive::commentsThatHoldEndRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<EntryRefusal>("refusal");

    const QByteArray content = "<p>Ren Shen</p>";
    // The shared path serves only to obtain the bytes here. Each row carries its own full archive,
    // which the test writes over this one.
    WriteArchive(ArchivePath(), {{"Arzneimittel.json", "[1]"}, {"1001_de.html", content}});
    const QByteArray plain = ReadBytes(ArchivePath());
    const QByteArray end = plain.last(EndRecordSize);
    const QByteArray text = "Geschrieben von Hand, mit allerlei Bytes darin.";

    QTest::newRow("no comment") << plain << content << EntryRefusal::None;
    QTest::newRow("comment of text") << WithComment(plain, text) << content << EntryRefusal::None;
    QTest::newRow("comment holding a signature")
        << WithComment(plain, "Signatur " + EndRecordSignature.toByteArray() + text) << content
        << EntryRefusal::None;
    QTest::newRow("comment holding several signatures")
        << WithComment(plain, (EndRecordSignature.toByteArray() + text).repeated(5)) << content
        << EntryRefusal::None;
    // The copy states the real directory and a comment that ends with the file, so only the
    // directory it points at tells it from the real one.
    QTest::newRow("comment ending in a copy of the end record")
        << WithComment(plain, end) << content << EntryRefusal::None;
    QByteArray copyWithComment = end;
    // The copy now states the length of text and is followed by exactly that text, so its comment
    // ends with the file just as the real record's does.
    PutLittleEndian(copyWithComment, EndRecordCommentSizeOffset, quint16(text.size()));
    QTest::newRow("comment holding a copy of the end record and its own comment")
        << WithComment(plain, copyWithComment + text) << content << EntryRefusal::None;
    // The signature and 18 zero bytes make a complete 22-byte end record that states no entries.
    // Taking it for the real one would make the stored entries seem missing.
    QTest::newRow("comment ending in an end record of an empty archive")
        << WithComment(plain, EndRecordSignature.toByteArray() + QByteArray(18, '\0')) << content
        << EntryRefusal::None;
    // The short tail read first holds the signatures, the end record lies before it.
    QTest::newRow("long comment holding signatures near its end")
        << WithComment(plain, QByteArray(3000, 'x') +
                                  (EndRecordSignature.toByteArray() + text + end).repeated(3))
        << content << EntryRefusal::None;
    // Each piece has 4 + 96 = 100 bytes; 655 of them make 65,500, and padding adds 35 to reach
    // 65,535, the most the length field can state. The real end record thus lies as far from the
    // end of the file as the format allows.
    QTest::newRow("comment of the greatest length holding signatures")
        << WithComment(plain, (EndRecordSignature.toByteArray() + QByteArray(96, 'y'))
                                  .repeated(655)
                                  .leftJustified(0xFFFF, 'z'))
        << content << EntryRefusal::None;
    // Where no end record's comment ends with the file, the last signature is the end record,
    // whatever its comment's stated length.
    QTest::newRow("comment cut short") << WithComment(plain, text.first(10), quint16(text.size()))
                                       << content << EntryRefusal::None;
    // States 37 bytes for a comment of 47, so the file goes on for 10 bytes after the stated end.
    QTest::newRow("comment longer than stated")
        << WithComment(plain, text, quint16(text.size() - 10)) << content << EntryRefusal::None;
    // The comment has 3 × 51 = 153 bytes but only 10 are stated. The last signature lies 51 bytes
    // before the end of the file, and the letters after it, read as an end record's fields, lead
    // to no directory.
    QTest::newRow("comment of signatures cut short")
        << WithComment(plain, (EndRecordSignature.toByteArray() + text).repeated(3), 10)
        << QByteArray() << EntryRefusal::NoArchive;
    // Two empty end records in a row are still a readable archive, so the refusal is NotFound and
    // not NoArchive.
    QTest::newRow("empty archive, comment ending in a copy of its end record")
        << WithComment(EndRecordSignature.toByteArray() + QByteArray(18, '\0'),
                       EndRecordSignature.toByteArray() + QByteArray(18, '\0'))
        << QByteArray() << EntryRefusal::NotFound;
}

void TestDataArchive::commentsThatHoldEndRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QFETCH(EntryRefusal, refusal);
    WriteBytes(ArchivePath(), bytes);
    DataArchive archive(ArchivePath());
    const DataArchive::EntryRead read = archive.Read(u"1001_de.html");
    QCOMPARE(read.content, expected);
    QCOMPARE(read.refusal, refusal);
    // The rows have no column for this second entry. Empty expected content stands for an archive
    // in which neither entry can be found, so it settles this answer too.
    QCOMPARE(archive.GetFile(u"arzneimittel.json"),
             expected.isEmpty() ? QByteArray() : QByteArray("[1]"));
    DataArchive bulk(ArchivePath());
    QCOMPARE(ReadEach(bulk, {QStringLiteral("1001_de.html"), QStringLiteral("Arzneimittel.json")}),
             (QList<QByteArray>{expected, expected.isEmpty() ? QByteArray() : "[1]"}));
}

void TestDataArchive::unreadableArchive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");

    WriteArchive(ArchivePath(), {{"Arzneimittel.json", QByteArray(2000, 'a')}});
    const QByteArray good = ReadBytes(ArchivePath());

    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("not a zip") << QByteArray("Dies ist kein Archiv.") << true;
    QTest::newRow("truncated to half") << good.first(good.size() / 2) << true;
    // Leaves 12 of the end record's 22 bytes: the signature is there, but the fields behind it are
    // incomplete.
    QTest::newRow("end record cut off") << good.first(good.size() - 10) << true;
}

void TestDataArchive::unreadableArchive()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    // The data function leaves a good archive at this path, and earlier rows leave theirs. Without
    // the removal, the row for a missing file would read one of those.
    QFile::remove(ArchivePath());
    if (exists) {
        WriteBytes(ArchivePath(), bytes);
    }
    DataArchive archive(ArchivePath());
    QCOMPARE(archive.GetFile(u"Arzneimittel.json"), QByteArray());
    QCOMPARE(archive.Read(u"Arzneimittel.json").refusal, EntryRefusal::NoArchive);
}

void TestDataArchive::entryThatLiesAboutItself_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<EntryRefusal>("refusal");
    QTest::newRow("stated size huge") << "huge" << EntryRefusal::OutsideFile;
    QTest::newRow("stated size too small") << "small" << EntryRefusal::InflationFailed;
    QTest::newRow("stated size too large") << "large" << EntryRefusal::InflationFailed;
    QTest::newRow("compressed data damaged") << "data" << EntryRefusal::InflationFailed;
}

void TestDataArchive::entryThatLiesAboutItself()
{
    QFETCH(QString, damage);
    QFETCH(EntryRefusal, refusal);
    QByteArray content;
    // The lines add up to 9,390 bytes: 16 fixed characters in each of 500 lines and 1,390 digits.
    // The altered sizes are therefore 4,695 for "small" and 9,490 for "large".
    for (int i = 0; i < 500; ++i) {
        content += "Zeile " + QByteArray::number(i) + " mit Text\n";
    }
    WriteArchive(ArchivePath(), {{"Seite.html", content}, {"Andere.html", "intakt"}});
    QByteArray bytes = ReadBytes(ArchivePath());
    // Seite.html is written first, so the first directory record is its own. Comparing the size
    // field with the content's length below confirms that the match is a real record and not the
    // same four bytes by chance inside compressed data.
    const qsizetype central = bytes.indexOf(CentralRecordSignature);
    QVERIFY(central > 0);
    const qsizetype sizeField = central + CentralUncompressedSizeOffset;
    const quint32 realSize = LittleEndian32(bytes, sizeField);
    QCOMPARE(realSize, quint32(content.size()));
    if (damage == QLatin1String("huge")) {
        // Nearly 4 GiB, yet below 0xFFFFFFFF, which in ZIP means that the real size stands in a
        // zip64 field. The value is thus taken as a plain size.
        PutLittleEndian<quint32>(bytes, sizeField, 0xFFFFFFF0U);
    } else if (damage == QLatin1String("small")) {
        PutLittleEndian<quint32>(bytes, sizeField, realSize / 2);
    } else if (damage == QLatin1String("large")) {
        PutLittleEndian<quint32>(bytes, sizeField, realSize + 100);
    } else {
        // The first local header starts at offset 0, so with a 10-byte name and no extra field the
        // data begins at 40, and bytes 60 to 79 are changed.
        const qsizetype dataStart = LocalHeaderSize + qsizetype(strlen("Seite.html"));
        for (qsizetype i = dataStart + 20; i < dataStart + 40; ++i) {
            // Inverting the bits changes each byte whatever its value, which overwriting with a
            // constant would not ensure.
            bytes[i] = char(~bytes[i]);
        }
    }
    WriteBytes(ArchivePath(), bytes);

    DataArchive archive(ArchivePath());
    QCOMPARE(archive.GetFile(u"Seite.html"), QByteArray());
    QCOMPARE(archive.Read(u"Seite.html").refusal, refusal);
    // Damage to one entry must not cost the archive its others.
    QCOMPARE(archive.GetFile(u"Andere.html"), QByteArray("intakt"));
}

void TestDataArchive::randomDamageGivesNothingOrAStoredEntry()
{
    const Entries entries{{"Arzneimittel.json", QByteArray(3000, '[')},
                          {"1001_de.html", "<body>Ren Shen</body>"},
                          {"1002_de.html", QByteArray("Huang Qi ").repeated(200)},
                          {"pages/", {}}};
    WriteArchive(ArchivePath(), entries);
    const QByteArray good = ReadBytes(ArchivePath());
    // Holds contents without their names, so an answer passes if it is the whole content of any
    // stored entry, even one that a damaged name or offset led to. What must not come back is a
    // partial or altered content.
    QSet<QByteArray> stored;
    for (const auto &[name, content] : entries) {
        stored.insert(content);
    }
    // A fixed seed repeats the same 400 variants on each run, so the variant number in a failure
    // message is enough to find the case again.
    QRandomGenerator random(20261213);
    for (int variant = 0; variant < 400; ++variant) {
        QByteArray damaged = good;
        // A quarter of the variants are cut to a length from 0 to one byte less than the whole.
        // The others get one to four byte changes, since the upper bound 5 is excluded; a change
        // can hit the same place twice or write the value already there.
        if (variant % 4 == 0) {
            damaged.truncate(random.bounded(good.size()));
        } else {
            for (int change = random.bounded(1, 5); change > 0; --change) {
                damaged[random.bounded(damaged.size())] = char(random.bounded(256));
            }
        }
        WriteBytes(ArchivePath(), damaged);
        DataArchive archive(ArchivePath());
        QStringList names;
        QList<QByteArray> got;
        for (const auto &[name, content] : entries) {
            names << name;
            got << archive.GetFile(name);
            QVERIFY2(got.last().isEmpty() || stored.contains(got.last()),
                     qPrintable(QStringLiteral("variant %1, %2").arg(variant).arg(name)));
        }
        // Read in bulk, a damaged archive gives what it gives one by one.
        DataArchive bulk(ArchivePath());
        // The helper's result is an optional, so a bulk reading that leaves out a name or reports
        // one twice compares unequal as well.
        QVERIFY2(ReadEach(bulk, names) == got,
                 qPrintable(QStringLiteral("variant %1").arg(variant)));
    }
}

void TestDataArchive::archiveBehindOtherData()
{
    // As in a self-extracting archive: every offset the archive states is off by the stub.
    WriteArchive(ArchivePath(), {{"a.html", "erstes"}, {"b.html", "zweites"}});
    // The argument is evaluated before the call, so the old bytes are in memory by the time
    // WriteBytes truncates the same file.
    WriteBytes(ArchivePath(), QByteArray(1000, 'x') + ReadBytes(ArchivePath()));
    DataArchive archive(ArchivePath());
    QCOMPARE(archive.GetFile(u"b.html"), QByteArray("zweites"));
    QCOMPARE(archive.GetFile(u"a.html"), QByteArray("erstes"));
}

void TestDataArchive::replacedArchiveIsSeenByTheNextCall()
{
    // Made before this test writes its file, so the answers below have to come from what is at the
    // path when each call is made.
    DataArchive archive(ArchivePath());
    WriteArchive(ArchivePath(), {{"a.html", "alt"}, {"b.html", "bleibt"}});
    QCOMPARE(archive.GetFile(u"a.html"), QByteArray("alt"));
    QCOMPARE(archive.GetFile(u"neu.html"), QByteArray());

    // Rewritten in place, with other entries in other places.
    WriteArchive(ArchivePath(), {{"neu.html", "hinzu"}, {"A.html", "neu"}, {"a.html", "zweites"}});
    // A.html now precedes a.html, so it wins. An answer taken from the old directory would give
    // "alt" or read from a place that now holds other data.
    QCOMPARE(archive.GetFile(u"a.html"), QByteArray("neu"));
    QCOMPARE(archive.GetFile(u"neu.html"), QByteArray("hinzu"));
    QCOMPARE(archive.GetFile(u"b.html"), QByteArray());

    // Replaced by renaming another file over it.
    QSaveFile replacement(ArchivePath());
    QVERIFY(replacement.open(QIODevice::WriteOnly));
    // The new archive is built under another name, so the path under test changes only at commit,
    // when a different file takes its place.
    const QString staging = folder.filePath(QStringLiteral("staging.zip"));
    WriteArchive(staging, {{"b.html", "zurück"}});
    replacement.write(ReadBytes(staging));
    QVERIFY(replacement.commit());
    QCOMPARE(archive.GetFile(u"b.html"), QByteArray("zurück"));
    QCOMPARE(archive.GetFile(u"a.html"), QByteArray());

    QVERIFY(QFile::remove(ArchivePath()));
    // With the file gone, a directory kept from earlier calls must not lead to an answer.
    QCOMPARE(archive.GetFile(u"b.html"), QByteArray());
}

void TestDataArchive::archiveIsNotHeldOpenBetweenCalls()
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    if (!descriptors.exists()) {
        QSKIP("needs /proc/self/fd");
    }
    WriteArchive(ArchivePath(), {{"a.html", "x"}});
    // The links name resolved paths, while the temporary folder may be reached through a symbolic
    // link, so comparing the unresolved path could miss an open file. The file has to exist by
    // now, because canonicalFilePath gives an empty string for a missing one.
    const QString archivePath = QFileInfo(ArchivePath()).canonicalFilePath();
    const auto openFiles = [&descriptors] {
        QStringList targets;
        for (const QFileInfo &link :
             descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            targets << link.symLinkTarget();
        }
        return targets;
    };
    DataArchive archive(ArchivePath());
    QCOMPARE(archive.GetFile(u"a.html"), QByteArray("x"));
    QVERIFY(!openFiles().contains(archivePath));
    // A miss is checked separately from a hit, as the two can leave the lookup by different ways;
    // the bulk reading below covers both.
    QCOMPARE(archive.GetFile(u"fehlt.html"), QByteArray());
    QVERIFY(!openFiles().contains(archivePath));
    QCOMPARE(ReadEach(archive, {QStringLiteral("a.html"), QStringLiteral("fehlt.html")}),
             (QList<QByteArray>{"x", {}}));
    QVERIFY(!openFiles().contains(archivePath));
}

// A lookup walks the directory only as far as its name, so later lookups meet names behind
// that point, names before it, and case variants of names already passed.
void TestDataArchive::lookupsInAnyOrderAgree()
{
    WriteArchive(
        ArchivePath(),
        {{"a.html", "1"}, {"B.html", "2"}, {"b.html", "3"}, {"c.html", "4"}, {"A.html", "5"}});
    DataArchive archive(ArchivePath());
    // The order matters, as all lookups share one archive. b.html stops at B.html in second place,
    // A.HTML lies before that point and c.html behind it. fehlt.html forces a walk to the end,
    // past b.html and A.html, which must not replace the earlier variants: the last three still
    // give 1, 2 and 4.
    const std::array<std::pair<QString, QByteArray>, 7> lookups{{
        {"b.html", "2"},
        {"A.HTML", "1"},
        {"c.html", "4"},
        {"fehlt.html", {}},
        {"a.html", "1"},
        {"B.HTML", "2"},
        {"C.html", "4"},
    }};
    for (const auto &[name, expected] : lookups) {
        QCOMPARE(archive.GetFile(name), expected);
    }
}

void TestDataArchive::findsEntriesBeyondTheSixteenBitCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("firstMissing");

    // More than the 65,535 a 16-bit count can state; cast to 16 bits it becomes 4,464.
    constexpr int count = 70000;
    {
        ZipWriter writer(ArchivePath());
        for (int i = 0; i < count; ++i) {
            writer.Add(QString::number(i) + QStringLiteral("_de.html"), QByteArray::number(i),
                       ZipWriter::Compression::Stored);
        }
        writer.Close();
    }
    // The writer's zip64 end record carries the full count.
    QCOMPARE(ArchiveFile::Open(ArchivePath())->EntryCount(), quint64(count));
    const QByteArray written = ReadBytes(ArchivePath());
    // The locator stands right before the 22-byte end record, so it starts 42 bytes from the end.
    // This check shows that WithoutZip64Records will cut off zip64 records and not part of the
    // directory.
    QCOMPARE(LittleEndian32(written, written.size() - EndRecordSize - Zip64LocatorSize),
             Zip64LocatorSignature);

    QTest::newRow("zip64 end record") << written << count;
    QTest::newRow("count capped at 65535, no zip64 records")
        << WithoutZip64Records(written, 0xFFFF) << count;
    QTest::newRow("count wrapped to 70000 - 65536, no zip64 records")
        << WithoutZip64Records(written, quint16(count)) << count;
    // A wrapped count does not make a damaged directory whole: the walk still ends at the
    // first record that does not parse.
    QTest::newRow("count wrapped, record of entry 60000 damaged")
        << WithDamagedRecord(WithoutZip64Records(written, quint16(count)), "60000_de.html")
        << 60000;
}

void TestDataArchive::findsEntriesBeyondTheSixteenBitCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, firstMissing);
    WriteBytes(ArchivePath(), bytes);
    DataArchive archive(ArchivePath());
    QStringList names;
    QList<QByteArray> contents;
    // The numbers lie on both sides of each limit: 4463 and 4464 around the wrapped count, 59999
    // and 60000 around the damaged record, 65535 and 65536 around the 16-bit limit. 69999 is the
    // last entry, and 70000 is stored in no row.
    for (const int entry : {0, 4463, 4464, 59999, 60000, 65535, 65536, 69999, 70000}) {
        names << QString::number(entry) + QStringLiteral("_de.html");
        // Entries from firstMissing on are expected to be absent, including intact ones behind a
        // damaged record: in that row 65535 gives nothing although its own record is whole.
        contents << (entry < firstMissing ? QByteArray::number(entry) : QByteArray());
        QCOMPARE(archive.GetFile(names.last()), contents.last());
    }
    DataArchive bulk(ArchivePath());
    QCOMPARE(ReadEach(bulk, names), contents);
}

// The books load on worker threads, which share one archive and race for its directory.
void TestDataArchive::severalThreadsReadAtOnce()
{
    constexpr int count = 2000;
    Entries entries;
    for (int i = 0; i < count; ++i) {
        entries.append({QString::number(i) + QStringLiteral("_de.html"),
                        QByteArray::number(i).repeated(1 + i % 50)});
    }
    WriteArchive(ArchivePath(), entries);
    // Each round starts with a new archive, so that the readers race for its first directory.
    for (int round = 0; round < 20; ++round) {
        DataArchive archive(ArchivePath());
        constexpr int readerCount = 4;
        // Holds each reader until all four have arrived, so that their first lookups fall close
        // together. A latch cannot be reset, so each round has a new one.
        std::latch start(readerCount);
        // Declared after archive and start, and so destroyed before them. Futures from std::async
        // wait for their threads on destruction, so even when a failed QCOMPARE leaves the
        // function early, no reader outlives what it refers to.
        std::array<std::future<int>, readerCount> readers;
        for (int reader = 0; reader < readerCount; ++reader) {
            // std::launch::async is needed for the latch: a deferred reader would run only inside
            // get() and wait there for others that had not started. reader is captured by value
            // because the loop goes on changing it.
            readers[std::size_t(reader)] =
                std::async(std::launch::async, [&archive, &entries, &start, reader] {
                    start.arrive_and_wait();
                    // Errors are counted and checked on the main thread, as QCOMPARE leaves its
                    // function without a value and so does not fit a lambda that returns int.
                    int wrong = 0;
                    // Each reader walks the entries from another starting point, every other
                    // one reading runs of them in bulk.
                    QStringList run;
                    QList<QByteArray> expected;
                    for (int step = 0; step < count; step += 7) {
                        // The readers start at 0, 500, 1000 and 1500 and wrap at the end: reader 3
                        // at step 700 takes entry 2200 % 2000 = 200.
                        const auto &[name, content] = entries[(step + reader * 500) % count];
                        if (reader % 2 == 0) {
                            wrong += archive.GetFile(name) == content ? 0 : 1;
                            continue;
                        }
                        run << name;
                        expected << content;
                        // The second condition flushes the last, shorter run. 286 steps make seven
                        // runs of 40 and a rest of 6, which would otherwise go unchecked.
                        if (run.size() == 40 || step + 7 >= count) {
                            wrong += ReadEach(archive, run) == expected ? 0 : 1;
                            run.clear();
                            expected.clear();
                        }
                    }
                    return wrong;
                });
        }
        for (auto &reader : readers) {
            QCOMPARE(reader.get(), 0);
        }
    }
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDataArchive)
#include "tst_dataarchive.moc"
