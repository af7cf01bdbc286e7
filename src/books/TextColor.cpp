#include "TextColor.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

namespace TextColor {

namespace {

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

qsizetype DecimalPrefixLength(QStringView text)
{
    qsizetype end = 0;
    const auto digitsFrom = [&text](qsizetype at) {
        while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
            ++at;
        }
        return at;
    };
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-')) {
        ++end;
    }
    const qsizetype integerEnd = digitsFrom(end);
    qsizetype mantissaEnd = integerEnd;
    bool hasDigits = integerEnd > end;
    if (mantissaEnd < text.size() && text[mantissaEnd] == u'.') {
        const qsizetype fractionEnd = digitsFrom(mantissaEnd + 1);
        hasDigits = hasDigits || fractionEnd > mantissaEnd + 1;
        mantissaEnd = fractionEnd;
    }
    if (!hasDigits) {
        return 0;
    }
    if (mantissaEnd < text.size() && (text[mantissaEnd] == u'e' || text[mantissaEnd] == u'E')) {
        qsizetype exponentStart = mantissaEnd + 1;
        if (exponentStart < text.size() && (text[exponentStart] == u'+' || text[exponentStart] == u'-')) {
            ++exponentStart;
        }
        const qsizetype exponentEnd = digitsFrom(exponentStart);
        if (exponentEnd > exponentStart) {
            return exponentEnd;
        }
    }
    return mantissaEnd;
}

// Truncates toward zero and keeps the low 32 bits, so eight hexadecimal digits survive whole.
quint32 ToColorValue(double number)
{
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) {
        return 0;
    }
    return static_cast<quint32>(static_cast<std::int64_t>(std::trunc(number)));
}

} // namespace

double LeadingNumber(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t')) {
        ++start;
    }
    text = text.mid(start);
    if (text.size() >= 2 && text[0] == u'&' && (text[1] == u'h' || text[1] == u'H')) {
        double value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0) {
                break;
            }
            value = value * 16 + digit;
        }
        return value;
    }
    const qsizetype length = DecimalPrefixLength(text);
    if (length == 0) {
        return 0;
    }
    bool ok = false;
    const double value = text.first(length).toDouble(&ok);
    return ok ? value : 0;
}

quint32 FromIndexText(QStringView text)
{
    if (text.compare(u"Black", Qt::CaseInsensitive) == 0) {
        return 0;
    }
    QString number = text.toString();
    const qsizetype hash = number.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        number.replace(hash, 1, QStringLiteral("&h00"));
    }
    return ToColorValue(LeadingNumber(number));
}

QColor ToQColor(quint32 value)
{
    const int transparency = int(value >> 24);
    return {int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF),
            255 - transparency};
}

} // namespace TextColor
