// SerializeToJson and DeSerializeFromJson skip the node tree; they must write the very text, read
// the very objects and fail with the very errors that the paths through the tree do.
#include "Order.h"
#include "SerializerFixture.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <orlenta/serialization/JSONParseException.h>
#include <orlenta/serialization/JSONSerializer.h>
#include <orlenta/serialization/SerializationException.h>
#include <orlenta/serialization/TypeInfo.h>
#include <stdexcept>

using namespace JSONSerialization;

namespace {

using Fixture::Document;

// Serializers that know the polymorphic classes, one for each path, so that neither profits
// from classes the other has met.
JSONSerializer Reader(bool throwIfMissing)
{
    // Returned by value, so a call hands out a serializer with no history: what one read teaches
    // it about classes cannot reach the next.
    JSONSerializer serializer;
    // Registration lets a ClassType in the JSON name these classes before an object of them has
    // been met. Fixture.Values and Nowhere, which rows below also use as class types, are
    // deliberately absent from the list.
    for (const TypeInfo &type : {TypeInfo::Of<Fixture::Shape>(), TypeInfo::Of<Fixture::Circle>(),
                                 TypeInfo::Of<Fixture::Unbuildable>()}) {
        serializer.AddKnownClass(type);
    }
    serializer.SetThrowIfMissingProperty(throwIfMissing);
    return serializer;
}

// What an attempt ended with: the error, told apart by its type, message, offset or number and
// path; and the document as the reader left it, also after an error.
QString Outcome(const std::function<void()> &attempt, const QObject &result)
{
    // Stays empty when the attempt succeeds. There is no catch-all below, so an exception of a
    // type not listed leaves this function instead of being compared.
    QString error;
    try {
        attempt();
    } catch (const JSONParseException &parse) {
        error = QStringLiteral("parse at %1: %2").arg(parse.Offset()).arg(parse.what());
    } catch (const SerializationException &failure) {
        // Path and message go in through one arg call. With chained calls a percent sign followed
        // by a digit in the path would be taken for a place marker and swallow the message.
        error = QStringLiteral("error %1 at %2: %3")
                    .arg(failure.ErrorNumber())
                    .arg(failure.Path(), failure.Message());
    } catch (const std::invalid_argument &invalid) {
        error = QStringLiteral("invalid: ") + QString::fromUtf8(invalid.what());
    } catch (const std::out_of_range &range) {
        error = QStringLiteral("range: ") + QString::fromUtf8(range.what());
    }
    // Taken after the attempt, so members stored before an error show up in the comparison and not
    // just the error itself.
    QString state;
    try {
        // A new serializer writes the state through the tree, whichever path filled the object, so
        // both outcomes are described in the same way.
        state = QString::fromUtf8(
            JSONSerializer().Serialize(&result, QStringLiteral("Doc")).ToString());
    } catch (const SerializationException &deep) {
        // The object may itself be impossible to write, for example when it is nested too deeply.
        // The message then stands in for the state, and both paths must still arrive at the same
        // one.
        state = deep.Message();
    }
    return error + u'\n' + state;
}

// The text of a written document, or its error.
QString Written(const std::function<QByteArray()> &write)
{
    // Assigned only when write returns. If it throws, the text stays empty and the outcome alone
    // carries the error.
    QString text;
    // Outcome needs an object to describe. An empty one adds the same state to both results and so
    // cannot cause a difference.
    const Fixture::Empty nothing;
    const QString outcome = Outcome([&] { text = QString::fromUtf8(write()); }, nothing);
    return text + outcome;
}

// A new object that parent owns.
template <typename Class, typename... Arguments>
Class *OwnedBy(QObject &parent, Arguments... arguments)
{
    // The fixtures refer to their children by raw pointer. The parent set here deletes the object,
    // so a row that holds the parent in a shared_ptr keeps the whole graph alive and frees it
    // once.
    auto *object = new Class(arguments...);
    object->setParent(&parent);
    return object;
}

} // namespace

// Runs each input through a tree serializer and a text serializer and compares two strings made by
// Outcome or Written. The expected value always comes from the tree path, so the rows carry no
// expected results. A change that affects both paths alike goes unnoticed here.
class TestJSONText : public QObject
{
    Q_OBJECT

private slots:
    void writesTheTreesText_data();
    void writesTheTreesText();
    void readsWhatTheTreeReads_data();
    void readsWhatTheTreeReads();
    void encodingReadsAlike();
};

