#pragma once
// The road classes table ("rbd"), in order of importance.

#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/CTableItemsArray.h"

struct TRoadsArrayItem {
    std::uint32_t m_Code = 0xFFFFFFFF;
    CLXString m_Name;
    std::uint32_t m_MaxDistance = 0xFFFFFFFF;        // metres, 0xFFFFFFFF no limit; changed by the options
    std::uint32_t m_NetworkMaxDistance = 0xFFFFFFFF; // as read, never changed
    std::int32_t m_Preference = 0;
};

class ROUTES_EXPORT CRoadsArray : public CTableItemsArray<TRoadsArrayItem> {
public:
    // Position of the first row with the code (the lower, the more important); 0xFFFFFFFF none.
    std::uint32_t GetRoadImportance(std::uint32_t code) const;
    // The first row with the code; code 0xFFFFFFFF and an empty name when none has it.
    TRoadsArrayItem FindRoad(std::uint32_t code) const;

protected:
    void ReadItemFromDB(CBlokdbFile& table, TRoadsArrayItem& item) override;
};
