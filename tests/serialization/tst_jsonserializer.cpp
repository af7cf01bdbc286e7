/*
 * Checks what JSONSerializer writes for object graphs, what it reads back, and how it fails.
 * Fixture objects are serialized under a root name, usually Doc, and the resulting tree or text is
 * compared with exact JSON; enumerations also go back into fresh objects, once from text and once
 * from a tree. The failure tests compare error number, class and path, where a path names the
 * members from the root down to the object at fault. Each test makes its own serializer and
 * objects, so none depends on another having run.
 */
#include "Order.h"
#include "SerializerFixture.h"

#include <QColor>
#include <QDateTime>
#include <QTest>
#include <limits>
#include <orlenta/serialization/Currency.h>
#include <orlenta/serialization/JSONSerializer.h>
#include <orlenta/serialization/SerializationException.h>
#include <orlenta/serialization/TypeInfo.h>

using namespace JSONSerialization;

using namespace Fixture;

namespace Fixture {

// Enumerations of every size and sign, and flags, for the values at their ends.
class Extremes : public QObject
{
    Q_OBJECT
public:
    // An enumeration with a fixed underlying type may hold every value of that type, even with no
    // enumerators. The rows below can therefore cast any number in range, such as S8(-128),
    // without undefined behaviour.
    enum class S8 : qint8
    {
    };
    Q_ENUM(S8)
    enum class U8 : quint8
    {
    };
    Q_ENUM(U8)
    enum class S16 : qint16
    {
    };
    Q_ENUM(S16)
    enum class U16 : quint16
    {
    };
    Q_ENUM(U16)
    enum class S32 : qint32
    {
    };
    Q_ENUM(S32)
    enum class U32 : quint32
    {
    };
    Q_ENUM(U32)
    enum class S64 : qint64
    {
    };
    Q_ENUM(S64)
    enum class U64 : quint64
    {
    };
    Q_ENUM(U64)
    // Unscoped, so held to the bit-field of their enumerators.
    enum Bit : quint32
    {
        LowBit = 0x1,
        // Bit 31, the sign bit once the value is taken as a signed 32-bit integer: TopBit is
        // written as -2147483648.
        TopBit = 0x80000000
    };
    // Bits is a QFlags over Bit, a class type and not an enumeration, so the serializer meets it
    // as a type of its own.
    Q_DECLARE_FLAGS(Bits, Bit)
    Q_FLAG(Bits)
    Q_ENUM(Bit)
    enum SignedBit : qint32
    {
        SignedLow = 0x1,
        // Bit 30, the highest one that leaves a signed 32-bit value positive.
        SignedHigh = 0x40000000
    };
    Q_DECLARE_FLAGS(SignedBits, SignedBit)
    Q_FLAG(SignedBits)
    enum Wide : quint64
    {
        // Bit 63, the sign bit of a 64-bit integer. Written as signed, the value is
        // -9223372036854775808.
        WideTop = 0x8000000000000000
    };
    Q_ENUM(Wide)

private:
    // MEMBER makes the field readable and writable as a property without accessors, which
    // setProperty() and property() in the tests rely on. The types are fully qualified because moc
    // records them as written and the names must resolve outside the class too.
    Q_PROPERTY(Fixture::Extremes::S8 S8 MEMBER s8)
    Q_PROPERTY(Fixture::Extremes::U8 U8 MEMBER u8)
    Q_PROPERTY(Fixture::Extremes::S16 S16 MEMBER s16)
    Q_PROPERTY(Fixture::Extremes::U16 U16 MEMBER u16)
    Q_PROPERTY(Fixture::Extremes::S32 S32 MEMBER s32)
    Q_PROPERTY(Fixture::Extremes::U32 U32 MEMBER u32)
    Q_PROPERTY(Fixture::Extremes::S64 S64 MEMBER s64)
    Q_PROPERTY(Fixture::Extremes::U64 U64 MEMBER u64)
    Q_PROPERTY(Fixture::Extremes::Bit Bit MEMBER bit)
    Q_PROPERTY(Fixture::Extremes::Bits Bits MEMBER bits)
    Q_PROPERTY(Fixture::Extremes::SignedBits SignedBits MEMBER signedBits)
    Q_PROPERTY(Fixture::Extremes::Wide Wide MEMBER wide)

public:
    // Q_INVOKABLE enters the constructor in the meta-object, where it can be called by reflection.
    // The message for error 1001 names a missing default constructor as a likely cause.
    Q_INVOKABLE Extremes() = default;

private:
    S8 s8{};
    U8 u8{};
    S16 s16{};
    U16 u16{};
    S32 s32{};
    U32 u32{};
    S64 s64{};
    U64 u64{};
    // Zero is no enumerator of Bit, so this field starts at a named value. The row for Bit sets
    // TopBit, which makes a member that was not read back stand out.
    Bit bit = LowBit;
    Bits bits;
    SignedBits signedBits;
    Wide wide = WideTop;
};

} // namespace Fixture

