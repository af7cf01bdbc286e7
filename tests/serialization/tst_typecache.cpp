/*
 * Checks how Qt meta-objects are turned into the type descriptions and cached member lists that
 * serialization works from. The fixture classes state their cases through Q_PROPERTY, Q_CLASSINFO,
 * Q_ENUM and Q_INVOKABLE. Tests of the lower layer query TypeInfo directly for names, kinds,
 * properties, constructors and enumeration ranges. Those of the upper layer pass a class through
 * Analysed, which fills a CacheItem, and look at the members it kept and their order. The last
 * test covers TypeCache, which hands out such items by object, type or name. The tests share no
 * objects, so their order does not matter.
 */
#include "CacheItem.h"
#include "PropertyComparer.h"
#include "TypeCache.h"

#include <QColor>
#include <QDateTime>
#include <QTest>
#include <limits>
#include <orlenta/serialization/ConstructorInfo.h>
#include <orlenta/serialization/Currency.h>
#include <orlenta/serialization/PropertyInfo.h>
#include <orlenta/serialization/TypeInfo.h>

// Lets a TypeInfo travel through a test column in enumerationRanges. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(JSONSerialization::TypeInfo)

using namespace JSONSerialization;
using namespace JSONSerialization::Cache;

namespace Fixture {

// The smallest class that can be created through its meta-object. It serves as the pointer and
// list element type of the other fixtures.
class Part : public QObject
{
    Q_OBJECT
public:
    // Without Q_INVOKABLE moc leaves a constructor out of the meta-object, and the class would
    // count as one that cannot be created.
    Q_INVOKABLE Part() = default;
};

// One property of every kind the type layer tells apart.
class Kinds : public QObject
{
    Q_OBJECT
public:
    enum class Mood
    {
        Calm,
        Busy
    };
    // Enters the enumeration in the meta-object of Kinds, the scope that appears in its expected
    // full name, Fixture.Kinds.Mood.
    Q_ENUM(Mood)

private:
    // MEMBER properties need no accessors: the code moc generates belongs to the class and reaches
    // the private fields below. The property names are the keys by which the typeNames rows find
    // their type, so renaming one breaks its row.
    Q_PROPERTY(int Int32Value MEMBER int32Value)
    Q_PROPERTY(qint64 Int64Value MEMBER int64Value)
    Q_PROPERTY(bool BooleanValue MEMBER booleanValue)
    Q_PROPERTY(QString StringValue MEMBER stringValue)
    Q_PROPERTY(float SingleValue MEMBER singleValue)
    Q_PROPERTY(double DoubleValue MEMBER doubleValue)
    Q_PROPERTY(JSONSerialization::Currency CurrencyValue MEMBER currencyValue)
    Q_PROPERTY(QDateTime DateValue MEMBER dateValue)
    Q_PROPERTY(QColor ColorValue MEMBER colorValue)
    Q_PROPERTY(QList<int> Numbers MEMBER numbers)
    Q_PROPERTY(QStringList Texts MEMBER texts)
    Q_PROPERTY(QList<Fixture::Part *> Parts MEMBER parts)
    Q_PROPERTY(Fixture::Part *Single MEMBER part)
    Q_PROPERTY(Fixture::Kinds::Mood Mood MEMBER mood)
    Q_PROPERTY(uchar Byte MEMBER byte)

    int int32Value = 0;
    qint64 int64Value = 0;
    bool booleanValue = false;
    QString stringValue;
    float singleValue = 0;
    double doubleValue = 0;
    JSONSerialization::Currency currencyValue;
    QDateTime dateValue;
    QColor colorValue;
    QList<int> numbers;
    QStringList texts;
    QList<Part *> parts;
    Part *part = nullptr;
    Mood mood = Mood::Calm;
    uchar byte = 0;
};

// Which properties take part: A is plain, B read-only, C hidden from dynamic access, D
// ignored in lower case, E inherited by Derived.
class Base : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int E MEMBER e)
    Q_CLASSINFO("SerializeRename:E", "Renamed")
    int e = 0;
};

