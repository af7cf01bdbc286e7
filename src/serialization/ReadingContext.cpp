#include "ReadingContext.h"

#include "orlenta/serialization/JSONNode.h"

#include <stdexcept>

namespace JSONSerialization {

ReadingContext::ReadingContext(QStringView rootName,
                               std::optional<QStringConverter::Encoding> encoding)
    : path(rootName)
{
    if (encoding) {
        decoder.emplace(*encoding, QStringConverter::Flag::Stateless);
    }
}

QString ReadingContext::Text(const JSONNode &node)
{
    if (!decoder) {
        return node.StringValue();
    }
    return decoder->decode(node.StringValue().toUtf8());
}

std::invalid_argument ReadingContext::Refusal(const std::string &reason) const
{
    return std::invalid_argument(reason + " at " + path.ToString().toStdString());
}

} // namespace JSONSerialization
