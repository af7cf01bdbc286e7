/*
 * Checks how JSON text is read into the properties of QObjects: single values, lists, nested and
 * polymorphic objects, the errors raised and what an object holds after one. The table tests wrap
 * a fragment in a document with the root Doc, read it into an object and compare the outcome with
 * the row. The round trip writes graphs from GraphGenerator with one serializer, reads the text
 * with another and lets Difference compare both graphs. Class infos on the fixture classes set
 * rules such as renamed or required members. Tests build their own serializers, since known
 * classes outlast a call.
 */
#include "Order.h"
#include "SerializerFixture.h"

#include <QColor>
#include <QDateTime>
#include <QMetaProperty>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <bit>
#include <cmath>
#include <limits>
#include <orlenta/serialization/Currency.h>
#include <orlenta/serialization/JSONSerializer.h>
#include <orlenta/serialization/SerializationException.h>
#include <orlenta/serialization/TypeInfo.h>

using namespace JSONSerialization;

namespace Fixture {

// A required member and a renamed one, read in this order.
class Strict : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int First MEMBER first)
    Q_PROPERTY(QString Note MEMBER note)
    Q_PROPERTY(int Last MEMBER last)
    Q_CLASSINFO("SerializeRename:Note", "remark")
    Q_CLASSINFO("SerializeRequired:Last", "")

public:
    Q_INVOKABLE Strict() = default;

    int first = 1;
    QString note = QStringLiteral("old");
    int last = 2;
};

// Nested objects that cannot be created: a class without a constructor that takes no
// arguments, and a polymorphic member whose class may not fit.
class Awkward : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Fixture::Unbuildable *Odd MEMBER odd)
    Q_PROPERTY(Fixture::Circle *Round MEMBER round)
    Q_CLASSINFO("SerializeClassInfo:Round", "")

public:
    Q_INVOKABLE Awkward() = default;

    Unbuildable *odd = nullptr;
    // Shape is a base of Circle, so a ClassType of Fixture.Shape names a class that exists and can
    // be created but must not end up in this pointer.
    Circle *round = nullptr;
};

// Strings at every depth: a property, a list, a nested object, objects in a list.
class Texts : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER text)
    Q_PROPERTY(qint64 Number MEMBER number)
    Q_PROPERTY(QStringList List MEMBER list)
    Q_PROPERTY(Fixture::Texts *Inner MEMBER inner)
    Q_PROPERTY(QList<Fixture::Texts *> Items MEMBER items)

public:
    Q_INVOKABLE Texts() = default;

    QString text;
    qint64 number = 0;
    QStringList list;
    Texts *inner = nullptr;
    QList<Texts *> items;
};

// The round trip's graph: every value kind, lists of each, nested objects plain and
// polymorphic, lists of objects plain and polymorphic.
class Item : public QObject
{
    Q_OBJECT
public:
    enum Level
    {
        Low = -2,
        Middle = 0,
        High = 9
    };
    Q_ENUM(Level)

    Q_INVOKABLE Item() = default;

private:
    // MEMBER lets the meta-object read and write the field itself, without accessors. The class
    // infos after the properties add a renamed member, a changed order and a list whose elements
    // are called Entry, so writer and reader have to agree on each of them.
    Q_PROPERTY(int Int32 MEMBER int32)
    Q_PROPERTY(qint64 Int64 MEMBER int64)
    Q_PROPERTY(bool Boolean MEMBER boolean)
    Q_PROPERTY(QString String MEMBER string)
    Q_PROPERTY(float Single MEMBER single)
    Q_PROPERTY(double Double MEMBER number)
    Q_PROPERTY(JSONSerialization::Currency Currency MEMBER currency)
    Q_PROPERTY(QDateTime Date MEMBER date)
    Q_PROPERTY(QColor Color MEMBER color)
    Q_PROPERTY(Fixture::Item::Level Level MEMBER level)
    Q_PROPERTY(QList<int> Int32s MEMBER int32s)
    Q_PROPERTY(QList<qint64> Int64s MEMBER int64s)
    Q_PROPERTY(QList<bool> Booleans MEMBER booleans)
    Q_PROPERTY(QStringList Strings MEMBER strings)
    Q_PROPERTY(QList<float> Singles MEMBER singles)
    Q_PROPERTY(QList<double> Doubles MEMBER doubles)
    Q_PROPERTY(QList<JSONSerialization::Currency> Currencies MEMBER currencies)
    Q_PROPERTY(QList<QDateTime> Dates MEMBER dates)
    Q_PROPERTY(QList<QColor> Colors MEMBER colors)
    Q_PROPERTY(QList<Fixture::Item::Level> Levels MEMBER levels)
    Q_PROPERTY(Fixture::Item *Child MEMBER child)
    Q_PROPERTY(Fixture::Item *Tagged MEMBER tagged)
    Q_PROPERTY(QList<Fixture::Item *> Plain MEMBER plain)
    Q_PROPERTY(QList<Fixture::Item *> Mixed MEMBER mixed)
    Q_CLASSINFO("SerializeClassInfo:Tagged", "")
    Q_CLASSINFO("SerializeClassInfo:Mixed", "")
    Q_CLASSINFO("SerializeArrayElementName:Mixed", "Entry")
    Q_CLASSINFO("SerializeRename:String", "Text")
    Q_CLASSINFO("SerializeOrder:Level", "-3")

public:
    int int32 = 0;
    qint64 int64 = 0;
    bool boolean = false;
    QString string;
    float single = 0;
    double number = 0;
    JSONSerialization::Currency currency;
    QDateTime date;
    QColor color;
    Level level = Middle;
    QList<int> int32s;
    QList<qint64> int64s;
    QList<bool> booleans;
    QStringList strings;
    QList<float> singles;
    QList<double> doubles;
    QList<JSONSerialization::Currency> currencies;
    QList<QDateTime> dates;
    QList<QColor> colors;
    QList<Level> levels;
    Item *child = nullptr;
    Item *tagged = nullptr;
    QList<Item *> plain;
    QList<Item *> mixed;
};

