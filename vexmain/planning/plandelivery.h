#pragma once
// The delivery day of a plan, which a new save of the plan suggests as its name.

#include <QDate>

class TDistribution;

namespace vx::planning {

// The day the plan's requests were read for, else the earliest delivery day of its stops and
// requests (the default 1.1.2000 counts as none); invalid when there is none.
QDate PlanDeliveryDay(const TDistribution& Distribution);

} // namespace vx::planning
