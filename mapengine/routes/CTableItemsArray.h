#pragma once
// Base of the small network tables held in memory: rows of one item type, loaded in record
// order from one table file.

#include "mapengine/lxapp/CLXString.h"

#include <cstdint>
#include <vector>

#include "platform/blokdb/CBlokdbFile.h"
#include "platform/file/File.h"
#include "mapengine/routes/RoutesReport.h"

template <typename Item> class CTableItemsArray {
public:
    virtual ~CTableItemsArray() = default;

    // Loads every row; 1 on success, 0 when the table cannot be opened or read.
    virtual int ReadArray(const QString& path)
    {
        m_Items.clear();
        try {
            CBlokdbFile table;
            if (!table.Open(path, CBlokdbFile::modeReadShared))
                return 0;
            const std::uint32_t count = table.GetRecordsCount();
            m_Items.reserve(count);
            for (std::uint32_t i = 0; i < count && table.SetCurrentRecord(i, 0); ++i) {
                Item item;
                try {
                    ReadItemFromDB(table, item);
                } catch (const vx::file::FileException& e) {
                    ReportRoutesError(e.GetErrorMessage());
                }
                m_Items.push_back(std::move(item));
            }
            table.Close();
            return 1;
        } catch (...) {
            return 0;
        }
    }

    std::uint32_t GetSize() const { return std::uint32_t(m_Items.size()); }
    const Item& GetAt(std::uint32_t i) const { return m_Items[i]; }
    Item& ElementAt(std::uint32_t i) { return m_Items[i]; }
    const Item& operator[](std::uint32_t i) const { return m_Items[i]; }
    void Add(const Item& item) { m_Items.push_back(item); }
    void RemoveAll() { m_Items.clear(); }

protected:
    // Reads the current record into the item; what was read before a file error stays.
    virtual void ReadItemFromDB(CBlokdbFile& table, Item& item) = 0;

    std::vector<Item> m_Items;
};
