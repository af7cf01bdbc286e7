// Arbitrary text through JSONNode::Parse and JSONSerializer::DeSerialize, and through
// DeSerializeFromJson, into a class with every value kind, lists of them, nested and polymorphic
// objects and a self-referencing class.
// An exception the serializer documents is an allowed outcome; a crash, leak or hang is not.
#include "SerializerFixture.h"

#include <cstddef>
#include <cstdint>
#include <orlenta/serialization/JSONNode.h>
#include <orlenta/serialization/JSONParseException.h>
#include <orlenta/serialization/JSONSerializer.h>
#include <orlenta/serialization/SerializationException.h>
#include <orlenta/serialization/TypeInfo.h>
#include <stdexcept>

using JSONSerialization::JSONNode;
using JSONSerialization::JSONSerializer;
using JSONSerialization::TypeInfo;

namespace {

// One serializer for all inputs, as its users keep one.
JSONSerializer &Serializer()
{
    static JSONSerializer serializer = [] {
        JSONSerializer known;
        // Unbuildable fits the polymorphic properties but cannot be created, Values does not
        // fit them.
        for (const TypeInfo &type :
             {TypeInfo::Of<Fixture::Shape>(), TypeInfo::Of<Fixture::Circle>(),
              TypeInfo::Of<Fixture::Unbuildable>(), TypeInfo::Of<Fixture::Values>()}) {
            known.AddKnownClass(type);
        }
        return known;
    }();
    return serializer;
}

// Reads into a new document. The documented failures are allowed outcomes; objects created
// before one are children of the document and go with it.
template <typename Reading> void Read(Reading read)
{
    Fixture::Document document;
    try {
        read(document, QStringLiteral("Document"));
    } catch (const JSONSerialization::SerializationException &) {
    } catch (const std::invalid_argument &) {
    } catch (const std::out_of_range &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView json(data, qsizetype(size));
    JSONNode tree;
    try {
        tree = JSONNode::Parse(json);
    } catch (const JSONSerialization::JSONParseException &) {
        return 0;
    }
    Read([&](Fixture::Document &document, const QString &root) {
        Serializer().DeSerialize(&document, root, tree);
    });
    // Texts decoded from UTF-16: odd lengths and lone surrogates reach the decoder.
    Read([&](Fixture::Document &document, const QString &root) {
        Serializer().DeSerialize(&document, root, tree, QStringConverter::Utf16);
    });
    // The same text read straight into the objects, without the tree.
    Read([&](Fixture::Document &document, const QString &root) {
        Serializer().DeSerializeFromJson(&document, root, json);
    });
    return 0;
}