void TestJSONText::writesTheTreesText_data()
{
    // The column holds the base class, which lets one test take every fixture. The shared_ptr
    // keeps a row's object alive after this function has returned.
    QTest::addColumn<std::shared_ptr<QObject>>("object");

    auto values = std::make_shared<Fixture::Values>();
    QTest::newRow("values") << std::shared_ptr<QObject>(values);
    auto odd = std::make_shared<Fixture::Values>();
    // A lone high surrogate, which has no UTF-8 form, then a two-byte letter, a character outside
    // the 16-bit range, and a tab and a quote that JSON must escape.
    odd->setProperty("String", QString(QChar(0xD800)) + QStringLiteral("\u00e9\U0001F600\t\""));
    // JSON has no number for NaN or infinity, so both paths have to choose the same substitute or
    // the same error.
    odd->setProperty("Double", std::numeric_limits<double>::quiet_NaN());
    odd->setProperty("Single", std::numeric_limits<float>::infinity());
    QTest::newRow("odd texts and numbers") << std::shared_ptr<QObject>(odd);

    auto arrays = std::make_shared<Fixture::Arrays>();
    arrays->shapes = {OwnedBy<Fixture::Shape>(*arrays, 3), OwnedBy<Fixture::Circle>(*arrays)};
    arrays->tagged = {OwnedBy<Fixture::Circle>(*arrays)};
    QTest::newRow("arrays") << std::shared_ptr<QObject>(arrays);
    QTest::newRow("empty arrays") << std::shared_ptr<QObject>(std::make_shared<Fixture::Arrays>());

    auto holder = std::make_shared<Fixture::Holder>();
    holder->tagged = OwnedBy<Fixture::Circle>(*holder);
    QTest::newRow("nil and polymorphic") << std::shared_ptr<QObject>(holder);
    QTest::newRow("no properties") << std::shared_ptr<QObject>(std::make_shared<Fixture::Empty>());
    QTest::newRow("order") << std::shared_ptr<QObject>(Shop::Order::Example());

    // Failures: a nil element, a cycle, a class that cannot be created, no object at all.
    auto nilElement = std::make_shared<Fixture::Arrays>();
    // The valid element comes first, so the text path has already produced output when it reaches
    // the null one.
    nilElement->shapes = {OwnedBy<Fixture::Shape>(*nilElement), nullptr};
    QTest::newRow("nil element") << std::shared_ptr<QObject>(nilElement);
    auto cycle = std::make_shared<Fixture::Node>();
    cycle->children = {OwnedBy<Fixture::Node>(*cycle)};
    // The child points back to its parent: cycle, children[0], next, cycle. Ownership still runs
    // one way, from parent to child, so the loop does not hinder destruction.
    cycle->children.front()->next = cycle.get();
    QTest::newRow("cycle") << std::shared_ptr<QObject>(cycle);
    auto unbuildable = std::make_shared<Fixture::Holder>();
    unbuildable->plain = OwnedBy<Fixture::Unbuildable>(*unbuildable, 3);
    QTest::newRow("not serializable") << std::shared_ptr<QObject>(unbuildable);
    // An empty shared_ptr makes object.get() null, which is what both serializers receive.
    QTest::newRow("nil object") << std::shared_ptr<QObject>();
}

void TestJSONText::writesTheTreesText()
{
    QFETCH(std::shared_ptr<QObject>, object);
    // New serializers for each format, so the second round does not start with classes cached by
    // the first.
    for (const JSONNode::Format format : {JSONNode::Format::Compact, JSONNode::Format::Indented}) {
        JSONSerializer tree;
        JSONSerializer text;
        const QString expected = Written(
            [&] { return tree.Serialize(object.get(), QStringLiteral("Doc")).ToString(format); });
        QCOMPARE(Written([&] {
                     return text.SerializeToJson(object.get(), QStringLiteral("Doc"), format);
                 }),
                 expected);
    }
}