// Stands in places declared as Item, where ClassType tells the reader which class to create. Were
// an Item created instead, Difference would report the class before looking at a property.
class SpecialItem : public Item
{
    Q_OBJECT
    Q_PROPERTY(QString Extra MEMBER extra)

public:
    Q_INVOKABLE SpecialItem() = default;

    QString extra;
};

} // namespace Fixture

using namespace Fixture;

namespace {

// Generates the round trip's graphs from one seed.
class GraphGenerator
{
public:
    explicit GraphGenerator(quint32 seed) : random(seed) {}

    // A new graph; the root owns all other objects.
    std::unique_ptr<Item> Graph()
    {
        // The root is both the item to fill and the owner. NewItem passes the owner on unchanged,
        // so objects of any depth are direct children of the root and go with it.
        auto root = std::make_unique<Item>();
        Fill(*root, *root, 0);
        return root;
    }

private:
    int Below(int bound) { return int(random.bounded(bound)); }
    // Chance(60) holds for the draws 0 to 59 out of 100. With 0 or less it cannot hold, which Fill
    // relies on to end the nesting.
    bool Chance(int percent) { return Below(100) < percent; }

    template <typename T> T Pick(std::initializer_list<T> choices)
    {
        return *(choices.begin() + Below(int(choices.size())));
    }

    int Int32()
    {
        return Chance(20)
                   ? Pick({std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, -1})
                   : int(random.generate());
    }

    qint64 Int64()
    {
        // 2^53 + 1 is the first positive integer that a double cannot hold, so these choices
        // expose a number that passes through a double on its way.
        return Chance(30)
                   ? Pick({std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                           (Q_INT64_C(1) << 53) + 1, -(Q_INT64_C(1) << 53) - 1})
                   : qint64(random.generate64());
    }

    // Finite values of every magnitude; JSON has no text for NaN and infinities.
    double Double()
    {
        // 0.1 has no exact binary form, and denorm_min is the smallest magnitude above zero. The
        // text needs up to 17 significant digits to bring a double back.
        if (Chance(20)) {
            return Pick({0.0, -0.0, 0.1, std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::lowest(),
                         std::numeric_limits<double>::denorm_min()});
        }
        return Finite<double>();
    }

    float Single() { return Finite<float>(); }

    // Any bit pattern that is a finite number.
    template <typename Number> Number Finite()
    {
        using Bits = std::conditional_t<sizeof(Number) == sizeof(quint64), quint64, quint32>;
        Number value = 0;
        // Drawing bit patterns rather than numbers makes tiny and huge magnitudes as likely as
        // ordinary ones. Patterns with all exponent bits set are infinities or NaN and are drawn
        // again: about one in 256 for float and one in 2048 for double.
        do {
            value = std::bit_cast<Number>(Bits(random.generate64()));
        } while (!std::isfinite(value));
        return value;
    }

    // Ten-thousandths that a double carries exactly.
    Currency Amount()
    {
        // One unit is a ten-thousandth, so 71250 units are 7.125. The bound of 2^50 units keeps
        // amounts below 112589990684.2624 on either side of zero.
        return Currency::FromUnits(qint64(random.bounded(Q_INT64_C(1) << 50)) *
                                   (Chance(50) ? 1 : -1));
    }

    // Umlauts, quotes and control characters, characters beyond the Basic Multilingual Plane.
    QString Text()
    {
        static const QStringList pieces = {QStringLiteral("Grüße"),
                                           QStringLiteral("ÄÖÜ äöü ß"),
                                           QStringLiteral("中药"),
                                           QStringLiteral("\"quoted\""),
                                           QStringLiteral("back\\slash"),
                                           QStringLiteral("\n\t\u0001"),
                                           QString::fromUcs4(U"\U0001F33F \U0001D11E"),
                                           QStringLiteral("plain"),
                                           QStringLiteral(" ")};
        QString text;
        // Joins 0 to 3 pieces. With none the text is a null QString, which compares equal to the
        // empty one read back.
        for (int count = Below(4); count > 0; --count) {
            text += pieces[Below(int(pieces.size()))];
        }
        return text;
    }

    // Whole seconds at offsets such as -3:30 and +5:45; now and then a nil date.
    QDateTime Date()
    {
        if (Chance(10)) {
            return {};
        }
        // Minutes, because some offsets are no whole hours: -210 is -03:30, 345 is +05:45 and 525
        // is +08:45. The factor 60 below turns them into the seconds QDateTime takes, 345 into
        // 20700.
        static const QList<int> offsetMinutes = {0, 60, -210, 345, 330, -720, 840, 525};
        // Day 28 exists in each month, so the date is valid without a look at month lengths or
        // leap years.
        const QDate day(1 + Below(9999), 1 + Below(12), 1 + Below(28));
        const QTime time(Below(24), Below(60), Below(60));
        return {day, time, Qt::OffsetFromUTC, offsetMinutes[Below(int(offsetMinutes.size()))] * 60};
    }

    QColor Color() { return {Below(256), Below(256), Below(256), Below(256)}; }

    Item::Level Level() { return Pick({Item::Low, Item::Middle, Item::High}); }

    template <typename T, typename Make> QList<T> ListOf(Make make)
    {
        QList<T> list;
        // A quarter of the lists are empty at once and a fifth of the rest by draw, 25 + 75 / 5 =
        // 40 percent in all; the others have 1 to 4 elements.
        for (int count = Chance(25) ? 0 : Below(5); count > 0; --count) {
            list << make();
        }
        return list;
    }

    // An Item, or in polymorphic places now and then a SpecialItem.
    Item *NewItem(QObject &owner, int depth, bool polymorphic)
    {
        Item *item = nullptr;
        // In plain places no SpecialItem may appear, since the reader creates the declared class
        // there and Extra would be lost. The test for polymorphic comes first, so such places also
        // spend no draw on the question.
        if (polymorphic && Chance(50)) {
            auto *special = new SpecialItem;
            special->extra = Text();
            item = special;
        } else {
            item = new Item;
        }
        // The owner is the root, not the item that will point to this one. From here on the root
        // deletes it.
        item->setParent(&owner);
        Fill(*item, owner, depth + 1);
        return item;
    }

