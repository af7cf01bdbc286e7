#pragma once

#include "GraphPath.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <optional>
#include <stdexcept>
#include <string>

namespace JSONSerialization {

// What reading a value needs beside its node: how texts are decoded, and where in the document
// the reader stands, which errors name.
class ReadingContext
{
public:
    ReadingContext(QStringView rootName, std::optional<QStringConverter::Encoding> encoding);

    GraphPath &Path() { return path; }
    const GraphPath &Path() const { return path; }

    // The node's text; with an encoding, its UTF-8 bytes decoded as that encoding.
    template <typename Node> QString Text(const Node &node)
    {
        if (!decoder) {
            return node.StringValue();
        }
        return decoder->decode(node.StringValue().toUtf8());
    }
    // std::invalid_argument with the reason and the path, for a value the reader cannot take.
    std::invalid_argument Refusal(const std::string &reason) const;

private:
    GraphPath path;
    std::optional<QStringDecoder> decoder;
};

} // namespace JSONSerialization
