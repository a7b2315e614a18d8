// Decoded graphic-file records and their grid.
#include "mapengine/mapview/grfcache.h"

#include "mapengine/lxuseful/grfread.h"
#include "mapengine/lxuseful/objtypes.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include <sys/stat.h>

namespace {

// Turns a graphic-file image into a flat list of objects with bounding boxes, indexes the boxes in
// a square grid, and keeps finished records in a cache bounded by bytes. Decode runs the parser
// with the visitor below, which fills Blocks, Objects and Labels, and then builds the grid over
// the finished list. Polylines hold an offset into the kept image instead of their vertices, so
// Vertices decodes them again on demand. A caller looks a record up by key and file stamp with
// Find, and after a miss decodes it and hands it to Keep.
class Decoder final : public GrfVisitor {
public:
    Decoder(MapGrfRecord& record, const std::uint8_t* data) : m_r(record), m_data(data) {}

    bool Block(std::uint16_t type, std::uint32_t code, std::uint16_t, std::size_t) override
    {
        // A linear search keeps Types free of duplicates, while Blocks takes an entry for each
        // block, repeated types included.
        if (std::find(m_r.Types.begin(), m_r.Types.end(), type) == m_r.Types.end())
            m_r.Types.push_back(type);
        m_r.Blocks.push_back({type, code});
        return true;
    }
    bool Record(const GrfRecord& r) override
    {
        MapGrfObject o{};
        // Objects refer to the block opened last, so a block has to be appended before its records
        // arrive.
        o.Block = std::uint32_t(m_r.Blocks.size() - 1);
        o.Class = std::uint8_t(ObjClassNumber(r.Type));
        o.First = GfNoLabel;
        switch (o.Class) {
        case GfClassPoint:
            o.Box = {r.Point.x, r.Point.y, r.Point.x, r.Point.y};
            break;
        case GfClassRect:
            // Stored keeps the corners as the file has them, while Box puts them in order: left 50
            // and right 10 give a Box from 10 to 50. The grid and the overlap test rely on left <=
            // right and top <= bottom.
            o.Stored = r.Rect;
            o.Box = {std::min(r.Rect.left, r.Rect.right), std::min(r.Rect.top, r.Rect.bottom),
                     std::max(r.Rect.left, r.Rect.right), std::max(r.Rect.top, r.Rect.bottom)};
            if (r.HasLabel)
                o.First = label(r);
            break;
        case GfClassText:
            // The box of a text is its anchor point alone; the space the drawn letters take is not
            // in it.
            o.Box = {r.Point.x, r.Point.y, r.Point.x, r.Point.y};
            o.Angle = std::int16_t(r.Angle);
            o.First = label(r);
            break;
        case GfClassVec: {
            const GrfPolyline& line = r.Line;
            o.Mode = line.Mode;
            o.Stored = line.Box;
            o.Start = line.First;
            // An offset from the start of the image, which Steps adds back to the record's own
            // buffer. It holds only while Image keeps the bytes that were parsed.
            o.First = std::uint32_t(line.StepData - m_data);
            // The first vertex is stored apart from the steps, so a line of 3 steps has 4
            // vertices.
            o.Count = line.Steps + 1;
            m_vertices.resize(o.Count);
            GrfDecodeSteps(line, m_vertices.data(), &o.Box);
            std::int64_t reach = 0;
            // The longest move along either axis: (0,0), (3,-7), (5,-7) gives 7. The subtraction
            // is done in 64 bits because the difference of two 32-bit coordinates can exceed 32
            // signed bits.
            for (std::uint32_t k = 1; k < o.Count; ++k)
                reach = std::max({reach, std::abs(std::int64_t(m_vertices[k].x) - m_vertices[k - 1].x),
                                  std::abs(std::int64_t(m_vertices[k].y) - m_vertices[k - 1].y)});
            o.Reach = std::uint32_t(std::min<std::int64_t>(reach, 0xFFFFFFFF));
            break;
        }
        default:
            // Records of other classes are dropped before the push, without ending the visit with
            // false.
            return true;
        }
        m_r.Objects.push_back(o);
        return true;
    }

private:
    // Appends the label, cut to GfLabelChars, with a closing zero and returns where it begins. An
    // offset stays valid when Labels grows and moves its storage; a pointer would not.
    std::uint32_t label(const GrfRecord& r)
    {
        const std::size_t length = std::min<std::size_t>(r.LabelLength, GfLabelChars);
        const std::uint32_t at = std::uint32_t(m_r.Labels.size());
        m_r.Labels.insert(m_r.Labels.end(), r.Label, r.Label + length);
        m_r.Labels.push_back(0);
        return at;
    }

