/*
 * Carries a stop's values into the request dialog's texts and back, and sets a stop's firm and
 * zone from its postcode. On the way back the texts are copied as they stand, while each number is
 * parsed and checked on its own, so one bad entry does not hold up the others. The post office and
 * zone come from lookups passed in by the caller.
 */
#include "vexmain/planmap/requestedits.h"

#include "platform/ado/RecordsetField.h"
#include "platform/text/CzechFormat.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/requestreading.h"

#include <cmath>
#include <limits>
#include <optional>

namespace vx::planning {

namespace {

// The decimal text cut to a whole number within [Low, High]; nothing otherwise.
std::optional<int> WholePart(const QString& Text, double Low, double High)
{
    if (!IsDecimalText(Text))
        return std::nullopt;
    bool ok = false;
    // Cut before the range check, so "12,9" passes as 12. The check below is written as a negated
    // "within" so that a NaN is refused too.
    const double value = std::trunc(vx::text::parseNumber(DotToDecimalComma(Text), &ok));
    if (!ok || !(value >= Low && value <= High))
        return std::nullopt;
    return int(value);
}

// Doubles, so dividing by 1000 keeps the fraction: the upper limit for kilograms is 2147483.647,
// the largest whole value accepted is 2147483, and its 2147483000 grams still fit an int.
constexpr double IntMax = std::numeric_limits<int>::max();
constexpr double IntMin = std::numeric_limits<int>::min();

} // namespace

TRequestArgs RequestDialogArgs(const TRouteStop& Stop)
{
    TRequestArgs args;
    args.Firm = Stop.firma;
    args.Street = Stop.ulice;
    args.Town = Stop.name;
    args.PostCode = Stop.psc;
    args.X = Stop.idx;
    args.Y = Stop.idy;
    args.Weight = QString::number(Stop.g / 1000);
    args.Volume = QString::number(Stop.objem);
    args.Number = Stop.cislo;
    args.Amount = vx::text::formatNumber(Stop.kccelkem);
    args.Kind = QString::number(Stop.zplatby);
    args.Date = vx::ado::dateTimeFromSerial(Stop.datrozvozu);
    return args;
}

void ApplyRequestDialogArgs(const TRequestArgs& Args, TRouteStop& Stop)
{
    Stop.firma = Args.Firm;
    Stop.ulice = Args.Street;
    Stop.name = Args.Town;
    Stop.psc = Args.PostCode;
    Stop.idx = Args.X;
    Stop.idy = Args.Y;
    Stop.cislo = Args.Number;
    if (IsDecimalText(Args.Amount)) {
        bool ok = false;
        const double amount = vx::text::parseNumber(DotToDecimalComma(Args.Amount), &ok);
        if (ok && std::isfinite(amount))
            Stop.kccelkem = amount;
    }
    if (IsIntegerText(Args.Kind))
        Stop.zplatby = Args.Kind.toInt();
    // Grams are kept in an int: kilograms beyond it would overflow.
    if (const auto kilograms = WholePart(Args.Weight, IntMin / 1000, IntMax / 1000))
        Stop.g = *kilograms * 1000;
    if (const auto volume = WholePart(Args.Volume, IntMin, IntMax))
        Stop.objem = *volume;
    // Without a day count for the dialog's date, the stop keeps its earlier delivery date.
    if (const auto day = vx::engine::dayCount(Args.Date))
        Stop.datrozvozu = *day;
}

// Both refusals come before the first write, so false leaves the stop as it was. Zone is asked
// only once an office is found, and its answer is stored even when empty.
bool AssignPostOffice(TRouteStop& Stop, const QString& PostCode,
                      const std::function<QString(const QString&)>& Office,
                      const std::function<QString(const QString&)>& Zone)
{
    if (PostCode.isEmpty())
        return false;
    const QString office = Office(PostCode);
    if (office.isEmpty())
        return false;
    Stop.firma = office;
    Stop.pasmo = Zone(PostCode);
    return true;
}

} // namespace vx::planning