// A class info key joins an attribute and a property name with a colon. The key serializeignore:d
// still applies to D, since case is ignored, while author has no colon and belongs to no property.
// Of E, A, B, C and D, the members left for serialization are E, under its new name, and A.
class Derived : public Base
{
    Q_OBJECT
    Q_PROPERTY(int A MEMBER a)
    Q_PROPERTY(int B READ B)
    Q_PROPERTY(int C MEMBER c SCRIPTABLE false)
    Q_PROPERTY(int D MEMBER d)
    Q_CLASSINFO("serializeignore:d", "")
    Q_CLASSINFO("author", "not an attribute")

public:
    // Declared before the parameterless constructor on purpose: code that simply took the first
    // constructor would fail the constructors test.
    Q_INVOKABLE explicit Derived(int value);
    Q_INVOKABLE Derived() = default;
    // Has no setter, which makes the property read-only. It returns a, so B needs no field.
    int B() const { return a; }

private:
    int a = 0;
    int c = 0;
    int d = 0;
};

Derived::Derived(int value) : a(value) {}

// Declared A, B, C, D with ranks none, 2, 0, -5.
class Ranked : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int A MEMBER a)
    Q_PROPERTY(int B MEMBER b)
    Q_PROPERTY(int C MEMBER c)
    Q_PROPERTY(int D MEMBER d)
    Q_CLASSINFO("SerializeOrder:B", "2")
    Q_CLASSINFO("SerializeOrder:C", "0")
    Q_CLASSINFO("SerializeOrder:D", "-5")
    int a = 0, b = 0, c = 0, d = 0;
};

// A rank only on an ignored property still sorts the class; the rest compare equal.
class RankedButIgnored : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int A MEMBER a)
    Q_PROPERTY(int B MEMBER b)
    Q_PROPERTY(int C MEMBER c)
    Q_CLASSINFO("SerializeOrder:B", "-3")
    Q_CLASSINFO("SerializeIgnore:B", "")
    int a = 0, b = 0, c = 0;
};

// Every attribute, some twice; later values win, flags stay set.
class Attributed : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<int> Items MEMBER items)
    Q_PROPERTY(Fixture::Part *Shape MEMBER shape)
    Q_PROPERTY(QString Note MEMBER note)
    Q_CLASSINFO("SerializeArrayElementName:Items", "First")
    Q_CLASSINFO("SERIALIZEARRAYELEMENTNAME:items", "Item")
    Q_CLASSINFO("SerializeRequired:Items", "")
    Q_CLASSINFO("SerializeClassInfo:Shape", "")
    Q_CLASSINFO("SerializeRename:Shape", "Form")
    Q_CLASSINFO("SerializeRename:Note", "")
    Q_CLASSINFO("SerializeUnknown:Note", "skipped")
    QList<int> items;
    Part *shape = nullptr;
    QString note;
};

// Enumerations of every sort the reader tells apart.
class Enumerations : public QObject
{
    Q_OBJECT
public:
    // No underlying type is given, so C++ limits the values to those of the smallest bit-field
    // that holds the enumerators. 7 needs three bits, which gives 0 to 7, including values without
    // a name.
    enum Sparse
    {
        Three = 3,
        Seven = 7
    };
    Q_ENUM(Sparse)
    enum Signed
    {
        // A negative enumerator makes the bit-field signed. 9 needs four bits plus one for the
        // sign, which gives -16 to 15.
        Low = -2,
        High = 9
    };
    Q_ENUM(Signed)
    enum class Scoped
    {
        // A scoped enumeration without a stated type has int underneath, and all int values are
        // valid for it, named or not.
        First,
        Second
    };
    Q_ENUM(Scoped)
    enum class Small : quint8
    {
        None
    };
    Q_ENUM(Small)
    enum class Wide : qint64
    {
        None
    };
    Q_ENUM(Wide)
};