namespace {

// The bytes of a value, which compare whatever the type's own comparison.
QByteArray Bytes(const QVariant &value)
{
    // Copies as many bytes as the stored type has, 1 for S8 and 8 for U64, so a value of another
    // width compares as different. This suits enumerations and flags; a type with padding could
    // differ in bytes that carry no meaning.
    return {static_cast<const char *>(value.constData()), qsizetype(value.metaType().sizeOf())};
}

// Gives the compact text of one object under the root name Doc, from a new serializer each time,
// so nothing learned from an earlier object can influence the result.
QByteArray Written(const QObject &object)
{
    JSONSerializer serializer;
    return serializer.Serialize(&object, QStringLiteral("Doc")).ToString();
}

// Nodes linked by Next, first to last.
std::vector<std::unique_ptr<Node>> Chain(int length)
{
    // The vector owns the nodes through pointers, so their addresses stay the same when it grows
    // and the links set earlier remain valid. It must outlive each use of the chain.
    std::vector<std::unique_ptr<Node>> nodes;
    for (int index = 0; index < length; ++index) {
        nodes.push_back(std::make_unique<Node>());
        if (index > 0) {
            nodes[std::size_t(index) - 1]->next = nodes.back().get();
        }
    }
    return nodes;
}

} // namespace

class TestJSONSerializer : public QObject
{
    Q_OBJECT

private slots:
    void orderDocument();
    void values_data();
    void values();
    void enumerationsReadBack_data();
    void enumerationsReadBack();
    void arrays();
    void polymorphicObjects();
    void sharedObjectIsWrittenTwice();
    void classWithoutProperties();
    void errors_data();
    void errors();
    void nilObjects();
    void notSerializableFailsEveryTime();
    void deepButFiniteGraph();
    void messages_data();
    void messages();
    void throwIfMissingProperty();
};

void TestJSONSerializer::orderDocument()
{
    const std::unique_ptr<Shop::Order> order = Shop::Order::Example();
    JSONSerializer serializer;
    const JSONNode document = serializer.Serialize(order.get(), QStringLiteral("Order"));
    // The returned node is an unnamed wrapper. The root name passed to Serialize belongs to its
    // child, which is why the text begins with {"Order": and not with the members.
    QCOMPARE(document.Name(), QString());
    // The lines are not a JSON array but an object with the name Line repeated for each element,
    // so this text depends on JSONNode keeping both order and repeated names.
    QCOMPARE(document.ToString(JSONNode::Format::Indented), QByteArray(R"({
    "Order": {
        "Number": "42",
        "Paid": true,
        "Created": "2019-03-07T09:05:02+01:00",
        "Ink": "FF000000",
        "Lines": {
            "Line": {
                "Sku": "TEA-100",
                "Quantity": 2,
                "Price": 12.5
            },
            "Line": {
                "Sku": "CUP-7",
                "Quantity": 1,
                "Price": 3.25
            }
        },
        "Owner": null,
        "remark": "Leave at the door"
    }
})"));
}

