/*
 * Checks the conversions between XML text and dates, colours and currency amounts in both
 * directions, including how odd or out-of-range input is handled. Most checks are table-driven: a
 * function ending in _data fills rows, and Qt Test runs the slot of the same base name once per
 * row, which fetches its columns by name. The round-trip tests feed the writer's text back to the
 * reader, so the two must agree with each other as well as with the tables. The tests share no
 * state.
 */
#include <QTest>
#include <limits>
#include <orlenta/serialization/Currency.h>
#include <orlenta/serialization/XmlText.h>
#include <stdexcept>

using JSONSerialization::Currency;
using namespace JSONSerialization::XmlText;

// Qt Test finds the private slots through the meta-object and pairs a test with its table purely
// by name, so a slot and its _data function must be renamed together. The names and types in
// QFETCH must likewise match those given to addColumn.
class TestXmlText : public QObject
{
    Q_OBJECT

private slots:
    void dateFromText_data();
    void dateFromText();
    void emptyDateTextIsNil();
    void malformedDateTextThrows_data();
    void malformedDateTextThrows();
    void dateToText_data();
    void dateToText();
    void dateRoundTrip_data();
    void dateRoundTrip();
    void colorFromText_data();
    void colorFromText();
    void colorToText_data();
    void colorToText();
    void colorRoundTrip();
    void currencyFromDouble_data();
    void currencyFromDouble();
    void currencyToText_data();
    void currencyToText();
    void currencyBeyondDoublePrecision();
    void currencyIsAMetaType();
};

namespace {

// Builds a date with a fixed offset in seconds, positive east of UTC, so the expected values don't
// depend on the time zone of the machine.
QDateTime At(QDate day, QTime time, int offsetSeconds)
{
    return {day, time, Qt::OffsetFromUTC, offsetSeconds};
}

} // namespace

