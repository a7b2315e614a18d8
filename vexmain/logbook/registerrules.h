#pragma once
// The rules of the vehicle and person registers without widgets: number fields, ownership,
// the volume capacity, the consumption warning, the person kinds, and texts longer than their
// columns.

#include "vexmain/logbook/logbookrules.h"

#include <QString>

#include <vector>

namespace vx::logbook {

// A number field as it is stored: every "." of the text turned into "," (the text shown
// afterwards) and the number it denotes, 0 when it denotes none.
struct TNumberText {
    QString Text;
    double Value = 0;
};
TNumberText NumberRule(const QString& Text);

// A switch column's value: -1 ticked, 0 cleared.
inline int SwitchValue(bool Ticked)
{
    return Ticked ? -1 : 0;
}

// The ownership choice: "Firemní" 0, any other text 1; 1 shows "Soukromé", any other value
// "Firemní".
int OwnershipValue(const QString& Text);
QString OwnershipText(int Value);

// The volume capacity in cm3 of Count units of UnitCm3 cm3 each: the count read by the number
// rule, the product truncated toward zero and kept within the signed 32-bit range; 0 when the
// count is no number.
int VolumeCapacityCm3(double UnitCm3, const QString& Count);

// The average consumption is a number above 0 (after the number rule).
bool HasConsumption(const QString& Text);

// A text field of a register page with the caption it is named by and its column's length.
struct TTextField {
    QString Caption;
    QString Text;
    int Limit = 50;
};
// The error text for the first field longer than its column; empty when every one fits.
QString TooLongText(const std::vector<TTextField>& Fields);

// The person kinds 0 to 4: the role flag a new person gets and the group of its node.
inline constexpr int PersonKindCount = 5;
QString PersonKindFlag(int Kind);
TGroup PersonKindGroup(int Kind);
// The nickname of a new person.
inline const QString NewPersonNickname = QStringLiteral("Přezdívka");
// The caption of a new vehicle's node and its registration.
inline const QString NewVehicleCaption = QStringLiteral("SPZ 00 00");

} // namespace vx::logbook
