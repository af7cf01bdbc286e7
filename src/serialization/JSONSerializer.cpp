#include "orlenta/serialization/JSONSerializer.h"

#include "CompactWriter.h"
#include "NodeTreeSink.h"
#include "ObjectReader.h"
#include "ObjectWriter.h"
#include "ParsedDocument.h"
#include "TextSink.h"
#include "TypeCache.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace JSONSerialization {

namespace {

template <typename Writer>
void WriteText(Cache::TypeCache &cache, const QObject *object, const QString &rootName,
               Writer &writer)
{
    TextSink<Writer> sink(writer);
    ObjectWriter(cache, rootName, sink).WriteDocument(object);
}

} // namespace

JSONSerializer::JSONSerializer() : cache(std::make_unique<Cache::TypeCache>()) {}

JSONSerializer::~JSONSerializer() = default;
JSONSerializer::JSONSerializer(JSONSerializer &&other) noexcept = default;
JSONSerializer &JSONSerializer::operator=(JSONSerializer &&other) noexcept = default;

JSONNode JSONSerializer::Serialize(const QObject *object, const QString &rootName)
{
    JSONNode top;
    NodeTreeSink sink(top);
    ObjectWriter(*cache, rootName, sink).WriteDocument(object);
    return top;
}

QByteArray JSONSerializer::SerializeToJson(const QObject *object, const QString &rootName,
                                           JSONNode::Format format)
{
    // The writers and indentation of JSONNode::ToString.
    if (format == JSONNode::Format::Compact) {
        CompactWriter writer;
        WriteText(*cache, object, rootName, writer);
        return writer.Take();
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    WriteText(*cache, object, rootName, writer);
    return {buffer.GetString(), qsizetype(buffer.GetSize())};
}

void JSONSerializer::DeSerialize(QObject *object, const QString &rootName, const JSONNode &node)
{
    ObjectReader<JSONNode>(*cache, throwIfMissingProperty, rootName, std::nullopt)
        .ReadRoot(object, rootName, node);
}

void JSONSerializer::DeSerialize(QObject *object, const QString &rootName, const JSONNode &node,
                                 QStringConverter::Encoding encoding)
{
    ObjectReader<JSONNode>(*cache, throwIfMissingProperty, rootName, encoding)
        .ReadRoot(object, rootName, node);
}

void JSONSerializer::DeSerializeFromJson(QObject *object, const QString &rootName,
                                         QByteArrayView json)
{
    ReadText(object, rootName, json, std::nullopt);
}

void JSONSerializer::DeSerializeFromJson(QObject *object, const QString &rootName,
                                         QByteArrayView json, QStringConverter::Encoding encoding)
{
    ReadText(object, rootName, json, encoding);
}

void JSONSerializer::ReadText(QObject *object, const QString &rootName, QByteArrayView json,
                              std::optional<QStringConverter::Encoding> encoding)
{
    // The kept document is lent out for the call: a property setter that reads another text
    // with this serializer meanwhile parses into a new one.
    std::unique_ptr<ParsedDocument> document = std::move(spareDocument);
    if (document == nullptr) {
        document = std::make_unique<ParsedDocument>();
    }
    try {
        ObjectReader<ParsedNode>(*cache, throwIfMissingProperty, rootName, encoding)
            .ReadRoot(object, rootName, document->Parse(json));
    } catch (...) {
        spareDocument = std::move(document);
        throw;
    }
    spareDocument = std::move(document);
}

void JSONSerializer::AddKnownClass(const TypeInfo &type)
{
    cache->AddKnownClass(type);
}

} // namespace JSONSerialization