void TestXmlText::dateFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("offsetSeconds");

    const QDate day(2019, 3, 7);
    const QTime time(9, 5, 2);
    QTest::newRow("+01:00") << "2019-03-07T09:05:02+01:00" << day << time << 3600;
    // 5.500000001 and -3.500000001 hours: the excess is microseconds and rounds away.
    QTest::newRow("+05:30") << "2019-03-07T09:05:02+05:30" << day << time << 19800;
    // The sign covers the minutes as well as the hours: -(3 * 3600 + 30 * 60) = -12600.
    QTest::newRow("-03:30") << "2019-03-07T09:05:02-03:30" << day << time << -12600;
    // The fraction is dropped, not kept as milliseconds: the expected time is exactly 09:05:02.
    QTest::newRow("fraction of a second") << "2019-03-07T09:05:02.75+00:00" << day << time << 0;
    QTest::newRow("+00:00") << "2019-03-07T09:05:02+00:00" << day << time << 0;
    QTest::newRow("-00:00") << "2019-03-07T09:05:02-00:00" << day << time << 0;
    QTest::newRow("+05:45") << "2019-03-07T09:05:02+05:45" << day << time << 20700;
    QTest::newRow("-12:59") << "2019-03-07T09:05:02-12:59" << day << time << -46740;
    // Offset fields are not limited to real time zones; 99:99 counts as 362340 seconds, more than
    // four days.
    QTest::newRow("+99:99") << "2019-03-07T09:05:02+99:99" << day << time << 99 * 3600 + 99 * 60;
    QTest::newRow("three-digit year")
        << "987-03-07T09:05:02+01:00" << QDate(987, 3, 7) << time << 3600;
    QTest::newRow("year with leading zeros")
        << "0033-03-07T09:05:02+01:00" << QDate(33, 3, 7) << time << 3600;
    QTest::newRow("five-digit year")
        << "12345-03-07T09:05:02+01:00" << QDate(12345, 3, 7) << time << 3600;
    QTest::newRow("one-digit fields") << "2019-3-7T9:5:2+01:00" << day << time << 3600;
    QTest::newRow("lower-case t") << "2019-03-07t09:05:02+01:00" << day << time << 3600;
    // Only the first three pieces of the date and of the time count; the extra -99, :99 and T77
    // change nothing.
    QTest::newRow("further pieces ignored")
        << "2019-03-07-99T09:05:02:99T77+01:00" << day << time << 3600;
    QTest::newRow("leading number of a piece")
        << "2019-03-07T9h:05min:02s+01:00" << day << time << 3600;
    // A piece that doesn't start with a number counts as 0 and is no error, so the minutes become
    // 0 here.
    QTest::newRow("piece without a number")
        << "2019-03-07T09:xx:02+01:00" << day << QTime(9, 0, 2) << 3600;
    QTest::newRow("offset without numbers") << "2019-03-07T09:05:02Zaa:bb" << day << time << 0;
    // Fields outside their range carry over into the next larger one, in both directions: month 13
    // of 2019 is January 2020, and month 0 in the next row is December 2018.
    QTest::newRow("month 13") << "2019-13-07T09:05:02+01:00" << QDate(2020, 1, 7) << time << 3600;
    QTest::newRow("month 0") << "2019-00-07T09:05:02+01:00" << QDate(2018, 12, 7) << time << 3600;
    // February 2019 has 28 days, so day 30 lands two days after its end, on 2 March.
    QTest::newRow("30 February") << "2019-02-30T09:05:02+01:00" << QDate(2019, 3, 2) << time
                                 << 3600;
    QTest::newRow("day 0") << "2019-03-00T09:05:02+01:00" << QDate(2019, 2, 28) << time << 3600;
    // Carrying runs from the time into the date: 60 seconds make a minute, and hour 24 moves to
    // the next day.
    QTest::newRow("24:00:60") << "2019-03-07T24:00:60+01:00" << QDate(2019, 3, 8) << QTime(0, 1)
                              << 3600;
    QTest::newRow("negative hour")
        << "2019-03-07T-1:00:00+01:00" << QDate(2019, 3, 6) << QTime(23, 0) << 3600;
    // QDate has no year 0 and calls the year before 1 AD -1, so the text's year 0 has to be
    // shifted by one.
    QTest::newRow("year 0 is 1 BC") << "0-03-07T09:05:02+01:00" << QDate(-1, 3, 7) << time << 3600;
    // The \U escape takes exactly eight digits, so the final 0 is a character of its own. The
    // offset is then six characters but seven UTF-16 units. Its minutes have no leading number and
    // count as 0, leaving -3600.
    QTest::newRow("astral character in the offset")
        << QString::fromUtf8("2019-03-07T09:05:02-01:\U0001F6000") << day << time << -3600;
}

void TestXmlText::dateFromText()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    QFETCH(int, offsetSeconds);

    // Day, time and offset are compared one by one because QDateTime's own equality compares
    // instants: 09:05 at +01:00 would equal 08:05 at +00:00.
    const QDateTime date = DateFromXmlString(text);
    QCOMPARE(date.date(), day);
    QCOMPARE(date.time(), time);
    QCOMPARE(date.offsetFromUtc(), offsetSeconds);
}

void TestXmlText::emptyDateTextIsNil()
{
    // A null and an empty string both read as a null date, the counterpart of the writer turning a
    // null date into empty text.
    QVERIFY(DateFromXmlString(QString()).isNull());
    QVERIFY(DateFromXmlString(QStringLiteral("")).isNull());
}

void TestXmlText::malformedDateTextThrows_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("date without time") << "2019-03-07";
    QTest::newRow("Z instead of an offset") << "2019-03-07T09:05:02Z";
    QTest::newRow("blank instead of T") << "2019-03-07 09:05:02+01:00";
    QTest::newRow("two date pieces") << "2019-03T09:05:02+01:00";
    QTest::newRow("two time pieces") << "2019-03-07T09:05+01:00";
    // The only T lies within the last six characters, which are the offset, so none is left to
    // separate a date from a time.
    QTest::newRow("T only in the offset") << "2019-03-07+01T00";
    QTest::newRow("offset only") << "+01:00";
    QTest::newRow("one character") << "T";
    // 3000000000 exceeds the largest int, 2147483647. The year in the next row fits an int, but
    // lies outside the range of QDateTime, so it exercises a different limit.
    QTest::newRow("year beyond int") << "3000000000-01-01T00:00:00+00:00";
    QTest::newRow("year beyond QDateTime") << "999999999-01-01T00:00:00+00:00";
    QTest::newRow("seconds beyond int") << "2019-03-07T09:05:99999999999+01:00";
}

