/*
 * Keeps two flags shared by the whole program: a periodic run is active, and its stop was
 * requested.
 */
#include "vexmain/shell/periodicrun.h"

namespace {

bool periodicRun = false;
bool stopRequested = false;

} // namespace

bool IsPeriodicRun()
{
    return periodicRun;
}

TPeriodicRunScope::TPeriodicRunScope() : previous_(periodicRun)
{
    periodicRun = true;
}

TPeriodicRunScope::~TPeriodicRunScope()
{
    // A nested scope restores true and keeps the stop request; only the outermost one clears it.
    periodicRun = previous_;
    if (!periodicRun)
        stopRequested = false;
}

void RequestPeriodicRunStop()
{
    if (periodicRun)
        stopRequested = true;
}

bool PeriodicRunStopRequested()
{
    return stopRequested;
}
