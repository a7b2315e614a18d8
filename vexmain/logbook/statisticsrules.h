#pragma once
// The monthly statistics of the log book without widgets: the figures of one vehicle's month
// from its sums, the quantities the chart knows by key, the list's month captions, the vehicle
// choice's keys and the cells of the spreadsheet export.

#include <QList>
#include <QString>

struct TStatistikaStruc;

namespace vx::logbook {

// The statistics table's vehicle columns.
inline constexpr int MaxStatisticsVehicles = 100;
// "Vybrat lze nejvýše 100 vozidel." and what happens instead.
QString TooManyVehiclesText();

// The value rounded up to the decimals, once rounded to 1e-9 of a unit of the last decimal, so
// that a value that is a whole number of such units in decimal stays as it is (0.07 stays 0.07).
double RoundUp(double Value, int Decimals);

// A month's sums over the vehicle's trips.
struct TMonthTotals {
    int Driven = 0;   // rozdil
    int Accepted = 0; // uznano
    double Litres = 0.0;
    double FuelCost = 0.0;
    double CostPerKm = 0.0; // the vehicle's "Náklady na jeden km"
};

// Stores the month (1 to 12) of the column: the sums, litres per 100 km rounded up to a whole
// number, fuel cost and total cost per km rounded up to hundredths (0 without km driven), the
// service costs, a twelfth of the yearly fees rounded up to hundredths and the total, which
// counts the km driven at the vehicle's cost per km (to the heller) besides fuel, service and
// fees.
void StoreMonthFigures(TStatistikaStruc& Table, int Month, int Column, const TMonthTotals& Totals,
                       double Service, double YearlyFees);

// The quantity of a chart key ("sumrozdil", "sumuznano", "sumphml", "sumphmkc", "suml100",
// "sumphmkm", "sumserviskc", "sumdanekc", "sumcelkem", "sumcenakm") in the month (0 to 11) of
// the column; 0 for any other key.
double ChartQuantity(const TStatistikaStruc& Table, const QString& Key, int Month, int Column);

// "leden" to "prosinec" for the months 1 to 12.
QString CzechMonthName(int Month);
// The list's row caption: the year, a blank and the month's name ("2023 leden").
QString StatisticsRowCaption(int Year, int Month);
// The ten figures of the month of the column as the list shows them: the km as whole numbers,
// the others in their shortest form with a decimal comma.
QList<QString> StatisticsRowTexts(const TStatistikaStruc& Table, int Month, int Column);

// The whole numbers among the pieces of the text parted by ",", in order.
QList<int> VehicleChoiceKeys(const QString& Text);
// The keys each followed by ",".
QString VehicleChoiceText(const QList<int>& Keys);

// The spreadsheet column letter of the list column counted from B (0 gives "B").
QString ExportColumn(int ListColumn);
// "Statistika vozida " and the node's text.
QString StatisticsExportHeading(const QString& NodeText);

} // namespace vx::logbook