void TestJSONSerializer::values_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("Int32") << "Int32" << QByteArray("-12");
    // 64-bit integers are written as text, 32-bit ones as numbers. Many JSON readers hold numbers
    // as doubles, which are exact only up to 2^53.
    QTest::newRow("Int64 as text") << "Int64" << QByteArray(R"("-1")");
    QTest::newRow("2^53 + 1 exactly") << "Big" << QByteArray(R"("9007199254740993")");
    QTest::newRow("Boolean") << "Boolean" << QByteArray("true");
    QTest::newRow("String") << "String" << QByteArray(R"("Grüße \"x\"")");
    // 1.5 is exact in both widths, so widening adds no digits. A single 0.1 would come out as
    // 0.10000000149011612.
    QTest::newRow("Single widened") << "Single" << QByteArray("1.5");
    QTest::newRow("Double") << "Double" << QByteArray("0.1");
    QTest::newRow("Currency") << "Currency" << QByteArray("-7.25");
    QTest::newRow("Date") << "Date" << QByteArray(R"("2019-03-07T09:05:02-03:30")");
    // A nil date becomes an empty text and not null, so the member keeps the type of its JSON
    // value.
    QTest::newRow("nil Date") << "NilDate" << QByteArray(R"("")");
    QTest::newRow("Color") << "Color" << QByteArray(R"("0000FF80")");
    QTest::newRow("enumeration") << "Mood" << QByteArray("7");
    // A property of a type the serializer has no form for is still written, with null as its
    // value, and raises no error.
    QTest::newRow("other type") << "Byte" << QByteArray("null");
}

void TestJSONSerializer::values()
{
    QFETCH(QString, member);
    const Values values;
    JSONSerializer serializer;
    const JSONNode document = serializer.Serialize(&values, QStringLiteral("Doc"));
    // The wrapper is left through Doc before the member is looked up. node points into document,
    // which has to stay alive for the checks below.
    const JSONNode *node = document.Child(u"Doc")->Child(member);
    QVERIFY(node != nullptr);
    QTEST(node->ToString(), "json");
}

void TestJSONSerializer::enumerationsReadBack_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("json");
    using E = Extremes;
    // The limits are qint64 so that int32Min - 1 further down is an ordinary value, -2147483649,
    // and not an overflow.
    constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
    constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
    constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
    const auto row = [](const char *name, const char *property, const QVariant &value,
                        const char *json) {
        // The property name and the JSON are turned into QByteArray here because Qt Test requires
        // each streamed value to have the type of its column.
        QTest::newRow(name) << QByteArray(property) << value << QByteArray(json);
    };
    row("8 bits, lowest", "S8", QVariant::fromValue(E::S8(-128)), "-128");
    row("8 bits, highest", "S8", QVariant::fromValue(E::S8(127)), "127");
    row("8 bits unsigned, highest", "U8", QVariant::fromValue(E::U8(255)), "255");
    row("16 bits, lowest", "S16", QVariant::fromValue(E::S16(-32768)), "-32768");
    row("16 bits, highest", "S16", QVariant::fromValue(E::S16(32767)), "32767");
    row("16 bits unsigned, highest", "U16", QVariant::fromValue(E::U16(65535)), "65535");
    row("32 bits, lowest", "S32", QVariant::fromValue(E::S32(int32Min)), "-2147483648");
    row("32 bits, highest", "S32", QVariant::fromValue(E::S32(2147483647)), "2147483647");
    // The value converted to a 32-bit integer: negative from 2^31 on, read back as the same bits.
    row("32 bits unsigned, below 2^31", "U32", QVariant::fromValue(E::U32(0x7FFFFFFFU)),
        "2147483647");
    row("32 bits unsigned, 2^31", "U32", QVariant::fromValue(E::U32(0x80000000U)), "-2147483648");
    // 4294967295 - 2^32 is -1. The same number held in 64 bits, in the row for 2^32 - 1 below,
    // stays positive: the width of the type decides, not the value.
    row("32 bits unsigned, highest", "U32", QVariant::fromValue(E::U32(0xFFFFFFFFU)), "-1");
    row("64 bits, within 32 bits", "S64", QVariant::fromValue(E::S64(int32Min)), "-2147483648");
    // Beyond 32 bits in full rather than cut.
    row("64 bits, just below 32 bits", "S64", QVariant::fromValue(E::S64(int32Min - 1)),
        "-2147483649");
    row("64 bits, lowest", "S64", QVariant::fromValue(E::S64(int64Min)), "-9223372036854775808");
    row("64 bits, highest", "S64", QVariant::fromValue(E::S64(int64Max)), "9223372036854775807");
    // Bit 31 is no sign bit in a 64-bit enumeration, so the number stays positive, unlike the same
    // value in U32.
    row("64 bits unsigned, 2^31", "U64", QVariant::fromValue(E::U64(0x80000000U)), "2147483648");
    row("64 bits unsigned, 2^32 - 1", "U64", QVariant::fromValue(E::U64(0xFFFFFFFFU)),
        "4294967295");
    row("64 bits unsigned, 2^63 - 1", "U64", QVariant::fromValue(E::U64(int64Max)),
        "9223372036854775807");
    // A signed 64-bit integer of the same bits, as a 32-bit one is for 32 bits.
    row("64 bits unsigned, 2^63", "U64", QVariant::fromValue(E::U64(quint64(int64Max) + 1)),
        "-9223372036854775808");
    row("64 bits unsigned, highest", "U64",
        QVariant::fromValue(E::U64(std::numeric_limits<quint64>::max())), "-1");
    row("unscoped unsigned, top enumerator", "Bit", QVariant::fromValue(E::TopBit), "-2147483648");
    row("unscoped 64 bits, top enumerator", "Wide", QVariant::fromValue(E::WideTop),
        "-9223372036854775808");
    row("flags, none", "Bits", QVariant::fromValue(E::Bits()), "0");
    // The bits are 0x80000001; taken as signed, that is -2147483648 + 1.
    row("flags, both ends", "Bits", QVariant::fromValue(E::Bits(E::LowBit | E::TopBit)),
        "-2147483647");
    // fromInt() sets bits that no enumerator names. They have to survive the trip too.
    row("flags, every bit", "Bits", QVariant::fromValue(E::Bits::fromInt(0xFFFFFFFFU)), "-1");
    row("signed flags, every bit", "SignedBits", QVariant::fromValue(E::SignedBits::fromInt(-1)),
        "-1");
    // 1 + 2^30 is 1073741825, positive because bit 31 is clear.
    row("signed flags, highest", "SignedBits",
        QVariant::fromValue(E::SignedBits(E::SignedLow | E::SignedHigh)), "1073741825");
}

