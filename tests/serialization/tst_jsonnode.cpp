/*
 * Checks JSONNode in both directions: text parsed into a tree and written back, and trees built in
 * code and written out. Functions ending in _data fill a table, and Qt Test runs the function of
 * the same name without that ending once per row. Expected results are exact bytes, parse offsets
 * or bit patterns, so a change in spacing, escaping or rounding makes a row fail. The tests share
 * no state; each one makes its own nodes and can run alone or in any order.
 */
#include <QTest>
#include <bit>
#include <limits>
#include <orlenta/serialization/JSONNode.h>
#include <orlenta/serialization/JSONParseException.h>

using JSONSerialization::JSONNode;
using JSONSerialization::JSONParseException;

class TestJSONNode : public QObject
{
    Q_OBJECT

private slots:
    void parseAndWriteBack_data();
    void parseAndWriteBack();
    void parsedTreeKeepsOrderAndRepeatedNames();
    void indentedText();
    void builtTree();
    void malformedTextThrows_data();
    void malformedTextThrows();
    void deepNestingNeedsNoStack_data();
    void deepNestingNeedsNoStack();
    void valueConversions_data();
    void valueConversions();
    void numbersReadExactly_data();
    void numbersReadExactly();
    void loneSurrogateStillGivesValidText();
    void leadingByteOrderMarkIsKept();
    void builtTextsAreEscapedAndEncoded_data();
    void builtTextsAreEscapedAndEncoded();
    void nonFiniteDoubleIsWrittenAsNull();
};

void TestJSONNode::parseAndWriteBack_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("repeated names in order") << QByteArray(R"({"b":1,"a":2,"b":3})");
    QTest::newRow("nested") << QByteArray(R"({"Order":{"Lines":{"Line":{"Sku":"A"},"Line":{}}}})");
    QTest::newRow("arrays") << QByteArray(R"([1,[],[true,false,null],{"x":[{}]}])");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. If integers passed through a
    // double on the way, it would come back as 9007199254740992.
    QTest::newRow("64-bit limits")
        << QByteArray(R"([9223372036854775807,-9223372036854775808,9007199254740993])");
    QTest::newRow("doubles") << QByteArray(R"([0.1,-2.5,1e300,2.0])");
    QTest::newRow("escapes and unicode")
        << QByteArray(R"(["tab\there \"quoted\" \\ \u0001","Grüße 漢字 😀"])");
    // Escapes stand at uneven distances, side by side, last in a text and alone in one, so the
    // plain runs between them have many lengths.
    QTest::newRow("escapes at every place of a long text") << QByteArray(
        R"(["abcdefg\"hijklmn\\opqrstuvwx\n\t\u001Fyz\"\"01234567\r89abcdef\b","\f"])");
    QTest::newRow("empty name") << QByteArray(R"({"":"x"})");
    // EF BB BF is U+FEFF in UTF-8. The n after the first group ends the escape \xBF, being no hex
    // digit.
    QTest::newRow("texts and a name starting with U+FEFF")
        << QByteArray("{\"\xEF\xBB\xBFn\":[\"\xEF\xBB\xBF\xEF\xBB\xBF\",\"\xEF\xBB\xBF\\n\"]}");
    QTest::newRow("top-level scalar") << QByteArray("\"just text\"");
    QTest::newRow("null") << QByteArray("null");
}

void TestJSONNode::parseAndWriteBack()
{
    QFETCH(QByteArray, json);
    QCOMPARE(JSONNode::Parse(json).ToString(), json);
}

