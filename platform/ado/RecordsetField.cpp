/*
 * Maps declared column types to a small set of value kinds and converts QVariants between those
 * kinds, plain numbers, texts and bound statement values. valueKindOf is the pivot: the functions
 * for empty values, conversion and binding all switch on its result. fieldValue runs
 * convertToFieldType and adds a length check, and databaseValue expects a value already in that
 * converted form. A value that does not convert raises Error, while the date-time parsers report
 * failure as an invalid QDateTime and leave the throwing to their caller.
 */
#include "platform/ado/RecordsetField.h"

#include "platform/ado/Error.h"
#include "platform/text/CzechFormat.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace vx::ado {

// The switch has no default, so a compiler that checks enum switches can point out a new FieldType
// left without a kind. Unknown and Variant end as Other.
ValueKind valueKindOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return ValueKind::Integer;
    case FieldType::LargeInt:
        return ValueKind::LargeInt;
    case FieldType::Boolean:
        return ValueKind::Boolean;
    case FieldType::Float:
        return ValueKind::Double;
    case FieldType::Currency:
        return ValueKind::Currency;
    case FieldType::DateTime:
        return ValueKind::DateTime;
    case FieldType::String:
    case FieldType::Memo:
        return ValueKind::Text;
    case FieldType::Bytes:
        return ValueKind::Bytes;
    case FieldType::Unknown:
    case FieldType::Variant:
        break;
    }
    return ValueKind::Other;
}

bool isTextType(FieldType type)
{
    return valueKindOf(type) == ValueKind::Text;
}

// AutoInc counts as an integer here, because valueKindOf gives it the Integer kind.
bool isIntegerType(FieldType type)
{
    const ValueKind k = valueKindOf(type);
    return k == ValueKind::Integer || k == ValueKind::LargeInt;
}

// The first match wins, so the order of the tests is part of the result. bigint, smallint and
// tinyint all contain int and would turn into Integer if the general int test came first. An int
// column declared with identity becomes AutoInc because that test precedes the integer ones.
FieldType fieldTypeFromDeclaration(const QString& declaration)
{
    const QString t = declaration.trimmed().toLower();
    if (t.isEmpty())
        return FieldType::Unknown;
    if (t.contains(QLatin1String("identity")) || t.contains(QLatin1String("counter")) ||
        t.contains(QLatin1String("serial")) || t.contains(QLatin1String("autoincrement")))
        return FieldType::AutoInc;
    if (t.startsWith(QLatin1String("bigint")) || t.startsWith(QLatin1String("int8")))
        return FieldType::LargeInt;
    if (t.startsWith(QLatin1String("smallint")) || t.startsWith(QLatin1String("int2")) ||
        t.startsWith(QLatin1String("tinyint")) || t.startsWith(QLatin1String("byte")))
        return FieldType::SmallInt;
    if (t.contains(QLatin1String("int")) || t.startsWith(QLatin1String("long")))
        return FieldType::Integer;
    if (t.startsWith(QLatin1String("bool")) || t == QLatin1String("bit") ||
        t.startsWith(QLatin1String("yesno")) || t.startsWith(QLatin1String("logical")))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("currency")) || t.contains(QLatin1String("money")) ||
        t.startsWith(QLatin1String("numeric")) || t.startsWith(QLatin1String("decimal")))
        return FieldType::Currency;
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("doub")) || t.contains(QLatin1String("float")) ||
        t.contains(QLatin1String("real")) || t.startsWith(QLatin1String("single")))
        return FieldType::Float;
    // An opening bracket marks a length: a bare text is a Memo, while text (50) is a String.
    // Written without the blank, text(50) misses this test and becomes a String in the next one.
    if (t.contains(QLatin1String("memo")) || t.contains(QLatin1String("clob")) ||
        t == QLatin1String("text") || t.startsWith(QLatin1String("text ")) ||
        t.startsWith(QLatin1String("longtext")))
        return t.contains(QLatin1Char('(')) ? FieldType::String : FieldType::Memo;
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")) ||
        t.contains(QLatin1String("string")))
        return FieldType::String;
    if (t.contains(QLatin1String("blob")) || t.contains(QLatin1String("binary")) ||
        t.contains(QLatin1String("bytea")) || t.contains(QLatin1String("image")))
        return FieldType::Bytes;
    return FieldType::Unknown;
}