    // Fills each property of Item; Extra is left to NewItem. The draws come from one sequence, so
    // adding, removing or moving a line changes the values of later ones and of the graphs after
    // this.
    void Fill(Item &item, QObject &owner, int depth)
    {
        item.int32 = Int32();
        item.int64 = Int64();
        item.boolean = Chance(50);
        item.string = Text();
        item.single = Single();
        item.number = Double();
        item.currency = Amount();
        item.date = Date();
        item.color = Color();
        item.level = Level();
        item.int32s = ListOf<int>([this] { return Int32(); });
        item.int64s = ListOf<qint64>([this] { return Int64(); });
        item.booleans = ListOf<bool>([this] { return Chance(50); });
        item.strings = ListOf<QString>([this] { return Text(); });
        item.singles = ListOf<float>([this] { return Single(); });
        item.doubles = ListOf<double>([this] { return Double(); });
        item.currencies = ListOf<Currency>([this] { return Amount(); });
        item.dates = ListOf<QDateTime>([this] { return Date(); });
        item.colors = ListOf<QColor>([this] { return Color(); });
        item.levels = ListOf<Item::Level>([this] { return Level(); });
        // Nesting thins out with depth, so that graphs stay finite.
        const int nesting = 60 - depth * 20;
        // The chance is 60 percent at the root, 40 at depth 1, 20 at depth 2 and 0 at depth 3, so
        // no object lies deeper than 3. Each of the four members has its own draw.
        if (Chance(nesting)) {
            item.child = NewItem(owner, depth, false);
        }
        if (Chance(nesting)) {
            item.tagged = NewItem(owner, depth, true);
        }
        if (Chance(nesting)) {
            item.plain = ListOf<Item *>([&] { return NewItem(owner, depth, false); });
        }
        if (Chance(nesting)) {
            item.mixed = ListOf<Item *>([&] { return NewItem(owner, depth, true); });
        }
    }

    QRandomGenerator random;
};

QString Describe(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDateTime>()) {
        return value.toDateTime().toString(Qt::ISODate);
    }
    return value.toString();
}

bool SameValue(const QVariant &expected, const QVariant &actual)
{
    if (expected.metaType() == QMetaType::fromType<QDateTime>()) {
        // QDateTime's == compares instants; the offset must come back too.
        const QDateTime left = expected.toDateTime();
        const QDateTime right = actual.toDateTime();
        // 12:00+01:00 and 11:00Z are one instant and equal for ==, but their offsets of 3600 and 0
        // seconds tell them apart.
        return left == right && left.offsetFromUtc() == right.offsetFromUtc();
    }
    if (expected.metaType() == QMetaType::fromType<QList<QDateTime>>()) {
        const auto left = expected.value<QList<QDateTime>>();
        const auto right = actual.value<QList<QDateTime>>();
        // The form with four iterators also fails on lists of unequal length. The elements become
        // QVariants again and so get the check of the offset.
        return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                          [](const QDateTime &a, const QDateTime &b) { return SameValue(a, b); });
    }
    return expected == actual;
}

// The first difference between two object graphs, property by property; empty when equal.
QString Difference(const QObject *expected, const QObject *actual, const QString &path)
{
    // Once one side is nil, the pointers are equal only if both are. This settles nil members and
    // keeps nil from being dereferenced below.
    if (expected == nullptr || actual == nullptr) {
        return expected == actual ? QString() : path + QStringLiteral(": nil on one side");
    }
    // metaObject gives the class the object was created as, not the one the pointer is declared
    // with, so an Item in the place of a SpecialItem shows up here.
    const QMetaObject *type = expected->metaObject();
    if (type != actual->metaObject()) {
        return path + QStringLiteral(": class ") +
               QString::fromLatin1(actual->metaObject()->className());
    }
    // Starts after QObject's own property, objectName, which is no part of the graphs. Inherited
    // properties come before a class's own, so a SpecialItem has those of Item compared first and
    // Extra last.
    for (int index = QObject::staticMetaObject.propertyCount(); index < type->propertyCount();
         ++index) {
        const QMetaProperty property = type->property(index);
        const QString at = path + u'/' + QString::fromLatin1(property.name());
        const QVariant left = property.read(expected);
        const QVariant right = property.read(actual);
        QString difference;
        // Pointers have to be followed, since the addresses in two graphs differ. The recursion
        // keeps no record of visited objects, so a graph must not contain a cycle; those of
        // GraphGenerator are trees.
        if (property.metaType() == QMetaType::fromType<Item *>()) {
            difference = Difference(left.value<Item *>(), right.value<Item *>(), at);
        } else if (property.metaType() == QMetaType::fromType<QList<Item *>>()) {
            const auto leftList = left.value<QList<Item *>>();
            const auto rightList = right.value<QList<Item *>>();
            if (leftList.size() != rightList.size()) {
                return at + QStringLiteral(": %1 elements").arg(rightList.size());
            }
            // Stops at the first unequal element; a later equal one would otherwise overwrite the
            // difference with empty text.
            for (qsizetype element = 0; element < leftList.size() && difference.isEmpty();
                 ++element) {
                difference = Difference(leftList[element], rightList[element],
                                        at + QStringLiteral("[%1]").arg(element));
            }
        } else if (!SameValue(left, right)) {
            difference = at + QStringLiteral(": ") + Describe(right) + QStringLiteral(" for ") +
                         Describe(left);
        }
        if (!difference.isEmpty()) {
            return difference;
        }
    }
    return {};
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot named before the suffix, which then runs once per row.
class TestJSONDeserializer : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void arrays_data();
    void arrays();
    void errors_data();
    void errors();
    void platformErrors_data();
    void platformErrors();
    void roundTrips();
    void orderFromItsOwnText();
    void rootNameIgnoresCase();
    void missingMembersKeepValues();
    void failureKeepsWhatWasRead();
    void nestedObjects();
    void objectArrays();
    void polymorphicNeedsKnownClass();
    void encodingReachesEveryDepth();
    void classWithoutProperties();
};

