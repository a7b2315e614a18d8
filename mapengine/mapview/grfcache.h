#pragma once
// Graphic-file records decoded once and kept for later views: every object in file order with
// its box, and a grid over the boxes that finds the objects that may meet a rectangle.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/mapview/MapViewExport.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

struct MapGrfObject {
    RECT Box;    // the point, the rectangle's corners in order, the polyline's vertices
    RECT Stored; // rectangles: the corners as stored; polylines: the stored box (Mode 4)
    POINT Start; // polylines: the first vertex
    std::uint32_t Block;
    std::uint32_t First; // polylines: their steps in the image; rectangles and texts: the label or GfNoLabel
    std::uint32_t Count; // polylines: vertices
    std::uint32_t Reach; // polylines: the longest step between vertices along an axis
    std::uint8_t Class;  // GfClassPoint ... GfClassText
    std::uint8_t Mode;   // polylines: as stored (1 byte steps, 4 a box)
    std::int16_t Angle;
};

struct MapGrfBlock {
    std::uint16_t Type;
    std::uint32_t Code;
};

class MAPVIEW_EXPORT MapGrfRecord {
public:
    std::vector<MapGrfBlock> Blocks;
    std::vector<std::uint16_t> Types; // the distinct types of the blocks
    std::vector<MapGrfObject> Objects;
    QByteArray Image;         // the file image: polylines keep their steps there
    std::vector<char> Labels; // zero-terminated, at most GfLabelChars characters each
    bool NoMemory = false;

    // Decodes the graphic-file image; a damaged or short image keeps the objects before the fault.
    static std::shared_ptr<MapGrfRecord> Decode(const QByteArray& image);
    // A polyline's vertices into `out`.
    void Vertices(const MapGrfObject& line, std::vector<POINT>& out) const;
    const std::uint8_t* Steps(const MapGrfObject& line) const
    {
        return reinterpret_cast<const std::uint8_t*>(Image.constData()) + line.First;
    }

    std::size_t Bytes() const;
    // The objects whose boxes may meet the area, in file order, into `out`; false when that may
    // be most of them (then every object is a candidate and `out` stays empty).
    bool Candidates(const RECT& area, std::vector<std::uint32_t>& out) const;

private:
    void BuildGrid();
    RECT m_extent{};
    std::int64_t m_cellW = 1, m_cellH = 1;
    int m_cells = 0; // per side
    std::vector<std::uint32_t> m_cellStart, m_cellObjects, m_large;
};

// What identifies a file's contents between views.
struct MapFileStamp {
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t Seconds = 0, Nanoseconds = 0;
    bool operator==(const MapFileStamp&) const = default;
};
MAPVIEW_EXPORT bool MapStampOf(const QString& path, MapFileStamp& stamp);

// Decoded records of a window, the least recently used given up beyond the byte budget.
class MAPVIEW_EXPORT MapGrfCache {
public:
    static constexpr std::size_t Budget = std::size_t(128) << 20;

    std::shared_ptr<const MapGrfRecord> Find(const QString& key, const MapFileStamp& stamp);
    void Keep(const QString& key, const MapFileStamp& stamp, std::shared_ptr<const MapGrfRecord> record);
    void Clear();

private:
    struct Entry {
        QString Key;
        MapFileStamp Stamp;
        std::shared_ptr<const MapGrfRecord> Record;
        std::size_t Bytes;
    };
    std::list<Entry> m_order; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_index;
    std::size_t m_bytes = 0;
};