// The types returned match those of convertToFieldType, so a caller can treat the result like a
// converted value of the same column.
QVariant emptyValue(FieldType type)
{
    switch (valueKindOf(type)) {
    case ValueKind::Integer:
        return QVariant(0);
    case ValueKind::LargeInt:
        return QVariant(qlonglong(0));
    case ValueKind::Boolean:
        return QVariant(false);
    case ValueKind::Double:
        return QVariant(0.0);
    case ValueKind::Currency:
        registerCurrencyType();
        return QVariant::fromValue(Currency{});
    case ValueKind::DateTime:
        return QVariant(vx::text::zeroDateTime());
    case ValueKind::Text:
        return QVariant(QString());
    case ValueKind::Bytes:
        return QVariant(QByteArray());
    case ValueKind::Other:
        break;
    }
    // Columns of kind Other have no type of their own and get the integer 0.
    return QVariant(0);
}

namespace {

// Reads exactly count digits from pos. It only ever clears ok and never sets it, so a caller can
// start with true, make several calls and check once at the end.
int digitsAt(const QString& s, qsizetype pos, int count, bool* ok)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        // isDigit also accepts decimal digits of other scripts; the comparison with '9' leaves
        // only ASCII ones, which the subtraction below relies on.
        if (pos + i >= s.size() || !s[pos + i].isDigit() || s[pos + i].unicode() > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (s[pos + i].unicode() - '0');
    }
    return v;
}

QDateTime parseIso(const QString& s)
{
    bool ok = true;
    // The length is tested first, since the fixed positions 4 and 7 may be indexed only in a text
    // that reaches them.
    if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    const int y = digitsAt(s, 0, 4, &ok);
    const int mo = digitsAt(s, 5, 2, &ok);
    const int d = digitsAt(s, 8, 2, &ok);
    if (!ok)
        return {};
    const QDate date(y, mo, d);
    if (!date.isValid())
        return {};
    if (s.size() == 10)
        return QDateTime(date, QTime(0, 0));
    // A time needs at least hours and minutes, so 16 characters is the shortest form with one;
    // 2026-01-05T10:00 just fits.
    if (s.size() < 16 || (s[10] != QLatin1Char('T') && s[10] != QLatin1Char(' ')) ||
        s[13] != QLatin1Char(':'))
        return {};
    const int h = digitsAt(s, 11, 2, &ok);
    const int mi = digitsAt(s, 14, 2, &ok);
    int sec = 0;
    int ms = 0;
    qsizetype pos = 16;
    if (pos < s.size() && s[pos] == QLatin1Char(':')) {
        sec = digitsAt(s, 17, 2, &ok);
        pos = 19;
        if (pos < s.size() && s[pos] == QLatin1Char('.')) {
            ++pos;
            // Each digit weighs a tenth of the one before: .25 gives 2 * 100 + 5 * 10 = 250 ms.
            // After three digits the scale is 0, so further digits are consumed but add nothing.
            int scale = 100;
            while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() <= '9') {
                ms += (s[pos].unicode() - '0') * scale;
                scale /= 10;
                ++pos;
            }
        }
    }
    // This check has to come before the look at the rest of the text, because pos was set to 19
    // even if the seconds were cut short.
    if (!ok)
        return {};
    // A zone suffix is not part of the stored form; a trailing Z is tolerated.
    if (pos < s.size() && !(pos + 1 == s.size() && s[pos] == QLatin1Char('Z')))
        return {};
    const QTime time(h, mi, sec, ms);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

