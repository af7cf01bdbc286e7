#include "orlenta/serialization/JSONSerializer.h"

#include "ObjectReader.h"
#include "ObjectWriter.h"
#include "TypeCache.h"

namespace JSONSerialization {

JSONSerializer::JSONSerializer() : cache(std::make_unique<Cache::TypeCache>()) {}

JSONSerializer::~JSONSerializer() = default;
JSONSerializer::JSONSerializer(JSONSerializer &&other) noexcept = default;
JSONSerializer &JSONSerializer::operator=(JSONSerializer &&other) noexcept = default;

JSONNode JSONSerializer::Serialize(const QObject *object, const QString &rootName)
{
    ObjectWriter writer(*cache, rootName);
    JSONNode top;
    // A nil object is refused before the root member is made.
    JSONNode &root = object != nullptr ? top.AppendNode(rootName) : top;
    writer.WriteClass(object, root, false);
    return top;
}

void JSONSerializer::DeSerialize(QObject *object, const QString &rootName, const JSONNode &node)
{
    ObjectReader(*cache, throwIfMissingProperty, rootName, std::nullopt)
        .ReadRoot(object, rootName, node);
}

void JSONSerializer::DeSerialize(QObject *object, const QString &rootName, const JSONNode &node,
                                 QStringConverter::Encoding encoding)
{
    ObjectReader(*cache, throwIfMissingProperty, rootName, encoding)
        .ReadRoot(object, rootName, node);
}

void JSONSerializer::AddKnownClass(const TypeInfo &type)
{
    cache->AddKnownClass(type);
}

} // namespace JSONSerialization
