// Arbitrary text through JSONNode::Parse and JSONSerializer::DeSerialize into a class with
// every value kind, lists of them, nested and polymorphic objects and a self-referencing class.
// An exception the serializer documents is an allowed outcome; a crash, leak or hang is not.
#include "SerializerFixture.h"

#include <QObject>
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

// Named, as moc qualifies classes by their namespaces.
namespace FuzzFixture {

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
    Fixture::Values *values = nullptr;
    Fixture::Arrays *arrays = nullptr;
    Fixture::Holder *holder = nullptr;
    Fixture::Node *node = nullptr;
};

} // namespace FuzzFixture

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

// The documented failures are allowed outcomes; objects created before one are children of
// the document and go with it.
void Read(const JSONNode &tree, const auto &...encoding)
{
    FuzzFixture::Document document;
    try {
        Serializer().DeSerialize(&document, QStringLiteral("Document"), tree, encoding...);
    } catch (const JSONSerialization::SerializationException &) {
    } catch (const std::invalid_argument &) {
    } catch (const std::out_of_range &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    JSONNode tree;
    try {
        tree = JSONNode::Parse(QByteArrayView(data, qsizetype(size)));
    } catch (const JSONSerialization::JSONParseException &) {
        return 0;
    }
    Read(tree);
    // Texts decoded from UTF-16: odd lengths and lone surrogates reach the decoder.
    Read(tree, QStringConverter::Utf16);
    return 0;
}

#include "fuzz_deserialize.moc"
