#pragma once
// Whether the main window's periodic transfer is running an exchange definition now: a run then
// throws what it would tell in a box, for the error log and the status text. Only the
// user-interface thread asks and marks it.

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
