// Writes an archive of 100,000 entries with ZipWriter and reads it back with minizip's unzip API:
// entry count (needs the zip64 end record), names, UTF-8 flag, compression method and content.
#include "ZipWriter.h"

#include <QString>
#include <QTemporaryDir>

#include <minizip/unzip.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Above 65,535, the most that the classic end record's 16-bit count can hold, so closing the
// archive has to go through the zip64 path.
constexpr int entryCount = 100'000;
constexpr unsigned long utf8NameFlag = 1UL << 11U;
constexpr unsigned long deflatedMethod = 8;

// One entry as it should read back: the name as stored, including a directory's trailing slash,
// and the content before compression.
struct Expected
{
    QString name;
    QByteArray content;
    bool deflated;
};

// unique_ptr skips its deleter for a null handle, so the result of unzOpen64() can be wrapped
// before it is checked.
struct UnzipCloser
{
    void operator()(void *handle) const { unzClose(handle); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;

// The message is an ordinary argument, so it is built on every call, even when the condition
// holds.
void Require(const bool condition, const QString &what)
{
    if (!condition) {
        throw std::runtime_error(what.toStdString());
    }
}

// The order matters: Write() adds the entries in this sequence and ReadBack() walks the archive in
// step with it. Entry 0 is a directory and entry 1 has a non-ASCII name.
std::vector<Expected> ExpectedEntries()
{
    std::vector<Expected> entries;
    entries.reserve(entryCount);
    entries.push_back({QStringLiteral("pages/"), {}, false});
    entries.push_back({QStringLiteral("pages/Süßholz_甘草.html"), "<p>Süßholz</p>", true});
    while (entries.size() < entryCount) {
        // The number equals the entry's index, which keeps names unique, and its parity picks the
        // method: 2_de.html holds "Eintrag 2" and a newline and is deflated, while 3_de.html is
        // stored.
        const auto number = static_cast<int>(entries.size());
        entries.push_back({QStringLiteral("%1_de.html").arg(number),
                           "Eintrag " + QByteArray::number(number) + '\n', number % 2 == 0});
    }
    return entries;
}

void Write(const QString &path, const std::vector<Expected> &entries)
{
    ZipWriter writer(path);
    writer.AddDirectory(QStringLiteral("pages"));
    // Starts at 1 because entry 0 is the directory added above; AddDirectory() appends the slash
    // that the expected name already has.
    for (std::size_t k = 1; k < entries.size(); ++k) {
        writer.Add(entries[k].name, entries[k].content,
                   entries[k].deflated ? ZipWriter::Compression::Deflated
                                       : ZipWriter::Compression::Stored);
    }
    // An explicit close lets a failure throw; the destructor would swallow it.
    writer.Close();
}

// Compares the archive with the list in one pass. Each move's result is checked at the top of the
// next round, so an archive that ends early is reported with the name of the first absent entry.
void ReadBack(const QString &path, const std::vector<Expected> &entries)
{
    const UnzipHandle archive(unzOpen64(path.toLocal8Bit().constData()));
    Require(archive != nullptr, QStringLiteral("unzOpen64 failed"));
    unz_global_info64 global{};
    Require(unzGetGlobalInfo64(archive.get(), &global) == UNZ_OK,
            QStringLiteral("unzGetGlobalInfo64 failed"));
    Require(global.number_entry == entryCount,
            QStringLiteral("unzGetGlobalInfo64 reports %1 entries").arg(global.number_entry));
    std::cout << "ok: unzGetGlobalInfo64 reports " << global.number_entry << " entries\n";

    int result = unzGoToFirstFile(archive.get());
    for (const Expected &expected : entries) {
        Require(result == UNZ_OK, QStringLiteral("archive ends before %1").arg(expected.name));
        unz_file_info64 info{};
        // Zero-filled and far longer than the names written here, so the name is always terminated
        // when it is read as a C string below.
        std::vector<char> name(1024);
        Require(unzGetCurrentFileInfo64(archive.get(), &info, name.data(),
                                        static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                        0) == UNZ_OK,
                QStringLiteral("cannot read entry info"));
        Require(QString::fromUtf8(name.data()) == expected.name,
                QStringLiteral("expected %1, found %2").arg(expected.name, name.data()));
        Require((info.flag & utf8NameFlag) != 0, expected.name + QStringLiteral(": no UTF-8 flag"));
        // Compares two truth values, so a deflated entry must use method 8 and a stored one must
        // not.
        Require((info.compression_method == deflatedMethod) == expected.deflated,
                expected.name + QStringLiteral(": wrong compression method"));

        // The buffer takes its size from the archive's own metadata, so a wrong recorded size
        // shows up in the content comparison below.
        QByteArray content(static_cast<qsizetype>(info.uncompressed_size), '\0');
        Require(unzOpenCurrentFile(archive.get()) == UNZ_OK,
                expected.name + QStringLiteral(": cannot open"));
        // The directory entry has no bytes to read; a count of 0 then matches its empty content.
        const int read = content.isEmpty()
                             ? 0
                             : unzReadCurrentFile(archive.get(), content.data(),
                                                  static_cast<unsigned>(content.size()));
        // unzCloseCurrentFile verifies the CRC once everything was read.
        Require(unzCloseCurrentFile(archive.get()) == UNZ_OK && read == content.size() &&
                    content == expected.content,
                expected.name + QStringLiteral(": content differs"));
        result = unzGoToNextFile(archive.get());
    }
    // After the last expected entry the move must report the end of the list. UNZ_OK would mean a
    // surplus entry, and other codes a read error.
    Require(result == UNZ_END_OF_LIST_OF_FILE, QStringLiteral("archive has extra entries"));
    std::cout << "ok: names, UTF-8 flag, compression method and content of all entries\n";
}

// A writer that is never closed still leaves a complete archive behind.
void CheckDestructorCloses(const QString &directory)
{
    const QString path = directory + QStringLiteral("/unclosed.zip");
    {
        // The inner scope makes the destructor run, and so finish the file, before the archive is
        // opened for reading.
        ZipWriter writer(path);
        writer.Add(QStringLiteral("a.txt"), "a");
        writer.Add(QStringLiteral("b.txt"), "b", ZipWriter::Compression::Stored);
    }
    const UnzipHandle archive(unzOpen64(path.toLocal8Bit().constData()));
    unz_global_info64 global{};
    // The null test comes first, so a failed open never reaches unzGetGlobalInfo64().
    Require(archive != nullptr && unzGetGlobalInfo64(archive.get(), &global) == UNZ_OK &&
                global.number_entry == 2,
            QStringLiteral("an unclosed writer left no readable archive"));
    std::cout << "ok: the destructor finishes an unclosed archive\n";
}

void CheckErrors(const QString &directory)
{
    // Accepts only std::runtime_error, the type ZipWriter throws; other exceptions pass through to
    // main(). The final throw sits outside the try block, so the helper's own failure is not
    // mistaken for the expected one.
    const auto throws = [](const auto &action) {
        try {
            action();
        } catch (const std::runtime_error &error) {
            std::cout << "ok: throws \"" << error.what() << "\"\n";
            return;
        }
        throw std::runtime_error("an expected exception was not thrown");
    };
    // The parent directory does not exist, so the constructor itself has to throw.
    throws([&directory] { const ZipWriter writer(directory + QStringLiteral("/missing/x.zip")); });
    // Close() clears the handle, which the later Add() detects before it writes anything.
    throws([&directory] {
        ZipWriter writer(directory + QStringLiteral("/closed.zip"));
        writer.Close();
        writer.Add(QStringLiteral("late.txt"), "late");
    });
    // The name is rejected before an entry is started, and the writer's destructor then closes the
    // empty archive while the exception propagates.
    throws([&directory] {
        ZipWriter writer(directory + QStringLiteral("/empty-name.zip"));
        writer.Add(QString(), "nameless");
    });
}

} // namespace

int main()
{
    try {
        // Declared inside the try block, so the directory and its archives are removed before the
        // handler prints, on failure as well as on success.
        const QTemporaryDir directory;
        Require(directory.isValid(), QStringLiteral("cannot create a temporary directory"));
        const QString path = directory.filePath(QStringLiteral("many.zip"));
        const std::vector<Expected> entries = ExpectedEntries();
        Write(path, entries);
        ReadBack(path, entries);
        CheckDestructorCloses(directory.path());
        CheckErrors(directory.path());
    } catch (const std::exception &error) {
        std::cerr << "FAILED: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