// What is written reads back as it was, from the text and from the tree alike.
void TestJSONSerializer::enumerationsReadBack()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    Extremes written;
    // setProperty() returns false when the value does not fit the type of the property. Without
    // this check the test would go on with the default value.
    QVERIFY(written.setProperty(property.constData(), value));
    JSONSerializer serializer;
    const QByteArray text = serializer.SerializeToJson(&written, QStringLiteral("Doc"));
    const JSONNode document = JSONNode::Parse(text);
    const JSONNode *member = document.Child(0)->Child(QString::fromLatin1(property));
    QVERIFY(member != nullptr);
    QTEST(member->ToString(), "json");

    // A fresh object for each way back, so a value found in it was put there by that call and not
    // by the other one.
    Extremes fromText;
    serializer.DeSerializeFromJson(&fromText, QStringLiteral("Doc"), text);
    QCOMPARE(Bytes(fromText.property(property.constData())), Bytes(value));
    Extremes fromTree;
    // Takes the tree directly, with no text in between, so a difference between this result and
    // the one above points to writing or parsing the text.
    serializer.DeSerialize(&fromTree, QStringLiteral("Doc"),
                           serializer.Serialize(&written, QStringLiteral("Doc")));
    QCOMPARE(Bytes(fromTree.property(property.constData())), Bytes(value));
}

