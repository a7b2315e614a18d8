#pragma once
// The value rules of the waybill and trip dialogs without widgets: number texts with the decimal
// comma, reading differences, exact amounts, the travel compensation, and the vehicle and fuel
// kinds by their names. Numbers are read by our own code, whatever the process locale.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace vx::logbook {

// The positions of the waybill dialog's texts in TWaybillArgs::Texts.
namespace waybill {
enum Text {
    StartKm,
    EndKm,
    DifferenceKm,
    AcceptedKm,
    PriceKm,
    TotalKm,
    StartMh,
    EndMh,
    DifferenceMh,
    AcceptedMh,
    PriceMh,
    TotalMh,
    AcceptedVolume,
    PriceVolume,
    TotalVolume,
    GrandTotal,
    Number,
    Plate,
    Driver1,
    Driver2,
    Customer,
    FuelLitres,
    FuelAmount,
    AttachedVehicle,
    AcceptedHours,
    PriceHour,
    TotalHours,
    Note,
    RefuellingPlace,
    TextCount
};
} // namespace waybill

// Every "." of the text turned into ",".
QString CommaText(const QString& text);

// The text read as a number, a "." standing for the decimal comma as it does for IsDecimalText;
// false (and 0) when it is none.
bool ReadNumber(const QString& text, double& value);

// end - start with up to 15 significant digits, a decimal comma and no trailing zeros.
QString DifferenceText(double start, double end);

// The amount of a number text with two decimals, hundredths rounded up (7 -> 7,00; 3,004 ->
// 3,01); the text itself when it is no number.
QString AmountText(const QString& number);
// quantity x price as an amount, computed exactly on the decimal digits; empty when either text
// is no number.
QString ProductAmountText(const QString& quantity, const QString& price);
// The sum of the texts that are numbers (those that are not count as nothing) as an amount.
QString SumAmountText(const QStringList& amounts);

// 1 + percentage / 100 with a trailer whose percentage is a number, otherwise 1.
double TrailerFactor(bool withTrailer, const QString& percentage);
// km x rate x trailer factor + km x consumption (l per 100 km) x fuel price / 100.
double Compensation(double km, double rate, double trailerFactor, double consumption, double fuelPrice);
// The compensation to the tenth: up to 15 significant digits rounded up to hundredths, the
// hundredths digit then 0 (693,00; 1628,10).
QString CompensationText(double compensation);

// What the travel compensation of one trip is worked out from, as the trip dialog shows it.
struct TCompensationFacts {
    bool Applies = false;     // the vehicle's ownership is "Soukromé"
    bool PrivateTrip = false; // "Soukromá jízda"
    QString Km;               // "Rozdíl"
    QString Consumption;      // litres per 100 km
    QString PriceSource;      // "0": the trip's own price per litre; another number: the price list
    QString PricePerLitre;    // "Cena za 1 litr"
    bool WithTrailer = false;
    QString TrailerPercentage;
};
// The compensation's amount, or, where no rate (or no listed fuel price where fuel is counted)
// applies to the trip's day, an empty amount and why.
struct TCompensationResult {
    QString Amount;
    QString Missing;
};
// The rate and the listed fuel price of the trip's day are asked only when they are needed.
TCompensationResult TripCompensation(const TCompensationFacts& Facts,
                                     const std::function<std::optional<double>()>& Rate,
                                     const std::function<std::optional<double>()>& ListedFuelPrice);

// The vehicle kind of the vehicle settings' name: "Motocykl" 0, "Osobní" 1, "Nákladní" 2,
// "Ostatní" 3; any other text 1.
int VehicleKindFromText(const QString& name);
// The fuel kind: "Natural 91" 0 ... "Jiné palivo" 8; any other text 0.
int FuelKindFromText(const QString& name);

// A column value read from the firm database as the dialogs show it: numbers with the decimal
// comma, texts as they are, an empty column as the empty text.
QString FieldText(const QVariant& value);

} // namespace vx::logbook