// Has no Q_ENUM, so no enumerators can be looked up, and its range has to come from the underlying
// qint16 alone.
enum class Unregistered : qint16
{
    None
};

// Declaring the int constructor suppresses the implicit default one, so nothing can create this
// class without an argument.
class ArgumentsOnly : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ArgumentsOnly(int value) { Q_UNUSED(value) }
};

} // namespace Fixture

using namespace Fixture;

namespace {

// Lists the members in the order the item keeps them, under the names they would be written with,
// so one string list checks selection, order and renaming together.
QStringList MemberNames(const CacheItem &item)
{
    QStringList names;
    for (const PropertyDescriptor &descriptor : item.UsedProperties()) {
        const QString &rename = descriptor.PropertyRename();
        // UsedProperties can be shorter than Properties and sorted differently, so the
        // descriptor's index, not the loop position, leads to the property. In Ranked the first
        // member used is D, whose index is 3.
        names << (rename.isEmpty() ? item.Properties()[descriptor.PropertyIndex()].Name() : rename);
    }
    return names;
}

// Builds an item without a TypeCache. The constructor receives just the name; it is AddClass that
// supplies the class to analyse, so it has to run before the item is queried.
template <typename T> CacheItem Analysed()
{
    const TypeInfo type = TypeInfo::Of<T>();
    CacheItem item(type.FullName());
    item.AddClass(type);
    return item;
}

// All fields but the rank are the same for every call, so the rank alone can decide a comparison.
PropertyDescriptor WithRank(qint64 rank)
{
    return {0, {}, {}, rank, false, false};
}

} // namespace

// QTest runs the private slots in declaration order and calls a slot ending in _data before its
// namesake to fill the rows. A new test must be declared here to be run.
class TestTypeCache : public QObject
{
    Q_OBJECT

private slots:
    void typeNames_data();
    void typeNames();
    void elementTypes();
    void classNames();
    void propertyListOfAClass();
    void attributesInDeclarationOrder();
    void constructors();
    void propertyValues();
    void enumerationRanges_data();
    void enumerationRanges();
    void comparer_data();
    void comparer();
    void memberOrder_data();
    void memberOrder();
    void attributeFlags();
    void classWithoutParameterlessConstructor();
    void knownClasses();
};

void TestTypeCache::typeNames_data()
{
    // One row for each property of Kinds. For built-in types and lists of them both names agree;
    // they differ where a C++ scope is involved.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<ValueKind>("kind");
    QTest::newRow("int") << "Int32Value"
                         << "Int32"
                         << "Int32" << ValueKind::Int32;
    QTest::newRow("qint64") << "Int64Value"
                            << "Int64"
                            << "Int64" << ValueKind::Int64;
    QTest::newRow("bool") << "BooleanValue"
                          << "Boolean"
                          << "Boolean" << ValueKind::Boolean;
    QTest::newRow("QString") << "StringValue"
                             << "String"
                             << "String" << ValueKind::String;
    QTest::newRow("float") << "SingleValue"
                           << "Single"
                           << "Single" << ValueKind::Single;
    QTest::newRow("double") << "DoubleValue"
                            << "Double"
                            << "Double" << ValueKind::Double;
    QTest::newRow("Currency") << "CurrencyValue"
                              << "Currency"
                              << "Currency" << ValueKind::Currency;
    QTest::newRow("QDateTime") << "DateValue"
                               << "Date"
                               << "Date" << ValueKind::Date;
    QTest::newRow("QColor") << "ColorValue"
                            << "Color"
                            << "Color" << ValueKind::Color;
    // A list keeps its C++ spelling as its name: Int32 is the name of int by itself, but not
    // inside the angle brackets.
    QTest::newRow("QList<int>") << "Numbers"
                                << "QList<int>"
                                << "QList<int>" << ValueKind::Array;
    QTest::newRow("QStringList") << "Texts"
                                 << "QStringList"
                                 << "QStringList" << ValueKind::Array;
    // The short name keeps the scope inside the brackets with its colons, while the full name
    // writes a dot instead.
    QTest::newRow("QList<Part*>") << "Parts"
                                  << "QList<Fixture::Part*>"
                                  << "QList<Fixture.Part*>" << ValueKind::Array;
    // Single is the name of the property here, not its kind. The property's type is a pointer, yet
    // the names are those of the class, without a star.
    QTest::newRow("Part*") << "Single"
                           << "Part"
                           << "Fixture.Part" << ValueKind::Class;
    QTest::newRow("enum") << "Mood"
                          << "Mood"
                          << "Fixture.Kinds.Mood" << ValueKind::Enumeration;
    // An integer type without a kind of its own falls to Other under its C++ name. It is not
    // widened to Int32.
    QTest::newRow("uchar") << "Byte"
                           << "uchar"
                           << "uchar" << ValueKind::Other;
}