void TestJSONText::readsWhatTheTreeReads_data()
{
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("written") << JSONSerializer()
                                    .Serialize(Shop::Order::Example().get(), QStringLiteral("Doc"))
                                    .ToString();
    // Values in forms other than the member's own: numbers as text, padding spaces, upper-case
    // TRUE, a time zone with half an hour. 1e40 lies beyond the largest float, about 3.4e38, and
    // 1.23456 has five decimals.
    QTest::newRow("values") << QByteArray(
        R"({"Doc":{"Holder":{},"Values":{"Int32":"12","Int64":" -77 ","Big":3.7e3,)"
        R"("Boolean":"TRUE","String":"caf\u00e9","Single":1e40,"Double":"2.5","Currency":1.23456,)"
        R"("Date":"2020-01-02T03:04:05-03:30","Color":"11223344","Mood":5,"Byte":9}}})");
    // Int32 is given three times, as 1, 2 and 4, across two spellings of Values. The paths must
    // agree on which duplicate counts.
    QTest::newRow("names in any case and order") << QByteArray(
        R"({"dOC":{"hOLDER":null,"VALUES":{"mood":3,"int32":1,"INT32":2},"values":{"Int32":4}}})");
    // The bytes c5 bf are U+017F, the long s, which Unicode case folding turns into s but an ASCII
    // comparison does not. Either rule passes only if both paths use it. The byte ff is not valid
    // UTF-8 at all.
    QTest::newRow("names beyond ASCII") << QByteArray(
        "{\"Doc\":{\"Holder\":{},\"Values\":{\"\xc5\xbftring\":\"long s\",\"Int\xc5\xbf\":2,"
        "\"\xff\":3,\"Int32\xc3\xa9\":4,\"Big\":5}}}");
    // Arrays appear here as objects whose element name repeats, so Value twice means two elements.
    // Names in another case, foreign names, null and empty elements are mixed in.
    QTest::newRow("arrays") << QByteArray(
        R"({"Doc":{"Holder":{},"Arrays":{"Empty":{},"Big":{"Value":"1","value":2,"Other":3},)"
        R"("Texts":{"Item":"x","ITEM":7,"Value":"skipped"},"Dates":{"Value":""},)"
        R"("Colors":{"Value":"FF000000","Value":"short"},"Moods":{"Value":7},"Bytes":{"Value":1},)"
        R"("Shapes":{"Value":{"Sides":3},"Value":null,"Value":{}},)"
        R"("Tagged":{"Value":{"Sides":4,"classtype":"Fixture.Circle","Radius":2}}}}})");
    QTest::newRow("arrays as JSON arrays")
        << QByteArray(R"({"Doc":{"Holder":{},"Arrays":{"Big":[1,2],"Texts":[]}}})");
    QTest::newRow("objects as scalars")
        << QByteArray(R"({"Doc":{"Holder":{"Tagged":5,"Plain":"x"},"Node":{"Next":true}}})");
    // ClassType stands before Sides in Plain and after it in Tagged. A reader without a tree meets
    // Sides there before it has seen the class name.
    QTest::newRow("polymorphic") << QByteArray(
        R"({"Doc":{"Holder":{"Plain":{"ClassType":"Fixture.Circle","Sides":1},)"
        R"("Tagged":{"Sides":2,"ClassType":"Fixture.Circle","Radius":1.5}}}})");
    QTest::newRow("nested nodes") << QByteArray(
        R"({"Doc":{"Holder":{},"Node":{"Children":{"Value":{"Next":{"Next":{}}},"Value":{}}}}})");

    QTest::newRow("wrong root") << QByteArray(R"({"Other":{"Holder":{}}})");
    QTest::newRow("no root") << QByteArray(R"({})");
    QTest::newRow("scalar document") << QByteArray("17");
    QTest::newRow("missing required member") << QByteArray(R"({"Doc":{"Values":{"Int32":5}}})");
    // Int32 comes before the faulty member, so a reader that stores as it goes leaves 5 behind.
    // The compared state shows whether both do.
    QTest::newRow("missing class type")
        << QByteArray(R"({"Doc":{"Values":{"Int32":5},"Holder":{"Tagged":{"Sides":1}}}})");
    QTest::newRow("unknown class") << QByteArray(
        R"({"Doc":{"Values":{"Int32":5},"Holder":{"Tagged":{"ClassType":"Nowhere"}}}})");
    QTest::newRow("class that does not fit") << QByteArray(
        R"({"Doc":{"Holder":{"Tagged":{"ClassType":"Fixture.Values"}},"Values":{}}})");
    QTest::newRow("class without constructor")
        << QByteArray(R"({"Doc":{"Holder":{"Tagged":{"ClassType":"Fixture.Unbuildable"}}}})");
    QTest::newRow("bad 64-bit text")
        << QByteArray(R"({"Doc":{"Values":{"Int32":8,"Int64":"12abc"},"Holder":{}}})");
    QTest::newRow("bad date") << QByteArray(
        R"({"Doc":{"Holder":{},"Arrays":{"Dates":{"Value":"","Value":"bad"}}}})");
    QTest::newRow("enumeration out of range")
        << QByteArray(R"({"Doc":{"Holder":{},"Values":{"Int32":3,"Mood":8}}})");
    // Two braces open in the prefix and 600 in the loop, and 602 close them. The text is well
    // formed, so an error can come only from its depth, not its syntax.
    QTest::newRow("too deep") << [] {
        QByteArray json = R"({"Doc":{"Holder":{},"Node":)";
        for (int level = 0; level < 600; ++level) {
            json += R"({"Next":)";
        }
        return json + "null" + QByteArray(601, '}') + "}";
    }();

    // The tree path parses the whole text before it touches the document, so a syntax error leaves
    // the document as it was. The text path has to match that even though Int32 precedes the stray
    // comma.
    QTest::newRow("malformed") << QByteArray(R"({"Doc":{"Holder":{},"Values":{"Int32":1,}}})");
    QTest::newRow("bad escape") << QByteArray(R"({"Doc":{"Holder":{"x\q":1}}})");
    QTest::newRow("trailing text") << QByteArray(R"({"Doc":{"Holder":{}}} x)");
    // The zero byte is appended with an explicit length, because a literal converted to QByteArray
    // would end at it.
    QTest::newRow("trailing zero byte")
        << QByteArray(R"({"Doc":{"Holder":{}}})" + QByteArray(1, 0));
    QTest::newRow("zero byte in a text")
        << QByteArray(R"({"Doc":{"Holder":{},"Values":{"String":"a)" + QByteArray(1, 0) + "b\"}}}");
    // -1e400 is beyond the range of double, and 1e-400 is too small for it to tell from 0.
    QTest::newRow("number beyond double")
        << QByteArray(R"({"Doc":{"Holder":{},"Values":{"Double":-1e400,"Single":1e-400}}})");
    QTest::newRow("empty text") << QByteArray();
}

