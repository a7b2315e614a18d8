/*
 * Chooses places from the vehicles' own trimmed texts, so a text of blanks counts as no place, and
 * so does a null vehicle.
 */
#include "vexmain/engine/vehicleplaces.h"

#include "vexmain/engine/TCar.h"

namespace vx::engine {

namespace {

QString ownPlace(const TCar* car)
{
    return car ? car->obecod.trimmed() : QString();
}

} // namespace

QString routePlace(bool forAll, const QString& shared, const TCar& car)
{
    return forAll ? shared : ownPlace(&car);
}

QString vehiclesPlace(const std::vector<const TCar*>& cars)
{
    // The first pass accepts only vehicles with prorozvoz set, the second accepts the rest too; a
    // later distributing vehicle thus wins over an earlier one that is not.
    for (bool distributing : {true, false})
        for (const TCar* car : cars)
            if (car && (car->prorozvoz || !distributing) && !ownPlace(car).isEmpty())
                return ownPlace(car);
    return {};
}

bool everyVehicleHasAPlace(const std::vector<const TCar*>& cars)
{
    if (cars.empty())
        return false;
    for (const TCar* car : cars)
        if (ownPlace(car).isEmpty())
            return false;
    return true;
}

} // namespace vx::engine
