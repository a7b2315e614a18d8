#pragma once
// Lets the windows repaint and a progress window move on during long work on the plan without
// handling events for every row.

namespace vx::planning {

// Whether 20 ms have passed since events were last handled here.
bool EventsDue();
// Handles the waiting events when they are due, or at once when Now is set. Returns whether it
// did.
bool PumpEvents(bool Now = false);

} // namespace vx::planning
