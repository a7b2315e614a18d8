#pragma once
// The trips list's rules without widgets: the row of table putovky as one set of texts, the
// number rules of its columns, the grid's columns and their layout by mode, the filter texts
// and what printing hands over for a node.

#include "vexmain/logbook/logbookrules.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct TTripArgs;
struct TWaybillArgs;

namespace vx::logbook {

// One trip as the record's write works on it: the texts of the written columns by column name,
// the two dates and the two flags.
struct TTripValues {
    QHash<QString, QString> Texts;
    QDate Datum;
    QDate DatumDo;
    bool SVozikem = false;
    bool Soukroma = false;

    QString Text(const QString& Column) const { return Texts.value(Column); }
    void Set(const QString& Column, const QString& Text) { Texts.insert(Column, Text); }
};

// The written text columns in the order they are loaded from a row.
const QStringList& TripTextColumns();
// Kilometre columns (whole numbers), decimal columns and plain text columns.
const QStringList& TripKmColumns();
const QStringList& TripDecimalColumns();
const QStringList& TripPlainColumns();

// The defaults of a new trip: every measure "0", the plate, today, a 15 % trailer surcharge,
// the compensation rate "3,5".
TTripValues DefaultTripValues(const QString& Plate, const QDate& Today);

// The vehicle's price per km ("Cena za jeden km") for a trip that carries no price per km yet.
void TakeVehiclePricePerKm(TTripValues& Values, const QString& VehiclePricePerKm);
// The prices of a trip that no waybill dialog worked out: the km price for the km given
// (cenacelkemkm = km x cenakm, exact) and the total to invoice as the sum of the four prices.
void PriceTrip(TTripValues& Values, const QString& Km);

// The last day of a trip whose first day moved from OldDatum to Datum: it follows the first day
// where it stood on that day (or on none), and never lies before the first day.
QDate TripDateTo(const QDate& OldDatum, const QDate& DatumDo, const QDate& Datum);

// The number a vehicle's next waybill is offered, from the numbers of its waybills: the one
// whose closing digits give the highest value (the later of equal ones) with those digits
// counted on by one and kept at least as long ("0099" gives "0100", "PU-7" gives "PU-8"); "1"
// when no number ends in digits or all are 0.
QString NextWaybillNumber(const QStringList& Numbers);

// The values into the waybill dialog's arguments and back (the dialog's 29 texts and its day);
// back from a dialog, the last day follows the first by TripDateTo.
void ToWaybillArgs(const TTripValues& Values, TWaybillArgs& Args);
void FromWaybillArgs(const TWaybillArgs& Args, TTripValues& Values);
void ToTripArgs(const TTripValues& Values, TTripArgs& Args);
void FromTripArgs(const TTripArgs& Args, TTripValues& Values);

// A kilometre text as whole km: a decimal number ("." counts as the comma, blanks and no-break
// spaces as group marks) rounded half up; 0 when it is no number.
int WholeKm(const QString& Text);
// A decimal text's number ("." counts as the comma); 0 when it is none.
double DecimalValue(const QString& Text);
// A whole-number text's number; 0 when it is none.
int WholeNumber(const QString& Text);
// A date text ("d.m.yyyy", a time of day after it ignored); invalid when it is none.
QDate TripDate(const QString& Text);

// The 41 columns of the trips grid in their order.
struct TTripColumn {
    const char* Field;
    const char* Title; // the field name where empty
    int Width;         // 0: the grid's default
    bool Shown;        // the designed visibility
};
const std::array<TTripColumn, 41>& TripColumns();
// The visibility of each grid column for the vehicle page's switches.
std::vector<bool> TripColumnsShown(bool Km, bool EngineHours, bool Volume, bool LogBook);
// The grid pop-up's new, edit and delete captions.
std::array<QString, 3> TripMenuCaptions(bool LogBook);

// The month list's condition: "(mesic=M) and (rok=Y)"; empty for "(vše)" or no item.
QString MonthPeriodCondition(int MonthIndex, int Year);
// The filter dialog's condition of the dates and, when not empty, of the customer.
QString DialogFilterCondition(const QDate& From, const QDate& To, const QString& Customer);

// What printing hands to the print dialog for the node.
struct TTripPrint {
    QString Kind;
    QString Filter;
    QString Third;
};
TTripPrint TripPrintRequest(const TNodeInfo& Node, int CurrentKey);

} // namespace vx::logbook
