/*
 * Throttles event handling through one timer shared by every caller.
 */
#include "vexmain/planning/eventpump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vx::planning {

namespace {

QElapsedTimer last;

} // namespace

bool EventsDue()
{
    return !last.isValid() || last.elapsed() >= 20;
}

bool PumpEvents(bool Now)
{
    if (!Now && !EventsDue())
        return false;
    QCoreApplication::processEvents();
    // Started after processing, so handler time is not counted.
    last.start();
    return true;
}

} // namespace vx::planning
