/*
 * Times the writing and reading of two object graphs and three generated JSON texts, each against
 * hand-written Qt and RapidJSON counterparts. Graphs and texts are built once, on first use, and
 * then shared as constants by the benchmarks. Writers are timed through Measure. Readers go
 * through MeasureReading, which first serializes the graph they built and times nothing if it
 * differs from the one written. The RapidJSON writers of the graphs must likewise match the
 * serializer byte for byte, so a property added to a class here has to be added to the
 * hand-written writers and readers as well.
 */
#include "ComparisonReporter.h"

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <benchmark/benchmark.h>
#include <orlenta/serialization/Currency.h>
#include <orlenta/serialization/JSONSerializer.h>
#include <orlenta/serialization/XmlText.h>
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using JSONSerialization::Currency;
using JSONSerialization::JSONNode;
using JSONSerialization::JSONSerializer;
using JSONSerialization::XmlText::ColorFromXmlString;
using JSONSerialization::XmlText::ColorToXmlString;
using JSONSerialization::XmlText::DateFromXmlString;
using JSONSerialization::XmlText::DateToXmlString;

namespace Bench {

// A line with one property of every value kind.
class Line : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Sku MEMBER sku)
    Q_PROPERTY(int Quantity MEMBER quantity)
    Q_PROPERTY(qint64 Serial MEMBER serial)
    Q_PROPERTY(bool Gift MEMBER gift)
    Q_PROPERTY(float Weight MEMBER weight)
    Q_PROPERTY(double Discount MEMBER discount)
    Q_PROPERTY(JSONSerialization::Currency Price MEMBER price)
    Q_PROPERTY(QDateTime Shipped MEMBER shipped)
    Q_PROPERTY(QColor Colour MEMBER colour)

public:
    // Invokable, so that the meta-object can construct a Line. ReadOurs hands the serializer
    // nothing but an empty Batch, and the objects below it are created without being named there.
    Q_INVOKABLE explicit Line(QObject *parent = nullptr) : QObject(parent) {}

    QString sku;
    int quantity = 0;
    // Written as a JSON string by the hand-written sides, because our text has it so. The graph's
    // values lie beyond the range in which a double holds each integer.
    qint64 serial = 0;
    bool gift = false;
    float weight = 0;
    double discount = 0;
    Currency price;
    QDateTime shipped;
    QColor colour;
};

// The polymorphic member of an Order. Its JSON starts with a ClassType of "Bench.Customer", ahead
// of Name and Level, and ReadLiteral makes a customer only if that name matches.
class Customer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
    Q_PROPERTY(int Level MEMBER level)

public:
    Q_INVOKABLE explicit Customer(QObject *parent = nullptr) : QObject(parent) {}

    QString name;
    int level = 0;
};

// Arrays of objects and of values, a polymorphic nested object, an enumeration, a rename.
class Order : public QObject
{
    Q_OBJECT
public:
    // The numbers 0, 1 and 2 matter: Orders() casts o % 3 to a Status, and the text holds the
    // number, not the name. Reordering the names changes what a stored text means.
    enum Status
    {
        Open,
        Paid,
        Shipped
    };
    // Makes the enumeration known to the meta-object system under its name, for the State property
    // declared below. It has to come after the enum itself.
    Q_ENUM(Status)

private:
    // The order of these properties is the order of the members in our text. WriteOrder repeats it
    // by hand, with Note under its new name "remark" and the array elements as repeated "Tag" and
    // "Line" members, so a property moved here must be moved there too, or SerializeRapidJson
    // stops with an error.
    Q_PROPERTY(qint64 Number MEMBER number)
    Q_PROPERTY(Bench::Order::Status State MEMBER state)
    Q_PROPERTY(QDateTime Created MEMBER created)
    Q_PROPERTY(Bench::Customer *Owner MEMBER owner)
    Q_PROPERTY(QStringList Tags MEMBER tags)
    Q_PROPERTY(QList<Bench::Line *> Lines MEMBER lines)
    Q_PROPERTY(QString Note MEMBER note)
    Q_CLASSINFO("SerializeClassInfo:Owner", "")
    Q_CLASSINFO("SerializeArrayElementName:Tags", "Tag")
    Q_CLASSINFO("SerializeArrayElementName:Lines", "Line")
    Q_CLASSINFO("SerializeRename:Note", "remark")

public:
    Q_INVOKABLE explicit Order(QObject *parent = nullptr) : QObject(parent) {}

    qint64 number = 0;
    Status state = Open;
    QDateTime created;
    // Literal() and WriteOrder read through this pointer without a test, so an order that is to be
    // written needs an owner. Orders() gives each order one of its own, as a child of the order.
    Customer *owner = nullptr;
    QStringList tags;
    // The list holds plain pointers and frees nothing. The lines are children of their order and
    // are deleted with it.
    QList<Line *> lines;
    QString note;
};

// Root of the orders graph. The orders are its QObject children, and their customers and lines are
// children of the orders, so deleting the batch frees the whole graph. In our text Orders is an
// object whose member "Order" repeats, not a JSON array.
class Batch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<Bench::Order *> Orders MEMBER orders)
    Q_CLASSINFO("SerializeArrayElementName:Orders", "Order")

public:
    Q_INVOKABLE explicit Batch(QObject *parent = nullptr) : QObject(parent) {}

    QList<Order *> orders;
};

// The other graph: many small objects, where the cost per object and per member counts most.
class Point : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int X MEMBER x)
    Q_PROPERTY(int Y MEMBER y)
    Q_PROPERTY(QString Label MEMBER label)

public:
    Q_INVOKABLE explicit Point(QObject *parent = nullptr) : QObject(parent) {}

    int x = 0;
    int y = 0;
    QString label;
};

// Root of the points graph, which is flat: the points are direct children of the scene and hold
// nothing nested, so the cost of making an object and finding its members is not hidden behind
// long texts.
class Scene : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<Bench::Point *> Points MEMBER points)
    Q_CLASSINFO("SerializeArrayElementName:Points", "Point")

