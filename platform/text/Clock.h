#pragma once
// The local date and time as the system reads it; tests can fix it.

#include <QDateTime>

namespace vx::clock {

QDateTime now();
// A valid value fixes now(); an invalid one returns it to the real clock.
void setFixedNow(const QDateTime& value);

} // namespace vx::clock