// Being noreturn, it lets callers use their result right after the failed check without a return
// of their own.
[[noreturn]] void conversionError(const QVariant& value, const char* what)
{
    throw Error(QStringLiteral("Hodnotu \u201E%1\u201C nelze převést na %2.")
                    .arg(value.toString(), QString::fromUtf8(what)));
}

// Gives the number behind a value, with true as -1. The parameter what is the target's name for
// the error message. A double passes through even when infinite or NaN, so callers that need a
// finite number must test for it.
double numberOf(const QVariant& value, const char* what)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const double d = vx::text::parseNumber(value.toString(), &ok);
        if (!ok)
            conversionError(value, what);
        return d;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = value.toDateTime();
        // The date becomes its distance from the zero date-time in days of 86400000 ms;
        // dateTimeFromSerial applies the same factor in the other direction.
        const qint64 ms = vx::text::zeroDateTime().msecsTo(dt);
        return static_cast<double>(ms) / 86400000.0;
    }
    default:
        break;
    }
    // Currency is a custom type whose id is assigned at run time, so it cannot be a case label
    // above.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toDouble();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        conversionError(value, what);
    return d;
}

// Numbers, booleans, dates and times are given a text form here; other types fall back on
// QVariant's own conversion.
QString textOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vx::text::formatNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return vx::text::formatDateTime(value.toDateTime());
    case QMetaType::QDate:
        return vx::text::formatDate(value.toDate());
    case QMetaType::QTime:
        return vx::text::formatTime(value.toTime());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>())
        return vx::text::formatNumber(value.value<Currency>().toDouble());
    return value.toString();
}

} // namespace

void keepLocalZoneLoaded()
{
    // A TZ that is set, even to an empty text, is left as it is.
    if (std::getenv("TZ") != nullptr)
        return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

namespace {
// Before main, while no other thread reads the environment.
[[maybe_unused]] const bool localZoneKept = (keepLocalZoneLoaded(), true);
} // namespace

// A dash at position 4 commits the text to the ISO reader, with no second try as the Czech form.
// Otherwise the first blank splits date from time: in 5.1.2026 10:00 it is at position 8, leaving
// 10:00 for parseTime. A date alone means midnight.
QDateTime parseDateTimeText(const QString& input)
{
    const QString s = input.trimmed();
    if (s.isEmpty())
        return {};
    if (s.size() >= 10 && s[4] == QLatin1Char('-'))
        return parseIso(s);
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    const QDate date = vx::text::parseDate(blank < 0 ? s : s.left(blank));
    if (!date.isValid())
        return {};
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = vx::text::parseTime(s.mid(blank + 1).trimmed());
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

// The serial must be finite and small enough for its milliseconds to fit qint64;
// convertToFieldType checks this before calling.
QDateTime dateTimeFromSerial(double serial)
{
    // Rounding comes before the cast, which would otherwise cut a product just below a whole
    // millisecond down to the one before.
    const double ms = std::round(serial * 86400000.0);
    return vx::text::zeroDateTime().addMSecs(static_cast<qint64>(ms));
}

QVariant convertToFieldType(FieldType type, const QVariant& value)
{
    // In Qt 6 a variant holding an empty QString is not null, so an empty text goes on to the
    // conversion instead of becoming NULL.
    if (!value.isValid() || value.isNull())
        return {};
    switch (valueKindOf(type)) {
    case ValueKind::Integer:
    case ValueKind::LargeInt: {
        qint64 v = 0;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
            // Integers skip the detour through double, which is exact only up to 2^53.
            v = value.toLongLong();
            break;
        case QMetaType::Bool:
            v = value.toBool() ? -1 : 0;
            break;
        default: {
            const double d = numberOf(value, "celé číslo");
            // The bound lies just under 2^63, about 9.223e18, so the cast below stays within
            // qint64.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                conversionError(value, "celé číslo");
            // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
            // becomes 4.
            v = static_cast<qint64>(std::nearbyint(d));
        }
        }
        // Large integers leave before the 32-bit check: 2147483648 is accepted here but throws for
        // the Integer kind.
        if (valueKindOf(type) == ValueKind::LargeInt)
            return QVariant(qlonglong(v));
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw Error(QStringLiteral("Hodnota %1 je mimo rozsah celého čísla.").arg(v));
        return QVariant(static_cast<int>(v));
    }
    case ValueKind::Boolean:
        // Only the words true and false are matched, in any letter case; other texts must parse as
        // a number, where anything but zero is true.
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        return QVariant(numberOf(value, "logickou hodnotu") != 0.0);
    case ValueKind::Double: {
        const double d = numberOf(value, "číslo");
        if (!std::isfinite(d))
            conversionError(value, "číslo");
        return QVariant(d);
    }
    case ValueKind::Currency: {
        const std::optional<Currency> c = toCurrency(value);
        if (!c)
            conversionError(value, "měnu");
        return QVariant::fromValue(*c);
    }
    case ValueKind::DateTime:
        switch (value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                conversionError(value, "datum");
            // Rebuilding from date and time drops the zone of the source and keeps its clock
            // reading, so 10:00 UTC is held as 10:00 local time.
            return QVariant(QDateTime(dt.date(), dt.time()));
        }
        case QMetaType::QDate:
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        case QMetaType::QTime:
            // A time without a date is placed on the day of the zero date-time.
            return QVariant(QDateTime(vx::text::zeroDateTime().date(), value.toTime()));
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QDateTime dt = parseDateTimeText(value.toString());
            if (!dt.isValid())
                conversionError(value, "datum");
            return QVariant(dt);
        }
        default: {
            const double d = numberOf(value, "datum");
            // The limit of 3e6 days keeps the milliseconds near 2.6e14, far inside qint64.
            if (!std::isfinite(d) || std::fabs(d) > 3e6)
                conversionError(value, "datum");
            return QVariant(dateTimeFromSerial(d));
        }
        }
    case ValueKind::Text:
        return QVariant(textOf(value));
    case ValueKind::Bytes:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return QVariant(value.toString().toUtf8());
    case ValueKind::Other:
        break;
    }
    return value;
}

