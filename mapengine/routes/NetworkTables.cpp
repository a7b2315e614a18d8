/*
 * Fills array items from the columns of the network's country, speed category and road tables,
 * trimming the names, and looks roads up by code.
 */
#include "mapengine/routes/CCountriesArray.h"
#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/routes/CSpeedCategoriesArray.h"

void CCountriesArray::ReadItemFromDB(CBlokdbFile& table, TCountriesArrayItem& item)
{
    item.m_Code = table.GetDWORDValue("CODE");
    item.m_Name = table.GetSTRINGText("NAME").trimmed();
}

void CSpeedCategoriesArray::ReadItemFromDB(CBlokdbFile& table, TSpeedCategoriesArrayItem& item)
{
    item.m_Code = table.GetDWORDValue("CODE");
    item.m_Name = table.GetSTRINGText("NAME").trimmed();
    item.m_DefaultSpeed = table.GetDWORDValue("DEFAULTSPEED");
}

void CRoadsArray::ReadItemFromDB(CBlokdbFile& table, TRoadsArrayItem& item)
{
    item.m_Code = table.GetDWORDValue("CODE");
    item.m_Name = table.GetSTRINGText("NAME").trimmed();
    item.m_MaxDistance = table.GetDWORDValue("MAXDISTANCE");
    // The network's limit starts out equal to the road's own distance.
    item.m_NetworkMaxDistance = item.m_MaxDistance;
    item.m_Preference = 0;
}

// The importance is the position in the array, so the order of the items matters. Of duplicate
// codes the first counts; 0xFFFFFFFF means not found.
std::uint32_t CRoadsArray::GetRoadImportance(std::uint32_t code) const
{
    for (std::uint32_t i = 0; i < GetSize(); ++i)
        if (m_Items[i].m_Code == code)
            return i;
    return 0xFFFFFFFF;
}

TRoadsArrayItem CRoadsArray::FindRoad(std::uint32_t code) const
{
    const std::uint32_t i = GetRoadImportance(code);
    return i == 0xFFFFFFFF ? TRoadsArrayItem() : m_Items[i];
}