void TestTypeCache::typeNames()
{
    QFETCH(QString, property);
    QFETCH(ValueKind, kind);
    const QList<PropertyInfo> properties = TypeInfo::Of<Kinds>().GetProperties();
    const auto found =
        std::find_if(properties.begin(), properties.end(),
                     [&](const PropertyInfo &info) { return info.Name() == property; });
    // Must precede the dereference below: a misspelt property in a row then fails the test instead
    // of reading past the end.
    QVERIFY(found != properties.end());
    const TypeInfo &type = found->PropertyType();
    // QTEST fetches the expected value from the named column by itself, which is why name and
    // fullName are not fetched above.
    QTEST(type.Name(), "name");
    QTEST(type.FullName(), "fullName");
    QCOMPARE(type.Kind(), kind);
    // The three predicates are checked against the kind for every row, so each is also shown to be
    // false for the other kinds.
    QCOMPARE(type.IsArray(), kind == ValueKind::Array);
    QCOMPARE(type.IsClass(), kind == ValueKind::Class);
    QCOMPARE(type.IsEnum(), kind == ValueKind::Enumeration);
}

void TestTypeCache::elementTypes()
{
    QCOMPARE(TypeInfo::Of<QList<int>>().GetElementType().Name(), QStringLiteral("Int32"));
    QCOMPARE(TypeInfo::Of<QStringList>().GetElementType().Name(), QStringLiteral("String"));
    QCOMPARE(TypeInfo::Of<QList<QColor>>().GetElementType().Name(), QStringLiteral("Color"));
    const TypeInfo parts = TypeInfo::Of<QList<Part *>>().GetElementType();
    QVERIFY(parts.IsClass());
    // The element type of a list of pointers is the class itself, down to the same meta-object, so
    // its properties can be read from it.
    QCOMPARE(parts.MetaObject(), &Part::staticMetaObject);
    // A type that is not a list answers with the nil type rather than an error, so callers have to
    // test IsNil.
    QVERIFY(TypeInfo::Of<int>().GetElementType().IsNil());
}

void TestTypeCache::classNames()
{
    const TypeInfo type = TypeInfo::Of<Derived>();
    QCOMPARE(type.Name(), QStringLiteral("Derived"));
    QCOMPARE(type.FullName(), QStringLiteral("Fixture.Derived"));
    const Derived object;
    QCOMPARE(TypeInfo::FromObject(object).FullName(), QStringLiteral("Fixture.Derived"));
    // A default-constructed TypeInfo is the nil type. Asking it for a name is allowed and gives an
    // empty string.
    QVERIFY(TypeInfo().IsNil());
    QCOMPARE(TypeInfo().FullName(), QString());
}

