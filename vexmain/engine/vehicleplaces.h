#pragma once
// Where the routes of the calculated vehicles start and end: one place for all vehicles, or each
// vehicle's own "Místo výjezdu".

#include <QString>

#include <vector>

class TCar;

namespace vx::engine {

// The place of a route of the vehicle: the shared one when it holds for all vehicles, else the
// vehicle's own (empty when it has none).
QString routePlace(bool forAll, const QString& shared, const TCar& car);

// The place offered when none is set: the own place of the first vehicle for distribution that
// has one, else of the first vehicle that has one; empty when none has.
QString vehiclesPlace(const std::vector<const TCar*>& cars);

// Whether there are vehicles and every one has a place of its own.
bool everyVehicleHasAPlace(const std::vector<const TCar*>& cars);

} // namespace vx::engine
