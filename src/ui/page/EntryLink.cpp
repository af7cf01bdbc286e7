/*
 * Recognises entry links by their prefix and reads the document number by deleting the meaningless
 * parts and parsing strictly what is left.
 */
#include "EntryLink.h"

#include <QString>
#include <charconv>
#include <string>

namespace EntryLink {

QString Prefix()
{
    return QLatin1String(Scheme) + QStringLiteral("://");
}

namespace {

std::optional<qint64> StrictDecimal(QStringView text)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // Checked before the narrowing cast, which could otherwise turn a foreign character into
        // an ASCII digit.
        if (c.unicode() > 0x7f) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    qint64 number = 0;
    const char *end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, number);
    // An overflow sets error, and trailing text leaves stop short of the end; either yields
    // nothing.
    if (ascii.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

} // namespace

bool IsEntryLink(QStringView url)
{
    return url.startsWith(Prefix(), Qt::CaseInsensitive);
}

std::optional<qint64> DocumentNumber(QStringView url)
{
    QString remainder = url.toString();
    for (const QString &ignored :
         {Prefix(), QStringLiteral("_true"), QStringLiteral("_false"), QStringLiteral("/")}) {
        remainder.remove(ignored, Qt::CaseInsensitive);
    }
    return StrictDecimal(remainder);
}

} // namespace EntryLink
