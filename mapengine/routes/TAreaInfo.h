#pragma once
// One record of the areas table, as handed to the area that it describes.

#include "mapengine/lxapp/CLXString.h"

#include <cstdint>
#include <vector>

#include "mapengine/routes/MRFRecords.h"

struct TAreaInfo {
    std::uint16_t m_Code = 0;
    CLXString m_Name;
    std::uint16_t m_Flags = 0;
    CLXString m_MapIName;
    double m_Recount = 0.0;
    std::uint32_t m_CountryCode = 0;
    std::uint32_t m_MRFPos = 0;
    RECT m_Rect;
    std::uint32_t m_EdgesCount = 0;
    std::uint32_t m_EdgeConnectionsCount = 0;
    std::uint32_t m_EdgeShapeBytes = 0;
    std::uint32_t m_BorderEdgesCount = 0;
    std::vector<TBorderStructure> m_BorderStructures;
};