void TestJSONNode::parsedTreeKeepsOrderAndRepeatedNames()
{
    const JSONNode top = JSONNode::Parse(R"({"Numbers":{"Value":1,"Other":"x","Value":2}})");
    // The parsed node stands for the outer braces, so Numbers is a child of it and not the node
    // itself.
    QCOMPARE(top.ChildCount(), 1);
    const JSONNode *numbers = top.Child(u"Numbers");
    QVERIFY(numbers != nullptr);
    QCOMPARE(numbers->Type(), JSONNode::Kind::Object);
    QCOMPARE(numbers->ChildCount(), 3);
    QCOMPARE(numbers->Child(0)->Name(), QStringLiteral("Value"));
    QCOMPARE(numbers->Child(0)->IntegerValue(), 1);
    QCOMPARE(numbers->Child(1)->StringValue(), QStringLiteral("x"));
    QCOMPARE(numbers->Child(2)->IntegerValue(), 2);
    // An index outside 0 to ChildCount() - 1 gives nullptr at either end, with no exception.
    QCOMPARE(numbers->Child(3), nullptr);
    QCOMPARE(numbers->Child(-1), nullptr);
    // A lookup by name returns the first of several equal names: 1 here, not the later 2, which
    // the index 2 reached above.
    QCOMPARE(numbers->Child(u"Value")->IntegerValue(), 1);
    // Case counts in a lookup unless the caller passes Qt::CaseInsensitive, as the next check
    // does.
    QCOMPARE(numbers->Child(u"value"), nullptr);
    QCOMPARE(numbers->Child(u"value", Qt::CaseInsensitive)->IntegerValue(), 1);
}

void TestJSONNode::indentedText()
{
    const JSONNode top = JSONNode::Parse(R"({"a":{"b":[1,2],"c":null},"d":{}})");
    // Four spaces per level, one member or element per line, an empty object kept as {} and no
    // line end after the last brace. The lines of the literal start at the margin because their
    // indentation is part of the expected bytes.
    QCOMPARE(top.ToString(JSONNode::Format::Indented), QByteArray(R"({
    "a": {
        "b": [
            1,
            2
        ],
        "c": null
    },
    "d": {}
})"));
}

void TestJSONNode::builtTree()
{
    // The node gets its name before it belongs to a tree. Moving it into root below keeps that
    // name, so it is written as List.
    JSONNode list(QStringLiteral("List"));
    list.MakeArray();
    // Array elements have no name in JSON, so the writer drops this one and the array comes out as
    // [0.5,{}].
    list.AppendNode(QStringLiteral("ignored in arrays")).SetDoubleValue(0.5);
    list.AppendNode(QString()).MakeObject();

    JSONNode top;
    // AppendNode returns a reference to the new node inside its parent. top gets no further child
    // while root is in use, and second is last used before root gets its next child, so nothing
    // here relies on a reference outliving an append beside it.
    JSONNode &root = top.AppendNode(QStringLiteral("Root"));
    root.AppendNode(QStringLiteral("Item")).SetIntegerValue(1);
    JSONNode &second = root.AppendNode(QStringLiteral("Item"));
    second.AppendNode(QStringLiteral("Deep")).SetBooleanValue(true);
    second.AppendNode(QStringLiteral("Text")).SetStringValue(QStringLiteral("x"));
    // A node given neither a value nor a child is written as null.
    root.AppendNode(QStringLiteral("Nothing"));
    root.AppendNode(std::move(list));
    QCOMPARE(top.ToString(), QByteArray(R"({"Root":{"Item":1,"Item":{"Deep":true,"Text":"x"},)"
                                        R"("Nothing":null,"List":[0.5,{}]}})"));
    // A value replaces the children, and a child turns a scalar into an object.
    root.SetStringValue(QStringLiteral("flat"));
    QCOMPARE(top.ToString(), QByteArray(R"({"Root":"flat"})"));
    root.AppendNode(QStringLiteral("Again")).SetIntegerValue(2);
    QCOMPARE(top.ToString(), QByteArray(R"({"Root":{"Again":2}})"));
}

// The offset counts bytes from 0. It names the first byte that cannot continue the JSON, or the
// end of a text that stops too early. {"a":1 has 6 bytes, so the missing brace is reported at 6;
// in {"a" 1} the space at 4 is allowed and the 1 at 5 is the error.
void TestJSONNode::malformedTextThrows_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("offset");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("unclosed object") << QByteArray(R"({"a":1)") << 6;
    QTest::newRow("missing colon") << QByteArray(R"({"a" 1})") << 5;
    QTest::newRow("trailing text") << QByteArray("[1] x") << 4;
    // The n could still begin null, so the error is found at the o.
    QTest::newRow("bare word") << QByteArray("nope") << 1;
    // A zero byte ends nothing: it is trailing text like any other.
    QTest::newRow("zero byte after a number") << QByteArray("123\0", 4) << 3;
    // The size is passed because a QByteArray made from a literal alone ends at the first zero
    // byte and would lose the byte this row is about.
    QTest::newRow("zero byte after white space") << QByteArray("{} \0 ", 5) << 3;
    QTest::newRow("zero byte inside a string") << QByteArray("\"a\0b\"", 5) << 2;
    QTest::newRow("zero byte alone") << QByteArray("\0", 1) << 0;
    // The quote is byte 0, the escape takes bytes 3 and 4, and c to m take 5 to 15, which puts the
    // raw control character at 16.
    QTest::newRow("control character well past an escape")
        << QByteArray("\"ab\\ncdefghijklm\x01\"") << 16;
}

