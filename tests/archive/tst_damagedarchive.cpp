/*
 * Builds small ZIP archives in memory, each wrong in a chosen way, and checks what DataArchive
 * makes of them. Each data row pairs a fixture with the content and the refusal it must lead to;
 * Build turns the fixture into bytes, which the test writes to a temporary folder and reads back
 * by single name and in bulk. A damaged archive must give empty content and the right reason,
 * while a wrong entry count alone must not hide the entry.
 */
#include "DataArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <array>
#include <optional>
#include <zlib.h>

namespace {

// One archive of a single entry, assembled field by field, so that each field can be made to
// lie. Unset optionals take the true value.
struct Fixture
{
    QByteArray name = "Seite.html";
    // Written as it stands whatever method says, so a row that sets method to 8 offers these 15
    // bytes as deflated data.
    QByteArray content = "<p>Ren Shen</p>";
    quint16 flags = 0;
    quint16 method = 0;
    std::optional<quint32> crc;
    std::optional<quint64> compressedSize;
    std::optional<quint64> uncompressedSize;
    std::optional<quint64> localHeaderOffset;
    // Sizes and offset in a zip64 extra field of this many bytes (24 holds all three), the
    // record's own fields then being 0xFFFFFFFF.
    std::optional<quint16> zip64ExtraSize;
    // Independent of zip64ExtraSize: this one adds the zip64 end record and its locator, the other
    // moves the entry's own sizes and offset.
    bool zip64End = false;
    // These three change only what the end records claim; the directory itself stays where it is
    // and holds one record.
    std::optional<quint64> directoryOffset;
    std::optional<quint64> directorySize;
    std::optional<quint64> entryCount;
    // Keep only this many bytes of the archive.
    std::optional<qsizetype> truncatedTo;
};

// Callers name T, since it alone sets the width of the field: a bare 0 would be deduced as a
// four-byte int and shift everything after a two-byte field.
template <typename T> void Append(QByteArray &out, T value)
{
    std::array<char, sizeof(T)> bytes{};
    qToLittleEndian<T>(value, bytes.data());
    out.append(bytes.data(), qsizetype(bytes.size()));
}

constexpr quint32 Zip64Marker = 0xFFFFFFFF;

// With the default fixture the local header, name and content take 30 + 10 + 15 = 55 bytes, the
// directory 46 + 10 = 56 and the end record 22, 133 in all. The rows that truncate or misplace
// something count on these numbers.
QByteArray Build(const Fixture &fixture)
{
    const auto size = quint64(fixture.content.size());
    // Taken over the bytes as stored, not over what they would inflate to.
    const quint32 crc = fixture.crc.value_or(quint32(crc32(
        0, reinterpret_cast<const Bytef *>(fixture.content.data()), uInt(fixture.content.size()))));
    const quint64 compressedSize = fixture.compressedSize.value_or(size);
    const quint64 uncompressedSize = fixture.uncompressedSize.value_or(size);
    const quint64 localHeaderOffset = fixture.localHeaderOffset.value_or(0);
    const bool zip64 = fixture.zip64ExtraSize.has_value();
    const auto field32 = [zip64](quint64 value) { return zip64 ? Zip64Marker : quint32(value); };

    QByteArray archive;
    Append<quint32>(archive, 0x04034b50);
    Append<quint16>(archive, 45);
    Append<quint16>(archive, fixture.flags);
    Append<quint16>(archive, fixture.method);
    Append<quint32>(archive, 0); // time and date
    Append<quint32>(archive, crc);
    Append<quint32>(archive, field32(compressedSize));
    Append<quint32>(archive, field32(uncompressedSize));
    Append<quint16>(archive, quint16(fixture.name.size()));
    Append<quint16>(archive, 0);
    archive += fixture.name + fixture.content;

    QByteArray extra;
    if (zip64) {
        Append<quint16>(extra, 1);
        Append<quint16>(extra, *fixture.zip64ExtraSize);
        // The order is fixed by the ZIP format: uncompressed size, compressed size, offset. A size
        // of 12 therefore cuts the compressed size in half and drops the offset.
        QByteArray values;
        Append<quint64>(values, uncompressedSize);
        Append<quint64>(values, compressedSize);
        Append<quint64>(values, localHeaderOffset);
        extra += values.first(std::min<qsizetype>(*fixture.zip64ExtraSize, values.size()));
    }
    // Noted before the first directory record is appended, as both the true offset and the true
    // size of the directory derive from it.
    const auto directoryAt = quint64(archive.size());
    Append<quint32>(archive, 0x02014b50);
    Append<quint16>(archive, 45);
    Append<quint16>(archive, 45);
    Append<quint16>(archive, fixture.flags);
    Append<quint16>(archive, fixture.method);
    Append<quint32>(archive, 0);
    Append<quint32>(archive, crc);
    Append<quint32>(archive, field32(compressedSize));
    Append<quint32>(archive, field32(uncompressedSize));
    Append<quint16>(archive, quint16(fixture.name.size()));
    Append<quint16>(archive, quint16(extra.size()));
    Append<quint16>(archive, 0); // comment
    Append<quint16>(archive, 0); // disk
    Append<quint16>(archive, 0); // internal attributes
    Append<quint32>(archive, 0); // external attributes
    Append<quint32>(archive, field32(localHeaderOffset));
    archive += fixture.name + extra;

    const quint64 directorySize =
        fixture.directorySize.value_or(quint64(archive.size()) - directoryAt);
    const quint64 directoryOffset = fixture.directoryOffset.value_or(directoryAt);
    const quint64 entryCount = fixture.entryCount.value_or(1);
    if (fixture.zip64End) {
        const auto zip64EndAt = quint64(archive.size());
        Append<quint32>(archive, 0x06064b50);
        // The record's length without its signature and this field: 2 + 2 + 5 * 8 = 44.
        Append<quint64>(archive, 44);
        Append<quint16>(archive, 45);
        Append<quint16>(archive, 45);
        Append<quint64>(archive, 0); // disks
        Append<quint64>(archive, entryCount);
        Append<quint64>(archive, entryCount);
        Append<quint64>(archive, directorySize);
        Append<quint64>(archive, directoryOffset);
        Append<quint32>(archive, 0x07064b50);
        Append<quint32>(archive, 0);
        Append<quint64>(archive, zip64EndAt);
        Append<quint32>(archive, 1);
    }
    Append<quint32>(archive, 0x06054b50);
    Append<quint32>(archive, 0); // disks
    // All ones send the reader to the zip64 record. Without that record the count is cut to 16
    // bits, so 65,536 would be written as 0.
    const auto count16 = quint16(fixture.zip64End ? 0xFFFF : entryCount);
    Append<quint16>(archive, count16);
    Append<quint16>(archive, count16);
    Append<quint32>(archive, fixture.zip64End ? Zip64Marker : quint32(directorySize));
    Append<quint32>(archive, fixture.zip64End ? Zip64Marker : quint32(directoryOffset));
    Append<quint16>(archive, 0);
    // truncatedTo must not exceed the size of the whole archive, which first() requires.
    return archive.first(fixture.truncatedTo.value_or(archive.size()));
}

} // namespace

Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(EntryRefusal)