// The length is checked after conversion, so a number stored in a text column is measured by its
// formatted text. Too long a text is refused, not shortened: six characters in a column of size 5
// throw. The count is in UTF-16 units, as QString measures.
QVariant fieldValue(const Field& field, const QVariant& value)
{
    QVariant v = convertToFieldType(field.type, value);
    if (field.size > 0 && v.typeId() == QMetaType::QString && v.toString().size() > field.size)
        throw Error(QStringLiteral("Text pro pole \u201E%1\u201C je delší než %2 znaků.")
                        .arg(field.name)
                        .arg(field.size));
    return v;
}

// A value as it is bound; NULL keeps the type of its column.
QVariant databaseValue(FieldType type, const QVariant& v)
{
    // The value must already have been converted for this type; only NULL and Currency are changed
    // here.
    const ValueKind kind = valueKindOf(type);
    if (!v.isValid() || v.isNull()) {
        switch (kind) {
        case ValueKind::Integer:
            return QVariant(QMetaType::fromType<int>());
        case ValueKind::LargeInt:
            return QVariant(QMetaType::fromType<qlonglong>());
        case ValueKind::Double:
        case ValueKind::Currency:
            return QVariant(QMetaType::fromType<double>());
        case ValueKind::Boolean:
            return QVariant(QMetaType::fromType<int>());
        case ValueKind::Bytes:
            return QVariant(QMetaType::fromType<QByteArray>());
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    // value<Currency>() gives a default Currency when the variant holds something that cannot
    // convert, so an unconverted value would be bound wrongly without any error.
    if (kind == ValueKind::Currency)
        return QVariant(v.value<Currency>().toText());
    return v;
}

} // namespace vx::ado