void TestJSONNode::malformedTextThrows()
{
    QFETCH(QByteArray, json);
    QFETCH(int, offset);
    try {
        JSONNode::Parse(json);
        // Reached only when Parse accepts the text. An exception of another type passes the
        // handler below and fails the test as well.
        QFAIL("no exception");
    } catch (const JSONParseException &error) {
        QCOMPARE(int(error.Offset()), offset);
    }
}

void TestJSONNode::deepNestingNeedsNoStack_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::newRow("arrays") << QByteArray("[") << QByteArray("]");
    QTest::newRow("objects") << QByteArray(R"({"a":)") << QByteArray("}");
}

void TestJSONNode::deepNestingNeedsNoStack()
{
    // Far deeper than any call stack holds frames for: parsing, writing and releasing must
    // all go without recursion.
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    constexpr int depth = 300'000;
    // The object row repeats {"a": 300,000 times, then 0, then as many closing braces: 1,800,001
    // bytes with the one value at the innermost level.
    const QByteArray json = open.repeated(depth) + "0" + close.repeated(depth);
    // The tree is released when top goes out of scope, so its destructor meets the full depth too.
    const JSONNode top = JSONNode::Parse(json);
    QCOMPARE(top.ToString(), json);
}

void TestJSONNode::valueConversions_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("boolean");
    // The leading space is skipped for the number. The integer is exact to its last digit, while
    // the nearest double is 9007199254740992. As a boolean a text of digits is false, unlike the
    // number -7 below.
    QTest::newRow("text of digits") << QByteArray(R"(" 9007199254740993")") << " 9007199254740993"
                                    << Q_INT64_C(9007199254740993) << 9007199254740992.0 << false;
    // The word is matched without regard to case as a boolean; as a number the same text gives 0.
    QTest::newRow("text true") << QByteArray(R"("TRUE")") << "TRUE" << Q_INT64_C(0) << 0.0 << true;
    QTest::newRow("integer") << QByteArray("-7") << "-7" << Q_INT64_C(-7) << -7.0 << true;
    QTest::newRow("double") << QByteArray("2.75") << "2.75" << Q_INT64_C(2) << 2.75 << true;
    // 1e30 is beyond qint64, and a plain cast of such a double is undefined behaviour in C++. The
    // conversion stops at the largest qint64 instead.
    QTest::newRow("huge double saturates")
        << QByteArray("1e30") << "1e+30" << std::numeric_limits<qint64>::max() << 1e30 << true;
    QTest::newRow("boolean") << QByteArray("true") << "true" << Q_INT64_C(1) << 1.0 << true;
    QTest::newRow("null") << QByteArray("null") << "" << Q_INT64_C(0) << 0.0 << false;
    // An object has no value of its own, so the conversions fall back to an empty text, 0 and
    // false, as they do for null.
    QTest::newRow("object") << QByteArray(R"({"a":1})") << "" << Q_INT64_C(0) << 0.0 << false;
}

void TestJSONNode::valueConversions()
{
    QFETCH(QByteArray, json);
    const JSONNode node = JSONNode::Parse(json);
    QTEST(node.StringValue(), "text");
    QTEST(node.IntegerValue(), "integer");
    QTEST(node.DoubleValue(), "number");
    QTEST(node.BooleanValue(), "boolean");
}

