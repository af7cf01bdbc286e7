/*
 * Holds the sample functions to fixed results: the written note to a document on disk, the note
 * read back to a second writing of it, and the explained errors to a table of inputs and strings.
 * The test has to be linked with the samples. Notes and serializers are locals of each test, so no
 * state passes from one test to another.
 */
#include "Note.h"

#include <QFile>
#include <QTest>
#include <orlenta/serialization/JSONSerializer.h>

// The guide's samples define these.
QByteArray WriteNote(JSONSerialization::JSONSerializer &serializer, const Notebook::Note &note);
std::unique_ptr<Notebook::Note> ReadNote(JSONSerialization::JSONSerializer &serializer,
                                         const QByteArray &json);
std::unique_ptr<Notebook::Note> ExampleNote();
QString ReadOrExplain(Notebook::Note &note, const QByteArray &json);

// Runs the guide's samples and holds them to what the guide says of them.
class TestDocSamples : public QObject
{
    Q_OBJECT

private slots:
    void writtenNoteIsTheGuidesDocument();
    void noteReadsBack();
    void errorsAreExplained_data();
    void errorsAreExplained();
};

void TestDocSamples::writtenNoteIsTheGuidesDocument()
{
    QFile shown(QStringLiteral(ORLENTA_SAMPLES_DIR "/Note.json"));
    QVERIFY(shown.open(QIODevice::ReadOnly));
    JSONSerialization::JSONSerializer serializer;
    // The file ends in a line feed that the written text lacks, hence the added character.
    QCOMPARE(WriteNote(serializer, *ExampleNote()) + '\n', shown.readAll());
}

void TestDocSamples::noteReadsBack()
{
    JSONSerialization::JSONSerializer serializer;
    const std::unique_ptr<Notebook::Note> original = ExampleNote();
    const QByteArray json = WriteNote(serializer, *original);
    const std::unique_ptr<Notebook::Note> copy = ReadNote(serializer, json);
    // Writing the copy again compares whatever the text carries, without a list of members here.
    QCOMPARE(WriteNote(serializer, *copy), json);
    QCOMPARE(copy->draft, QString());
    const auto *picture = qobject_cast<Notebook::Picture *>(copy->attachments.value(0));
    QVERIFY(picture != nullptr);
    QCOMPARE(picture->width, 640);
    // The note is the picture's parent, so the picture is deleted with it.
    QCOMPARE(picture->parent(), copy.get());
}

void TestDocSamples::errorsAreExplained_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("read") << QByteArray(R"({"Note":{"Title":"x"}})") << QString();
    // The text breaks off after 8 bytes, so the fault lies at its end, offset 8.
    QTest::newRow("not JSON") << QByteArray(R"({"Note":)") << "no JSON from byte 8 on";
    QTest::newRow("required member missing")
        << QByteArray(R"({"Note":{"Id":"1"}})") << "missing: Note/Title";
    QTest::newRow("other root") << QByteArray(R"({"Memo":{}})")
                                << "Expected different JSON root. Expected root: Note but got: "
                                   "Memo";
    QTest::newRow("malformed 64-bit integer")
        << QByteArray(R"({"Note":{"Title":"x","Id":"1e3"}})")
        << "Malformed 64-bit integer text \"1e3\": expected a decimal integer within 64 bits at "
           "Note/Id";
}

void TestDocSamples::errorsAreExplained()
{
    QFETCH(QByteArray, json);
    Notebook::Note note;
    QTEST(ReadOrExplain(note, json), "explanation");
}

QTEST_GUILESS_MAIN(TestDocSamples)
#include "tst_docsamples.moc"