void TestJSONDeserializer::values_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("Int32") << "Int32" << QByteArray("-7") << QVariant(-7);
    // 4294967297 is 2^32 + 1; keeping the low 32 bits leaves 1.
    QTest::newRow("Int32 narrowed") << "Int32" << QByteArray("4294967297") << QVariant(1);
    // The lowest value has no positive counterpart in 64 bits, so a reader that parsed the digits
    // first and negated them afterwards would fail here.
    QTest::newRow("Int64 from text") << "Int64" << QByteArray(R"("-9223372036854775808")")
                                     << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("2^53 + 1 exactly")
        << "Big" << QByteArray(R"("9007199254740993")") << QVariant((Q_INT64_C(1) << 53) + 1);
    QTest::newRow("Boolean") << "Boolean" << QByteArray("false") << QVariant(false);
    // The two escapes are one surrogate pair: 0x10000 + (0xD83C - 0xD800) * 0x400 + (0xDF3F -
    // 0xDC00) = 0x1F33F.
    QTest::newRow("String") << "String" << QByteArray(R"("Grüße \ud83c\udf3f")")
                            << QVariant(QString::fromUcs4(U"Grüße \U0001F33F"));
    QTest::newRow("Single narrowed") << "Single" << QByteArray("0.1") << QVariant(0.1F);
    QTest::newRow("Double") << "Double" << QByteArray("-2.5e-300") << QVariant(-2.5e-300);
    QTest::newRow("Currency") << "Currency" << QByteArray("-7.125")
                              << QVariant::fromValue(Currency::FromUnits(-71250));
    QTest::newRow("Date at -03:30")
        << "Date" << QByteArray(R"("2021-12-31T23:59:58-03:30")")
        << QVariant(QDateTime(QDate(2021, 12, 31), QTime(23, 59, 58), Qt::OffsetFromUTC, -12600));
    QTest::newRow("Date at +05:45")
        << "Date" << QByteArray(R"("1999-01-02T03:04:05+05:45")")
        << QVariant(QDateTime(QDate(1999, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 20700));
    QTest::newRow("empty Date is nil") << "Date" << QByteArray(R"("")") << QVariant(QDateTime());
    // The last two digits give transparency, the opposite of QColor's alpha: 0x80 is 128, and 255
    // - 128 = 127.
    QTest::newRow("Color") << "Color" << QByteArray(R"("0000FF80")")
                           << QVariant(QColor(0, 0, 255, 127));
    QTest::newRow("Color of 7 characters")
        << "Color" << QByteArray(R"("FF00000")") << QVariant(QColor(Qt::black));
    QTest::newRow("enumeration") << "Mood" << QByteArray("3") << QVariant::fromValue(Values::Calm);
    // A value of the type that no enumerator names is still one the enumeration holds.
    QTest::newRow("enumeration, unnamed value")
        << "Mood" << QByteArray("5") << QVariant::fromValue(Values::Mood(5));
    QTest::newRow("Int64 from text with spaces")
        << "Int64" << QByteArray(R"(" +42 ")") << QVariant(Q_INT64_C(42));
    QTest::newRow("other type keeps its value") << "Byte" << QByteArray("9") << QVariant(uchar(5));
    QTest::newRow("number from text") << "Int32" << QByteArray(R"("12")") << QVariant(12);
    QTest::newRow("null reads as 0") << "Double" << QByteArray("null") << QVariant(0.0);
}

void TestJSONDeserializer::values()
{
    QFETCH(QString, member);
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    Values values;
    JSONSerializer serializer;
    // For the first row the pieces join to {"Doc":{"Int32":-7}}. The member name goes in as it
    // stands, so a row must use a name the reader looks for.
    serializer.DeSerialize(
        &values, QStringLiteral("Doc"),
        JSONNode::Parse(R"({"Doc":{")" + member.toUtf8() + R"(":)" + json + "}}"));
    const QVariant actual = values.property(member.toLatin1().constData());
    QVERIFY2(SameValue(expected, actual), qPrintable(Describe(actual)));
}

void TestJSONDeserializer::arrays_data()
{
    // The fixture's lists hold values before the call; elements are appended to them.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");
    // A list is written as an object whose members share one name. The parser has to keep all
    // three and their order for the result 1, -2, 3.
    QTest::newRow("Int32 into empty")
        << "Empty" << QByteArray(R"({"Value":1,"Value":-2,"Value":3})")
        << QVariant::fromValue(QList<int>{1, -2, 3});
    // The first two expected numbers were in the list before the call. The last two lie beyond
    // 2^53, where a double no longer holds each integer.
    QTest::newRow("Int64 appended, exact")
        << "Big" << QByteArray(R"({"Value":"9223372036854775807","Value":"-9007199254740993"})")
        << QVariant::fromValue(QList<qint64>{(Q_INT64_C(1) << 53) + 1, -1,
                                             std::numeric_limits<qint64>::max(),
                                             -(Q_INT64_C(1) << 53) - 1});
    // Texts calls its elements Item, so Value is skipped here, while ITEM and item match. The
    // empty text is an element of its own.
    QTest::newRow("named elements, case ignored, others skipped")
        << "Texts" << QByteArray(R"({"Item":"c","Value":"x","ITEM":"ä\ud83c\udf3f","item":""})")
        << QVariant(QStringList{"a", "b", "c", QString::fromUcs4(U"ä\U0001F33F"), ""});
    QTest::newRow("Date, empty text is nil")
        << "Dates" << QByteArray(R"({"Value":"","Value":"2020-02-29T12:00:00+05:45"})")
        << QVariant::fromValue(QList<QDateTime>{
               QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC), QDateTime(), QDateTime(),
               QDateTime(QDate(2020, 2, 29), QTime(12, 0), Qt::OffsetFromUTC, 20700)});
    QTest::newRow("Color with transparency")
        << "Colors" << QByteArray(R"({"Value":"12345600","Value":"ABCDEFFF"})")
        << QVariant::fromValue(QList<QColor>{QColor(255, 0, 0), QColor(0x12, 0x34, 0x56),
                                             QColor(0xAB, 0xCD, 0xEF, 0)});
    QTest::newRow("enumeration") << "Moods" << QByteArray(R"({"Value":3})")
                                 << QVariant::fromValue(QList<Values::Mood>{
                                        Values::Busy, Values::Calm, Values::Calm});
    QTest::newRow("other element type unchanged")
        << "Bytes" << QByteArray(R"({"Value":7})") << QVariant::fromValue(QList<uchar>{1, 2});
    QTest::newRow("member without children")
        << "Big" << QByteArray("null")
        << QVariant::fromValue(QList<qint64>{(Q_INT64_C(1) << 53) + 1, -1});
    QTest::newRow("scalar member")
        << "Empty" << QByteArray("5") << QVariant::fromValue(QList<int>());
}

