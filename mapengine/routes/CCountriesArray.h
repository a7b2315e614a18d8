/*
 * Defines a country row, a code with its name, and the table array whose override fills one such
 * row.
 */
#pragma once
// The countries table ("cbd").

#include "mapengine/routes/RoutesExport.h"
#include "mapengine/routes/CTableItemsArray.h"

struct TCountriesArrayItem {
    std::uint32_t m_Code = 0;
    CLXString m_Name;
};

class ROUTES_EXPORT CCountriesArray : public CTableItemsArray<TCountriesArrayItem> {
protected:
    void ReadItemFromDB(CBlokdbFile& table, TCountriesArrayItem& item) override;
};
