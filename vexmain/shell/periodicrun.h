#pragma once
// Whether the main window's periodic transfer is running an exchange definition now: a run then
// throws what it would tell in a box, for the error log and the status text. Only the
// user-interface thread asks and marks it.

#include <stdexcept>

bool IsPeriodicRun();

// Marks a periodic run for its scope.
class TPeriodicRunScope {
public:
    TPeriodicRunScope();
    ~TPeriodicRunScope();
    TPeriodicRunScope(const TPeriodicRunScope&) = delete;
    TPeriodicRunScope& operator=(const TPeriodicRunScope&) = delete;

private:
    bool previous_;
};

// The program is ending ("Konec") while a periodic run works: the run stops at its next batch
// boundary and throws TPeriodicRunStopped. The request lasts until the periodic run's scope ends;
// outside a periodic run it does nothing.
void RequestPeriodicRunStop();
bool PeriodicRunStopRequested();

// A periodic run that stopped on request; what() says what it kept.
class TPeriodicRunStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