void TestJSONText::readsWhatTheTreeReads()
{
    QFETCH(QByteArray, json);
    // The same text is read with missing members tolerated and then reported, which can turn one
    // row from a success into an error.
    for (const bool throwIfMissing : {false, true}) {
        JSONSerializer tree = Reader(throwIfMissing);
        JSONSerializer text = Reader(throwIfMissing);
        Document fromTree;
        Document fromText;
        const QString expected = Outcome(
            [&] { tree.DeSerialize(&fromTree, QStringLiteral("Doc"), JSONNode::Parse(json)); },
            fromTree);
        QCOMPARE(Outcome([&] { text.DeSerializeFromJson(&fromText, QStringLiteral("Doc"), json); },
                         fromText),
                 expected);
    }
}

// The literal is split after \x9f because a hex escape takes in all the hex digits that follow,
// and the e would become part of it.
void TestJSONText::encodingReadsAlike()
{
    // Latin-1 turns each UTF-8 byte into a character of its own, also those of a malformed
    // sequence, which the tree first replaces.
    const QByteArray json = "{\"Doc\":{\"Holder\":{},\"Values\":{\"String\":\"Gr\xc3\xbc\xc3\x9f"
                            "e \xff\"},\"Arrays\":{\"Texts\":{\"Item\":\"\xc3\xa9\"}}}}";
    JSONSerializer tree = Reader(false);
    JSONSerializer text = Reader(false);
    Document fromTree;
    Document fromText;
    const QString expected = Outcome(
        [&] {
            tree.DeSerialize(&fromTree, QStringLiteral("Doc"), JSONNode::Parse(json),
                             QStringConverter::Latin1);
        },
        fromTree);
    // The letter ü is c3 bc in UTF-8, which Latin-1 reads as Ã and ¼. Without this check the test
    // would also pass if both paths ignored the encoding.
    QVERIFY(expected.contains(QStringLiteral("Ã¼")));
    QCOMPARE(Outcome(
                 [&] {
                     text.DeSerializeFromJson(&fromText, QStringLiteral("Doc"), json,
                                              QStringConverter::Latin1);
                 },
                 fromText),
             expected);
}

// Needs no GUI application object. The moc output is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestJSONText)

#include "tst_jsontext.moc"
