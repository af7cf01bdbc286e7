#pragma once

#include <QColor>
#include <QStringView>
#include <string_view>

// Caption colours of the index files, held as &hTTRRGGBB with TT the transparency (0 = opaque).
namespace TextColor {

// "Black" (any letter case) is black; otherwise the first "#" stands for "&h00" and the text
// is read as a number, so "#RRGGBB" is that opaque colour and anything else that is not a
// number is black. utf8 is the text as the index file holds it.
quint32 FromIndexText(std::string_view utf8);
quint32 FromIndexText(QStringView text);

QColor ToQColor(quint32 value);

} // namespace TextColor
