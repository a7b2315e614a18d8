/*
 * Walks a graphic file image block by block and, on top of that walk, fills a feature set from it.
 * ParseGrf moves a Cursor over the data, keeps the type set by the last marker and hands blocks
 * and records to a visitor. FeatureReader is the visitor behind ReadGrfToGFs: Block prepares the
 * head shared by the block's elements, Record tests the object against the search rectangle and
 * appends it to the set's pools. Labels and polyline steps reach the visitor as pointers into the
 * image, so they are valid only while the image is.
 */
#include "mapengine/lxuseful/grfread.h"

#include "mapengine/lxuseful/geometry.h"
#include "mapengine/lxuseful/grfbytes.h"
#include "mapengine/lxuseful/objtypes.h"

#include <algorithm>
#include <cstring>

using namespace lxuseful;

GrfVisitor::~GrfVisitor() = default;
GrfFilter::~GrfFilter() = default;

namespace {

// A position in the data that never passes its end.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t offset() const { return m_at; }
    // The position stays within the size, so the subtraction cannot wrap; adding a huge request to
    // the position instead could.
    bool has(std::uint64_t bytes) const { return bytes <= m_size - m_at; }
    const std::uint8_t* here() const { return m_data + m_at; }
    // Unchecked: the caller must have asked has() for the same bytes first.
    void skip(std::size_t bytes) { m_at += bytes; }