void TestXmlText::malformedDateTextThrows()
{
    QFETCH(QString, text);

    try {
        DateFromXmlString(text);
        // Reached only if nothing was thrown; QFAIL records the failure and leaves the function.
        QFAIL("no exception");
    } catch (const std::invalid_argument &error) {
        // The message has to quote the offending text, so that a bad value can be found from the
        // error alone.
        QVERIFY2(QString::fromUtf8(error.what()).contains(text), error.what());
    }
}

void TestXmlText::dateToText_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("text");

    const QDate day(2019, 3, 7);
    const QTime time(9, 5, 2);
    QTest::newRow("+01:00") << At(day, time, 3600) << "2019-03-07T09:05:02+01:00";
    QTest::newRow("-03:30") << At(day, time, -12600) << "2019-03-07T09:05:02-03:30";
    QTest::newRow("+05:45") << At(day, time, 20700) << "2019-03-07T09:05:02+05:45";
    QTest::newRow("UTC") << QDateTime(day, time, Qt::UTC) << "2019-03-07T09:05:02+00:00";
    // The offset is written in hours and minutes only: 1050 seconds are 17 minutes and 30 seconds,
    // and the 30 are cut off.
    QTest::newRow("seconds of the offset dropped")
        << At(day, time, 17 * 60 + 30) << "2019-03-07T09:05:02+00:17";
    // 999 milliseconds are cut off as well and do not round the seconds up to 03.
    QTest::newRow("milliseconds dropped")
        << At(day, QTime(9, 5, 2, 999), 0) << "2019-03-07T09:05:02+00:00";
    QTest::newRow("leading zeros")
        << At(QDate(2001, 1, 2), QTime(3, 4, 5), -6 * 3600) << "2001-01-02T03:04:05-06:00";
    // Month, day and time fields are padded to two digits, but the year is written without leading
    // zeros.
    QTest::newRow("year 5") << At(QDate(5, 12, 31), QTime(23, 59, 59), 0)
                            << "5-12-31T23:59:59+00:00";
    QTest::newRow("year 12345") << At(QDate(12345, 6, 7), time, 0) << "12345-06-07T09:05:02+00:00";
    QTest::newRow("1 BC") << At(QDate(-1, 3, 7), time, 0) << "0-03-07T09:05:02+00:00";
    QTest::newRow("null") << QDateTime() << "";
}

void TestXmlText::dateToText()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, text);

    QCOMPARE(DateToXmlString(date), text);
}

// Every row has whole seconds, and the fixed offsets are whole minutes, since the text can carry
// nothing finer.
void TestXmlText::dateRoundTrip_data()
{
    QTest::addColumn<QDateTime>("date");

    const QDate day(2019, 3, 7);
    const QTime time(9, 5, 2);
    QTest::newRow("+01:00") << At(day, time, 3600);
    QTest::newRow("-03:30") << At(day, time, -12600);
    QTest::newRow("+05:30") << At(day, time, 19800);
    QTest::newRow("+14:00") << At(day, time, 14 * 3600);
    QTest::newRow("-12:00") << At(day, time, -12 * 3600);
    QTest::newRow("UTC") << QDateTime(day, time, Qt::UTC);
    // The offset of this row comes from the machine's time zone. What is read back has to match
    // its offset, not its kind of time specification.
    QTest::newRow("local time") << QDateTime(day, time);
    QTest::newRow("29 February") << At(QDate(2020, 2, 29), QTime(23, 59, 59), 3600);
    QTest::newRow("year 1") << At(QDate(1, 1, 1), QTime(0, 0), 0);
    QTest::newRow("1 BC") << At(QDate(-1, 12, 31), QTime(12, 0), 0);
    QTest::newRow("year 9999") << At(QDate(9999, 12, 31), QTime(23, 59, 59), -3600);
    QTest::newRow("year 10000") << At(QDate(10000, 1, 1), QTime(0, 0), 0);
}