void TestTypeCache::propertyListOfAClass()
{
    // Base class first, and QObject's objectName left out.
    const QList<PropertyInfo> properties = TypeInfo::Of<Derived>().GetProperties();
    QStringList names;
    for (const PropertyInfo &property : properties) {
        names << property.Name();
    }
    QCOMPARE(names, QStringList({"E", "A", "B", "C", "D"}));
    // The order checked above fixes the indices: 1 is A, 2 is B and 3 is C. SCRIPTABLE false shows
    // up as not public, although C stays in the list.
    QVERIFY(properties[1].IsPublic() && properties[1].CanRead() && properties[1].CanWrite());
    QVERIFY(!properties[2].CanWrite());
    QVERIFY(!properties[3].IsPublic());
}

void TestTypeCache::attributesInDeclarationOrder()
{
    const QList<PropertyInfo> properties = TypeInfo::Of<Attributed>().GetProperties();
    QStringList seen;
    // Attributes keep the spelling of their declaration, and a repeated one is listed twice. The
    // property part is matched without regard to case, so items counts for Items. Choosing between
    // First and Item is left to the cache item.
    for (const AttributeInfo &attribute : properties[0].GetAttributes()) {
        seen << attribute.Name() + u'=' + attribute.Value().toString();
    }
    QCOMPARE(seen, QStringList({"SerializeArrayElementName=First", "SERIALIZEARRAYELEMENTNAME=Item",
                                "SerializeRequired="}));
    // Note has a rename and an attribute called SerializeUnknown. This layer lists both, without
    // judging whether a name has a meaning.
    QCOMPARE(properties[2].GetAttributes().size(), 2);
}

void TestTypeCache::constructors()
{
    // Derived(int) comes first, then Derived().
    const QList<ConstructorInfo> constructors = TypeInfo::Of<Derived>().GetConstructors();
    QCOMPARE(constructors.size(), 2);
    QCOMPARE(constructors[0].GetParameters().size(), 1);
    QCOMPARE(constructors[0].GetParameters()[0].Name(), QStringLiteral("Int32"));
    QVERIFY(constructors[1].GetParameters().isEmpty());
    // The caller owns the new object. Its static type is QObject, so the cast is what proves that
    // a Derived was built.
    const std::unique_ptr<QObject> instance = constructors[1].Invoke();
    QVERIFY(qobject_cast<Derived *>(instance.get()) != nullptr);
    // Invoke passes no arguments, so a constructor that expects one must refuse with an exception.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, constructors[0].Invoke());
    // The item keeps the second one, the one without parameters.
    const CacheItem item = Analysed<Derived>();
    QVERIFY(item.DefaultConstructor() != nullptr);
    QVERIFY(item.DefaultConstructor()->GetParameters().isEmpty());
    const std::unique_ptr<QObject> built = item.DefaultConstructor()->Invoke();
    QVERIFY(qobject_cast<Derived *>(built.get()) != nullptr);
}

void TestTypeCache::propertyValues()
{
    Derived object;
    // Index 1, because the inherited E takes index 0.
    const PropertyInfo a = TypeInfo::Of<Derived>().GetProperties()[1];
    a.SetValue(object, 7);
    QCOMPARE(a.Value(object).toInt(), 7);
    // A QColor does not convert to int. SetValue has to report that with an exception, not ignore
    // it.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             a.SetValue(object, QVariant::fromValue(QColor(Qt::red))));
}

