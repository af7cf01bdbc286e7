/*
 * Declares QObject classes whose MEMBER properties let a serializer reach their fields, private
 * ones too, through the meta-object system without getters or setters. The invokable constructors
 * allow objects to be created the same way. Document is the root that points to the others. Its
 * pointers, like those of Holder and Node, start as null and are not deleted by these classes, so
 * the user of the fixture fills them and sees to their ownership.
 */
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <orlenta/serialization/Currency.h>

// Classes that the serializer's tests write and read: every value kind, lists, nested and
// polymorphic objects, a class without a constructor that takes no arguments, a linked node, and
// a document holding one of each.
namespace Fixture {

class Values : public QObject
{
    Q_OBJECT
public:
    enum Mood
    {
        // The values differ from the positions 0 and 1, so mixing up the two is noticed.
        Calm = 3,
        Busy = 7
    };
    Q_ENUM(Mood)

    Q_INVOKABLE Values() = default;

private:
    Q_PROPERTY(int Int32 MEMBER int32)
    Q_PROPERTY(qint64 Int64 MEMBER int64)
    Q_PROPERTY(qint64 Big MEMBER big)
    Q_PROPERTY(bool Boolean MEMBER boolean)
    Q_PROPERTY(QString String MEMBER string)
    Q_PROPERTY(float Single MEMBER single)
    Q_PROPERTY(double Double MEMBER number)
    Q_PROPERTY(JSONSerialization::Currency Currency MEMBER currency)
    Q_PROPERTY(QDateTime Date MEMBER date)
    Q_PROPERTY(QDateTime NilDate MEMBER nilDate)
    Q_PROPERTY(QColor Color MEMBER color)
    Q_PROPERTY(Fixture::Values::Mood Mood MEMBER mood)
    Q_PROPERTY(uchar Byte MEMBER byte)

    int int32 = -12;
    qint64 int64 = -1;
    // 9007199254740993, the first positive integer that a double cannot hold: passing through one
    // would turn it into 9007199254740992.
    qint64 big = (Q_INT64_C(1) << 53) + 1;
    bool boolean = true;
    // Holds quotes, which JSON must escape, and letters outside ASCII.
    QString string = QStringLiteral("Grüße \"x\"");
    float single = 1.5F;
    // Has no exact binary form, unlike the 1.5 above, so it shows whether enough digits are
    // written.
    double number = 0.1;
    JSONSerialization::Currency currency = JSONSerialization::Currency::FromDouble(-7.25);
    // The offset is in seconds: -3:30 hours, so this is 12:35:02 in UTC. The one-digit fields show
    // whether zeros are padded.
    QDateTime date{QDate(2019, 3, 7), QTime(9, 5, 2), Qt::OffsetFromUTC, -12600};
    // Stays a null date, the counterpart to the valid one above.
    QDateTime nilDate;
    QColor color = QColor(0, 0, 255, 127);
    Mood mood = Busy;
    uchar byte = 5;
};

class Shape : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Sides MEMBER sides)

public:
    // The default argument also makes the constructor callable without arguments through the
    // meta-object.
    Q_INVOKABLE explicit Shape(int sideCount = 0) : sides(sideCount) {}

private:
    int sides;
};

class Circle : public Shape
{
    Q_OBJECT
    Q_PROPERTY(double Radius MEMBER radius)

public:
    Q_INVOKABLE Circle() = default;

private:
    double radius = 2.5;
};

class Unbuildable : public Shape
{
    Q_OBJECT
public:
    // Without a default argument there is no way to create this class from its meta-object without
    // passing a side count.
    Q_INVOKABLE explicit Unbuildable(int sideCount) : Shape(sideCount) {}
};

class Arrays : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<int> Empty MEMBER empty)
    Q_PROPERTY(QList<qint64> Big MEMBER big)
    Q_PROPERTY(QStringList Texts MEMBER texts)
    Q_PROPERTY(QList<QDateTime> Dates MEMBER dates)
    Q_PROPERTY(QList<QColor> Colors MEMBER colors)
    Q_PROPERTY(QList<Fixture::Values::Mood> Moods MEMBER moods)
    Q_PROPERTY(QList<uchar> Bytes MEMBER bytes)
    Q_PROPERTY(QList<Fixture::Shape *> Shapes MEMBER shapes)
    Q_PROPERTY(QList<Fixture::Shape *> Tagged MEMBER tagged)
    Q_CLASSINFO("SerializeArrayElementName:Texts", "Item")
    Q_CLASSINFO("SerializeClassInfo:Tagged", "")

public:
    Q_INVOKABLE Arrays() = default;

    QList<int> empty;
    QList<qint64> big{(Q_INT64_C(1) << 53) + 1, -1};
    QStringList texts{QStringLiteral("a"), QStringLiteral("b")};
    // The second element is a null date, so the case also occurs inside a list.
    QList<QDateTime> dates{QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC), QDateTime()};
    QList<QColor> colors{QColor(255, 0, 0)};
    QList<Values::Mood> moods{Values::Busy, Values::Calm};
    QList<uchar> bytes{1, 2};
    // The same element type as tagged below; only the class info entry for Tagged sets the two
    // apart.
    QList<Shape *> shapes;
    QList<Shape *> tagged;
};

class Holder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Fixture::Shape *Tagged MEMBER tagged)
    Q_PROPERTY(Fixture::Shape *Plain MEMBER plain)
    Q_CLASSINFO("SerializeClassInfo:Tagged", "")

public:
    Q_INVOKABLE Holder() = default;

    Shape *tagged = nullptr;
    Shape *plain = nullptr;
};

class Node : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Fixture::Node *Next MEMBER next)
    Q_PROPERTY(QList<Fixture::Node *> Children MEMBER children)

public:
    Q_INVOKABLE Node() = default;

    // Points to its own class, so chains of any depth can be built, and nothing here prevents a
    // cycle.
    Node *next = nullptr;
    QList<Node *> children;
};

class Empty : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE Empty() = default;
};

// One of each class above, so that one document reaches every kind of member.
class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Fixture::Values *Values MEMBER values)
    Q_PROPERTY(Fixture::Arrays *Arrays MEMBER arrays)
    Q_PROPERTY(Fixture::Holder *Holder MEMBER holder)
    Q_PROPERTY(Fixture::Node *Node MEMBER node)

public:
    Q_INVOKABLE Document() = default;

private:
    Values *values = nullptr;
    Arrays *arrays = nullptr;
    Holder *holder = nullptr;
    Node *node = nullptr;
};

} // namespace Fixture