void TestJSONDeserializer::arrays()
{
    QFETCH(QString, member);
    QFETCH(QByteArray, json);
    Arrays arrays;
    JSONSerializer serializer;
    serializer.DeSerialize(
        &arrays, QStringLiteral("Doc"),
        JSONNode::Parse(R"({"Doc":{")" + member.toUtf8() + R"(":)" + json + "}}"));
    QFETCH(QVariant, expected);
    const QVariant actual = arrays.property(member.toLatin1().constData());
    QVERIFY(SameValue(expected, actual));
}

void TestJSONDeserializer::errors_data()
{
    QTest::addColumn<std::shared_ptr<QObject>>("object");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("throwIfMissing");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("path");

    // Each row gets an object of its own, because a failed read leaves behind what it had stored.
    // The cast to a pointer to QObject gives the rows the one type their column has.
    const auto strict = [] { return std::shared_ptr<QObject>(std::make_shared<Strict>()); };
    const auto holder = [] { return std::shared_ptr<QObject>(std::make_shared<Holder>()); };
    const auto arrays = [] { return std::shared_ptr<QObject>(std::make_shared<Arrays>()); };

    // The caller supplies the root, so the reader need not create it, yet a root class without a
    // default constructor is refused all the same. Class names are reported with a dot in place of
    // the C++ colons.
    QTest::newRow("1001 root not serializable")
        << std::shared_ptr<QObject>(std::make_shared<Unbuildable>(3)) << QByteArray(R"({"Doc":{}})")
        << false << Q_INT64_C(1001) << "Fixture.Unbuildable"
        << "Class is not serializable, default constructor might be missing"
        << "Doc";
    QTest::newRow("1002 required") << strict() << QByteArray(R"({"Doc":{"First":5}})") << false
                                   << Q_INT64_C(1002) << "Fixture.Strict"
                                   << "Expected property missing from the serialized data: Last"
                                   << "Doc/Last";
    // Strict renames Note to remark, so the Note in this text does not count. It is missed before
    // Last, which is declared later. The message uses the property's name, the path the one in the
    // text.
    QTest::newRow("1002 any, renamed member named by its property")
        << strict() << QByteArray(R"({"Doc":{"First":5,"Note":"x"}})") << true << Q_INT64_C(1002)
        << "Fixture.Strict"
        << "Expected property missing from the serialized data: Note"
        << "Doc/remark";
    QTest::newRow("1003") << holder() << QByteArray(R"({"Customer":{}})") << false
                          << Q_INT64_C(1003) << "Holder"
                          << "Expected different JSON root. Expected root: Doc but got: Customer"
                          << "";
    // Holder declares Tagged polymorphic, and the reader asks for ClassType as soon as the member
    // has content. An empty member is read as nil instead, as nestedObjects shows.
    QTest::newRow("1015 no ClassType")
        << holder() << QByteArray(R"({"Doc":{"Tagged":{"Sides":3}}})") << false << Q_INT64_C(1015)
        << "Fixture.Holder"
        << "Expected extra type info on: Tagged"
        << "Doc/Tagged";
    QTest::newRow("1015 empty ClassType")
        << holder() << QByteArray(R"({"Doc":{"Tagged":{"ClassType":"","Sides":3}}})") << false
        << Q_INT64_C(1015) << "Fixture.Holder"
        << "Expected extra type info on: Tagged"
        << "Doc/Tagged";
    // Reading Shapes first makes Shape a known class, so the first element of Tagged passes and
    // the failure falls on the second, with index 1. For an element the class name column holds
    // the property's name, not the holder's class.
    QTest::newRow("1015 array element, named by the property")
        << arrays()
        << QByteArray(
               R"({"Doc":{"Shapes":{"Value":{}},"Tagged":{"Value":{"ClassType":"Fixture.Shape"},)"
               R"("Value":{"Sides":1}}}})")
        << false << Q_INT64_C(1015) << "Tagged"
        << "Expected extra type info on: Tagged"
        << "Doc/Tagged/Value[1]";
    // Unlike a nested member, an element without content is not read as nil when the list is
    // polymorphic.
    QTest::newRow("1015 array element without members")
        << arrays() << QByteArray(R"({"Doc":{"Tagged":{"Value":null}}})") << false
        << Q_INT64_C(1015) << "Tagged"
        << "Expected extra type info on: Tagged"
        << "Doc/Tagged/Value[0]";
    QTest::newRow("1016 unknown class")
        << holder() << QByteArray(R"({"Doc":{"Tagged":{"ClassType":"Fixture.Circle"}}})") << false
        << Q_INT64_C(1016) << "Fixture.Holder"
        << "Polymorphic class needs to be added as known class: Fixture.Circle"
        << "Doc/Tagged";
    QTest::newRow("1016 array element")
        << arrays() << QByteArray(R"({"Doc":{"Tagged":{"Value":{"ClassType":"Nowhere.Shape"}}}})")
        << false << Q_INT64_C(1016) << "Tagged"
        << "Polymorphic class needs to be added as known class: Nowhere.Shape"
        << "Doc/Tagged/Value[0]";

    // Far deeper than the stack would take, were each level a call.
    constexpr int depth = 100000;
    // Opens one brace for Doc and one for each of the 100000 Next members, hence depth + 1 closing
    // ones.
    const QByteArray deep = R"({"Doc":)" + QByteArray(R"({"Next":)").repeated(depth) + "null" +
                            QByteArray("}").repeated(depth + 1);
    // The root is the first object, so after 512 steps of Next the path names the 513th, the first
    // one beyond the limit.
    QTest::newRow("1018 nested too deeply")
        << std::shared_ptr<QObject>(std::make_shared<Node>()) << deep << false << Q_INT64_C(1018)
        << "Fixture.Node"
        << "Object graph nested deeper than 512 objects at class: Fixture.Node"
        << QStringLiteral("Doc") + QStringLiteral("/Next").repeated(512);
}