void TestTypeCache::enumerationRanges_data()
{
    QTest::addColumn<TypeInfo>("type");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("holds");
    // The qint64 parameter converts plain literals such as 7 to the column's type. Streamed
    // directly they would be int, which QTest rejects for a qint64 column.
    const auto row = [](const char *name, const TypeInfo &type, qint64 value, bool holds) {
        QTest::newRow(name) << type << value << holds;
    };
    const TypeInfo sparse = TypeInfo::Of<Enumerations::Sparse>();
    row("unscoped: an enumerator", sparse, 7, true);
    // 5 has no enumerator but lies within 0 to 7, so it is held; 8 would need a fourth bit.
    row("unscoped: between enumerators", sparse, 5, true);
    row("unscoped: 0", sparse, 0, true);
    row("unscoped: beyond the bit-field", sparse, 8, false);
    row("unscoped: negative", sparse, -1, false);
    const TypeInfo withNegative = TypeInfo::Of<Enumerations::Signed>();
    row("signed bit-field: lowest", withNegative, -16, true);
    row("signed bit-field: highest", withNegative, 15, true);
    row("signed bit-field: below", withNegative, -17, false);
    row("signed bit-field: above", withNegative, 16, false);
    const TypeInfo scoped = TypeInfo::Of<Enumerations::Scoped>();
    row("scoped: any int", scoped, 1000, true);
    row("scoped: int minimum", scoped, std::numeric_limits<int>::min(), true);
    // The cast comes before the addition, since adding 1 to the largest int as an int would
    // overflow.
    row("scoped: beyond int", scoped, qint64(std::numeric_limits<int>::max()) + 1, false);
    const TypeInfo small = TypeInfo::Of<Enumerations::Small>();
    row("8 bits unsigned: 255", small, 255, true);
    row("8 bits unsigned: 256", small, 256, false);
    row("8 bits unsigned: -1", small, -1, false);
    const TypeInfo wide = TypeInfo::Of<Enumerations::Wide>();
    row("64 bits: minimum", wide, std::numeric_limits<qint64>::min(), true);
    const TypeInfo unregistered = TypeInfo::Of<Unregistered>();
    row("without Q_ENUM: its type's range", unregistered, -32768, true);
    row("without Q_ENUM: beyond", unregistered, 32768, false);
    // Even 0 is refused when the type is not an enumeration, so the answer does not mean that an
    // integer fits.
    row("not an enumeration", TypeInfo::Of<int>(), 0, false);
}

void TestTypeCache::enumerationRanges()
{
    QFETCH(TypeInfo, type);
    QFETCH(qint64, value);
    QTEST(type.HoldsEnumValue(value), "holds");
}

// The rank -1 stands for no rank and sorts behind the others. So 2 comes before -1, whereas -5
// comes before 0 in the usual way. An explicit rank of -1 cannot be told from none.
void TestTypeCache::comparer_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("result");
    // Q_INT64_C gives the literals the exact type of the columns.
    QTest::newRow("equal") << Q_INT64_C(3) << Q_INT64_C(3) << Q_INT64_C(0);
    QTest::newRow("lower first") << Q_INT64_C(1) << Q_INT64_C(4) << Q_INT64_C(-1);
    QTest::newRow("higher after") << Q_INT64_C(4) << Q_INT64_C(1) << Q_INT64_C(1);
    QTest::newRow("negative before 0") << Q_INT64_C(-5) << Q_INT64_C(0) << Q_INT64_C(-1);
    QTest::newRow("ranked before none") << Q_INT64_C(2) << Q_INT64_C(-1) << Q_INT64_C(-1);
    QTest::newRow("none after ranked") << Q_INT64_C(-1) << Q_INT64_C(2) << Q_INT64_C(1);
    QTest::newRow("both without") << Q_INT64_C(-1) << Q_INT64_C(-1) << Q_INT64_C(0);
}

void TestTypeCache::comparer()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    // Compares the result itself, not just its sign, so the comparer must return exactly -1, 0 or
    // 1.
    QTEST(PropertyComparer::Compare(WithRank(a), WithRank(b)), "result");
}

