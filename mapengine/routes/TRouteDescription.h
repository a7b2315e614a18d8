#pragma once
// Records of a route computation: its parameters, the edges it must avoid and the description
// records of a found route.

#include <cstdint>
#include <vector>

#include "mapengine/lxapp/CLXString.h"
#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/RoutesTypes.h"

// 0 fastest, 1 shortest, 2 lowest fuel cost.
using TOptimization = std::int32_t;

// A road section the route must not use; the search reads only its code.
struct TForbiddenEdge {
    TForbiddenEdge() = default;
    TForbiddenEdge(std::uint32_t ecode) : m_ECode(ecode) {}
    CLXString m_MapName;
    CLXString m_Name;
    std::uint32_t m_ECode = 0xFFFFFFFF;
    std::int32_t m_X = 0; // where the section was picked, internal map coordinates
    std::int32_t m_Y = 0;
};

struct TSearchParameters {
    TOptimization m_Mode = 1;
    const std::int32_t* m_Preferences = nullptr; // one per road class, or null
    const std::uint32_t* m_Speeds = nullptr;     // km/h, one per speed category
    std::uint32_t m_SpeedsCount = 0;
    std::uint32_t m_TownPercent = 100;
    std::int32_t m_IgnoreTurnRestrictions = 0;
    std::uint32_t m_TownConsumption = 0;
    std::uint32_t m_MotorwayConsumption = 0;
    std::uint32_t m_OutOfTownConsumption = 0;
};

// One record of a found route: part of an edge as points, or a run of whole edges.
struct TRouteDescription {
    char m_MapIName[256] = {};
    std::uint32_t m_Leg = 0xFFFFFFFF;
    std::uint32_t m_IsPoints = 0;
    std::uint32_t m_ECode = 0xFFFFFFFF;
    std::uint32_t m_Count = 0;
    void* m_pData = nullptr; // POINT[] (points) or uint32 edge codes, allocated with new[]
};

// Frees a description array returned by a computation, with its point and edge arrays.
ROUTES_EXPORT void FreeRouteDescription(std::uint32_t count, TRouteDescription* records);
