#pragma once
// The speed categories table ("sbd"); an edge's category is a row position.

#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/CTableItemsArray.h"

struct TSpeedCategoriesArrayItem {
    std::uint32_t m_Code = 0;
    CLXString m_Name;
    std::uint32_t m_DefaultSpeed = 0; // km/h
};

class ROUTES_EXPORT CSpeedCategoriesArray : public CTableItemsArray<TSpeedCategoriesArrayItem> {
protected:
    void ReadItemFromDB(CBlokdbFile& table, TSpeedCategoriesArrayItem& item) override;
};
