/*
 * Derives the monthly figures of a vehicle from its sums and hands them to the chart and the list.
 * StoreMonthFigures fills one month and one vehicle column of TStatistikaStruc; ChartQuantity and
 * StatisticsRowTexts only read there, so it must run first. The month counts from 1 when storing
 * and in the list, but from 0 for the chart. Callers must keep month and column within the table.
 */
#include "vexmain/logbook/statisticsrules.h"

#include "vexmain/database/TStatistikaStruc.h"

#include "platform/text/CzechFormat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vx::logbook {

QString TooManyVehiclesText()
{
    return QStringLiteral("Vybrat lze nejvýše %1 vozidel.").arg(MaxStatisticsVehicles);
}

double RoundUp(double Value, int Decimals)
{
    const double scale = std::pow(10.0, Decimals);
    // Binary fractions make 0.07 * 100 come out just above 7, and a bare ceil would turn that into
    // 0.08. Snapping to the nearest whole unit first keeps 0.07, while 0.0701 still goes up to
    // 0.08.
    double units = Value * scale;
    const double nearest = std::round(units);
    // The tolerance is absolute for small values and grows with units above 1, as the rounding
    // error does.
    if (std::fabs(units - nearest) <= 1e-9 * std::max(1.0, std::fabs(units)))
        units = nearest;
    return std::ceil(units) / scale;
}

void StoreMonthFigures(TStatistikaStruc& Table, int Month, int Column, const TMonthTotals& Totals,
                       double Service, double YearlyFees)
{
    const int m = Month - 1;
    // Guards the divisions below; a month with costs but no km gets 0 per km.
    const bool driven = Totals.Driven != 0;
    // Yearly fees of 1000 give 83.34 a month, so twelve months add up to slightly more than the
    // year.
    const double fees = RoundUp(YearlyFees / 12.0, 2);
    // Rounded to the nearest hundredth and not up: 123 km at 4.567 cost 561.74.
    const double kmCosts = std::round(Totals.Driven * Totals.CostPerKm * 100.0) / 100.0;
    // Adds the fees and km costs already rounded, so the total agrees with the stored fees.
    const double total = Totals.FuelCost + Service + fees + kmCosts;
    Table.RozdilSum[m][Column] = Totals.Driven;
    Table.UznanoSum[m][Column] = Totals.Accepted;
    auto& f = Table.Figures;
    f[TStatistikaStruc::FuelLitres][m][Column] = Totals.Litres;
    f[TStatistikaStruc::FuelCost][m][Column] = Totals.FuelCost;
    // 40 litres over 600 km are 6.67 per 100 km, stored as 7.
    f[TStatistikaStruc::LitresPer100Km][m][Column] =
        driven ? RoundUp(Totals.Litres / Totals.Driven * 100.0, 0) : 0.0;
    f[TStatistikaStruc::FuelCostPerKm][m][Column] =
        driven ? RoundUp(Totals.FuelCost / Totals.Driven, 2) : 0.0;
    f[TStatistikaStruc::ServiceCosts][m][Column] = Service;
    f[TStatistikaStruc::FixedCostsTwelfth][m][Column] = fees;
    f[TStatistikaStruc::TotalCost][m][Column] = total;
    f[TStatistikaStruc::TotalCostPerKm][m][Column] = driven ? RoundUp(total / Totals.Driven, 2) : 0.0;
}

double ChartQuantity(const TStatistikaStruc& Table, const QString& Key, int Month, int Column)
{
    if (Key == QLatin1String("sumrozdil"))
        return Table.RozdilSum[Month][Column];
    if (Key == QLatin1String("sumuznano"))
        return Table.UznanoSum[Month][Column];
    static const struct {
        const char* key;
        TStatistikaStruc::Figure figure;
    } figures[] = {
        {"sumphml", TStatistikaStruc::FuelLitres},       {"sumphmkc", TStatistikaStruc::FuelCost},
        {"suml100", TStatistikaStruc::LitresPer100Km},   {"sumphmkm", TStatistikaStruc::FuelCostPerKm},
        {"sumserviskc", TStatistikaStruc::ServiceCosts}, {"sumdanekc", TStatistikaStruc::FixedCostsTwelfth},
        {"sumcelkem", TStatistikaStruc::TotalCost},      {"sumcenakm", TStatistikaStruc::TotalCostPerKm},
    };
    // The key must match exactly, letter case included.
    for (const auto& f : figures)
        if (Key == QLatin1String(f.key))
            return Table.Figures[f.figure][Month][Column];
    return 0.0;
}

QString CzechMonthName(int Month)
{
    static const char* const names[] = {"leden",    "únor",  "březen", "duben", "květen",   "červen",
                                        "červenec", "srpen", "září",   "říjen", "listopad", "prosinec"};
    return Month >= 1 && Month <= 12 ? QString::fromUtf8(names[Month - 1]) : QString();
}

QString StatisticsRowCaption(int Year, int Month)
{
    return QString::number(Year) + QLatin1Char(' ') + CzechMonthName(Month);
}

QList<QString> StatisticsRowTexts(const TStatistikaStruc& Table, int Month, int Column)
{
    const int m = Month - 1;
    QList<QString> texts{QString::number(Table.RozdilSum[m][Column]),
                         QString::number(Table.UznanoSum[m][Column])};
    // The texts follow the numbering of the figures, so renumbering them would move the list's
    // columns.
    for (int f = 0; f < TStatistikaStruc::FigureCount; ++f)
        texts << vx::text::formatNumber(Table.Figures[f][m][Column]);
    return texts;
}

QList<int> VehicleChoiceKeys(const QString& Text)
{
    QList<int> keys;
    // "3,x,5," gives 3 and 5: a piece that is no number is dropped, as is the empty one after the
    // last comma. Duplicates stay.
    for (const QString& piece : Text.split(QLatin1Char(','))) {
        bool ok = false;
        const int key = piece.toInt(&ok);
        if (ok)
            keys << key;
    }
    return keys;
}

QString VehicleChoiceText(const QList<int>& Keys)
{
    QString text;
    // The keys 3 and 5 give "3,5,", which VehicleChoiceKeys reads back unchanged.
    for (int key : Keys)
        text += QString::number(key) + QLatin1Char(',');
    return text;
}

// Column 10, the last of eleven, gives "L".
QString ExportColumn(int ListColumn)
{
    // Columns beyond Z are not needed: the list has eleven.
    return QString(QChar(char16_t(u'B' + ListColumn)));
}

QString StatisticsExportHeading(const QString& NodeText)
{
    return QStringLiteral("Statistika vozida ") + NodeText;
}

} // namespace vx::logbook