void TestJSONNode::numbersReadExactly_data()
{
    // An integer within 64 bits stays an integer; any other number reads as the nearest
    // double, which the compiler's reading of the same digits as a literal gives.
    QTest::addColumn<QByteArray>("json");
    // The type held in the variant is part of the expectation: a qint64 demands Kind::Integer, a
    // double demands Kind::Double.
    QTest::addColumn<QVariant>("expected");
    // The qint64 parameter matters for integer(0): QVariant(0) would hold an int, and the test
    // would then expect a double.
    const auto integer = [](qint64 value) { return QVariant::fromValue(value); };
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("largest integer")
        << QByteArray("9223372036854775807") << integer(std::numeric_limits<qint64>::max());
    QTest::newRow("smallest integer")
        << QByteArray("-9223372036854775808") << integer(std::numeric_limits<qint64>::min());
    // An integer has no negative zero, so the sign is lost here. The -0e300 row below is a double
    // and keeps it.
    QTest::newRow("minus zero integer") << QByteArray("-0") << integer(0);
    // Integers of up to 18 digits take a shorter way than longer ones.
    QTest::newRow("18 digits") << QByteArray("-999999999999999999")
                               << integer(Q_INT64_C(-999999999999999999));
    QTest::newRow("19 digits") << QByteArray("1000000000000000000")
                               << integer(Q_INT64_C(1000000000000000000));
    // This is 2^63, one more than the largest qint64, so the number becomes a double although it
    // has no fraction or exponent.
    QTest::newRow("just above the integers")
        << QByteArray("9223372036854775808") << QVariant(9223372036854775808.0);
    QTest::newRow("just below the integers")
        << QByteArray("-9223372036854775809") << QVariant(-9223372036854775809.0);
    QTest::newRow("2^64 - 1") << QByteArray("18446744073709551615")
                              << QVariant(18446744073709551615.0);
    // The first 20 digits are 2^64 - 1, the largest unsigned 64-bit value, so the 21st digit no
    // longer fits in 64 bits. The fraction row below has the same first 20 digits.
    QTest::newRow("digits of (2^64 - 1) / 10")
        << QByteArray("184467440737095516155") << QVariant(184467440737095516155.0);
    QTest::newRow("fraction of (2^64 - 1) / 10")
        << QByteArray("0.184467440737095516159") << QVariant(0.184467440737095516159);
    QTest::newRow("zero with exponent") << QByteArray("0e-85") << QVariant(0.0);
    QTest::newRow("minus zero with exponent") << QByteArray("-0e300") << QVariant(-0.0);
    QTest::newRow("zero with long fraction")
        << QByteArray("-0.000000000000000000000000000000000000") << QVariant(-0.0);
    QTest::newRow("long fraction")
        << QByteArray("0.0000000000000000000000000000000000000012345678901234567890123")
        << QVariant(0.0000000000000000000000000000000000000012345678901234567890123);
    QTest::newRow("22 digits scaled down")
        << QByteArray("1333333333333333333333e-300") << QVariant(1333333333333333333333e-300);
    QTest::newRow("22 digits scaled up")
        << QByteArray("1333333333333333333333e280") << QVariant(1333333333333333333333e280);
    // 2^53 + 1 lies exactly between the doubles 2^53 and 2^53 + 2, and the tie goes to the one
    // with the even mantissa, 2^53.
    QTest::newRow("halfway rounds to even")
        << QByteArray("9007199254740993.0") << QVariant(9007199254740992.0);
    // One digit far behind the point breaks the tie upwards, so digits beyond double precision
    // cannot simply be dropped.
    QTest::newRow("just above halfway")
        << QByteArray("9007199254740993.000000000000000000001") << QVariant(9007199254740994.0);
    // Slightly above the largest double, about 1.79769313486231571e308, but nearer to it than to
    // the next step, so it rounds down. The row ending in 9 passes the halfway point and becomes
    // infinity.
    QTest::newRow("largest double")
        << QByteArray("1.7976931348623158e308") << QVariant(1.7976931348623158e308);
    // Just over half of the smallest double, about 4.94e-324, so it rounds up to that value and
    // not down to zero.
    QTest::newRow("smallest double")
        << QByteArray("2.4703282292062328e-324") << QVariant(4.9406564584124654e-324);
    QTest::newRow("above the largest double")
        << QByteArray("1.7976931348623159e308") << QVariant(infinity);
    QTest::newRow("far above the largest double")
        << QByteArray("-1333333333333333333333333333333333333333333333333333333333333333333"
                      "333333333333333333333e300")
        << QVariant(-infinity);
    QTest::newRow("below the smallest double") << QByteArray("1e-400") << QVariant(0.0);
    QTest::newRow("minus below the smallest double") << QByteArray("-1e-400") << QVariant(-0.0);
    // The digits alone stand for 1e-401, and the exponent raises that to 1e-391, which still
    // rounds to zero.
    QTest::newRow("below the smallest double with a positive exponent")
        << QByteArray("0." + QByteArray(400, '0') + "1e10") << QVariant(0.0);
}