void TestXmlText::dateRoundTrip()
{
    QFETCH(QDateTime, date);

    const QDateTime read = DateFromXmlString(DateToXmlString(date));
    QCOMPARE(read.date(), date.date());
    QCOMPARE(read.time(), date.time());
    QCOMPARE(read.offsetFromUtc(), date.offsetFromUtc());
}

// The text holds two hexadecimal digits each for red, green, blue and transparency. Transparency
// is the reverse of QColor's alpha: 0x80 is 128, giving alpha 255 - 128 = 127.
void TestXmlText::colorFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");

    const QColor opaqueBlack(0, 0, 0);
    QTest::newRow("opaque red") << "FF000000" << QColor(255, 0, 0);
    QTest::newRow("blue, transparency 128") << "0000FF80" << QColor(0, 0, 255, 127);
    QTest::newRow("each channel") << "12345678" << QColor(0x12, 0x34, 0x56, 0xFF - 0x78);
    QTest::newRow("invisible white") << "FFFFFFFF" << QColor(255, 255, 255, 0);
    QTest::newRow("lower case") << "abcdef01" << QColor(0xAB, 0xCD, 0xEF, 0xFE);
    QTest::newRow("00000000") << "00000000" << opaqueBlack;
    // Text that isn't exactly eight characters long gives opaque black, with no exception, unlike
    // malformed dates.
    QTest::newRow("7 characters") << "FF00000" << opaqueBlack;
    QTest::newRow("9 characters") << "FF0000000" << opaqueBlack;
    QTest::newRow("empty") << "" << opaqueBlack;
    QTest::newRow("not hexadecimal") << "GGxx-- ." << opaqueBlack;
    // Each pair is read up to its first non-hexadecimal character, so 4J is transparency 4 and
    // alpha 255 - 4 = 251.
    QTest::newRow("leading digit of a pair") << "1G2H3I4J" << QColor(1, 2, 3, 251);
    // Eight characters but nine UTF-16 units: counting units would reject the length and give
    // black instead of red. The last pair has no leading digit and counts as transparency 0.
    QTest::newRow("astral character counts once")
        << QString::fromUtf8("FF0000\U0001F6000") << QColor(255, 0, 0);
}

void TestXmlText::colorFromText()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);

    QCOMPARE(ColorFromXmlString(text), color);
}

void TestXmlText::colorToText_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");

    QTest::newRow("opaque red") << QColor(255, 0, 0) << "FF000000";
    QTest::newRow("blue, alpha 127") << QColor(0, 0, 255, 127) << "0000FF80";
    QTest::newRow("upper case") << QColor(0xAB, 0xCD, 0xEF, 0x0F) << "ABCDEFF0";
    QTest::newRow("invisible white") << QColor(255, 255, 255, 0) << "FFFFFFFF";
    // A colour held as HSV has to be written by its RGB values, not by its stored components.
    QTest::newRow("HSV red") << QColor::fromHsv(0, 255, 255) << "FF000000";
    // An invalid colour becomes the text of opaque black, so its invalidity is lost when the text
    // is read again.
    QTest::newRow("invalid colour") << QColor() << "00000000";
}

void TestXmlText::colorToText()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);

    QCOMPARE(ColorToXmlString(color), text);
}

void TestXmlText::colorRoundTrip()
{
    for (int value = 0; value < 256; ++value) {
        // The factors 7 and 3 are odd, so modulo 256 each channel, alpha included, takes all 256
        // values once over the loop.
        const QColor color(value, 255 - value, value * 7 % 256, (value * 3 + 1) % 256);
        QCOMPARE(ColorFromXmlString(ColorToXmlString(color)), color);
    }
}