public:
    Q_INVOKABLE explicit Scene(QObject *parent = nullptr) : QObject(parent) {}

    QList<Point *> points;
};

} // namespace Bench

namespace {

using namespace Bench;

// 1,000 orders of 20 lines each; the batch owns all objects.
const Batch &Orders()
{
    // Built by the first call and kept until the program ends. A benchmark must therefore call
    // this, directly or through a writer, before its timed rounds, or the first round also pays
    // for building 20,000 lines.
    static const std::unique_ptr<Batch> batch = [] {
        auto result = std::make_unique<Batch>();
        // A fixed moment with a fixed offset of one hour from UTC, so the text does not depend on
        // the clock or the time zone of the machine.
        const QDateTime start(QDate(2019, 3, 7), QTime(9, 5, 2), Qt::OffsetFromUTC, 3600);
        for (int o = 0; o < 1000; ++o) {
            auto *order = new Order(result.get());
            // 2^40 + o: order 0 has the number 1099511627776, which does not fit in 32 bits, so a
            // reader that goes through int loses it and fails the check.
            order->number = (Q_INT64_C(1) << 40) + o;
            order->state = Order::Status(o % 3);
            // One hour apart: order 0 is created at 09:05:02 on 7 March and order 24 at the same
            // time the next day.
            order->created = start.addSecs(qint64(o) * 3600);
            order->owner = new Customer(order);
            order->owner->name = QStringLiteral("Kunde Müller %1").arg(o);
            order->owner->level = o % 5;
            order->tags = {QStringLiteral("express"), QStringLiteral("gift wrap")};
            order->note = QStringLiteral("Bitte \"vorsichtig\" liefern, Nr. %1").arg(o);
            for (int l = 0; l < 20; ++l) {
                auto *line = new Line(order);
                line->sku = QStringLiteral("SKU-%1-%2").arg(o).arg(l);
                line->quantity = l + 1;
                line->serial = Q_INT64_C(9007199254740993) + l;
                line->gift = l % 2 == 0;
                // Quarters are exact in binary, so l = 3 gives 0.75 both as float and, once
                // widened by the writers, as double. The discount below is the opposite case: 0.05
                // * 3 is 0.15000000000000002, which needs all its digits to come back unchanged.
                line->weight = 0.25F * float(l);
                line->discount = 0.05 * l;
                line->price = Currency::FromDouble(1.99 + l);
                line->shipped = start.addDays(l);
                line->colour = QColor(l * 10, 255 - l, 3 * l, 255 - l);
                order->lines << line;
            }
            result->orders << order;
        }
        return result;
    }();
    return *batch;
}

// The reference text: the RapidJSON writer must reproduce it exactly, and our reader and the
// RapidJSON reader both read it. The serializer comes from the caller, so that making one is not
// part of a timed round.
QByteArray Ours(JSONSerializer &serializer)
{
    return serializer.SerializeToJson(&Orders(), QStringLiteral("Batch"));
}

// What a Qt developer writes by hand: QJsonObject per object. It can neither repeat a name nor
// keep member order, so arrays become JSON arrays and members come out sorted.
QByteArray Literal()
{
    // The JSON is put together from the inside out, because QJsonObject and QJsonArray are values:
    // what is appended is the object as it stands then. The owner and the lines are therefore
    // complete before they go into their order, and the order before it goes into the array.
    QJsonArray orders;
    for (const Order *order : Orders().orders) {
        QJsonObject owner;
        // ReadLiteral compares with this very name and leaves the order without an owner if it
        // differs.
        owner[QStringLiteral("ClassType")] = QStringLiteral("Bench.Customer");
        owner[QStringLiteral("Name")] = order->owner->name;
        owner[QStringLiteral("Level")] = order->owner->level;
        QJsonArray lines;
        for (const Line *line : order->lines) {
            QJsonObject json;
            json[QStringLiteral("Sku")] = line->sku;
            json[QStringLiteral("Quantity")] = line->quantity;
            json[QStringLiteral("Serial")] = QString::number(line->serial);
            json[QStringLiteral("Gift")] = line->gift;
            json[QStringLiteral("Weight")] = double(line->weight);
            json[QStringLiteral("Discount")] = line->discount;
            json[QStringLiteral("Price")] = line->price.ToDouble();
            // Dates and colours go through the library's own text functions on the hand-written
            // sides too, so the comparison is about the JSON around them and not about two ways of
            // formatting a date.
            json[QStringLiteral("Shipped")] = DateToXmlString(line->shipped);
            json[QStringLiteral("Colour")] = ColorToXmlString(line->colour);
            lines.append(json);
        }
        QJsonObject json;
        json[QStringLiteral("Number")] = QString::number(order->number);
        json[QStringLiteral("State")] = int(order->state);
        json[QStringLiteral("Created")] = DateToXmlString(order->created);
        json[QStringLiteral("Owner")] = owner;
        json[QStringLiteral("Tags")] = QJsonArray::fromStringList(order->tags);
        json[QStringLiteral("Lines")] = lines;
        json[QStringLiteral("remark")] = order->note;
        orders.append(json);
    }
    QJsonObject batch;
    batch[QStringLiteral("Orders")] = orders;
    QJsonObject top;
    top[QStringLiteral("Batch")] = batch;
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

// The practical limit: RapidJSON's writer fed field by field, giving our very text.
class RapidJsonLiteral
{
public:
    // Gives the same bytes as Ours(). The buffer is a member, so the memory it grew to in the
    // first call serves the later ones. Reset must come before the first event: the writer is
    // constructed without a target, and it has to forget the finished root object of the call
    // before.
    QByteArray Write()
    {
        buffer.Clear();
        writer.Reset(buffer);
        writer.StartObject();
        Key("Batch");
        writer.StartObject();
        Key("Orders");
        // An object, not an array, since our text repeats the name "Order" for each element.
        // RapidJSON's writer does not look for duplicate names, so it lets this pass.
        writer.StartObject();
        for (const Order *order : Orders().orders) {
            Key("Order");
            WriteOrder(*order);
        }
        writer.EndObject();
        writer.EndObject();
        writer.EndObject();
        // Copies the bytes out, so the result stays valid when the next call clears the buffer.
        return {buffer.GetString(), qsizetype(buffer.GetSize())};
    }

private:
    // Writes the members in the order in which Order declares its properties, which the byte
    // comparison in SerializeRapidJson requires. Number goes out as a string and State as a
    // number, as in our text.
    void WriteOrder(const Order &order)
    {
        writer.StartObject();
        Key("Number");
        Text(QString::number(order.number));
        Key("State");
        writer.Int(order.state);
        Key("Created");
        Text(DateToXmlString(order.created));
        Key("Owner");
        writer.StartObject();
        // The class name comes before the customer's own properties.
        Key("ClassType");
        Text(QStringLiteral("Bench.Customer"));
        Key("Name");
        Text(order.owner->name);
        Key("Level");
        writer.Int(order.owner->level);
        writer.EndObject();
        Key("Tags");
        writer.StartObject();
        for (const QString &tag : order.tags) {
            Key("Tag");
            Text(tag);
        }
        writer.EndObject();
        Key("Lines");
        // As with the orders, the lines become repeated members of one object.
        writer.StartObject();
        for (const Line *line : order.lines) {
            Key("Line");
            WriteLine(*line);
        }
        writer.EndObject();
        Key("remark");
        Text(order.note);
        writer.EndObject();
    }

    // Follows the property order of Line. Serial is a string, the price a plain double, and the
    // weight is widened to double because RapidJSON's writer has no event for float.
    void WriteLine(const Line &line)
    {
        writer.StartObject();
        Key("Sku");
        Text(line.sku);
        Key("Quantity");
        writer.Int(line.quantity);
        Key("Serial");
        Text(QString::number(line.serial));
        Key("Gift");
        writer.Bool(line.gift);
        Key("Weight");
        writer.Double(double(line.weight));
        Key("Discount");
        writer.Double(line.discount);
        Key("Price");
        writer.Double(line.price.ToDouble());
        Key("Shipped");
        Text(DateToXmlString(line.shipped));
        Key("Colour");
        Text(ColorToXmlString(line.colour));
        writer.EndObject();
    }

    void Key(const char *name) { writer.Key(name); }

    // RapidJSON takes UTF-8 while the properties hold UTF-16, so each text is converted first. The
    // writer has copied the bytes into its buffer by the time String returns, so the temporary
    // array may end here.
    void Text(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    }

    rapidjson::StringBuffer buffer;
    // Has no output until Write() resets it to the buffer.
    rapidjson::Writer<rapidjson::StringBuffer> writer;
};

// The first write, untimed, also builds the graph.
template <typename Write> void Measure(benchmark::State &state, Write write)
{
    write();
    // Summed from the texts themselves, because the sides need not give equally long ones:
    // Literal's arrays differ from our repeated names. Between such sides the time per round is
    // the fair figure, not the bytes per second.
    qint64 bytes = 0;
    for ([[maybe_unused]] auto _ : state) {
        const QByteArray json = write();
        bytes += json.size();
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetBytesProcessed(bytes);
}

// Registered under two names, so that it can stand beside the Qt code and beside RapidJSON.
void SerializeOurs(benchmark::State &state)
{
    JSONSerializer serializer;
    Measure(state, [&serializer] { return Ours(serializer); });
}

void SerializeLiteral(benchmark::State &state)
{
    Measure(state, Literal);
}

// The comparison runs before the timing and returns on a difference, so a writer that leaves
// something out or formats it otherwise never gets a time to show.
void SerializeRapidJson(benchmark::State &state)
{
    RapidJsonLiteral literal;
    JSONSerializer serializer;
    if (literal.Write() != Ours(serializer)) {
        state.SkipWithError("the hand-written RapidJSON text differs from ours");
        return;
    }
    Measure(state, [&literal] { return literal.Write(); });
}

// The node tree API, which the text path skips: Serialize's tree alone, without the text.
void TreeOnlyOurs(benchmark::State &state)
{
    JSONSerializer serializer;
    // Builds the graph before the first round. Measure is not used here, so its untimed first call
    // is missing.
    Orders();
    for ([[maybe_unused]] auto _ : state) {
        // The tree is destroyed at the end of each round, so freeing its nodes is part of the
        // time.
        const JSONNode document = serializer.Serialize(&Orders(), QStringLiteral("Batch"));
        benchmark::DoNotOptimize(&document);
    }
}

// Reading: each side builds a new batch, every object a child of the one that holds it, as
// the deserializer does.

std::unique_ptr<Batch> ReadOurs(JSONSerializer &serializer, const QByteArray &json)
{
    auto batch = std::make_unique<Batch>();
    // The root name must be the one Ours() wrote, and the batch must be empty, as it is here.
    serializer.DeSerializeFromJson(batch.get(), QStringLiteral("Batch"), json);
    return batch;
}

// What a Qt developer writes by hand to read Literal()'s text back.
std::unique_ptr<Batch> ReadLiteral(const QByteArray &json)
{
    auto batch = std::make_unique<Batch>();
    // A text that does not parse gives a null document, and with it an empty object and a batch
    // without orders. No error is raised here; the check in MeasureReading notices the difference.
    const QJsonObject top = QJsonDocument::fromJson(json).object();
    const QJsonArray orders =
        top[QStringLiteral("Batch")].toObject()[QStringLiteral("Orders")].toArray();
    for (const auto &orderValue : orders) {
        const QJsonObject members = orderValue.toObject();
        auto *order = new Order(batch.get());
        // Converted from the string, the way back from QString::number in Literal(). Serial below
        // is read likewise, which keeps its 64 bits.
        order->number = members[QStringLiteral("Number")].toString().toLongLong();
        order->state = Order::Status(members[QStringLiteral("State")].toInt());
        order->created = DateFromXmlString(members[QStringLiteral("Created")].toString());
        const QJsonObject owner = members[QStringLiteral("Owner")].toObject();
        // Only a matching class name makes a customer; otherwise the owner stays null.
        if (owner[QStringLiteral("ClassType")].toString() == QStringLiteral("Bench.Customer")) {
            order->owner = new Customer(order);
            order->owner->name = owner[QStringLiteral("Name")].toString();
            order->owner->level = owner[QStringLiteral("Level")].toInt();
        }
        for (const auto &tag : members[QStringLiteral("Tags")].toArray()) {
            order->tags << tag.toString();
        }
        for (const auto &lineValue : members[QStringLiteral("Lines")].toArray()) {
            const QJsonObject fields = lineValue.toObject();
            // The parent set here is what frees the line later; the list entry added at the end of
            // the loop is only for access.
            auto *line = new Line(order);
            line->sku = fields[QStringLiteral("Sku")].toString();
            line->quantity = fields[QStringLiteral("Quantity")].toInt();
            line->serial = fields[QStringLiteral("Serial")].toString().toLongLong();
            line->gift = fields[QStringLiteral("Gift")].toBool();
            line->weight = float(fields[QStringLiteral("Weight")].toDouble());
            line->discount = fields[QStringLiteral("Discount")].toDouble();
            line->price = Currency::FromDouble(fields[QStringLiteral("Price")].toDouble());
            line->shipped = DateFromXmlString(fields[QStringLiteral("Shipped")].toString());
            line->colour = ColorFromXmlString(fields[QStringLiteral("Colour")].toString());
            order->lines << line;
        }
        order->note = members[QStringLiteral("remark")].toString();
        batch->orders << order;
    }
    return batch;
}

// The practical limit: RapidJSON's SAX reader over our very text, each event routed by
// nesting level and member name straight into the objects.
class RapidJsonReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidJsonReader>
{
public:
    // May be called again and again on one reader: a new batch is started and the depth set back,
    // which also clears what a failed parse left behind. On a parse error the result is null,
    // which MeasureReading tests for.
    std::unique_ptr<Batch> Read(const QByteArray &json)
    {
        batch = std::make_unique<Batch>();
        depth = 0;
        rapidjson::MemoryStream stream(json.constData(), std::size_t(json.size()));
        rapidjson::Reader reader;
        // Without this flag RapidJSON uses a faster conversion that can miss the nearest double in
        // the last digit. A discount such as 0.15000000000000002 might then come back changed and
        // fail the comparison.
        if (reader.Parse<rapidjson::kParseFullPrecisionFlag>(stream, *this).IsError()) {
            return {};
        }
        // The move is spelled out because batch is a member, which a return statement does not
        // move by itself.
        return std::move(batch);
    }

    // Called after the member's name, so key still tells which object begins. The third order,
    // say, begins at depth 4 and is created there. At depth 5 come "Owner", "Tags" and "Lines", of
    // which only the first is an object of the graph, hence the look at the key. At depth 6 there
    // are only lines.
    bool StartObject()
    {
        ++depth;
        if (depth == OrderLevel) {
            order = new Order(batch.get());
            batch->orders << order;
        } else if (depth == OrderLevel + 1 && key == "Owner") {
            order->owner = new Customer(order);
        } else if (depth == LineLevel) {
            line = new Line(order);
            order->lines << line;
        }
        return true;
    }

    // Going back one level is enough: after the owner's closing brace depth falls from 5 to 4, and
    // the members that follow belong to the order again.
    bool EndObject(rapidjson::SizeType /*memberCount*/)
    {
        --depth;
        return true;
    }

    bool Key(const char *text, rapidjson::SizeType length, bool /*copy*/)
    {
        // Copied, because the characters belong to the parser and need not outlive this call,
        // while the name is needed when its value arrives.
        key.assign(text, length);
        return true;
    }

    // Routes a text by depth first and name second. Level 5 serves both the owner and the tags,
    // whose member names differ. Names without a branch, such as "ClassType", are passed over, and
    // true lets the parse go on.
    bool String(const char *text, rapidjson::SizeType length, bool /*copy*/)
    {
        const std::string_view value(text, length);
        if (depth == OrderLevel) {
            if (key == "Number") {
                // Parsed straight from the UTF-8 bytes, without a QString in between, since digits
                // need no conversion.
                order->number = QByteArrayView(value).toLongLong();
            } else if (key == "Created") {
                order->created = DateFromXmlString(Text(value));
            } else if (key == "remark") {
                order->note = Text(value);
            }
        } else if (depth == OrderLevel + 1) {
            if (key == "Name") {
                order->owner->name = Text(value);
            } else if (key == "Tag") {
                order->tags << Text(value);
            }
        } else if (depth == LineLevel) {
            if (key == "Sku") {
                line->sku = Text(value);
            } else if (key == "Serial") {
                line->serial = QByteArrayView(value).toLongLong();
            } else if (key == "Shipped") {
                line->shipped = DateFromXmlString(Text(value));
            } else if (key == "Colour") {
                line->colour = ColorFromXmlString(Text(value));
            }
        }
        return true;
    }

    // Takes the three whole-number members. Anything else goes on to Double, so a weight or price
    // written without a fraction, as 2 instead of 2.0, still reaches its member.
    bool Int(int value)
    {
        if (depth == OrderLevel && key == "State") {
            order->state = Order::Status(value);
        } else if (depth == OrderLevel + 1 && key == "Level") {
            order->owner->level = value;
        } else if (depth == LineLevel && key == "Quantity") {
            line->quantity = value;
        } else {
            return Double(value);
        }
        return true;
    }

    // RapidJSON reports a number without a minus sign as unsigned, so State, Level and Quantity
    // arrive here. Their values in this graph are at most 20, so the cast loses nothing.
    bool Uint(unsigned value) { return Int(int(value)); }

    // Floating members occur in lines alone; numbers at other levels that no branch took end here
    // without effect.
    bool Double(double value)
    {
        if (depth == LineLevel) {
            if (key == "Weight") {
                line->weight = float(value);
            } else if (key == "Discount") {
                line->discount = value;
            } else if (key == "Price") {
                line->price = Currency::FromDouble(value);
            }
        }
        return true;
    }

    bool Bool(bool value)
    {
        if (depth == LineLevel && key == "Gift") {
            line->gift = value;
        }
        return true;
    }

private:
    // Top object 1, "Batch" 2, "Orders" 3, each order 4, its lines 6.
    static constexpr int OrderLevel = 4;
    // Level 5, in between, holds the members of "Owner", "Tags" and "Lines".
    static constexpr int LineLevel = 6;

    static QString Text(std::string_view utf8)
    {
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }

    // Owns the graph while the parse runs; Read() then hands it to the caller.
    std::unique_ptr<Batch> batch;
    // Borrowed from the batch, as is line below. After Read() they point into a graph that now
    // belongs to the caller, and StartObject sets them anew before the handlers use them for the
    // next text.
    Order *order = nullptr;
    Line *line = nullptr;
    // The member name read last, to which the next value or object belongs.
    std::string key;
    int depth = 0;
};

// Both sides must build the graph that was written, or the comparison means nothing.
template <typename Read>
void MeasureReading(benchmark::State &state, const QByteArray &json, const QString &rootName,
                    const QByteArray &written, Read read)
{
    JSONSerializer check;
    const auto first = read();
    // The graph is compared by writing it out with our serializer, whichever side read it. So
    // written must be our text of the graph, even where json is in the form of the Qt code. The
    // null test comes first, for a reader that gave up on the text.
    if (first == nullptr || check.Serialize(first.get(), rootName).ToString() != written) {
        state.SkipWithError("the graph read back differs from the one written");
        return;
    }
    for ([[maybe_unused]] auto _ : state) {
        // The graph is deleted at the end of the round, so each side's time includes freeing its
        // objects.
        const auto graph = read();
        benchmark::DoNotOptimize(graph.get());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * json.size());
}

// The text read is also the text expected, so the check here is a full round trip.
void DeSerializeOurs(benchmark::State &state)
{
    JSONSerializer serializer;
    const QByteArray json = Ours(serializer);
    MeasureReading(state, json, QStringLiteral("Batch"), json,
                   [&] { return ReadOurs(serializer, json); });
}

void DeSerializeLiteral(benchmark::State &state)
{
    JSONSerializer serializer;
    const QByteArray json = Literal();
    // Reads Literal's text but is checked against ours, since the two forms differ while the graph
    // must be the same.
    MeasureReading(state, json, QStringLiteral("Batch"), Ours(serializer),
                   [&json] { return ReadLiteral(json); });
}

void DeSerializeRapidJson(benchmark::State &state)
{
    JSONSerializer serializer;
    const QByteArray json = Ours(serializer);
    // One reader for all rounds; Read() resets what it needs.
    RapidJsonReader reader;
    MeasureReading(state, json, QStringLiteral("Batch"), json, [&] { return reader.Read(json); });
}

// The node tree API: DeSerialize from a tree parsed beforehand, without the parse.
void DeSerializeTreeOnlyOurs(benchmark::State &state)
{
    JSONSerializer serializer;
    const JSONNode document = JSONNode::Parse(Ours(serializer));
    for ([[maybe_unused]] auto _ : state) {
        // On the stack, as the root needs no parent. It leaves scope in each round and takes the
        // orders read into it along, which counts towards the time.
        Batch batch;
        serializer.DeSerialize(&batch, QStringLiteral("Batch"), document);
        benchmark::DoNotOptimize(&batch);
    }
}

// 100,000 points; the scene owns them.
const Scene &Points()
{
    // Built once on the first call, like the orders, so the first use has to lie outside the timed
    // rounds.
    static const std::unique_ptr<Scene> scene = [] {
        auto result = std::make_unique<Scene>();
        for (int p = 0; p < 100000; ++p) {
            auto *point = new Point(result.get());
            point->x = p;
            // The minus applies before the division, which rounds towards zero: p = 2 gives 0, p =
            // 4 gives -1 and the last point, 99999, gives -33333. The text thus holds negative
            // numbers as well as positive ones.
            point->y = -p / 3;
            point->label = QStringLiteral("P%1").arg(p);
            result->points << point;
        }
        return result;
    }();
    return *scene;
}

QByteArray PointsOurs(JSONSerializer &serializer)
{
    return serializer.SerializeToJson(&Points(), QStringLiteral("Scene"));
}

// The points become a JSON array here, and QJsonObject sorts the members of each by name, so Label
// comes before X and Y. This text is therefore compared as a graph after reading, never byte for
// byte.
QByteArray PointsLiteral()
{
    QJsonArray points;
    for (const Point *point : Points().points) {
        QJsonObject json;
        json[QStringLiteral("X")] = point->x;
        json[QStringLiteral("Y")] = point->y;
        json[QStringLiteral("Label")] = point->label;
        points.append(json);
    }
    QJsonObject scene;
    scene[QStringLiteral("Points")] = points;
    QJsonObject top;
    top[QStringLiteral("Scene")] = scene;
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

// Must give the bytes of PointsOurs, hence the repeated "Point" member and the order X, Y, Label.
// The buffer is new in each call, so unlike in RapidJsonLiteral its growth is part of the time.
QByteArray PointsRapidJson()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("Scene");
    writer.StartObject();
    writer.Key("Points");
    writer.StartObject();
    for (const Point *point : Points().points) {
        writer.Key("Point");
        writer.StartObject();
        writer.Key("X");
        writer.Int(point->x);
        writer.Key("Y");
        writer.Int(point->y);
        writer.Key("Label");
        const QByteArray label = point->label.toUtf8();
        writer.String(label.constData(), rapidjson::SizeType(label.size()));
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    writer.EndObject();
    return {buffer.GetString(), qsizetype(buffer.GetSize())};
}

void SerializePointsOurs(benchmark::State &state)
{
    JSONSerializer serializer;
    Measure(state, [&serializer] { return PointsOurs(serializer); });
}

void SerializePointsLiteral(benchmark::State &state)
{
    Measure(state, PointsLiteral);
}

void SerializePointsRapidJson(benchmark::State &state)
{
    JSONSerializer serializer;
    // Also builds the scene, before the timing starts.
    if (PointsRapidJson() != PointsOurs(serializer)) {
        state.SkipWithError("the hand-written RapidJSON text differs from ours");
        return;
    }
    Measure(state, PointsRapidJson);
}

std::unique_ptr<Scene> ReadPointsLiteral(const QByteArray &json)
{
    auto scene = std::make_unique<Scene>();
    // A missing level reads as an empty object or array, so a wrong text ends in a scene without
    // points, which the check in MeasureReading refuses.
    const QJsonArray points = QJsonDocument::fromJson(json)
                                  .object()[QStringLiteral("Scene")]
                                  .toObject()[QStringLiteral("Points")]
                                  .toArray();
    for (const auto &value : points) {
        const QJsonObject fields = value.toObject();
        auto *point = new Point(scene.get());
        point->x = fields[QStringLiteral("X")].toInt();
        point->y = fields[QStringLiteral("Y")].toInt();
        point->label = fields[QStringLiteral("Label")].toString();
        scene->points << point;
    }
    return scene;
}

// RapidJSON's SAX reader straight into the points.
class RapidJsonPointReader
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidJsonPointReader>
{
public:
    // Can be called repeatedly, each time with a new scene and the depth back at zero. The default
    // number parsing is enough, as the points hold integers and texts but no fractions. Null means
    // that the text did not parse.
    std::unique_ptr<Scene> Read(const QByteArray &json)
    {
        scene = std::make_unique<Scene>();
        depth = 0;
        rapidjson::MemoryStream stream(json.constData(), std::size_t(json.size()));
        rapidjson::Reader reader;
        if (reader.Parse(stream, *this).IsError()) {
            return {};
        }
        return std::move(scene);
    }

    bool StartObject()
    {
        // Counts up first, so the three objects around the points pass by and the fourth level
        // makes a point.
        if (++depth == PointLevel) {
            point = new Point(scene.get());
            scene->points << point;
        }
        return true;
    }

    bool EndObject(rapidjson::SizeType /*memberCount*/)
    {
        --depth;
        return true;
    }

    bool Key(const char *text, rapidjson::SizeType length, bool /*copy*/)
    {
        // The first character is enough, since a point's names begin with X, Y and L. Names
        // further out, such as "Scene", are stored too but not looked at, because the value
        // handlers test the depth.
        key = text[0];
        // An empty name returns false, which makes RapidJSON stop with an error, and Read() then
        // gives null.
        return length > 0;
    }

    // X and Y are the only numbers in a point, so what is not X is taken as Y.
    bool Int(int value)
    {
        if (depth == PointLevel) {
            (key == 'X' ? point->x : point->y) = value;
        }
        return true;
    }

    // X arrives here, and so does Y for the first three points, where it is 0; the negative values
    // of Y come as Int.
    bool Uint(unsigned value) { return Int(int(value)); }

    // The label is a point's only text, so the key need not be looked at.
    bool String(const char *text, rapidjson::SizeType length, bool /*copy*/)
    {
        if (depth == PointLevel) {
            point->label = QString::fromUtf8(text, qsizetype(length));
        }
        return true;
    }

private:
    // Top object 1, "Scene" 2, "Points" 3, each point 4.
    static constexpr int PointLevel = 4;

    std::unique_ptr<Scene> scene;
    Point *point = nullptr;
    char key = 0;
    int depth = 0;
};

void DeSerializePointsOurs(benchmark::State &state)
{
    JSONSerializer serializer;
    const QByteArray json = PointsOurs(serializer);
    // Written out in place, since it differs from ReadOurs only in the type of the root and its
    // name.
    MeasureReading(state, json, QStringLiteral("Scene"), json, [&] {
        auto scene = std::make_unique<Scene>();
        serializer.DeSerializeFromJson(scene.get(), QStringLiteral("Scene"), json);
        return scene;
    });
}

void DeSerializePointsLiteral(benchmark::State &state)
{
    JSONSerializer serializer;
    // The text in the Qt form is what gets read, and ours is what the graph is checked against.
    const QByteArray json = PointsLiteral();
    MeasureReading(state, json, QStringLiteral("Scene"), PointsOurs(serializer),
                   [&json] { return ReadPointsLiteral(json); });
}

void DeSerializePointsRapidJson(benchmark::State &state)
{
    JSONSerializer serializer;
    const QByteArray json = PointsOurs(serializer);
    RapidJsonPointReader reader;
    MeasureReading(state, json, QStringLiteral("Scene"), json, [&] { return reader.Read(json); });
}

// The node tree against a RapidJSON Document on three documents of about 1.5 MB each, generated
// here, written by RapidJSON's own writer so that the texts are in its form.

// Numbers from a fixed seed, the same on every run.
class Numbers
{
public:
    // In [0, 1), with all 53 bits of a double.
    double Next()
    {
        // A linear congruential step. The product overflows on purpose: unsigned arithmetic wraps
        // modulo 2^64, so the sequence is the same on each platform.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Drops the 11 low bits, the weakest of such a generator, and scales the 53 that remain by
        // 2^-53. The largest result is (2^53 - 1) / 2^53, just below 1.
        return double(state >> 11) * 0x1.0p-53;
    }
    // From 0 to limit - 1 for a positive limit: with limit 100, a draw of 0.257 gives 25 and one
    // of 0.999 gives 99.
    int Below(int limit) { return int(Next() * limit); }

private:
    // Each text below starts its own Numbers from this value, so a change to one text leaves the
    // others as they were.
    quint64 state = 42;
};

using TextWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Copies the text, so the buffer may go out of scope afterwards. This copy is part of the time in
// NodeWriteRapidJson.
QByteArray Finished(const rapidjson::StringBuffer &buffer)
{
    return {buffer.GetString(), qsizetype(buffer.GetSize())};
}

// Numbers in deep arrays, as in a large GeoJSON file: polygons of coordinate pairs with every
// digit of a double, a few -0.0 and 64-bit integers beyond a double's exact range.
QByteArray CoordinatesText()
{
    Numbers numbers;
    rapidjson::StringBuffer buffer;
    TextWriter writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String("FeatureCollection");
    writer.Key("features");
    writer.StartArray();
    for (int feature = 0; feature < 400; ++feature) {
        writer.StartObject();
        writer.Key("type");
        writer.String("Feature");
        writer.Key("properties");
        writer.StartObject();
        writer.Key("id");
        // The first id is 2^53 + 1 = 9007199254740993. A tree that kept its numbers as doubles
        // would write another digit at the end and fail TreeKeepsText.
        writer.Int64((Q_INT64_C(1) << 53) + 1 + feature);
        writer.EndObject();
        writer.Key("geometry");
        writer.StartObject();
        writer.Key("type");
        writer.String("Polygon");
        writer.Key("coordinates");
        writer.StartArray();
        for (int ring = 0; ring < 2; ++ring) {
            writer.StartArray();
            for (int point = 0; point < 45; ++point) {
                writer.StartArray();
                // The first point of the second ring gets the -0.0, one for each of the 400
                // features, and takes no number from the sequence for it. The other pairs lie
                // within -180 to 180 and -90 to 90.
                writer.Double(point == 0 && ring == 1 ? -0.0 : numbers.Next() * 360 - 180);
                writer.Double(numbers.Next() * 180 - 90);
                writer.EndArray();
            }
            writer.EndArray();
        }
        writer.EndArray();
        writer.EndObject();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return Finished(buffer);
}

// Many small objects with the same keys, as in a product catalogue.
QByteArray CatalogueText()
{
    Numbers numbers;
    rapidjson::StringBuffer buffer;
    TextWriter writer(buffer);
    writer.StartArray();
    for (int item = 0; item < 8000; ++item) {
        writer.StartObject();
        writer.Key("id");
        writer.Int(item);
        writer.Key("sku");
        // Starting at 100000 keeps the number at six digits up to the last item, 107999.
        const std::string sku = "SKU-" + std::to_string(100000 + item);
        writer.String(sku.c_str());
        writer.Key("name");
        const std::string name = "Artikel " + std::to_string(item);
        writer.String(name.c_str());
        writer.Key("price");
        // Whole cents divided by 100: a draw of 12345 gives 123.45. The prices are thus short
        // decimals, unlike the full-length doubles of the coordinates.
        writer.Double(double(numbers.Below(100000)) / 100);
        writer.Key("stock");
        // From -20 to 479, so some values carry a minus sign.
        writer.Int(numbers.Below(500) - 20);
        writer.Key("active");
        writer.Bool(item % 3 != 0);
        writer.Key("tags");
        writer.StartArray();
        writer.String("herb");
        writer.String(item % 2 == 0 ? "root" : "leaf");
        writer.EndArray();
        writer.Key("size");
        writer.StartObject();
        writer.Key("w");
        writer.Int(numbers.Below(100));
        writer.Key("h");
        writer.Int(numbers.Below(100));
        writer.EndObject();
        writer.Key("note");
        writer.Null();
        writer.EndObject();
    }
    writer.EndArray();
    return Finished(buffer);
}

// Long texts with escapes and text beyond ASCII, as in a dump of posts.
QByteArray PostsText()
{
    Numbers numbers;
    // The pieces hold characters of two, three and four bytes in UTF-8 as well as quotes,
    // backslashes, a line break, a tab and control characters, which a JSON writer has to escape
    // in different ways.
    const std::array<std::string_view, 8> pieces{"Die Grüße aus Köln, ",
                                                 "„zitiert“ und \"gesagt\" ",
                                                 R"(C:\Pfad\zur\Datei )",
                                                 "中医药的基本理论 ",
                                                 "neue Zeile\n",
                                                 "Tab\tgetrennt ",
                                                 "Steuerzeichen \x01\x1f ",
                                                 "😀 und ✓ "};
    rapidjson::StringBuffer buffer;
    TextWriter writer(buffer);
    writer.StartArray();
    for (int post = 0; post < 1500; ++post) {
        writer.StartObject();
        writer.Key("id");
        writer.Int(post);
        writer.Key("user");
        writer.String("Jürgen Ölmann");
        writer.Key("text");
        std::string text;
        // Counts bytes, not characters, and adds whole pieces, so the text ends a little at or
        // beyond 900 bytes and a multi-byte character is never cut in two.
        while (text.size() < 900) {
            text += pieces[std::size_t(numbers.Below(int(pieces.size())))];
        }
        writer.String(text.c_str(), rapidjson::SizeType(text.size()));
        writer.Key("reposts");
        writer.Int(numbers.Below(1000));
        writer.EndObject();
    }
    writer.EndArray();
    return Finished(buffer);
}

const QByteArray &NodeDocument(int which)
{
    // The first call builds the three texts together, so callers fetch theirs before the timed
    // rounds. The order is that of the names in RegisterNodeBenchmarks, and which must be 0, 1 or
    // 2.
    static const std::array<QByteArray, 3> texts{CoordinatesText(), CatalogueText(), PostsText()};
    return texts[std::size_t(which)];
}

// The tree must give back the very text, or its values did not keep their exact value.
bool TreeKeepsText(benchmark::State &state, const QByteArray &text)
{
    // Catches a lost sign of -0.0, a rounded id, a changed digit, members in another order and an
    // escape written in another form. It relies on the texts being compact and in the form of
    // RapidJSON's writer. On false the caller must return without timing.
    if (JSONNode::Parse(text).ToString() != text) {
        state.SkipWithError("the tree's text differs from the text it was parsed from");
        return false;
    }
    return true;
}

void NodeParseOurs(benchmark::State &state, int which)
{
    const QByteArray &text = NodeDocument(which);
    if (!TreeKeepsText(state, text)) {
        return;
    }
    for ([[maybe_unused]] auto _ : state) {
        // Lives for one round, so the time covers building the tree and freeing it; the RapidJSON
        // and Qt counterparts are timed the same way.
        const JSONNode tree = JSONNode::Parse(text);
        benchmark::DoNotOptimize(&tree);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

// RapidJSON's DOM, with the flag that makes it read every double exactly, as ours does.
void NodeParseRapidJson(benchmark::State &state, int which)
{
    const QByteArray &text = NodeDocument(which);
    for ([[maybe_unused]] auto _ : state) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseFullPrecisionFlag>(text.constData(),
                                                           std::size_t(text.size()));
        // Tested in each round, since the document is parsed anew each time; the cost is a single
        // comparison.
        if (document.HasParseError()) {
            state.SkipWithError("RapidJSON refused the text");
            return;
        }
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void NodeParseQt(benchmark::State &state, int which)
{
    const QByteArray &text = NodeDocument(which);
    for ([[maybe_unused]] auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void NodeWriteOurs(benchmark::State &state, int which)
{
    const QByteArray &text = NodeDocument(which);
    if (!TreeKeepsText(state, text)) {
        return;
    }
    // Parsed once, outside the rounds, so that only the writing is timed.
    const JSONNode tree = JSONNode::Parse(text);
    Measure(state, [&tree] { return tree.ToString(); });
}

// Into a QByteArray, as ours gives it.
void NodeWriteRapidJson(benchmark::State &state, int which)
{
    rapidjson::Document document;
    const QByteArray &text = NodeDocument(which);
    document.Parse(text.constData(), std::size_t(text.size()));
    Measure(state, [&document] {
        // A new buffer for each text, so its growth and the final copy count, as they do for a
        // side that returns a fresh QByteArray.
        rapidjson::StringBuffer buffer;
        TextWriter writer(buffer);
        document.Accept(writer);
        return Finished(buffer);
    });
}

void NodeWriteQt(benchmark::State &state, int which)
{
    const QJsonDocument document = QJsonDocument::fromJson(NodeDocument(which));
    // This text is not compared with the source: QJsonObject sorts its members, so "features"
    // comes out ahead of "type" in the coordinates.
    Measure(state, [&document] { return document.toJson(QJsonDocument::Compact); });
}

} // namespace

// "Literal" is the QJsonDocument code a Qt developer writes by hand; "VsRapidJson" pairs ours
// with the hand-fed RapidJSON writer, the practical limit.
BENCHMARK(SerializeOurs)->Name("Serialize/Ours")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SerializeLiteral)->Name("Serialize/Literal")->Unit(benchmark::kMillisecond)->MinTime(2);
// The same function a second time under another name, so that the pair "VsRapidJson" has its own
// measurement of our side next to RapidJSON's.
BENCHMARK(SerializeOurs)->Name("VsRapidJson/Ours")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SerializeRapidJson)
    ->Name("VsRapidJson/Literal")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
// Has no slash in its name, as there is no counterpart to set it against.
BENCHMARK(TreeOnlyOurs)->Name("SerializeTreeOnly")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DeSerializeOurs)->Name("DeSerialize/Ours")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DeSerializeLiteral)
    ->Name("DeSerialize/Literal")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
// Measured again for this pair, as with the writers above.
BENCHMARK(DeSerializeOurs)
    ->Name("DeSerializeVsRapidJson/Ours")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(DeSerializeRapidJson)
    ->Name("DeSerializeVsRapidJson/Literal")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(DeSerializeTreeOnlyOurs)
    ->Name("DeSerializeTreeOnly")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

BENCHMARK(SerializePointsOurs)->Name("Points/Ours")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SerializePointsLiteral)
    ->Name("Points/Literal")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(SerializePointsOurs)
    ->Name("PointsVsRapidJson/Ours")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(SerializePointsRapidJson)
    ->Name("PointsVsRapidJson/Literal")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(DeSerializePointsOurs)
    ->Name("DeSerializePoints/Ours")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(DeSerializePointsLiteral)
    ->Name("DeSerializePoints/Literal")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(DeSerializePointsOurs)
    ->Name("DeSerializePointsVsRapidJson/Ours")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(DeSerializePointsRapidJson)
    ->Name("DeSerializePointsVsRapidJson/Literal")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The node tree: "Literal" is a RapidJSON Document, "Qt" a QJsonDocument.
void RegisterNodeBenchmarks()
{
    // In the order of the texts in NodeDocument; swapping two names here would label the times
    // with the wrong document.
    const std::array<const char *, 3> documents{"Coordinates", "Catalogue", "Posts"};
    using Run = void (*)(benchmark::State &, int);
    // One operation by one library: what and who become parts of the benchmark's name, and run
    // gets the number of the document.
    struct Side
    {
        const char *what;
        const char *who;
        Run run;
    };
    const std::array<Side, 6> sides{{
        {"Parse", "Ours", NodeParseOurs},
        {"Parse", "Literal", NodeParseRapidJson},
        {"Parse", "Qt", NodeParseQt},
        {"Write", "Ours", NodeWriteOurs},
        {"Write", "Literal", NodeWriteRapidJson},
        {"Write", "Qt", NodeWriteQt},
    }};
    for (int which = 0; which < int(documents.size()); ++which) {
        for (const Side &side : sides) {
            // Gives, for example, "NodeParseCoordinates/Ours". Three documents and six sides make
            // 18 benchmarks, and the part before the slash is equal for the sides that belong
            // together.
            const std::string name =
                std::string("Node") + side.what + documents[std::size_t(which)] + "/" + side.who;
            // The extra argument is stored with the benchmark and passed on as the second
            // parameter of run.
            benchmark::RegisterBenchmark(name.c_str(), side.run, which)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1);
        }
    }
}

int main(int argc, char **argv)
{
    // Has to come before the run, which can only include what is registered by then. The BENCHMARK
    // macros above have already registered theirs before main begins.
    RegisterNodeBenchmarks();
    return RunComparedBenchmarks(argc, argv);
}

#include "bench_serialization.moc"
