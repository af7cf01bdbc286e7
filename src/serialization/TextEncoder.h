#pragma once

#include <QString>
#include <QStringEncoder>
#include <string>
#include <string_view>

namespace JSONSerialization {

// UTF-8 of texts, in one reused buffer, for RapidJSON to escape: its own UTF-16 transcoder stops
// at a lone surrogate and leaves a broken document, where the encoder writes a replacement
// character. Member names and most values are ASCII, which is copied without the encoder.
class TextEncoder
{
public:
    // Valid until the next call.
    std::string_view Encode(QStringView text);

private:
    QStringEncoder encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::string buffer;
};

} // namespace JSONSerialization