void TestJSONDeserializer::errors()
{
    QFETCH(std::shared_ptr<QObject>, object);
    QFETCH(QByteArray, json);
    QFETCH(bool, throwIfMissing);
    JSONSerializer serializer;
    serializer.SetThrowIfMissingProperty(throwIfMissing);
    // Parsed outside the try block, so an error in the test's own text cannot pass for the
    // expected one.
    const JSONNode document = JSONNode::Parse(json);
    try {
        serializer.DeSerialize(object.get(), QStringLiteral("Doc"), document);
        QFAIL("no exception");
    } catch (const SerializationException &error) {
        QTEST(error.ErrorNumber(), "number");
        QTEST(error.ClassName(), "className");
        QTEST(error.Message(), "message");
        QTEST(error.Path(), "path");
    }
}

void TestJSONDeserializer::platformErrors_data()
{
    QTest::addColumn<std::shared_ptr<QObject>>("object");
    QTest::addColumn<QByteArray>("json");
    // True rows expect std::out_of_range, false ones std::invalid_argument. Both offer just
    // what(), so a position in the document is part of the message.
    QTest::addColumn<bool>("outOfRange");
    QTest::addColumn<QString>("what");

    const auto awkward = [] { return std::shared_ptr<QObject>(std::make_shared<Awkward>()); };
    QTest::newRow("nil object") << std::shared_ptr<QObject>() << QByteArray(R"({"Doc":{}})")
                                << false << "Nil object at Doc";
    QTest::newRow("document without children")
        << awkward() << QByteArray("{}") << false << "Document without a root node, expected Doc";
    QTest::newRow("nested class without constructor")
        << awkward() << QByteArray(R"({"Doc":{"Odd":{"Sides":1}}})") << true
        << "Class Fixture.Unbuildable has no constructor without arguments, at Doc/Odd";
    // platformErrors registers Shape, so this row gets past the check for known classes and fails
    // on the fit: Shape is a base of Circle, not the reverse. In the list row below, Arrays is
    // known as the class of the root itself.
    QTest::newRow("ClassType that does not fit")
        << awkward() << QByteArray(R"({"Doc":{"Round":{"ClassType":"Fixture.Shape"}}})") << false
        << "Class Fixture.Shape named by ClassType is no Fixture.Circle at Doc/Round";
    // A list would otherwise take a pointer of a class it cannot hold.
    QTest::newRow("ClassType that does not fit, list element")
        << std::shared_ptr<QObject>(std::make_shared<Arrays>())
        << QByteArray(R"({"Doc":{"Tagged":{"Value":{"ClassType":"Fixture.Arrays"}}}})") << false
        << "Class Fixture.Arrays named by ClassType is no Fixture.Shape at Doc/Tagged/Value[0]";
    QTest::newRow("malformed date")
        << std::shared_ptr<QObject>(std::make_shared<Values>())
        << QByteArray(R"({"Doc":{"Date":"2019-03-07"}})") << false
        << "Malformed date text \"2019-03-07\": expected year-month-day, \"T\", "
           "hour:minute:second and an offset such as +01:00 at Doc/Date";
    // Storing them would give the enumeration a value it cannot hold: {3, 7} holds 0 to 7.
    QTest::newRow("number beyond the enumeration")
        << std::shared_ptr<QObject>(std::make_shared<Values>())
        << QByteArray(R"({"Doc":{"Mood":8}})") << false
        << "Value 8 is beyond what Fixture.Values.Mood can hold at Doc/Mood";
    // -4294967293 is 3 - 2^32, whose low 32 bits are 3, the valid value Calm. The range must
    // therefore be checked before the number is narrowed; the first element shows that 3 itself
    // passes.
    QTest::newRow("list element beyond the enumeration")
        << std::shared_ptr<QObject>(std::make_shared<Arrays>())
        << QByteArray(R"({"Doc":{"Moods":{"Value":3,"Value":-4294967293}}})") << false
        << "Value -4294967293 is beyond what Fixture.Values.Mood can hold at Doc/Moods/Value[1]";
    // A 64-bit integer is decimal text; anything else would read as 0 and lose the value.
    const auto int64Text = [](const char *text) {
        return QByteArray(R"({"Doc":{"Int64":")") + text + R"("}})";
    };
    const QString expectedDecimal =
        QStringLiteral("\": expected a decimal integer within 64 bits at Doc/Int64");
    QTest::newRow("64-bit integer text with letters")
        << std::shared_ptr<QObject>(std::make_shared<Values>()) << int64Text("12abc") << false
        << "Malformed 64-bit integer text \"12abc" + expectedDecimal;
    QTest::newRow("64-bit integer text beyond 64 bits")
        << std::shared_ptr<QObject>(std::make_shared<Values>()) << int64Text("9223372036854775808")
        << false << "Malformed 64-bit integer text \"9223372036854775808" + expectedDecimal;
    QTest::newRow("64-bit integer text with a fraction")
        << std::shared_ptr<QObject>(std::make_shared<Values>()) << int64Text("1.5") << false
        << "Malformed 64-bit integer text \"1.5" + expectedDecimal;
    // Empty text is an error for a number, though a date reads it as nil.
    QTest::newRow("empty 64-bit integer text")
        << std::shared_ptr<QObject>(std::make_shared<Values>()) << int64Text("") << false
        << "Malformed 64-bit integer text \"" + expectedDecimal;
    QTest::newRow("64-bit integer list element")
        << std::shared_ptr<QObject>(std::make_shared<Arrays>())
        << QByteArray(R"({"Doc":{"Big":{"Value":"1","Value":"-99999999999999999999"}}})") << false
        << "Malformed 64-bit integer text \"-99999999999999999999\": expected a decimal "
           "integer within 64 bits at Doc/Big/Value[1]";
}

void TestJSONDeserializer::platformErrors()
{
    QFETCH(std::shared_ptr<QObject>, object);
    QFETCH(QByteArray, json);
    QFETCH(bool, outOfRange);
    JSONSerializer serializer;
    serializer.AddKnownClass(TypeInfo::Of<Shape>());
    const JSONNode document = JSONNode::Parse(json);
    try {
        serializer.DeSerialize(object.get(), QStringLiteral("Doc"), document);
        QFAIL("no exception");
    } catch (const std::out_of_range &error) {
        // The two standard types are siblings under std::logic_error, so neither clause catches
        // the other's errors and the flag shows which one ran.
        QVERIFY(outOfRange);
        QTEST(QString::fromUtf8(error.what()), "what");
    } catch (const std::invalid_argument &error) {
        QVERIFY(!outOfRange);
        QTEST(QString::fromUtf8(error.what()), "what");
    }
}

void TestJSONDeserializer::roundTrips()
{
    // A fixed seed keeps the run repeatable. Another seed, or a change to the order of draws,
    // gives other graphs and another number of objects for the check at the end.
    GraphGenerator generator(20261213);
    // Two serializers, so that classes the writer came to know cannot help the reader, which
    // depends on the two registered here.
    JSONSerializer writer;
    JSONSerializer reader;
    reader.AddKnownClass(TypeInfo::Of<Item>());
    reader.AddKnownClass(TypeInfo::Of<SpecialItem>());
    qsizetype objects = 0;
    for (int graph = 0; graph < 400; ++graph) {
        const std::unique_ptr<Item> original = generator.Graph();
        const QByteArray json = writer.Serialize(original.get(), QStringLiteral("Item")).ToString();
        Item copy;
        reader.DeSerialize(&copy, QStringLiteral("Item"), JSONNode::Parse(json));
        const QString difference = Difference(original.get(), &copy, QStringLiteral("Item"));
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("graph %1, %2").arg(graph).arg(difference)));
        // findChildren searches at any depth and counts SpecialItems as Items; the 1 is the root.
        // Over 400 graphs, more than 4000 objects means more than 10 a graph on average.
        objects += copy.findChildren<Item *>().size() + 1;
    }
    // The generator must reach nesting, or the test proves little.
    QVERIFY(objects > 4000);
}

