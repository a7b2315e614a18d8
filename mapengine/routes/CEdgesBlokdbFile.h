#pragma once
// The edges table ("ebd"), searched through its index on CODE. Not safe for concurrent use:
// callers hold the engine's edge-table lock around every question.

#include "mapengine/routes/RoutesExport.h"
#include <QString>

#include <cstdint>
#include <optional>

#include "platform/blokdb/CBlokdbFile.h"

class ROUTES_EXPORT CEdgesBlokdbFile : public CBlokdbFile {
public:
    // The edge's NAME; none when no record has the code.
    std::optional<QString> GetEdgeName(std::uint32_t ecode);
    // The edge's AREA (0 when the table has no such field); 0xFFFF when no record has the code.
    std::uint16_t GetEdgeArea(std::uint32_t ecode);

private:
    bool SeekEdge(std::uint32_t ecode);
};
