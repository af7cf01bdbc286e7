#pragma once

#include <string>
#include <string_view>

// Entry names that a ZIP writer stores without the UTF-8 flag are in the DOS code page 437.
// Its lower half is ASCII, so only names with a byte above 0x7F need decoding.
namespace CodePage437 {

// name as UTF-8: name itself when it is ASCII, else its decoded form, written into buffer.
std::string_view AsUtf8(std::string_view name, std::string &buffer);

} // namespace CodePage437
