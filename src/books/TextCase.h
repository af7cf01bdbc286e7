#pragma once

#include <QStringView>

#include <string>
#include <string_view>

// Letter case is ignored by comparing lowered UTF-8 texts: entry names in the archive and
// search words against search texts. Each code point is lowered on its own, so lowering
// never changes how many characters a text has.
namespace TextCase {

void AppendLowered(QStringView text, std::string &out);
std::string Lowered(QStringView text);
// utf8 holds UTF-8 bytes, such as an entry name read from the archive.
std::string Lowered(std::string_view utf8);

} // namespace TextCase