// Covers element names, empty arrays, element types and object arrays in one document. Elements
// are named Value unless the property says otherwise, as Texts does with Item. An empty array is
// written as null and not as {}, and so is Bytes.
void TestJSONSerializer::arrays()
{
    Arrays arrays;
    Circle circle;
    Shape square(4);
    arrays.shapes = {&circle, &square};
    // The same two objects in the other order, now in a tagged array. Each element carries its
    // ClassType there, even the Shape whose class is the plain base.
    arrays.tagged = {&square, &circle};
    QCOMPARE(Written(arrays),
             QByteArray(R"({"Doc":{)"
                        R"("Empty":null,)"
                        R"("Big":{"Value":"9007199254740993","Value":"-1"},)"
                        R"("Texts":{"Item":"a","Item":"b"},)"
                        R"("Dates":{"Value":"2020-01-02T03:04:05+00:00","Value":""},)"
                        R"("Colors":{"Value":"FF000000"},)"
                        R"("Moods":{"Value":7,"Value":3},)"
                        R"("Bytes":null,)"
                        R"("Shapes":{"Value":{"Sides":0,"Radius":2.5},"Value":{"Sides":4}},)"
                        R"("Tagged":{"Value":{"ClassType":"Fixture.Shape","Sides":4},)"
                        R"("Value":{"ClassType":"Fixture.Circle","Sides":0,"Radius":2.5}}}})"));
}

void TestJSONSerializer::polymorphicObjects()
{
    // "ClassType" names the run-time class, first; never on the root or an untagged member.
    Holder holder;
    Circle circle;
    holder.tagged = &circle;
    // The same circle in both members. Untagged, it loses only the ClassType: Radius is still
    // written, because the properties come from the run-time class and not from the declared one.
    holder.plain = &circle;
    QCOMPARE(Written(holder),
             QByteArray(R"({"Doc":{"Tagged":{"ClassType":"Fixture.Circle","Sides":0,"Radius":2.5},)"
                        R"("Plain":{"Sides":0,"Radius":2.5}}})"));
    QCOMPARE(Written(circle), QByteArray(R"({"Doc":{"Sides":0,"Radius":2.5}})"));
}

void TestJSONSerializer::sharedObjectIsWrittenTwice()
{
    // Reached twice, but never from itself: no cycle.
    Node shared;
    Node first;
    Node second;
    first.next = &shared;
    second.next = &shared;
    Node root;
    // shared is now reached in three ways: through first, through second and directly. It is
    // written in full each time, so cycle detection has to look at the objects on the current path
    // and not at all objects seen so far.
    root.children = {&first, &second, &shared};
    QCOMPARE(Written(root),
             QByteArray(R"({"Doc":{"Next":null,"Children":{)"
                        R"("Value":{"Next":{"Next":null,"Children":null},"Children":null},)"
                        R"("Value":{"Next":{"Next":null,"Children":null},"Children":null},)"
                        R"("Value":{"Next":null,"Children":null}}}})"));
}

void TestJSONSerializer::classWithoutProperties()
{
    // A class with no properties gives null, the same as a nil member; an empty object {} is not
    // written.
    QCOMPARE(Written(Empty()), QByteArray(R"({"Doc":null})"));
}

void TestJSONSerializer::errors_data()
{
    // The column holds shared pointers so that each graph lives as long as the table, well after
    // this function has returned. The rows convert to std::shared_ptr<QObject> explicitly because
    // the type must match the column.
    QTest::addColumn<std::shared_ptr<QObject>>("root");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("path");

    QTest::newRow("root not serializable")
        << std::shared_ptr<QObject>(std::make_shared<Unbuildable>(3)) << Q_INT64_C(1001)
        << "Fixture.Unbuildable"
        << "Doc";

    auto holder = std::make_shared<Holder>();
    holder->plain = new Unbuildable(3);
    // The parent deletes the child, so the one shared pointer to holder releases the whole graph.
    // The links between nodes are plain pointers and own nothing.
    holder->plain->setParent(holder.get());
    QTest::newRow("nested not serializable")
        << std::shared_ptr<QObject>(holder) << Q_INT64_C(1001) << "Fixture.Unbuildable"
        << "Doc/Plain";

    auto self = std::make_shared<Node>();
    // A plain pointer to itself, so the reference count is not raised and the node is still
    // released. The cycle is reported at Doc/Next, where the object is met for the second time.
    self->next = self.get();
    QTest::newRow("object holds itself")
        << std::shared_ptr<QObject>(self) << Q_INT64_C(1017) << "Fixture.Node"
        << "Doc/Next";

    auto ring = std::make_shared<Node>();
    auto *other = new Node;
    other->setParent(ring.get());
    ring->next = other;
    auto *middle = new Node;
    middle->setParent(ring.get());
    // middle is the second element and indexes in paths count from 0, hence Value[1]. The way back
    // to the start is ring, other, middle, ring, so the cycle is only closed by the last Next.
    other->children = {new Node, middle};
    other->children[0]->setParent(ring.get());
    middle->next = ring.get();
    QTest::newRow("cycle through an array")
        << std::shared_ptr<QObject>(ring) << Q_INT64_C(1017) << "Fixture.Node"
        << "Doc/Next/Children/Value[1]/Next";

    // 600 nodes are more than the 512 levels allowed. The path in this row has 512 times /Next, so
    // the 513th object is the one refused.
    auto chain = std::make_shared<std::vector<std::unique_ptr<Node>>>(Chain(600));
    QTest::newRow("nested too deeply")
        << std::shared_ptr<QObject>(chain, chain->front().get()) << Q_INT64_C(1018)
        << "Fixture.Node" << QStringLiteral("Doc") + QStringLiteral("/Next").repeated(512);
}