void TestJSONDeserializer::orderFromItsOwnText()
{
    const std::unique_ptr<Shop::Order> order = Shop::Order::Example();
    JSONSerializer serializer;
    const QByteArray json = serializer.Serialize(order.get(), QStringLiteral("Order")).ToString();
    Shop::Order copy;
    serializer.DeSerialize(&copy, QStringLiteral("Order"), JSONNode::Parse(json));
    // Two equal texts show that the written members came back, without comparing them one by one.
    // The count after it checks that the copy owns the lines the reader created.
    QCOMPARE(serializer.Serialize(&copy, QStringLiteral("Order")).ToString(), json);
    QCOMPARE(copy.findChildren<Shop::Line *>().size(), 2);
}

void TestJSONDeserializer::rootNameIgnoresCase()
{
    Strict strict;
    JSONSerializer serializer;
    serializer.DeSerialize(&strict, QStringLiteral("invoice"),
                           JSONNode::Parse(R"({"Invoice":{"First":7,"Last":8},"Other":{}})"));
    QCOMPARE(strict.first, 7);
    QCOMPARE(strict.last, 8);
}

void TestJSONDeserializer::missingMembersKeepValues()
{
    // Members are found ignoring case and in any order; unknown ones change nothing.
    Strict strict;
    JSONSerializer serializer;
    serializer.DeSerialize(
        &strict, QStringLiteral("Doc"),
        JSONNode::Parse(R"({"Doc":{"last":3,"Unknown":1,"Note":"not the rename"}})"));
    // Strict looks for remark, so the text's Note counts as unknown and note keeps its old value.
    // The lower-case last is enough for the required Last; without it the call would raise 1002.
    QCOMPARE(strict.first, 1);
    QCOMPARE(strict.note, QStringLiteral("old"));
    QCOMPARE(strict.last, 3);
}

void TestJSONDeserializer::failureKeepsWhatWasRead()
{
    Strict strict;
    JSONSerializer serializer;
    // Members are read in declared order and stored at once. First and the renamed Note are in
    // place when the required Last turns out to be missing, and nothing is rolled back.
    QVERIFY_THROWS_EXCEPTION(
        SerializationException,
        serializer.DeSerialize(&strict, QStringLiteral("Doc"),
                               JSONNode::Parse(R"({"Doc":{"First":5,"remark":"new"}})")));
    QCOMPARE(strict.first, 5);
    QCOMPARE(strict.note, QStringLiteral("new"));

    // Elements read before a failing one stay, and so does the failing object, partly filled.
    Item dates;
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        serializer.DeSerialize(&dates, QStringLiteral("Doc"),
                               JSONNode::Parse(R"({"Doc":{"Dates":{"Value":"","Value":"bad"}}})")));
    QCOMPARE(dates.dates, QList<QDateTime>{QDateTime()});
    Item items;
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        serializer.DeSerialize(
            &items, QStringLiteral("Doc"),
            JSONNode::Parse(R"({"Doc":{"Plain":{"Value":{"Int32":4,"Date":"bad"}}}})")));
    QCOMPARE(items.plain.size(), 1);
    QCOMPARE(items.plain[0]->int32, 4);
}

