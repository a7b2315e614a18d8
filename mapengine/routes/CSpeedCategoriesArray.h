#pragma once
// The speed categories table ("sbd"); an edge's category is a row position.

#include "mapengine/routes/CTableItemsArray.h"

struct TSpeedCategoriesArrayItem {
    std::uint32_t m_Code = 0;
    CLXString m_Name;
    std::uint32_t m_DefaultSpeed = 0; // km/h
};

class CSpeedCategoriesArray : public CTableItemsArray<TSpeedCategoriesArrayItem> {
protected:
    void ReadItemFromDB(CBlokdbFile& table, TSpeedCategoriesArrayItem& item) override;
};
