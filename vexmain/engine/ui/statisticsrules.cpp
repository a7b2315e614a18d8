/*
 * Builds the parameterised query, turns joined rows into display texts and keeps two kinds of
 * totals that can differ. The filter totals add raw whole numbers and divide by 1000 only at the
 * end, while the list totals add the texts that RowTexts has already cut to thousands. Two rows of
 * 1500 g therefore give 3 kg in the first and 2 kg in the second.
 */
#include "vexmain/engine/ui/statisticsrules.h"

#include "platform/text/CzechFormat.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace vx::statistics {

namespace {

// A value that is a whole number (an integer column, or a double without a fraction).
std::optional<qint64> WholeNumber(const QVariant& Value)
{
    if (Value.isNull() || !Value.isValid())
        return std::nullopt;
    bool ok = false;
    if (Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::Float) {
        const double d = Value.toDouble(&ok);
        // A double holds every whole number exactly up to 2^53, about 9.007e15. The limit lies
        // below that, so the conversion neither loses digits nor overflows.
        if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15)
            return std::nullopt;
        return qint64(d);
    }
    // Other types are read through their text: " 12 " gives 12, while "12.5" and an empty text
    // give no number.
    const qint64 n = Value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString Thousands(const QVariant& Value)
{
    const auto n = WholeNumber(Value);
    // The division cuts towards zero, so 1999 becomes "1". A null or fractional value is shown as
    // "0", not as an empty text.
    return QString::number(n ? *n / 1000 : 0);
}

// A decimal text (comma or point), truncated towards zero after adding.
void AddTruncated(qint64& Sum, const QString& Text)
{
    bool ok = false;
    const double value = vx::text::parseNumber(Text, &ok);
    // A sum of 10 plus "2,7" becomes 12, and adding "0,7" twice to 0 leaves 0. A text that does
    // not parse leaves the sum as it was.
    if (ok && std::isfinite(value))
        Sum = qint64(std::trunc(double(Sum) + value));
}

} // namespace

QString BuildQuery(const QDate& From, const QDate& To, const QString& Car, const QString& Driver,
                   QVariantMap& Parameters)
{
    QString sql = QStringLiteral(
        "select rozvoz.klic, rozvoz.nazev, rozvoz.datvyt, roztrasy.name, roztrasy.car, roztrasy.driver, "
        "roztrasy.g, roztrasy.objem, roztrasy.m, roztrasy.skutm from rozvoz inner join roztrasy on "
        "roztrasy.idrozvoz = rozvoz.klic where rozvoz.datvyt >= :od and rozvoz.datvyt < :do");
    // The whole last day counts, whatever time a stored date carries.
    Parameters.insert(QStringLiteral("od"), QDateTime(From, QTime(0, 0)));
    Parameters.insert(QStringLiteral("do"), QDateTime(To.addDays(1), QTime(0, 0)));
    if (!Car.isEmpty()) {
        // The condition and its parameter are added together, so the map has a value for each
        // placeholder in the text.
        sql += QStringLiteral(" and roztrasy.car = :car");
        Parameters.insert(QStringLiteral("car"), Car);
    }
    if (!Driver.isEmpty()) {
        sql += QStringLiteral(" and roztrasy.driver = :driver");
        Parameters.insert(QStringLiteral("driver"), Driver);
    }
    return sql;
}

TRowTexts RowTexts(const TStatRow& Row)
{
    TRowTexts t;
    t[Datum] = Row.datvyt.isNull() ? QString() : vx::text::formatDate(Row.datvyt.toDateTime().date());
    t[Rozvoz] = Row.nazev.toString();
    t[Trasa] = Row.name.toString();
    t[Vozidlo] = Row.car.toString();
    t[Ridic] = Row.driver.toString();
    t[Hmotnost] = Thousands(Row.g);
    // A null volume stays blank, unlike the weight and distances, which Thousands turns into "0".
    t[Objem] = Row.objem.isNull() ? QString() : vx::text::formatNumber(Row.objem.toDouble());
    t[Vzdalenost] = Thousands(Row.m);
    t[UznanaVzdal] = Thousands(Row.skutm);
    return t;
}

void TFilterSums::Add(const TStatRow& Row)
{
    // The row counts even when none of its values can be added. A volume of 2.5 adds nothing,
    // while the row's other values still do.
    ++Count;
    for (auto [value, sum] : {std::pair{&Row.skutm, &ActualMetres}, std::pair{&Row.m, &ComputedMetres},
                              std::pair{&Row.g, &Grams}, std::pair{&Row.objem, &Volume}})
        if (const auto n = WholeNumber(*value))
            *sum += *n;
}

void TListSums::Add(const TRowTexts& Texts)
{
    ++Count;
    AddTruncated(Kilograms, Texts[Hmotnost]);
    AddTruncated(Volume, Texts[Objem]);
    AddTruncated(ComputedKm, Texts[Vzdalenost]);
    AddTruncated(ActualKm, Texts[UznanaVzdal]);
}

TTotalTexts FilterTotalTexts(const TFilterSums& Sums)
{
    return {QString::number(Sums.Count), QString::number(Sums.ActualMetres / 1000) + QStringLiteral(" km"),
            QString::number(Sums.ComputedMetres / 1000) + QStringLiteral(" km"),
            QString::number(Sums.Grams / 1000) + QStringLiteral(" kg"), QString::number(Sums.Volume)};
}

TTotalTexts ListTotalTexts(const TListSums& Sums)
{
    return {QString::number(Sums.Count), QString::number(Sums.ActualKm) + QStringLiteral(" km"),
            QString::number(Sums.ComputedKm) + QStringLiteral(" km"),
            QString::number(Sums.Kilograms) + QStringLiteral(" kg"), QString::number(Sums.Volume)};
}

} // namespace vx::statistics
