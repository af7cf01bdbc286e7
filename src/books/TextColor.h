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

// The number at the start of text, as the index files' colours are read: leading blanks are
// skipped, "&h" introduces hexadecimal digits, otherwise a decimal number with optional sign,
// fraction and exponent; reading stops at the first character that does not fit; 0 when
// there is no number.
double LeadingNumber(std::string_view text);

} // namespace TextColor