    // Like the readers below, returns false and leaves the position and the value alone when too
    // few bytes remain.
    bool u8(std::uint8_t& v)
    {
        if (!has(1))
            return false;
        v = m_data[m_at++];
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        if (!has(2))
            return false;
        v = readU16(here());
        m_at += 2;
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (!has(4))
            return false;
        v = readU32(here());
        m_at += 4;
        return true;
    }
    bool u24(std::uint32_t& v)
    {
        if (!has(3))
            return false;
        v = readU24(here());
        m_at += 3;
        return true;
    }
    bool point(POINT& p)
    {
        if (!has(6))
            return false;
        p.x = readS24(here());
        p.y = readS24(here() + 3);
        m_at += 6;
        return true;
    }
    bool rect(RECT& r)
    {
        if (!has(12))
            return false;
        r.left = readS24(here());
        r.top = readS24(here() + 3);
        r.right = readS24(here() + 6);
        r.bottom = readS24(here() + 9);
        m_at += 12;
        return true;
    }
    // A zero-terminated label; false when its zero is missing.
    bool label(const char*& text, std::size_t& length)
    {
        const void* zero = std::memchr(here(), 0, m_size - m_at);
        if (!zero)
            return false;
        text = reinterpret_cast<const char*>(here());
        length = std::size_t(static_cast<const std::uint8_t*>(zero) - here());
        m_at += length + 1;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Fills only the fields of the type's class. The others may still hold an earlier record's values,
// so a visitor must look at the class before using them.
bool readRecord(Cursor& in, std::uint16_t type, GrfRecord& r)
{
    r.Type = type;
    r.Offset = in.offset();
    r.HasLabel = ObjHasLabel(type);
    r.Label = nullptr;
    r.LabelLength = 0;
    switch (ObjClassNumber(type)) {
    case GfClassPoint:
        return in.point(r.Point);
    case GfClassRect:
        if (!in.rect(r.Rect))
            return false;
        break;
    case GfClassText:
        if (!in.point(r.Point) || !in.u8(r.Angle))
            return false;
        break;
    case GfClassVec: {
        GrfPolyline& line = r.Line;
        if (!in.u8(line.Mode))
            return false;
        line.Box = RECT{};
        if ((line.Mode & 4) && !in.rect(line.Box))
            return false;
        if (!in.u24(line.Steps) || !in.point(line.First))
            return false;
        // Ten byte steps take 20 bytes, ten word steps 40. Checking the whole list here lets
        // GrfDecodeSteps read it without checks of its own.
        const std::uint64_t bytes = std::uint64_t(line.Steps) * ((line.Mode & 1) ? 2 : 4);
        if (!in.has(bytes))
            return false;
        line.StepData = in.here();
        in.skip(std::size_t(bytes));
        break;
    }
    default:
        return false;
    }
    return !r.HasLabel || in.label(r.Label, r.LabelLength);
}

} // namespace

GrfResult ParseGrf(const std::uint8_t* data, std::size_t size, GrfVisitor& visitor)
{
    if (!data)
        return GrfNotGraphic;
    Cursor in(data, size);
    std::uint16_t format = 0;
    std::uint32_t blocks = 0;
    if (!in.u16(format) || !in.u32(blocks) || format != 1 || blocks > GfMaxCode)
        return GrfNotGraphic;
    visitor.Head(format, blocks);
    std::uint16_t type = 0;
    GrfRecord record{};
    for (std::uint32_t b = 0; b < blocks; ++b) {
        std::uint16_t count = 0;
        if (!in.u16(count))
            return GrfShort;
        // Markers may follow one another, in which case the last one counts, and they are not part
        // of the block total.
        while (count == 0) {
            const std::size_t at = in.offset() - 2;
            if (!in.u16(type))
                return GrfShort;
            visitor.Marker(type, at);
            if (!in.u16(count))
                return GrfShort;
        }
        const std::size_t at = in.offset() - 2;
        std::uint32_t code = 0;
        if (!in.u24(code))
            return GrfShort;
        if (ObjClassNumber(type) == GfClassNone)
            return GrfDamaged;
        const bool take = visitor.Block(type, code, count, at);
        record.Code = code;
        // Records carry no length of their own, so a refused block must still be read record by
        // record to find the next one.
        for (std::uint16_t i = 0; i < count; ++i) {
            if (!readRecord(in, type, record))
                return GrfShort;
            if (take && !visitor.Record(record))
                return GrfStopped;
        }
    }
    return GrfOk;
}

// The caller provides room for Steps + 1 vertices. Each step is a signed offset from the previous
// vertex: from (100, 200) the steps (5, -3) and (-10, 0) lead to (105, 197) and (95, 197).
void GrfDecodeSteps(const GrfPolyline& line, POINT* vertices, RECT* box)
{
    // Unsigned, because an overflowing signed sum would be undefined.
    std::uint32_t x = std::uint32_t(line.First.x), y = std::uint32_t(line.First.y);
    std::int32_t minX = line.First.x, minY = line.First.y, maxX = minX, maxY = minY;
    vertices[0] = {line.First.x, line.First.y};
    const std::uint8_t* step = line.StepData;
    const bool bytes = line.Mode & 1;
    for (std::uint32_t k = 1; k <= line.Steps; ++k) {
        if (bytes) {
            x += std::uint32_t(std::int32_t(std::int8_t(step[0])));
            y += std::uint32_t(std::int32_t(std::int8_t(step[1])));
            step += 2;
        } else {
            x += std::uint32_t(std::int32_t(std::int16_t(readU16(step))));
            y += std::uint32_t(std::int32_t(std::int16_t(readU16(step + 2))));
            step += 4;
        }
        const std::int32_t vx = std::int32_t(x), vy = std::int32_t(y);
        vertices[k] = {vx, vy};
        minX = std::min(minX, vx);
        minY = std::min(minY, vy);
        maxX = std::max(maxX, vx);
        maxY = std::max(maxY, vy);
    }
    if (box)
        *box = RECT{minX, minY, maxX, maxY};
}

namespace {

// Turns records into elements of the set. The filter and the rectangle it returns are referred to,
// not copied, so both must outlive the reader.
class FeatureReader : public GrfVisitor {
public:
    FeatureReader(GFs& set, GrfFilter& filter) : m_set(set), m_filter(filter), m_area(filter.SearchRect()) {}

    GrfResult failure = GrfOk;

    bool Block(std::uint16_t type, std::uint32_t code, std::uint16_t, std::size_t) override
    {
        // Rebuilt for each block; whatever the filter puts into the head is copied into every
        // element made from that block.
        m_head = GfHead{type, code, 0, 0, 0};
        return m_filter.TakeBlock(m_head);
    }

    bool Record(const GrfRecord& r) override
    {
        switch (ObjClassNumber(r.Type)) {
        case GfClassPoint:
            return point(r);
        case GfClassRect:
            return rect(r);
        case GfClassVec:
            return polyline(r);
        case GfClassText:
            return text(r);
        default:
            return true;
        }
    }

private:
    bool inArea(POINT p) const { return !m_area || PoinInRect(m_area, p); }
    bool meetsArea(const RECT& box) const { return !m_area || RectInRect(m_area, &box); }

    bool fail()
    {
        failure = GrfNoMemory;
        return false;
    }