void TestJSONNode::numbersReadExactly()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    // Alone and inside an array, where more text follows the number.
    const JSONNode alone = JSONNode::Parse(json);
    const JSONNode array = JSONNode::Parse("[" + json + ",1]");
    for (const JSONNode *node : {&alone, array.Child(0)}) {
        if (expected.typeId() == QMetaType::LongLong) {
            QCOMPARE(node->Type(), JSONNode::Kind::Integer);
            QCOMPARE(node->IntegerValue(), expected.toLongLong());
        } else {
            QCOMPARE(node->Type(), JSONNode::Kind::Double);
            // Bit for bit, so that -0.0 and 0.0 are told apart.
            QCOMPARE(std::bit_cast<quint64>(node->DoubleValue()),
                     std::bit_cast<quint64>(expected.toDouble()));
        }
    }
}

void TestJSONNode::loneSurrogateStillGivesValidText()
{
    JSONNode top;
    top.AppendNode(QStringLiteral("Text"))
        .SetStringValue(QString(QChar(0xD800)) + QStringLiteral("ab"));
    const QByteArray json = top.ToString();
    // The literal is split after \xBD because a and b are hex digits and would otherwise be taken
    // into the escape. EF BF BD is U+FFFD, the replacement character.
    QCOMPARE(json, QByteArray("{\"Text\":\"\xEF\xBF\xBD"
                              "ab\"}"));
    // The surrogate itself does not come back: UTF-8 cannot carry half a pair, so the reader gets
    // U+FFFD in its place.
    QCOMPARE(JSONNode::Parse(json).Child(u"Text")->StringValue(), QStringLiteral(u"\uFFFDab"));
}

void TestJSONNode::leadingByteOrderMarkIsKept()
{
    // U+FEFF at the start of a name or text is a character of it, not a byte order mark.
    const JSONNode top = JSONNode::Parse("{\"\xEF\xBB\xBFn\":\"\xEF\xBB\xBF\xEF\xBB\xBF\"}");
    QCOMPARE(top.Child(0)->Name(), QStringLiteral("\uFEFFn"));
    QCOMPARE(top.Child(0)->StringValue(), QString(2, QChar(0xFEFF)));
    JSONNode built;
    built.AppendNode(top.Child(0)->Name()).SetStringValue(top.Child(0)->StringValue());
    QCOMPARE(built.ToString(), top.ToString());
}

void TestJSONNode::builtTextsAreEscapedAndEncoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("ASCII") << QStringLiteral("plain") << QByteArray(R"("plain")");
    QTest::newRow("escape last") << QStringLiteral("ab\"") << QByteArray(R"("ab\"")");
    QTest::newRow("control first") << QStringLiteral("\x01z") << QByteArray(R"("\u0001z")");
    QTest::newRow("beyond ASCII") << QStringLiteral("K\u00f6ln \\")
                                  << QByteArray("\"K\xC3\xB6ln \\\\\"");
}

void TestJSONNode::builtTextsAreEscapedAndEncoded()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    JSONNode top;
    // The same text serves as name and as value, so one expected form covers both places where the
    // writer escapes.
    top.AppendNode(text).SetStringValue(text);
    QCOMPARE(top.ToString(), "{" + json + ":" + json + "}");
}

void TestJSONNode::nonFiniteDoubleIsWrittenAsNull()
{
    JSONNode top;
    top.AppendNode(QStringLiteral("NaN")).SetDoubleValue(std::nan(""));
    top.AppendNode(QStringLiteral("Inf")).SetDoubleValue(-std::numeric_limits<double>::infinity());
    top.AppendNode(QStringLiteral("After")).SetIntegerValue(1);
    // JSON has no notation for NaN or infinity. The member stays, with null as its value, and the
    // members after it are still written.
    QCOMPARE(top.ToString(), QByteArray(R"({"NaN":null,"Inf":null,"After":1})"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows
// supplies the meta-object code for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestJSONNode)
#include "tst_jsonnode.moc"