void TestJSONSerializer::errors()
{
    QFETCH(std::shared_ptr<QObject>, root);
    JSONSerializer serializer;
    try {
        // The result is not kept, as the call is expected to throw. If it returns, the next line
        // fails the row.
        serializer.Serialize(root.get(), QStringLiteral("Doc"));
        QFAIL("no exception");
    } catch (const SerializationException &error) {
        QTEST(error.ErrorNumber(), "number");
        QTEST(error.ClassName(), "className");
        QTEST(error.Path(), "path");
    }
}

void TestJSONSerializer::nilObjects()
{
    JSONSerializer serializer;
    // A nil root is a mistake in the call and gives std::invalid_argument, not a
    // SerializationException with a number.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             serializer.Serialize(nullptr, QStringLiteral("Doc")));
    Arrays arrays;
    Circle circle;
    // A nil element in an array is an error, while a nil member such as Next of a Node is written
    // as null.
    arrays.shapes = {&circle, nullptr};
    try {
        serializer.Serialize(&arrays, QStringLiteral("Doc"));
        QFAIL("no exception");
    } catch (const std::invalid_argument &error) {
        // The message carries the path down to the element, with its index counted from 0.
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Nil object at Doc/Shapes/Value[1]"));
    }
}

void TestJSONSerializer::notSerializableFailsEveryTime()
{
    JSONSerializer serializer;
    // Registering the class as known does not make it serializable: the error stays 1001.
    serializer.AddKnownClass(TypeInfo::Of<Unbuildable>());
    const Unbuildable object(3);
    // Both attempts use the same serializer. The first failure must leave nothing behind, such as
    // a half-filled entry for the class, that would let the second attempt pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            serializer.Serialize(&object, QStringLiteral("Doc"));
            QFAIL("no exception");
        } catch (const SerializationException &error) {
            QCOMPARE(error.ErrorNumber(), 1001);
        }
    }
}

void TestJSONSerializer::deepButFiniteGraph()
{
    // Exactly the limit. Together with the 600-node row of errors_data this fixes the behaviour on
    // both sides of it: 512 nested objects are written, a 513th is refused.
    const auto chain = Chain(512);
    JSONSerializer serializer;
    const JSONNode document = serializer.Serialize(chain.front().get(), QStringLiteral("Doc"));
    const JSONNode *node = document.Child(u"Doc");
    int depth = 1;
    // The last node has Next written as null, which has no children, and that ends the walk. depth
    // starts at 1 because the node under Doc is already the first object.
    while (node->Child(u"Next")->ChildCount() > 0) {
        node = node->Child(u"Next");
        ++depth;
    }
    QCOMPARE(depth, 512);
}