    // The label's offset in the pool, at most 256 characters and a zero.
    bool label(const GrfRecord& r, std::uint32_t& offset)
    {
        // A label of 300 characters is cut to its first 256, and the pool then grows by 257 bytes.
        const std::uint32_t length = std::uint32_t(std::min<std::size_t>(r.LabelLength, GfLabelChars));
        int status = 1;
        if (!SpaceGfTxtFld(&m_set, length + 1, &status))
            return false;
        // Elements hold an offset instead of a pointer, so it stays valid if the pool moves while
        // growing.
        offset = m_set.TxtFldNum;
        std::memcpy(m_set.TxtFld + offset, r.Label, length);
        m_set.TxtFld[offset + length] = 0;
        m_set.TxtFldNum += length + 1;
        return true;
    }

    bool point(const GrfRecord& r)
    {
        if (!inArea(r.Point))
            return true;
        int status = 1;
        if (!SpaceGfPnt(&m_set, 1, &status))
            return fail();
        m_set.Pnt[m_set.PntNum++] = GfPnt{m_head, r.Point.x, r.Point.y};
        GfWiden(m_set, r.Point.x, r.Point.y, r.Point.x, r.Point.y);
        return true;
    }

    bool rect(const GrfRecord& r)
    {
        // The stored corners may come in either order. The sorted box serves the test and the
        // extent, while the element keeps them as stored: (10, 5, 2, 8) is tested as (2, 5, 10,
        // 8).
        const RECT box{std::min(r.Rect.left, r.Rect.right), std::min(r.Rect.top, r.Rect.bottom),
                       std::max(r.Rect.left, r.Rect.right), std::max(r.Rect.top, r.Rect.bottom)};
        if (!meetsArea(box))
            return true;
        std::uint32_t offset = GfNoLabel;
        int status = 1;
        if ((r.HasLabel && !label(r, offset)) || !SpaceGfRct(&m_set, 1, &status))
            return fail();
        m_set.Rct[m_set.RctNum++] =
            GfRct{m_head, r.Rect.left, r.Rect.top, r.Rect.right, r.Rect.bottom, offset};
        GfWiden(m_set, box.left, box.top, box.right, box.bottom);
        return true;
    }

    bool polyline(const GrfRecord& r)
    {
        const GrfPolyline& line = r.Line;
        // A stored box rules the line out before its steps are decoded; the box computed from the
        // vertices decides afterwards.
        if ((line.Mode & 4) && !meetsArea(line.Box))
            return true;
        const std::uint32_t count = line.Steps + 1;
        int status = 1;
        if (!SpaceGfVecFld(&m_set, count, &status) || !SpaceGfVec(&m_set, 1, &status))
            return fail();
        RECT box;
        // Decodes straight into the free end of the vertex pool. VecFldNum moves only once the
        // line is kept, so the next line overwrites the vertices of a rejected one.
        GrfDecodeSteps(line, m_set.VecFld + m_set.VecFldNum, &box);
        if (!meetsArea(box))
            return true;
        std::uint32_t offset = GfNoLabel;
        if (r.HasLabel && m_filter.TakeVecLabels() && !label(r, offset))
            return fail();
        m_set.Vec[m_set.VecNum++] =
            GfVec{m_head, offset, m_set.VecFldNum, count, box.left, box.top, box.right, box.bottom};
        m_set.VecFldNum += count;
        GfWiden(m_set, box.left, box.top, box.right, box.bottom);
        return true;
    }

    bool text(const GrfRecord& r)
    {
        // Only the reference point is tested and widens the extent, not the box of the letters.
        if (!inArea(r.Point))
            return true;
        std::uint32_t offset = GfNoLabel;
        int status = 1;
        if (!label(r, offset) || !SpaceGfTxt(&m_set, 1, &status))
            return fail();
        m_set.Txt[m_set.TxtNum++] = GfTxt{m_head, 0, 0, r.Point.x, r.Point.y, std::int16_t(r.Angle), offset};
        GfWiden(m_set, r.Point.x, r.Point.y, r.Point.x, r.Point.y);
        return true;
    }

    GFs& m_set;
    GrfFilter& m_filter;
    const RECT* m_area;
    GfHead m_head{};
};

} // namespace

GrfResult ReadGrfToGFs(GFs* set, const std::uint8_t* data, std::size_t size, GrfFilter* filter)
{
    if (!set)
        return GrfNoMemory;
    GrfFilter keepAll;
    FeatureReader reader(*set, filter ? *filter : keepAll);
    const GrfResult result = ParseGrf(data, size, reader);
    // The reader stops the walk only through fail(), so GrfStopped becomes the reason noted there;
    // other results pass unchanged.
    return result == GrfStopped ? reader.failure : result;
}
