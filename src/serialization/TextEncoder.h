#pragma once

#include <QStringView>
#include <string>
#include <string_view>

namespace JSONSerialization {

// UTF-8 of texts, in one reused buffer, for the writers to escape: RapidJSON's own UTF-16
// transcoder stops at a lone surrogate and leaves a broken document, where this writes the
// replacement character U+FFFD, as QStringEncoder does.
class TextEncoder
{
public:
    // Valid until the next call.
    std::string_view Encode(QStringView text);

private:
    std::string buffer;
};

} // namespace JSONSerialization