// Exceptions are built directly here and not thrown by a serializer, so the wording can be checked
// for each number without a document that causes it. The column stores them by value, which
// requires the class to be copyable.
void TestJSONSerializer::messages_data()
{
    using Error = SerializationException::Error;
    const QString path = QStringLiteral("Order/Lines/Line[2]/Sku");
    QTest::addColumn<SerializationException>("error");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("what");
    QTest::newRow("1001") << SerializationException(Error::NotSerializable, "Shop.Line", path)
                          << Q_INT64_C(1001)
                          << "Class is not serializable, default constructor might be missing"
                          << "Class is not serializable, default constructor might be missing "
                             "(error 1001, Shop.Line, at Order/Lines/Line[2]/Sku)";
    // The detail, the name of the missing property, ends up in the message. Class and path are
    // added by what() only.
    QTest::newRow("1002") << SerializationException(Error::MissingProperty, "Shop.Line", path,
                                                    {"Sku"})
                          << Q_INT64_C(1002)
                          << "Expected property missing from the serialized data: Sku"
                          << "Expected property missing from the serialized data: Sku "
                             "(error 1002, Shop.Line, at Order/Lines/Line[2]/Sku)";
    // Details fill the message in order, the expected root first and the one found second. With an
    // empty path, what() leaves out the "at" part as a whole.
    QTest::newRow("1003") << SerializationException(Error::WrongRoot, "Order", {},
                                                    {"Order", "Invoice"})
                          << Q_INT64_C(1003)
                          << "Expected different JSON root. Expected root: Order but got: Invoice"
                          << "Expected different JSON root. Expected root: Order but got: Invoice "
                             "(error 1003, Order)";
    QTest::newRow("1015") << SerializationException(Error::MissingClassType, "Shop.Order",
                                                    "Order/Owner", {"Owner"})
                          << Q_INT64_C(1015) << "Expected extra type info on: Owner"
                          << "Expected extra type info on: Owner (error 1015, Shop.Order, at "
                             "Order/Owner)";
    QTest::newRow("1016") << SerializationException(Error::UnknownClass, "Shop.Order",
                                                    "Order/Owner", {"Shop.Vip"})
                          << Q_INT64_C(1016)
                          << "Polymorphic class needs to be added as known class: Shop.Vip"
                          << "Polymorphic class needs to be added as known class: Shop.Vip "
                             "(error 1016, Shop.Order, at Order/Owner)";
    QTest::newRow("1017") << SerializationException(Error::Cycle, "Shop.Node", "Doc/Next",
                                                    {"Shop.Node"})
                          << Q_INT64_C(1017)
                          << "Object graph has a cycle, an object contains itself: Shop.Node"
                          << "Object graph has a cycle, an object contains itself: Shop.Node "
                             "(error 1017, Shop.Node, at Doc/Next)";
    // A detail is put in as it is, even one that looks like a placeholder.
    QTest::newRow("1003, placeholders in the details")
        << SerializationException(Error::WrongRoot, "Order", {}, {"%2", "%1"}) << Q_INT64_C(1003)
        << "Expected different JSON root. Expected root: %2 but got: %1"
        << "Expected different JSON root. Expected root: %2 but got: %1 (error 1003, Order)";
    // The first detail is the limit and the second the class. Both are texts, so the number in the
    // message is whatever the thrower passes.
    QTest::newRow("1018") << SerializationException(Error::TooDeep, "Shop.Node", "Doc/Next",
                                                    {"512", "Shop.Node"})
                          << Q_INT64_C(1018)
                          << "Object graph nested deeper than 512 objects at class: Shop.Node"
                          << "Object graph nested deeper than 512 objects at class: Shop.Node "
                             "(error 1018, Shop.Node, at Doc/Next)";
}

void TestJSONSerializer::messages()
{
    QFETCH(SerializationException, error);
    QTEST(error.ErrorNumber(), "number");
    QTEST(error.Message(), "message");
    // what() returns bytes, read here as UTF-8. It has to contain the message unchanged, followed
    // by number, class and path in brackets.
    QTEST(QString::fromUtf8(error.what()), "what");
}

void TestJSONSerializer::throwIfMissingProperty()
{
    JSONSerializer serializer;
    // The option is off in a new serializer, so a caller has to ask for the exception.
    QVERIFY(!serializer.ThrowIfMissingProperty());
    serializer.SetThrowIfMissingProperty(true);
    QVERIFY(serializer.ThrowIfMissingProperty());
}

// No GUI application is created, although QColor is included: it is a value type that needs none.
QTEST_GUILESS_MAIN(TestJSONSerializer)
#include "tst_jsonserializer.moc"
