#pragma once
// The record attached to a row of a route description: the row's map position and icon, and the
// parts of the route it stands for (up to two shapes and a range of whole edges). It points into
// the found route's description records and is valid only while that route exists.

#include "mapengine/routes/RoutesTypes.h"

#include <cstdint>

// Flags of TDescriptionItemData.
inline constexpr std::uint32_t DescriptionHasPosition = 0x1;
inline constexpr std::uint32_t DescriptionHasShapeA = 0x2;
inline constexpr std::uint32_t DescriptionHasShapeB = 0x4;
inline constexpr std::uint32_t DescriptionHasEdgeRange = 0x8;

// The module's icons of the positions, by resource number.
inline constexpr std::int32_t IconRouteStart = 2017;
inline constexpr std::int32_t IconRouteEnd = 2019;
inline constexpr std::int32_t IconThroughWaypoint = 2021;
inline constexpr std::int32_t IconManoeuvre = 2023;

struct TDescriptionItemData {
    std::uint32_t m_Flags = 0;
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    std::int32_t m_Icon = 0; // resource number; 0 none
    std::uint32_t m_ShapeACount = 0;
    const POINT* m_pShapeA = nullptr;
    std::uint32_t m_ShapeBCount = 0;
    const POINT* m_pShapeB = nullptr;
    // The first and the last of the section's edges in a record's edge-code array.
    const std::uint32_t* m_pFirstEdge = nullptr;
    const std::uint32_t* m_pLastEdge = nullptr;
};