// Units are ten-thousandths: 1.23456 is 12345.6 units and rounds to 12346.
void TestXmlText::currencyFromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("units");

    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    constexpr qint64 Smallest = std::numeric_limits<qint64>::min();
    QTest::newRow("1") << 1.0 << qint64{10000};
    QTest::newRow("0.1") << 0.1 << qint64{1000};
    QTest::newRow("1.23456 rounds up") << 1.23456 << qint64{12346};
    QTest::newRow("-1.23456 rounds down") << -1.23456 << qint64{-12346};
    QTest::newRow("1.23454 rounds down") << 1.23454 << qint64{12345};
    QTest::newRow("half away from zero") << 0.00005 << qint64{1};
    QTest::newRow("negative half away from zero") << -0.00005 << qint64{-1};
    // 2.5 units become 3; rounding halves to the even neighbour would give 2.
    QTest::newRow("0.00025 away from zero") << 0.00025 << qint64{3};
    // 0.00015 is held as a double just below the half.
    QTest::newRow("0.00015 held below the half") << 0.00015 << qint64{1};
    QTest::newRow("12 digits and 4 decimals") << 123456789012.3456 << qint64{1234567890123456};
    QTest::newRow("2^53 ten-thousandths") << 900719925474.0992 << (qint64{1} << 53);
    // The largest qint64 is 2^63 - 1, which a double can't hold; the nearest double is 2^63,
    // already one too many, so even this amount depends on clamping.
    QTest::newRow("largest amount as a double is 2^63") << 922337203685477.5807 << Largest;
    QTest::newRow("1e300 clamps") << 1e300 << Largest;
    QTest::newRow("-1e300 clamps") << -1e300 << Smallest;
    QTest::newRow("infinity clamps") << std::numeric_limits<double>::infinity() << Largest;
    QTest::newRow("-infinity clamps") << -std::numeric_limits<double>::infinity() << Smallest;
    QTest::newRow("NaN is 0") << std::numeric_limits<double>::quiet_NaN() << qint64{0};
}

void TestXmlText::currencyFromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);

    QCOMPARE(Currency::FromDouble(value).Units(), units);
}

void TestXmlText::currencyToText_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << qint64{0} << "0.0000";
    // The whole part is 0 and carries no sign itself, so the minus must come from the amount.
    QTest::newRow("-0.0001") << qint64{-1} << "-0.0001";
    QTest::newRow("1.2345") << qint64{12345} << "1.2345";
    QTest::newRow("-12.34") << qint64{-123400} << "-12.3400";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
    // The magnitude of the smallest qint64 doesn't fit a qint64, so simply negating the units
    // before formatting would overflow.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestXmlText::currencyToText()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);

    QCOMPARE(Currency::FromUnits(units).ToString(), text);
}

void TestXmlText::currencyBeyondDoublePrecision()
{
    // Below 2^51 ten-thousandths every amount survives a trip through double.
    constexpr qint64 Below251 = (qint64{1} << 51) - 1;
    for (const qint64 units : {Below251, -Below251, qint64{1234567890123456}, qint64{-7}}) {
        const Currency amount = Currency::FromUnits(units);
        QCOMPARE(Currency::FromDouble(amount.ToDouble()), amount);
    }
    // 2^53 + 1 ten-thousandths: a double cannot hold it, the amount itself keeps it exactly.
    const Currency large = Currency::FromUnits((qint64{1} << 53) + 1);
    QCOMPARE(large.ToString(), QStringLiteral("900719925474.0993"));
    // Converted to double, both amounts would be equal; the comparison has to work on the units.
    QVERIFY(large > Currency::FromUnits(qint64{1} << 53));
    // At this size neighbouring doubles are about 0.00012 apart, wider than one unit of 0.0001, so
    // the trip through double may miss by one unit.
    QVERIFY(qAbs(Currency::FromDouble(large.ToDouble()).Units() - large.Units()) <= 1);
}

void TestXmlText::currencyIsAMetaType()
{
    const Currency amount = Currency::FromUnits(-123400);
    const QVariant variant = QVariant::fromValue(amount);
    QCOMPARE(variant.metaType(), QMetaType::fromType<Currency>());
    QCOMPARE(variant.value<Currency>(), amount);
    // Equal amounts built in different ways must compare equal inside a QVariant too, which relies
    // on the type's own equality: -12.34 is -123400 units.
    QCOMPARE(variant, QVariant::fromValue(Currency::FromDouble(-12.34)));
}

// Runs with a core application only; QColor is a plain value type and needs no GUI application.
QTEST_GUILESS_MAIN(TestXmlText)
#include "tst_xmltext.moc"