class TestDamagedArchive : public QObject
{
    Q_OBJECT

private slots:
    void getFile_data();
    void getFile();
};

void TestDamagedArchive::getFile_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<EntryRefusal>("refusal");

    const QByteArray content = Fixture().content;
    // Every row starts from a fresh intact fixture, so a change never carries over to the next
    // row.
    const auto with = [](auto change) {
        Fixture fixture;
        change(fixture);
        return fixture;
    };
    const auto zip64 = [](Fixture &f) {
        f.zip64ExtraSize = 24;
        f.zip64End = true;
    };
    static constexpr quint64 Terabyte = quint64(1) << 40;

    QTest::newRow("intact") << Fixture() << content << EntryRefusal::None;
    QTest::newRow("intact ZIP64") << with(zip64) << content << EntryRefusal::None;

    // 40 bytes end right after the name, before any content; 80 bytes end inside the directory,
    // which spans 55 to 111. Either way the end record is gone.
    QTest::newRow("truncated in the data")
        << with([](Fixture &f) { f.truncatedTo = 40; }) << QByteArray() << EntryRefusal::NoArchive;
    QTest::newRow("truncated in the directory")
        << with([](Fixture &f) { f.truncatedTo = 80; }) << QByteArray() << EntryRefusal::NoArchive;
    // Build runs before truncatedTo is assigned, so it gives the full 133 bytes and 128 are kept.
    QTest::newRow("truncated in the end record")
        << with([](Fixture &f) { f.truncatedTo = Build(f).size() - 5; }) << QByteArray()
        << EntryRefusal::NoArchive;

    QTest::newRow("directory offset beyond the file")
        << with([](Fixture &f) { f.directoryOffset = 0x7FFFFFFF; }) << QByteArray()
        << EntryRefusal::NoArchive;
    QTest::newRow("directory larger than the file")
        << with([](Fixture &f) { f.directorySize = 0x7FFFFFFF; }) << QByteArray()
        << EntryRefusal::NoArchive;
    // The archive still opens here, and only the entry is refused: a name that is not stored must
    // yield NotFound, not NoArchive.
    QTest::newRow("directory offset too small") << with([](Fixture &f) { f.directoryOffset = 3; })
                                                << QByteArray() << EntryRefusal::OutsideFile;
    QTest::newRow("ZIP64 directory whose offset wraps around 2^64") << with([&zip64](Fixture &f) {
        zip64(f);
        f.directorySize = quint64(1) << 62;
        // Offset and size add up to 2^64 + 99, which wraps to 99, a place inside the file. A check
        // of the bare sum would let it pass.
        f.directoryOffset = ~quint64(0) - (quint64(1) << 62) + 100;
    }) << QByteArray() << EntryRefusal::NoArchive;
    QTest::newRow("ZIP64 directory of 2^64 - 1 bytes") << with([&zip64](Fixture &f) {
        zip64(f);
        // Added to the true offset of 55, this size wraps to 54.
        f.directorySize = ~quint64(0);
    }) << QByteArray() << EntryRefusal::NoArchive;
    // The count only bounds the walk through the directory, which still holds the entry.
    QTest::newRow("ZIP64 entry count near 2^63") << with([&zip64](Fixture &f) {
        zip64(f);
        f.entryCount = (quint64(1) << 63) - 1;
    }) << content << EntryRefusal::None;
    // 65,536 entries wrap to a count of zero where no zip64 record holds the count.
    QTest::newRow("entry count of zero")
        << with([](Fixture &f) { f.entryCount = 0; }) << content << EntryRefusal::None;
    QTest::newRow("entry count beyond the records the directory holds")
        << with([](Fixture &f) { f.entryCount = 40'000; }) << content << EntryRefusal::None;

    QTest::newRow("local header offset beyond the file")
        << with([](Fixture &f) { f.localHeaderOffset = 5000; }) << QByteArray()
        << EntryRefusal::OutsideFile;
    QTest::newRow("local header offset not at a local header")
        << with([](Fixture &f) { f.localHeaderOffset = 4; }) << QByteArray()
        << EntryRefusal::OutsideFile;
    QTest::newRow("ZIP64 local header offset that wraps") << with([&zip64](Fixture &f) {
        zip64(f);
        // This is 2^64 - 11, so adding the 30 bytes of a local header wraps to 19.
        f.localHeaderOffset = ~quint64(0) - 10;
    }) << QByteArray() << EntryRefusal::OutsideFile;
    QTest::newRow("CRC that lies") << with([](Fixture &f) { f.crc = 0x12345678; }) << QByteArray()
                                   << EntryRefusal::CrcMismatch;
    QTest::newRow("compressed size beyond the directory")
        << with([](Fixture &f) { f.compressedSize = f.uncompressedSize = 4000; }) << QByteArray()
        << EntryRefusal::OutsideFile;
    QTest::newRow("stored sizes that differ")
        << with([](Fixture &f) { f.uncompressedSize = f.content.size() + 1; }) << QByteArray()
        << EntryRefusal::OutsideFile;

    QTest::newRow("encrypted entry")
        << with([](Fixture &f) { f.flags = 1; }) << QByteArray() << EntryRefusal::Encrypted;
    QTest::newRow("unsupported method (bzip2)") << with([](Fixture &f) { f.method = 12; })
                                                << QByteArray() << EntryRefusal::UnsupportedMethod;
    QTest::newRow("unsupported method (AES)") << with([](Fixture &f) { f.method = 99; })
                                              << QByteArray() << EntryRefusal::UnsupportedMethod;

    QTest::newRow("ZIP64 extra field missing") << with([&zip64](Fixture &f) {
        zip64(f);
        // The extra field keeps its four-byte head but declares no values, while the record's own
        // fields still point to it.
        f.zip64ExtraSize = 0;
    }) << QByteArray() << EntryRefusal::NotFound;
    QTest::newRow("ZIP64 extra field too short") << with([&zip64](Fixture &f) {
        zip64(f);
        f.zip64ExtraSize = 12;
    }) << QByteArray() << EntryRefusal::NotFound;
    QTest::newRow("stored entry claiming terabytes") << with([&zip64](Fixture &f) {
        zip64(f);
        f.compressedSize = f.uncompressedSize = Terabyte;
    }) << QByteArray() << EntryRefusal::OutsideFile;
    QTest::newRow("deflated entry claiming terabytes") << with([&zip64](Fixture &f) {
        zip64(f);
        f.method = 8;
        f.uncompressedSize = Terabyte;
    }) << QByteArray() << EntryRefusal::OutsideFile;
    QTest::newRow("deflated entry claiming more than deflate can expand to")
        << with([](Fixture &f) {
               // Deflate expands at most about 1032 to 1, so 15 bytes give some 15,500 at best and
               // the claim of 100,000 can be refused before inflating.
               f.method = 8;
               f.uncompressedSize = 100'000;
           })
        << QByteArray() << EntryRefusal::OutsideFile;
    QTest::newRow("deflated data that do not inflate") << with([](Fixture &f) {
        f.method = 8;
        // The low bits of 0xFF announce a final block of the reserved type 3, which no inflater
        // accepts. The sizes are a plausible 20 bytes each, so that only inflation can fail.
        f.content = QByteArray(20, '\xff');
    }) << QByteArray() << EntryRefusal::InflationFailed;
}

void TestDamagedArchive::getFile()
{
    QFETCH(Fixture, fixture);
    QFETCH(QByteArray, expected);
    QFETCH(EntryRefusal, refusal);
    // Declared before the file and the archives, so that it is destroyed after them and removes
    // the folder last.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qento.zip"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = Build(fixture);
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing flushes what QFile has buffered; the archive opened next would otherwise find a file
    // cut short.
    file.close();

    DataArchive archive(path);
    // The entry is stored as "Seite.html", so this also checks that letter case is ignored.
    QCOMPARE(archive.GetFile(u"seite.html"), expected);
    QCOMPARE(archive.GetFile(u"Andere.html"), QByteArray());
    const DataArchive::EntryRead read = archive.Read(u"seite.html");
    QCOMPARE(read.content, expected);
    QCOMPARE(read.refusal, refusal);
    // A file that is no archive refuses every name alike; the other refusals concern the one
    // entry, so another name is simply not found.
    QCOMPARE(archive.Read(u"Andere.html").refusal,
             refusal == EntryRefusal::NoArchive ? refusal : EntryRefusal::NotFound);

    // Read in bulk, the one name asked for twice, the other never stored.
    DataArchive bulk(path);
    // A separate object serves the bulk read, so nothing the single reads left in the first one
    // can help it.
    const std::array<QString, 3> names{"SEITE.html", "Andere.html", "seite.html"};
    std::array<QByteArray, names.size()> contents{};
    std::array<int, names.size()> calls{};
    bulk.ReadEach(names, [&](std::size_t index, QByteArrayView content) {
        // Copied because the contents are compared after ReadEach has returned, when the view may
        // no longer hold.
        contents.at(index) = content.toByteArray();
        ++calls.at(index);
        return true;
    });
    // Each name gets exactly one call, even when it is refused, missing or a repeat of another.
    // The order of the calls is not checked, only the index they carry.
    QCOMPARE(calls, (std::array{1, 1, 1}));
    QCOMPARE(contents, (std::array{expected, QByteArray(), expected}));
}

QTEST_GUILESS_MAIN(TestDamagedArchive)
#include "tst_damagedarchive.moc"