void TestJSONDeserializer::nestedObjects()
{
    // The caller's object is replaced, not deleted; the new one belongs to the holder.
    Holder holder;
    // Both Shapes live on the stack without a parent, so a reader that deleted the objects it
    // replaces would break the test.
    Shape callers(4);
    holder.plain = &callers;
    Shape other(5);
    holder.tagged = &other;
    JSONSerializer serializer;
    serializer.DeSerialize(
        &holder, QStringLiteral("Doc"),
        JSONNode::Parse(R"({"Doc":{"Tagged":{},"Plain":{"ClassType":"Fixture.Circle",)"
                        R"("Sides":6,"Radius":9}}})"));
    QCOMPARE(holder.tagged, nullptr);
    QVERIFY(holder.plain != nullptr && holder.plain != &callers);
    // Not polymorphic: the declared class, "ClassType" ignored.
    QCOMPARE(holder.plain->metaObject(), &Shape::staticMetaObject);
    QCOMPARE(holder.plain->property("Sides").toInt(), 6);
    QCOMPARE(holder.plain->parent(), static_cast<QObject *>(&holder));
    QCOMPARE(callers.property("Sides").toInt(), 4);
    QCOMPARE(other.property("Sides").toInt(), 5);

    // A replaced object that the reader created goes with its holder, not before.
    const QPointer<Shape> created = holder.plain;
    // null sets the pointer to nil but leaves the old object alive as a child of the holder, so
    // repeated reads gather such objects until the holder is destroyed. QPointer turns null once
    // its object is deleted, which the check below relies on.
    serializer.DeSerialize(&holder, QStringLiteral("Doc"),
                           JSONNode::Parse(R"({"Doc":{"Plain":null}})"));
    QCOMPARE(holder.plain, nullptr);
    QVERIFY(!created.isNull());
    QCOMPARE(created->parent(), static_cast<QObject *>(&holder));
}

void TestJSONDeserializer::objectArrays()
{
    Arrays arrays;
    Circle kept;
    arrays.shapes = {&kept};
    JSONSerializer serializer;
    // One element from before the call plus the two named Value make three; Other has the wrong
    // name and is skipped. The caller's Circle stays first.
    serializer.DeSerialize(
        &arrays, QStringLiteral("Doc"),
        JSONNode::Parse(R"({"Doc":{"Shapes":{"Value":{"Sides":3},"Other":{"Sides":1},)"
                        R"("Value":{}}}})"));
    QCOMPARE(arrays.shapes.size(), 3);
    QCOMPARE(arrays.shapes[0], static_cast<Shape *>(&kept));
    QCOMPARE(arrays.shapes[1]->property("Sides").toInt(), 3);
    // Without members: the constructor's values.
    QCOMPARE(arrays.shapes[2]->property("Sides").toInt(), 0);
    QCOMPARE(arrays.shapes[2]->metaObject(), &Shape::staticMetaObject);
    QCOMPARE(arrays.shapes[2]->parent(), static_cast<QObject *>(&arrays));
}

void TestJSONDeserializer::polymorphicNeedsKnownClass()
{
    const QByteArray json = R"({"Doc":{"Shapes":{"Value":{"Sides":2}},)"
                            R"("Tagged":{"Value":{"ClassType":"Fixture.Circle","Radius":4},)"
                            R"("Value":{"ClassType":"Fixture.Shape","Sides":8}}}})";
    JSONSerializer serializer;
    Arrays first;
    // Fixture.Circle is not yet known, so this read fails. By then Shapes has its element, hence a
    // new Arrays for the second read.
    QVERIFY_THROWS_EXCEPTION(
        SerializationException,
        serializer.DeSerialize(&first, QStringLiteral("Doc"), JSONNode::Parse(json)));
    // Circle alone is registered; Shape has to become known through the Shapes member, read before
    // Tagged.
    serializer.AddKnownClass(TypeInfo::Of<Circle>());
    Arrays arrays;
    serializer.DeSerialize(&arrays, QStringLiteral("Doc"), JSONNode::Parse(json));
    QCOMPARE(arrays.tagged.size(), 2);
    QCOMPARE(arrays.tagged[0]->metaObject(), &Circle::staticMetaObject);
    QCOMPARE(arrays.tagged[0]->property("Radius").toDouble(), 4.0);
    // Met as a declared class earlier in this document, and so known.
    QCOMPARE(arrays.tagged[1]->metaObject(), &Shape::staticMetaObject);
    QCOMPARE(arrays.tagged[1]->property("Sides").toInt(), 8);
}

void TestJSONDeserializer::encodingReachesEveryDepth()
{
    const QByteArray json =
        R"({"Doc":{"Text":"ä","Number":"-5","List":{"Value":"ß"},"Inner":{"Text":"ö"},)"
        R"("Items":{"Value":{"Text":"ü"}}}})";
    Texts texts;
    JSONSerializer serializer;
    // The last argument names the encoding in which the bytes of the document's texts are decoded.
    serializer.DeSerialize(&texts, QStringLiteral("Doc"), JSONNode::Parse(json),
                           QStringConverter::Latin1);
    // The UTF-8 bytes of each text, read as Latin-1.
    QCOMPARE(texts.text, QStringLiteral("Ã¤"));
    QCOMPARE(texts.number, -5);
    // ß is the bytes C3 9F, and 9F as Latin-1 is a control character, written here as an escape.
    QCOMPARE(texts.list, QStringList{QStringLiteral("Ã\u009F")});
    QCOMPARE(texts.inner->text, QStringLiteral("Ã¶"));
    QCOMPARE(texts.items[0]->text, QStringLiteral("Ã¼"));

    Texts plain;
    // The same serializer is used again: the encoding of the previous call must not carry over.
    serializer.DeSerialize(&plain, QStringLiteral("Doc"), JSONNode::Parse(json),
                           QStringConverter::Utf8);
    QCOMPARE(plain.inner->text, QStringLiteral("ö"));
}

void TestJSONDeserializer::classWithoutProperties()
{
    Empty empty;
    JSONSerializer serializer;
    serializer.DeSerialize(&empty, QStringLiteral("Doc"),
                           JSONNode::Parse(R"({"Doc":{"Anything":1}})"));
    QCOMPARE(empty.children().size(), 0);
}

// The guiless main creates a QCoreApplication, which is enough for QColor. The .moc include brings
// in the meta-object code of the Q_OBJECT classes declared in this source.
QTEST_GUILESS_MAIN(TestJSONDeserializer)
#include "tst_jsondeserializer.moc"
