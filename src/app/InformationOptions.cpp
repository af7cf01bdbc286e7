#include "InformationOptions.h"

#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <span>

void AnswerInformationOptions(int &argc, char **argv)
{
    QStringList arguments;
    for (const char *argument : std::span(argv, static_cast<std::size_t>(argc))) {
        arguments.append(QString::fromLocal8Bit(argument));
    }

    QCommandLineParser parser;
    // Qt's own options are single-dash words ("-platform", "-reverse"); read as bundles of short
    // options they would spell -h or -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Reader of four German reference books of Traditional Chinese Medicine.\n"
                       "The books are read from qento.zip in the program's folder."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption helpAll(QStringLiteral("help-all"));
    // Unknown options are not an error here: they belong to Qt, which reads them later.
    parser.parse(arguments);
    if (!parser.isSet(help) && !parser.isSet(version) && !parser.isSet(helpAll)) {
        return;
    }

    // A core application only, for the program's name and version in the answer.
    const QCoreApplication information(argc, argv);
    QCoreApplication::setApplicationVersion(OrlentaVersion);
    if (parser.isSet(version)) {
        parser.showVersion();
    }
    if (parser.isSet(help)) {
        parser.showHelp();
    }
    parser.process(information);
}
