#pragma once

#include "CompactWriter.h"
#include "TextEncoder.h"

#include <QByteArrayView>
#include <QStringView>
#include <rapidjson/rapidjson.h>
#include <string_view>

namespace JSONSerialization {

// Texts and member names in UTF-16 into either kind of writer: CompactWriter reads them as they
// are, RapidJSON's writers take them encoded in UTF-8.
inline void WriteText(CompactWriter &writer, TextEncoder &encoder, QStringView text)
{
    writer.String(text, encoder);
}

template <typename Writer> void WriteText(Writer &writer, TextEncoder &encoder, QStringView text)
{
    const std::string_view utf8 = encoder.Encode(text);
    writer.String(utf8.data(), rapidjson::SizeType(utf8.size()));
}

inline void WriteName(CompactWriter &writer, TextEncoder &encoder, QStringView name)
{
    writer.Key(name, encoder);
}

template <typename Writer> void WriteName(Writer &writer, TextEncoder &encoder, QStringView name)
{
    const std::string_view utf8 = encoder.Encode(name);
    writer.Key(utf8.data(), rapidjson::SizeType(utf8.size()));
}

// A name known in UTF-8 and as CompactWriter's quoted key text, made once for a name written
// many times.
inline void WriteName(CompactWriter &writer, QByteArrayView /*utf8*/, QByteArrayView keyText)
{
    writer.PutKeyText(keyText);
}

template <typename Writer>
void WriteName(Writer &writer, QByteArrayView utf8, QByteArrayView /*keyText*/)
{
    writer.Key(utf8.data(), rapidjson::SizeType(utf8.size()));
}

} // namespace JSONSerialization
