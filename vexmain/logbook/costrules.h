#pragma once
// The rules of the service and cost records without widgets: the one-line form of a description,
// the done records' total, the line breaks the record keeps, and the texts of the record dialog's
// four modes.

#include "platform/ado/Currency.h"

#include <QString>

namespace vx::logbook {

// The dialog modes: a planned or a done record of a vehicle or of a person.
enum TServiceMode {
    PlannedVehicleService = 0,
    DoneVehicleService = 1,
    PlannedPersonCost = 2,
    DonePersonCost = 3
};

inline bool IsDoneMode(int Mode)
{
    return Mode == DoneVehicleService || Mode == DonePersonCost;
}
inline bool IsVehicleMode(int Mode)
{
    return Mode == PlannedVehicleService || Mode == DoneVehicleService;
}

// Every CR and every LF as ".." (a CR LF line break as "...."); a text under two characters as
// it is.
QString OneLineText(const QString& Text);

// The total as "# ### ##0.00 " and the currency: groups of three digits parted by blanks, a
// decimal comma, two decimals rounded half away from zero (1234.5 gives "1 234,50 Kč").
QString ServiceTotalText(vx::ado::Currency Total);

// The description as the record keeps it, each line break as CR LF, and as the dialog's memo
// edits it, each as LF.
QString StoredLineBreaks(const QString& Text);
QString EditedLineBreaks(const QString& Text);

// The longest description and cost kind the record keeps.
inline constexpr int DescriptionLength = 250;
inline constexpr int CostKindLength = 50;

// The starting description of a new record: "Zde bude popis závady..." for a vehicle,
// "Zde bude popis nákladu..." for a person.
QString NewRecordDescription(int Mode);

// What the record dialog shows in a mode; Measures: the odometer and engine-hour fields.
struct TServiceModeTexts {
    QString Title;
    QString DateLabel;
    QString KmLabel;
    QString HoursLabel;
    QString PriceLabel;
    bool Measures = true;
};
// Modes outside 0 to 3 give the done vehicle service's texts (the dialog as designed).
TServiceModeTexts ServiceModeTexts(int Mode);

} // namespace vx::logbook