    MapGrfRecord& m_r;
    const std::uint8_t* m_data;
    std::vector<POINT> m_vertices;
};

// Edges count as part of both rectangles, so boxes of zero width or height, such as points, still
// meet an area that touches them.
bool meets(const RECT& a, const RECT& b)
{
    return b.left <= a.right && b.right >= a.left && b.top <= a.bottom && b.bottom >= a.top;
}

constexpr std::uint32_t LargeCells = 64; // objects over more cells are candidates everywhere

} // namespace

std::shared_ptr<MapGrfRecord> MapGrfRecord::Decode(const QByteArray& image)
{
    auto record = std::make_shared<MapGrfRecord>();
    try {
        record->Image = image;
        // The pointer is taken from the record's own Image, after the assignment, so that step
        // offsets are measured from the buffer Vertices reads later.
        const auto* data = reinterpret_cast<const std::uint8_t*>(record->Image.constData());
        Decoder decoder(*record, data);
        ParseGrf(data, std::size_t(record->Image.size()), decoder);
        record->BuildGrid();
    } catch (const std::bad_alloc&) {
        // Running out of memory discards the partly filled record, and the caller gets an empty
        // one with NoMemory set instead of an exception.
        record = std::make_shared<MapGrfRecord>();
        record->NoMemory = true;
    }
    return record;
}

void MapGrfRecord::Vertices(const MapGrfObject& line, std::vector<POINT>& out) const
{
    out.resize(line.Count);
    // Points, rectangles and texts have Count 0 and yield no vertices; the check also keeps Count
    // - 1 below from wrapping around.
    if (line.Count == 0)
        return;
    const GrfPolyline p{line.Mode, line.Stored, line.Count - 1, line.Start, Steps(line)};
    GrfDecodeSteps(p, out.data(), nullptr);
}

std::size_t MapGrfRecord::Bytes() const
{
    // Capacities are counted instead of sizes, since reserved space is held too.
    return sizeof(MapGrfRecord) + Blocks.capacity() * sizeof(MapGrfBlock) +
           Objects.capacity() * sizeof(MapGrfObject) + std::size_t(Image.capacity()) + Labels.capacity() +
           (m_cellStart.capacity() + m_cellObjects.capacity() + m_large.capacity()) * sizeof(std::uint32_t);
}

