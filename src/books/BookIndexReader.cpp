#include "BookIndexReader.h"

#include "BookSearchIndex.h"
#include "TextColor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <string_view>

namespace {

enum class Field
{
    None,
    Docid,
    Id,
    ParentId,
    NameDe,
    NameEn,
    NameEs,
    NamePinyin,
    NameChin,
    Reihenfolge,
    TextColor,
    Index,
};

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
    explicit IndexHandler(BookSearchIndex &index) : searchIndex(index) {}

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
            indexText = {};
            depth = 2;
            return true;
        }
        return EnterNested();
    }

    bool EndObject(rapidjson::SizeType /*memberCount*/)
    {
        if (--depth == 1) {
            searchIndex.Append(indexText);
        }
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
        QentoItem &item = items.back();
        const auto value = [&] { return QString::fromUtf8(text, qsizetype(length)); };
        switch (field) {
        case Field::NameDe:
            item.NameDe = value();
            break;
        case Field::NameEn:
            item.NameEn = value();
            break;
        case Field::NameEs:
            item.NameEs = value();
            break;
        case Field::NamePinyin:
            item.NamePinyin = value();
            break;
        case Field::NameChin:
            item.NameChin = value();
            break;
        case Field::Index:
            item.Index = value();
            // Parsing in place keeps the text where it is until the whole file is read.
            indexText = std::string_view(text, length);
            break;
        case Field::TextColor:
            item.TextColor = TextColor::FromIndexText(std::string_view(text, length));
            break;
        default:
            break;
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

    BookSearchIndex &searchIndex;
    std::string_view indexText;
    int depth = 0;
    Field field = Field::None;
};

} // namespace

std::vector<QentoItem> BookIndexReader::Read(QByteArray json, const QString &fileName,
                                             BookSearchIndex &searchIndex)
{
    const auto fail = [&fileName](const QString &why) {
        return BookIndexError(QStringLiteral("%1: %2").arg(fileName, why).toStdString());
    };
    if (json.isEmpty()) {
        throw fail(QStringLiteral("missing or empty"));
    }
    IndexHandler handler(searchIndex);
    // Every entry is one object, so the count of braces (a few more where texts hold braces)
    // spares the list its regrowing; no entry with its eleven keys is shorter than
    // MinimumEntrySize, which bounds the reserve for a text of nothing but braces.
    constexpr qsizetype MinimumEntrySize = 128;
    handler.items.reserve(std::size_t(std::min<qsizetype>(
        std::count(json.cbegin(), json.cend(), '{'), json.size() / MinimumEntrySize + 1)));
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
    return std::move(handler.items);
}
