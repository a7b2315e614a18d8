#pragma once
// A digest of everything a save stores of a distribution: its routes with their stops and
// goods lines, its unassigned requests and its import criteria, in list order. Two equal
// digests mean there is nothing new to save.

#include <QByteArray>

class TDistribution;

namespace vx::planning {

QByteArray PlanFingerprint(const TDistribution& Distribution);

} // namespace vx::planning