void MapGrfRecord::BuildGrid()
{
    const std::size_t n = Objects.size();
    // Small records get no grid: m_cells stays 0, which Candidates answers with false.
    if (n < 64)
        return;
    m_extent = Objects[0].Box;
    for (const MapGrfObject& o : Objects) {
        m_extent.left = std::min(m_extent.left, o.Box.left);
        m_extent.top = std::min(m_extent.top, o.Box.top);
        m_extent.right = std::max(m_extent.right, o.Box.right);
        m_extent.bottom = std::max(m_extent.bottom, o.Box.bottom);
    }
    // Aims at about four objects a cell: 64 objects give 4 cells a side, 10000 give 50.
    m_cells = std::clamp(int(std::sqrt(double(n) / 4)), 1, 512);
    // The added 1 keeps the far edge inside the last cell and the size above zero. An extent of 0
    // to 1000 over 4 cells gives 251, and 1000 / 251 is cell 3.
    m_cellW = (std::int64_t(m_extent.right) - m_extent.left) / m_cells + 1;
    m_cellH = (std::int64_t(m_extent.bottom) - m_extent.top) / m_cells + 1;
    const auto span = [&](const RECT& b, int& x0, int& y0, int& x1, int& y1) {
        x0 = int((std::int64_t(b.left) - m_extent.left) / m_cellW);
        x1 = int((std::int64_t(b.right) - m_extent.left) / m_cellW);
        y0 = int((std::int64_t(b.top) - m_extent.top) / m_cellH);
        y1 = int((std::int64_t(b.bottom) - m_extent.top) / m_cellH);
    };
    const std::size_t cells = std::size_t(m_cells) * std::size_t(m_cells);
    // Counts go one place to the right, so the running sum below turns them into start offsets:
    // counts 2, 0, 3 become 0, 2, 2, 5. Cell c then owns the entries from m_cellStart[c] up to
    // m_cellStart[c + 1].
    m_cellStart.assign(cells + 1, 0);
    int x0, y0, x1, y1;
    for (const MapGrfObject& o : Objects) {
        span(o.Box, x0, y0, x1, y1);
        if (std::uint64_t(x1 - x0 + 1) * std::uint64_t(y1 - y0 + 1) > LargeCells)
            continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++m_cellStart[std::size_t(y) * std::size_t(m_cells) + std::size_t(x) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellObjects.resize(m_cellStart[cells]);
    // A write position for each cell, copied so that m_cellStart itself stays unchanged.
    std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
        span(Objects[i].Box, x0, y0, x1, y1);
        // This test must match the one in the counting pass, or entries would spill into the next
        // cell's range.
        if (std::uint64_t(x1 - x0 + 1) * std::uint64_t(y1 - y0 + 1) > LargeCells) {
            m_large.push_back(i);
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_cellObjects[fill[std::size_t(y) * std::size_t(m_cells) + std::size_t(x)]++] = i;
    }
}

bool MapGrfRecord::Candidates(const RECT& area, std::vector<std::uint32_t>& out) const
{
    out.clear();
    if (m_cells == 0 || (area.left <= m_extent.left && area.top <= m_extent.top &&
                         area.right >= m_extent.right && area.bottom >= m_extent.bottom))
        return false;
    // True with an empty list means that nothing can meet the area, unlike false, which means that
    // every object must be tried.
    if (!meets(area, m_extent))
        return true;
    const auto cell = [](std::int64_t v, std::int64_t origin, std::int64_t size, int cells) {
        return int(std::clamp<std::int64_t>((v - origin) / size, 0, cells - 1));
    };
    const int x0 = cell(std::max(area.left, m_extent.left), m_extent.left, m_cellW, m_cells);
    const int x1 = cell(area.right, m_extent.left, m_cellW, m_cells);
    const int y0 = cell(std::max(area.top, m_extent.top), m_extent.top, m_cellH, m_cells);
    const int y1 = cell(area.bottom, m_extent.top, m_cellH, m_cells);
    // Objects lying in several cells are counted once for each, so the total is an upper bound.
    std::size_t total = m_large.size();
    for (int y = y0; y <= y1; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(m_cells);
        total += m_cellStart[row + std::size_t(x1) + 1] - m_cellStart[row + std::size_t(x0)];
    }
    // Beyond a quarter of the objects, 250 of 1000, the list is given up.
    if (total > Objects.size() / 4)
        return false;
    out.reserve(total);
    out.insert(out.end(), m_large.begin(), m_large.end());
    for (int y = y0; y <= y1; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(m_cells);
        // Cells of a row are neighbours in m_cellObjects, so one range covers x0 to x1.
        out.insert(out.end(), m_cellObjects.begin() + m_cellStart[row + std::size_t(x0)],
                   m_cellObjects.begin() + m_cellStart[row + std::size_t(x1) + 1]);
    }
    // Indexes follow file order, so sorting restores it and puts repeats side by side for unique
    // to remove.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// Leaves the stamp untouched on failure. Symbolic links are followed, so the stamp is that of the
// target.
bool MapStampOf(const QString& path, MapFileStamp& stamp)
{
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return false;
    stamp = {std::uint64_t(s.st_dev), std::uint64_t(s.st_ino), std::uint64_t(s.st_size),
             std::int64_t(s.st_mtim.tv_sec), std::int64_t(s.st_mtim.tv_nsec)};
    return true;
}

std::shared_ptr<const MapGrfRecord> MapGrfCache::Find(const QString& key, const MapFileStamp& stamp)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return nullptr;
    const auto entry = it.value();
    // A changed file makes the entry useless, so it is dropped here and the caller sees an
    // ordinary miss.
    if (!(entry->Stamp == stamp)) {
        m_bytes -= entry->Bytes;
        m_order.erase(entry);
        m_index.erase(it);
        return nullptr;
    }
    // Splicing moves the node without invalidating its iterator, so the index needs no update.
    m_order.splice(m_order.begin(), m_order, entry);
    return m_order.front().Record;
}

void MapGrfCache::Keep(const QString& key, const MapFileStamp& stamp,
                       std::shared_ptr<const MapGrfRecord> record)
{
    if (!record)
        return;
    const std::size_t bytes = record->Bytes();
    // A record above half the budget, 64 MiB, would push out too many others and is not kept.
    if (bytes > Budget / 2)
        return;
    if (const auto it = m_index.find(key); it != m_index.end()) {
        m_bytes -= it.value()->Bytes;
        // The list node goes first, because its iterator is read from the index entry erased next.
        m_order.erase(it.value());
        m_index.erase(it);
    }
    m_order.push_front({key, stamp, std::move(record), bytes});
    m_index[key] = m_order.begin();
    m_bytes += bytes;
    // Drops from the old end. The new entry is at most half the budget, so the loop stops before
    // reaching it.
    while (m_bytes > Budget && !m_order.empty()) {
        m_bytes -= m_order.back().Bytes;
        // The key is read from the node, so the index entry must go before the node does.
        m_index.remove(m_order.back().Key);
        m_order.pop_back();
    }
}

void MapGrfCache::Clear()
{
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
}
