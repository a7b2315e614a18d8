/*
 * Keeps the areas of a road network in a hash table keyed by area code and owns them. ReadArray
 * empties the table, picks a bucket count from the number of records and turns each row into an
 * area through ReadItemFromDB. A row with unusable data is reported through Skip and left out
 * while the others still load. A code's bucket is its remainder by the bucket count, so that count
 * may change only while the table is empty.
 */
#include "mapengine/routes/CAreasArray.h"

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/RoutesReport.h"
#include "platform/blokdb/CBlokdbFile.h"

#include <new>

namespace {
// Used until ReadArray picks a count; SetAt divides by the number of buckets without checking for
// zero.
constexpr std::uint32_t DefaultHashSize = 17;
}

CAreasArray::CAreasArray(CRoutesEngine* engine, std::uint16_t engineID, const CRoadsArray* roads)
    : m_Buckets(DefaultHashSize), m_pEngine(engine), m_EngineID(engineID), m_pRoads(roads)
{
}

CAreasArray::~CAreasArray()
{
    RemoveAll();
}

// Pointers handed out by GetArea and GetAreas are invalid afterwards. The buckets themselves stay,
// so SetAt can follow directly.
void CAreasArray::RemoveAll()
{
    for (auto& bucket : m_Buckets)
        for (auto& entry : bucket)
            delete entry.second;
    for (auto& bucket : m_Buckets)
        bucket.clear();
    m_Count = 0;
}

CArea* CAreasArray::GetArea(std::uint16_t code) const
{
    if (m_Buckets.empty())
        return nullptr;
    for (const auto& entry : m_Buckets[code % m_Buckets.size()])
        if (entry.first == code)
            return entry.second;
    return nullptr;
}

// Takes ownership of the area. One already stored under the code is deleted and replaced, and the
// count stays the same, so the argument must not be the stored object itself.
void CAreasArray::SetAt(std::uint16_t code, CArea* area)
{
    auto& bucket = m_Buckets[code % m_Buckets.size()];
    for (auto& entry : bucket) {
        if (entry.first == code) {
            delete entry.second;
            entry.second = area;
            return;
        }
    }
    bucket.emplace_back(code, area);
    ++m_Count;
}

// The order is that of the buckets, not of the database rows. The areas still belong to the array.
std::vector<CArea*> CAreasArray::GetAreas() const
{
    std::vector<CArea*> areas;
    areas.reserve(m_Count);
    for (const auto& bucket : m_Buckets)
        for (const auto& entry : bucket)
            areas.push_back(entry.second);
    return areas;
}

void CAreasArray::Skip(std::uint16_t code, const QString& name, const QString& reason)
{
    // Name and reason go in with one arg call, so a percent mark followed by a digit in the name
    // is not taken for a placeholder.
    const QString text = QStringLiteral("Oblast %1 (%2) sítě se nenačte: %3.").arg(code).arg(name, reason);
    m_Diagnostics.append(text);
    qWarning("%s", qUtf8Printable(text));
}

// Returns 1 even if some rows were skipped; m_Diagnostics tells which. On 0 the previous areas are
// gone as well.
int CAreasArray::ReadArray(const QString& path, CMRFFile* file, int preload)
{
    RemoveAll();
    m_Diagnostics.clear();
    try {
        CBlokdbFile table;
        if (!table.Open(path, CBlokdbFile::modeReadShared))
            return 0;
        const std::uint32_t count = table.GetRecordsCount();
        // About a fifth more buckets than records, made odd: 11 records give 13, 12 give 14 and
        // then 15. An empty table gives 1, never 0.
        std::uint32_t size = std::uint32_t(count * 1.2);
        if (size % 2 == 0)
            ++size;
        // This drops the old buckets without deleting areas, which is why RemoveAll has to come
        // first.
        m_Buckets.assign(size, {});
        for (std::uint32_t i = 0; i < count && table.SetCurrentRecord(i, 0); ++i) {
            if (CArea* area = ReadItemFromDB(table, file, preload))
                SetAt(area->GetAreaCode(), area);
        }
        table.Close();
        return 1;
    } catch (...) {
        return 0;
    }
}

