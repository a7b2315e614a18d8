/*
 * Answers questions about one edge by its code: SeekEdge positions the table through the CODE
 * index, then one field is read. A file error gives the same answer as an unknown code, so callers
 * see no file exception.
 */
#include "mapengine/routes/CEdgesBlokdbFile.h"

#include "platform/file/File.h"

bool CEdgesBlokdbFile::SeekEdge(std::uint32_t ecode)
{
    try {
        return SetCurrentIndex("CODE") && Seek(ecode);
    } catch (const vx::file::FileException&) {
        return false;
    }
}

std::optional<QString> CEdgesBlokdbFile::GetEdgeName(std::uint32_t ecode)
{
    if (!SeekEdge(ecode))
        return std::nullopt;
    try {
        return GetSTRINGText("NAME");
    } catch (const vx::file::FileException&) {
        return std::nullopt;
    }
}

std::uint16_t CEdgesBlokdbFile::GetEdgeArea(std::uint32_t ecode)
{
    if (!SeekEdge(ecode))
        return 0xFFFF;
    try {
        return GetWORDValue("AREA");
    } catch (const vx::file::FileException&) {
        return 0xFFFF;
    }
}
