#include "NodeScalar.h"

#include "Utf8Text.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace JSONSerialization::NodeScalar {

namespace {

qint64 Truncated(double value)
{
    // Out-of-range conversions are undefined; saturate instead, NaN gives 0.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= limit) {
        return std::numeric_limits<qint64>::max();
    }
    if (value < -limit) {
        return std::numeric_limits<qint64>::min();
    }
    return qint64(value);
}

QString Decoded(const QByteArray &utf8)
{
    return Utf8Text::Decoded(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// One function per kind of scalar, chosen by the value's alternative.
template <typename... Functions> struct Cases : Functions...
{
    using Functions::operator()...;
};
template <typename... Functions> Cases(Functions...) -> Cases<Functions...>;

} // namespace

QString Text(const Value &value)
{
    return std::visit(
        Cases{
            [](std::monostate) { return QString(); }, [](const QString &text) { return text; },
            [](qint64 integer) { return QString::number(integer); },
            [](double real) { return QString::number(real, 'g', QLocale::FloatingPointShortest); },
            [](bool boolean) { return boolean ? QStringLiteral("true") : QStringLiteral("false"); },
            [](const QByteArray &utf8) { return Decoded(utf8); }},
        value);
}

qint64 Integer(const Value &value)
{
    return std::visit(Cases{[](std::monostate) { return qint64(0); },
                            [](const QString &text) { return text.trimmed().toLongLong(); },
                            [](qint64 integer) { return integer; },
                            [](double real) { return Truncated(real); },
                            [](bool boolean) { return qint64(boolean ? 1 : 0); },
                            [](const QByteArray &utf8) { return Integer(Decoded(utf8)); }},
                      value);
}

double Real(const Value &value)
{
    return std::visit(Cases{[](std::monostate) { return 0.0; },
                            [](const QString &text) { return text.trimmed().toDouble(); },
                            [](qint64 integer) { return double(integer); },
                            [](double real) { return real; },
                            [](bool boolean) { return boolean ? 1.0 : 0.0; },
                            [](const QByteArray &utf8) { return Real(Decoded(utf8)); }},
                      value);
}

bool Boolean(const Value &value)
{
    return std::visit(
        Cases{[](std::monostate) { return false; },
              [](const QString &text) { return text.compare(u"true", Qt::CaseInsensitive) == 0; },
              [](qint64 integer) { return integer != 0; }, [](double real) { return real != 0.0; },
              [](bool boolean) { return boolean; },
              [](const QByteArray &utf8) { return Boolean(Decoded(utf8)); }},
        value);
}

} // namespace JSONSerialization::NodeScalar