CArea* CAreasArray::ReadItemFromDB(CBlokdbFile& table, CMRFFile* file, int preload)
{
    TAreaInfo info;
    try {
        info.m_Code = table.GetWORDValue("CODE");
        info.m_Name = table.GetSTRINGText("NAME").trimmed();
        info.m_Flags = table.GetWORDValue("FLAGS");
        info.m_MapIName = table.GetSTRINGText("MAPINAME").trimmed();
        info.m_Recount = table.GetDOUBLEValue("RECOUNT");
        info.m_CountryCode = table.GetDWORDValue("COUNTRYCODE");
        info.m_MRFPos = table.GetDWORDValue("MRFPOS");
        info.m_Rect.left = table.GetINTValue("MARGINLEFT");
        info.m_Rect.top = table.GetINTValue("MARGINTOP");
        info.m_Rect.right = table.GetINTValue("MARGINRIGHT");
        info.m_Rect.bottom = table.GetINTValue("MARGINBOTTOM");
        // Read as signed so that a negative count is caught here; cast straight to unsigned, -1
        // would become 4294967295.
        const std::int32_t counts[4] = {table.GetINTValue("N_EDGES"), table.GetINTValue("N_EDGECONNECTIONS"),
                                        table.GetINTValue("N_EDGESHAPE"), table.GetINTValue("N_BORDEREDGES")};
        for (std::int32_t c : counts) {
            if (c < 0) {
                Skip(info.m_Code, info.m_Name, QStringLiteral("záporný počet %1").arg(c));
                return nullptr;
            }
        }
        info.m_EdgesCount = std::uint32_t(counts[0]);
        info.m_EdgeConnectionsCount = std::uint32_t(counts[1]);
        info.m_EdgeShapeBytes = std::uint32_t(counts[2]);
        info.m_BorderEdgesCount = std::uint32_t(counts[3]);

        std::uint32_t bytes = 0;
        const unsigned char* border = table.GetBINARYValue("BORDERSTRUCTURES", &bytes);
        // Computed in 64 bits so that a large count cannot wrap and pass the size test.
        const std::uint64_t needed = std::uint64_t(info.m_BorderEdgesCount) * BorderStructureSize;
        if (needed > bytes || (needed > 0 && !border)) {
            Skip(info.m_Code, info.m_Name,
                 QStringLiteral("hraniční záznamy mají %1 bajtů, potřeba je %2").arg(bytes).arg(needed));
            return nullptr;
        }
        info.m_BorderStructures.resize(info.m_BorderEdgesCount);
        DecodeBorderStructures(border, info.m_BorderEdgesCount, info.m_BorderStructures.data());

        // Copied because the constructor receives info by pointer, while the handlers below need
        // the code and name after it has thrown.
        const std::uint16_t code = info.m_Code;
        const QString name = info.m_Name;
        // Failures caught here cost just this one area. Other exceptions pass on to ReadArray,
        // which then gives up and returns 0.
        try {
            return new CArea(this, &info, file, preload);
        } catch (const CAreaFormatError& e) {
            Skip(code, name, e.m_Text);
        } catch (const vx::file::FileException& e) {
            Skip(code, name, e.GetErrorMessage());
        } catch (const std::bad_alloc&) {
            ReportRoutesError(QStringLiteral("Nedostatek paměti."));
            Skip(code, name, QStringLiteral("nedostatek paměti"));
        }
    } catch (const vx::file::FileException& e) {
        // Reached when reading a column fails; the report carries whatever code and name had been
        // read by then.
        Skip(info.m_Code, info.m_Name, e.GetErrorMessage());
    } catch (const std::bad_alloc&) {
        Skip(info.m_Code, info.m_Name, QStringLiteral("nedostatek paměti"));
    }
    return nullptr;
}
