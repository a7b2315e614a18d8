#include "vexmain/shell/periodicrun.h"

namespace {

bool periodicRun = false;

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
    periodicRun = previous_;
}
