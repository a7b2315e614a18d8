#pragma once
// Display masks of data-bound texts, in Czech formats whatever the process locale.
//
// Numeric masks: 0 (a digit always), # (a digit where there is one), "." (the decimal point,
// printed as a comma), "," anywhere before the decimal point (groups of three digits, separated
// by a blank), texts in apostrophes or quotes and other signs as they stand; up to three sections
// separated by ";": positive, negative (printed without the minus sign), zero. Values are rounded
// half away from zero on their decimal digits.
//
// Date masks: d dd (day), m mm (month; minutes after h or hh), yy yyyy (year), h hh (hour, 0-23),
// n nn (minutes), s ss (seconds), [h] (the whole hours from the zero date 30.12.1899, for
// durations of more than a day), "/" the date separator "." and ":" the time separator; texts in
// apostrophes or quotes as they stand.

#include "platform/ado/Currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace vx::report {

enum class MaskKind { None, Numeric, DateTime, Text };
MaskKind ClassifyMask(const QString& mask);

QString FormatNumberMask(double value, const QString& mask);
QString FormatNumberMask(const vx::ado::Currency& value, const QString& mask);
QString FormatDateTimeMask(const QDateTime& value, const QString& mask);

// A value as a field shows it without a mask: numbers with a decimal comma in at
// most 15 significant digits, date-times "d.M.yyyy" with " H:mm:ss" when the time is not
// midnight, NULL as empty.
QString DisplayText(const QVariant& value);

// A value under a mask (none: DisplayText); nullopt when the mask does not fit the value (a text
// or a date under a numeric mask, a number or a text under a date mask).
std::optional<QString> FormatFieldValue(const QVariant& value, const QString& mask);

} // namespace vx::report
