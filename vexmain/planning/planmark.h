#pragma once
// The change mark of a stored plan: the date and time of its last change (rozvoz.datzmen and
// rozvoz.caszmen). A save holds only while the mark still holds what the window read when it
// opened or last saved the plan, and moves it on. The columns keep whole seconds, so a new mark
// is at least one second past the one it replaces: two saves within one second still differ.

#include <QDateTime>
#include <QVariant>

#include <optional>

namespace vx::ado {
class Connection;
}

namespace vx::planning {

struct TPlanMark {
    int Plan = 0;  // rozvoz.klic; 0 when no mark is held
    QVariant Date; // datzmen as the data layer holds it (a date-time), null when NULL
    QVariant Time; // caszmen likewise

    // The mark as one moment: the date of Date and the time of day of Time; invalid without a date.
    QDateTime Moment() const;
    bool operator==(const TPlanMark& Other) const;
};

// The mark of the plan as stored now; none when there is no row of the key. Throws
// vx::ado::Error when it cannot be read.
std::optional<TPlanMark> ReadPlanMark(vx::ado::Connection& Connection, int Plan);

// The mark a save gives: Now in whole seconds, or one second past Held when Now is not later.
QDateTime NextPlanMark(const TPlanMark& Held, const QDateTime& Now);

// Writes the moment as the plan's mark (datzmen the day, caszmen the time of day).
void WritePlanMark(vx::ado::Connection& Connection, int Plan, const QDateTime& Moment);

} // namespace vx::planning
