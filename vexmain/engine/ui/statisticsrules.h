#pragma once
// The rules of the distribution statistics without widgets: the joined query of stored
// distributions and their routes, the texts of one result row, and the two kinds of totals.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <vector>

namespace vx::statistics {

// The query over "rozvoz" joined with "roztrasy" for the days From to To (both included) and,
// when not empty, one vehicle and one driver; the values go into Parameters.
QString BuildQuery(const QDate& From, const QDate& To, const QString& Car, const QString& Driver,
                   QVariantMap& Parameters);

// One joined row as read.
struct TStatRow {
    QVariant datvyt, nazev, name, car, driver, g, objem, m, skutm;
};

// The columns "Datum", "Rozvoz", "Trasa", "Vozidlo", "Řidič", "Hmotnost", "Objem",
// "Vzdálenost", "Uznaná vzdál."
enum Column { Datum, Rozvoz, Trasa, Vozidlo, Ridic, Hmotnost, Objem, Vzdalenost, UznanaVzdal, ColumnCount };
using TRowTexts = std::array<QString, ColumnCount>;
TRowTexts RowTexts(const TStatRow& Row);

struct TFilterSums {
    int Count = 0;
    qint64 ActualMetres = 0;       // skutm
    qint64 ComputedMetres = 0;     // m
    qint64 Grams = 0;              // g
    qint64 Volume = 0;             // objem
    void Add(const TStatRow& Row); // each value counts only when it is a whole number
};

struct TListSums {
    int Count = 0;
    qint64 Kilograms = 0, Volume = 0, ComputedKm = 0, ActualKm = 0;
    // Decimal texts are added and every running sum is truncated after each addition.
    void Add(const TRowTexts& Texts);
};

// The totals as shown: count, actual km, computed km, weight in kg, volume.
struct TTotalTexts {
    QString Count, Actual, Computed, Weight, Volume;
};
TTotalTexts FilterTotalTexts(const TFilterSums& Sums);
TTotalTexts ListTotalTexts(const TListSums& Sums);

} // namespace vx::statistics
