/*
 * Turns command-line options into one synthetic archive and prints its entry and byte counts.
 * Options are parsed and checked first, so a bad value ends the run before any archive object
 * exists. The entry count and seed then go to the SyntheticArchive constructor, and the output
 * path goes to its Write(). Problems found here and exceptions from the generator both end in
 * Fail(), which supplies the exit code.
 */
#include "SyntheticArchive.h"
#include "SyntheticBook.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <exception>
#include <iostream>

namespace {

// Returns the exit code, so main() can report and leave in a single return statement.
int Fail(const QString &message)
{
    std::cerr << "generate-archive: " << message.toStdString() << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("generate-archive"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a synthetic data archive for scale tests and benchmarks."));
    parser.addHelpOption();
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("Archive to write (overwritten)."),
                                          QStringLiteral("path"));
    // The default of 25000 is parsed and range-checked below just like a typed value, so it must
    // stay between minEntries and maxEntries.
    const QCommandLineOption entriesOption(
        QStringLiteral("entries-per-book"),
        QStringLiteral("Entries in each of the four books (%1 to %2).")
            .arg(SyntheticBook::minEntries)
            .arg(SyntheticBook::maxEntries),
        QStringLiteral("count"), QStringLiteral("25000"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"), QStringLiteral("Random seed; equal seeds give equal archives."),
        QStringLiteral("number"), QStringLiteral("1"));
    parser.addOptions({outputOption, entriesOption, seedOption});
    // Prints and exits by itself for --help and for unknown options, so the checks below run only
    // after a successful parse.
    parser.process(application);

    if (!parser.positionalArguments().isEmpty()) {
        return Fail(QStringLiteral("unexpected argument \"%1\"")
                        .arg(parser.positionalArguments().constFirst()));
    }
    // An option given with an empty value, as in --output=, counts as set, hence the second test.
    if (!parser.isSet(outputOption) || parser.value(outputOption).isEmpty()) {
        return Fail(QStringLiteral("--output PATH is required"));
    }
    bool entriesValid = false;
    const qulonglong entriesPerBook = parser.value(entriesOption).toULongLong(&entriesValid);
    if (!entriesValid || entriesPerBook < SyntheticBook::minEntries ||
        entriesPerBook > SyntheticBook::maxEntries) {
        return Fail(QStringLiteral("--entries-per-book must be a number from %1 to %2")
                        .arg(SyntheticBook::minEntries)
                        .arg(SyntheticBook::maxEntries));
    }
    // The number 0 is a valid seed, so only the flag can tell it from failed parsing.
    bool seedValid = false;
    const qulonglong seed = parser.value(seedOption).toULongLong(&seedValid);
    if (!seedValid) {
        return Fail(QStringLiteral("--seed must be a non-negative integer"));
    }

    try {
        const SyntheticArchive archive(entriesPerBook, seed);
        const SyntheticArchive::Summary summary = archive.Write(parser.value(outputOption));
        std::cout << "entries " << summary.entries << ", index JSON " << summary.indexBytes
                  << " bytes, archive " << summary.archiveBytes << " bytes\n";
    } catch (const std::exception &error) {
        return Fail(QString::fromStdString(error.what()));
    }
    return 0;
}
