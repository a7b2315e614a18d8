#pragma once
// The request dialog's values of a request or stop and their way back, and the assignment of
// the delivering post office, without widgets.

#include "vexmain/shell/TDialogFactory.h"

#include <QString>

#include <functional>

class TRouteStop;

namespace vx::planning {

// The dialog's texts of the stop: the weight in whole kilograms (the grams' remainder dropped),
// the amount with the decimal comma, the payment method as a whole number; its delivery date.
TRequestArgs RequestDialogArgs(const TRouteStop& Stop);
// The confirmed dialog into the stop: texts as they are; amount, kilograms and volume when they
// are decimal numbers (kilograms and volume cut to whole numbers, the kilograms times 1000);
// the method when it is a whole number. A value that is no number, or one beyond the field's
// range, leaves its field unchanged.
void ApplyRequestDialogArgs(const TRequestArgs& Args, TRouteStop& Stop);

// The post office of the postcode becomes the stop's firm and its zone the stop's zone; an
// empty postcode or an unknown post office changes nothing (false).
bool AssignPostOffice(TRouteStop& Stop, const QString& PostCode,
                      const std::function<QString(const QString&)>& Office,
                      const std::function<QString(const QString&)>& Zone);

} // namespace vx::planning