void TestTypeCache::memberOrder_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("expected");
    // The ranks are D -5, C 0, B 2 and A none, which reverses the declaration order.
    QTest::newRow("ranked") << MemberNames(Analysed<Fixture::Ranked>())
                            << QStringList({"D", "C", "B", "A"});
    QTest::newRow("declaration order")
        << MemberNames(Analysed<Derived>()) << QStringList({"Renamed", "A"});
    // A and C compare equal, so the sort must leave them in declaration order. A sort that
    // reorders equal members could swap them.
    QTest::newRow("rank on an ignored property")
        << MemberNames(Analysed<RankedButIgnored>()) << QStringList({"A", "C"});
}

void TestTypeCache::memberOrder()
{
    QFETCH(QStringList, members);
    QTEST(members, "expected");
}

void TestTypeCache::attributeFlags()
{
    const CacheItem item = Analysed<Attributed>();
    // All three properties stay in use, and without ranks they keep their declaration order, so
    // the positions below match the class.
    QCOMPARE(item.UsedProperties().size(), 3U);
    const PropertyDescriptor &items = item.UsedProperties()[0];
    QCOMPARE(items.PropertyIndex(), 0);
    QCOMPARE(items.ArrayElementName(), QStringLiteral("Item"));
    // -1 is how a descriptor shows that its property has no SerializeOrder.
    QCOMPARE(items.PropertyRankOrder(), -1);
    // SerializeRequired has an empty value in the class info: its presence sets the flag, not its
    // text.
    QVERIFY(items.Required() && !items.Polymorphic());
    const PropertyDescriptor &shape = item.UsedProperties()[1];
    QCOMPARE(shape.PropertyRename(), QStringLiteral("Form"));
    QVERIFY(shape.Polymorphic() && !shape.Required());
    // An empty rename keeps the property's own name.
    QCOMPARE(MemberNames(item), QStringList({"Items", "Form", "Note"}));
}

void TestTypeCache::classWithoutParameterlessConstructor()
{
    const CacheItem item = Analysed<ArgumentsOnly>();
    // Analysing such a class is not an error. The item exists, has a null constructor and reports
    // itself as not serializable, so callers must check before they create an object.
    QCOMPARE(item.DefaultConstructor(), nullptr);
    QVERIFY(!item.IsSerializable());
    QVERIFY(Analysed<Derived>().IsSerializable());
}

void TestTypeCache::knownClasses()
{
    TypeCache cache;
    const Derived object;
    // The first meeting creates the item. A reference is returned, and the next line but one
    // checks by address that the same object does not get a second item.
    const CacheItem &met = cache.ItemFor(object);
    QCOMPARE(met.Name(), QStringLiteral("Fixture.Derived"));
    QCOMPARE(&cache.ItemFor(object), &met);

    // Derived is already known from its object, Part is added twice, and the last call passes the
    // nil type.
    cache.AddKnownClass(TypeInfo::Of<Derived>());
    cache.AddKnownClass(TypeInfo::Of<Part>());
    cache.AddKnownClass(TypeInfo::Of<Part>());
    cache.AddKnownClass(TypeInfo());
    // Neither a class met again nor the nil type adds an item.
    QCOMPARE(cache.Find(QString()), nullptr);
    // The address is still the same after Part was added, so a reference from ItemFor stays valid
    // while the cache grows. Storage that moves its items would break callers that keep one.
    QCOMPARE(&cache.ItemFor(TypeInfo::Of<Derived>()), &met);
    QCOMPARE(cache.Find(QStringLiteral("Fixture.Derived")), &met);
    QVERIFY(cache.Find(QStringLiteral("Fixture.Part")) != nullptr);
    QCOMPARE(cache.Find(QStringLiteral("Fixture.Missing")), nullptr);
    // A class registered first is found by its objects too.
    const Part part;
    // Looking up by object and by full name must lead to one item, whichever way the class was
    // first registered.
    QCOMPARE(&cache.ItemFor(part), cache.Find(QStringLiteral("Fixture.Part")));
}

// No GUI application object is created; QColor is a plain value type and works without one.
QTEST_GUILESS_MAIN(TestTypeCache)
#include "tst_typecache.moc"
