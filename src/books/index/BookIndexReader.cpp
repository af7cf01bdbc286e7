#include "BookIndexReader.h"

#include "LargePages.h"
#include "TextColor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <string_view>

namespace {

// The text fields come first: their values are the entry's texts, numbered as they are here.
enum class Field
{
    NameDe,
    NameEn,
    NameEs,
    NamePinyin,
    NameChin,
    Index,
    Docid,
    Id,
    ParentId,
    Reihenfolge,
    TextColor,
    None,
};

constexpr std::array<QUtf8StringView QentoItem::*, 6> TextFields{
    &QentoItem::NameDe,     &QentoItem::NameEn,   &QentoItem::NameEs,
    &QentoItem::NamePinyin, &QentoItem::NameChin, &QentoItem::Index,
};

bool IsText(Field field)
{
    return std::size_t(field) < TextFields.size();
}

Field FieldOf(std::string_view key)
{
    static constexpr std::array<std::pair<std::string_view, Field>, 11> fields{{
        {"Docid", Field::Docid},
        {"Id", Field::Id},
        {"ParentId", Field::ParentId},
        {"NameDe", Field::NameDe},
        {"NameEn", Field::NameEn},
        {"NameEs", Field::NameEs},
        {"NamePinyin", Field::NamePinyin},
        {"NameChin", Field::NameChin},
        {"Reihenfolge", Field::Reihenfolge},
        {"TextColor", Field::TextColor},
        {"Index", Field::Index},
    }};
    for (const auto &[name, field] : fields) {
        if (name == key) {
            return field;
        }
    }
    return Field::None;
}

// Follows the reader's events through: top-level array, one object per element, values of
// known keys. Anything nested deeper under a key is skipped whole.
class IndexHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, IndexHandler>
{
public:
    std::vector<QentoItem> items;

    bool StartArray()
    {
        if (depth == 0) {
            depth = 1;
            return true;
        }
        return EnterNested();
    }

    bool EndArray(rapidjson::SizeType /*elementCount*/)
    {
        --depth;
        return true;
    }

    bool StartObject()
    {
        if (depth == 0) {
            return false;
        }
        if (depth == 1) {
            items.emplace_back();
            depth = 2;
            return true;
        }
        return EnterNested();
    }

    bool EndObject(rapidjson::SizeType /*memberCount*/)
    {
        --depth;
        return true;
    }

    bool Key(const char *text, rapidjson::SizeType length, bool /*copy*/)
    {
        if (depth == 2) {
            field = FieldOf(std::string_view(text, length));
        }
        return true;
    }

    bool String(const char *text, rapidjson::SizeType length, bool /*copy*/)
    {
        if (!AtValue()) {
            return depth > 2;
        }
        if (IsText(field)) {
            // Parsed in place, the text stays where it is for as long as the file's buffer.
            items.back().*TextFields[std::size_t(field)] = QUtf8StringView(text, length);
        } else if (field == Field::TextColor) {
            items.back().TextColor = TextColor::FromIndexText(std::string_view(text, length));
        }
        return true;
    }

    // Numbers arrive as their text (kParseNumbersAsStringsFlag) and are read here with
    // std::from_chars, which rounds exactly: RapidJSON's own exact reading has undefined
    // behaviour for a zero with an exponent ("0e-85"). A number beyond the range of a double,
    // either way, fails the load, as JSON lets a reader limit the range it accepts.
    bool RawNumber(const char *text, rapidjson::SizeType length, bool /*copy*/)
    {
        const char *end = text + length;
        qint64 integer = 0;
        if (const auto read = std::from_chars(text, end, integer);
            read.ec == std::errc() && read.ptr == end) {
            return Number(double(integer), integer);
        }
        quint64 large = 0;
        if (const auto read = std::from_chars(text, end, large);
            read.ec == std::errc() && read.ptr == end) {
            return Number(double(large), qint64(large));
        }
        double real = 0;
        if (const auto read = std::from_chars(text, end, real);
            read.ec != std::errc() || read.ptr != end) {
            return false;
        }
        const bool fitsInteger = real > -9.2e18 && real < 9.2e18;
        return Number(real, fitsInteger ? qint64(real) : 0);
    }

    // null and booleans carry nothing an entry needs; they are only wrong as root or element.
    bool Default() const { return depth >= 2; }

private:
    bool AtValue() const { return depth == 2; }

    bool EnterNested()
    {
        // The root must be an array and each of its elements an object.
        if (depth <= 1) {
            return false;
        }
        ++depth;
        return true;
    }

    bool Number(double real, qint64 integer)
    {
        if (!AtValue()) {
            return depth > 2;
        }
        QentoItem &item = items.back();
        switch (field) {
        case Field::Docid:
            item.Docid = integer;
            break;
        case Field::Id:
            item.Id = integer;
            break;
        case Field::ParentId:
            item.ParentId = integer;
            break;
        case Field::Reihenfolge:
            item.Reihenfolge = real;
            break;
        default:
            break;
        }
        return true;
    }

    int depth = 0;
    Field field = Field::None;
};

// Positions of entries in ascending Reihenfolge; stable, so that entries of equal Reihenfolge
// keep the order of their index file.
std::vector<quint32> SortedOrder(const std::vector<QentoItem> &items)
{
    std::vector<quint32> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&items](quint32 a, quint32 b) {
        return items[a].Reihenfolge < items[b].Reihenfolge;
    });
    return order;
}

// Puts items in order (item k becomes the one that was at order[k]), copying each once.
void Permute(std::vector<QentoItem> &items, const std::vector<quint32> &order)
{
    std::vector<bool> placed(items.size());
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        const QentoItem first = items[start];
        std::size_t at = start;
        while (order[at] != start) {
            items[at] = items[order[at]];
            placed[at] = true;
            at = order[at];
        }
        items[at] = first;
        placed[at] = true;
    }
}

} // namespace

BookEntries BookIndexReader::Read(QByteArray json, const QString &fileName)
{
    const auto fail = [&fileName](const QString &why) {
        return BookIndexError(QStringLiteral("%1: %2").arg(fileName, why).toStdString());
    };
    if (json.isEmpty()) {
        throw fail(QStringLiteral("missing or empty"));
    }
    IndexHandler handler;
    // Every entry is one object, so the count of braces (a few more where texts hold braces)
    // spares the list its regrowing; no entry with its eleven keys is shorter than
    // MinimumEntrySize, which bounds the reserve for a text of nothing but braces.
    constexpr qsizetype MinimumEntrySize = 128;
    const auto expectedEntries = std::size_t(std::min<qsizetype>(
        std::count(json.cbegin(), json.cend(), '{'), json.size() / MinimumEntrySize + 1));
    handler.items.reserve(expectedEntries);
    LargePages::Prepare(handler.items.data(), handler.items.capacity() * sizeof(QentoItem));
    rapidjson::InsituStringStream stream(json.data());
    rapidjson::Reader reader;
    // Iterative parsing: nesting of any depth costs heap, not stack.
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag |
                               rapidjson::kParseIterativeFlag;
    if (reader.Parse<flags>(stream, handler).IsError()) {
        throw fail(
            QStringLiteral("not a JSON array of objects (%1 at byte %2)")
                .arg(QString::fromUtf8(rapidjson::GetParseError_En(reader.GetParseErrorCode())))
                .arg(reader.GetErrorOffset()));
    }
    Permute(handler.items, SortedOrder(handler.items));
    return {std::move(handler.items), std::move(json)};
}
