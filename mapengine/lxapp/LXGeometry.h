#pragma once
// Distances of a point from polylines in integer map coordinates. A polyline is either an
// array of points or a start point followed by steps of signed-byte (dx, dy) pairs. Results
// are truncated to whole units; 0xFFFFFFFF means that the polyline has no segment of non-zero
// length (greater distances are reported as 0xFFFFFFFE).

#include "mapengine/lxapp/LXAppExport.h"

#include <QPoint>

#include <cstdint>

inline constexpr std::uint32_t LXNoDistance = 0xFFFFFFFFu;

// The smallest distance from the point to the count - 1 segments of the point array.
LXAPP_EXPORT std::uint32_t DistanceFromLine(QPoint point, std::uint32_t count, const QPoint* points);
// The same for a start point and count steps (2 × count bytes: dx, dy, dx, dy, ...).
LXAPP_EXPORT std::uint32_t DistanceFromLine(QPoint point, QPoint start, std::uint32_t count,
                                            const signed char* steps);
// The index of the first segment on which the point's perpendicular foot falls, with the foot
// written to *result. When no foot falls on a segment: the last point (index count - 1) when it
// is not farther than the start point, otherwise the start point (index 0).
LXAPP_EXPORT std::uint32_t GetLinePartFromPoint(QPoint point, QPoint start, std::uint32_t count,
                                                const signed char* steps, QPoint* result);
