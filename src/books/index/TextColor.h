#pragma once

#include <QtGlobal>
#include <string_view>

// Caption colours of the index files, held as &hTTRRGGBB with TT the transparency (0 = opaque).
namespace TextColor {

// "Black" (any letter case) is black; otherwise the first "#" stands for "&h00" and the text
// is read as a number, so "#RRGGBB" is that opaque colour and anything else that is not a
// number is black. utf8 is the text as the index file holds it.
quint32 FromIndexText(std::string_view utf8);

// The colour as 0xAARRGGBB with AA its alpha (255 = opaque), as drawing takes it.
quint32 ToRgba(quint32 value);

} // namespace TextColor
