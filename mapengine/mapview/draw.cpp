// The drawing engine: reading the view, transformation, clipping, ordering, painting, hit tests.
#include "mapengine/mapview/draw.h"

#include "mapengine/lxuseful/geometry.h"
#include "mapengine/lxuseful/grfread.h"
#include "mapengine/lxuseful/objtypes.h"
#include "mapengine/mapview/atlas.h"
#include "mapengine/mapview/librarytable.h"
#include "mapengine/mapview/users.h"
#include "mapengine/mapview/zoom.h"
#include "platform/text/Cp1250.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Turns the atlas files of a map window into lists in client pixels, paints them and finds what
// lies under a point. MapReadView fills the window's Gf: ViewReader loads the graphic records,
// BlockChooser picks their blocks, Transform maps them to pixels, and the order functions set
// marks in Head.State. MapPaint and MapHitTest work on those lists, so a moved or zoomed view must
// be read again first. This table holds one MapEngine per window, with its active arrays, kept
// records and open group file.
LibraryTable<std::map<const MapWin*, std::unique_ptr<MapEngine>>> allEngines;

std::map<const MapWin*, std::unique_ptr<MapEngine>>& engines()
{
    return *allEngines;
}

QColor colourOf(std::uint32_t v)
{
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
    // ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The style data of an object type, bounded by its length and the data block.
struct Style {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    // Bytes past the length read as 0, so a short style gives zero widths and colours instead of a
    // read outside its data. With length 10, u16(9) is byte 9 with a high byte of 0.
    std::uint32_t u8(std::uint32_t at) const { return at < length ? data[at] : 0; }
    std::uint32_t u16(std::uint32_t at) const { return u8(at) | (u8(at + 1) << 8); }
    std::uint32_t u32(std::uint32_t at) const { return u16(at) | (u16(at + 2) << 16); }
};

// obj must be a valid index into Obj, so LfNone has to be ruled out before; BlockChooser::take
// does that for the heads it fills. Without style data the result is empty and reads as zeros.
Style styleOf(const LfS& set, std::uint16_t obj)
{
    if (!set.Dat || !set.Obj)
        return {};
    const LfObj& o = set.Obj[obj];
    return {set.Dat + o.DatOffset, o.DatLength};
}

bool contains(std::uint16_t low, std::uint16_t end, std::int32_t z)
{
    // The end is exclusive: 5 to 9 holds zooms 5, 6, 7 and 8, and equal bounds hold none.
    return z >= low && z < end;
}

bool sameId(const char* a, std::size_t na, const char* b, std::size_t nb)
{
    // The fields have a fixed size and may be filled to the last byte without a NUL, so the length
    // is bounded by the field size.
    return QByteArray(a, int(qstrnlen(a, uint(na))))
               .compare(QByteArray(b, int(qstrnlen(b, uint(nb)))), Qt::CaseInsensitive) == 0;
}

int roundHalf(double v)
{
    // Halves go up for both signs: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return int(std::floor(v + 0.5));
}

// Which blocks of a layer's graphic file are drawn, and how they are marked.
class BlockChooser {
public:
    // Collects the indexes of the active sets whose Group equals the layer's Id, in ascending
    // order, so that take() searches just these. The window, the record and the engine's arrays
    // are held by reference and must outlive the chooser.
    BlockChooser(MapWin& win, std::uint16_t layer, const LfGrF& grf)
        : m_win(win), m_layer(layer), m_grf(grf), m_arrays(MapEngineOf(win).Active)
    {
        const LfLdS& l = win.Lf.LdS[layer];
        m_mode = l.Flags & 3;
        for (std::uint32_t i = 0; i < win.Gf.ActNum; ++i) {
            const GfAct& a = win.Gf.Act[i];
            if (sameId(a.Group, sizeof a.Group, l.Id, sizeof l.Id))
                m_active.push_back(i);
        }
    }
    bool hasActive() const { return !m_active.empty(); }
    int mode() const { return m_mode; }

    // The layer's object type of a block type, LfNone when the layer has none.
    std::uint16_t objectOf(std::uint16_t type) const
    {
        // Blocks of one type often follow each other, so the last answer is kept, including
        // LfNone. The start value 0x10000 matches no 16-bit type, which makes the first call
        // search.
        if (type == m_lastType)
            return m_lastObj;
        const LfLdS& l = m_win.Lf.LdS[m_layer];
        m_lastType = type;
        m_lastObj = LfNone;
        for (std::uint16_t i = l.FirstObj; i < l.EndObj; ++i)
            if (m_win.Lf.Obj[i].Type == type) {
                m_lastObj = i;
                break;
            }
        return m_lastObj;
    }

    // Decides whether a block is drawn and fills in its State, Layer and ObjType. A block without
    // an object type, or a rectangle of a variant other than 0x300, is refused with its head
    // unchanged.
    bool take(GfHead& head) const
    {
        const std::uint16_t obj = objectOf(head.Type);
        if (obj == LfNone)
            return false;
        if (ObjClass(head.Type) == ObjRect && ObjVariant(head.Type) != 0x300)
            return false;
        const LfObj& o = m_win.Lf.Obj[obj];
        const std::int32_t z = m_win.Gf.Zoom;
        std::uint8_t selected = ActNone;
        const std::uint32_t code = head.Code; // a copy: the packed member is not aligned
        for (std::uint32_t i : m_active) {
            const GfAct& act = m_win.Gf.Act[i];
            const std::uint32_t* codes = MapActCodes(m_arrays, act);
            // The codes of an active set must be sorted ascending for this search. When several
            // sets hold the code, the one with the lowest index wins.
            if (std::binary_search(codes, codes + act.Codes.Count, code)) {
                selected = std::uint8_t(i);
                break;
            }
        }
        bool drawn = false;
        // Mode 2 draws unselected blocks inside the zoom ranges of both file and object type; mode
        // 1 draws none of them. Selected blocks come just from files with LowZoom 0 and follow the
        // Base range. In mode 2 at zoom 7, a file for 5 to 9 with a type shown for 6 to 8 draws
        // its unselected blocks, but not its selected ones.
        if (selected == ActNone)
            drawn = (m_mode == 2 && contains(m_grf.LowZoom, m_grf.EndZoom, z) &&
                     contains(o.ShowLow, o.ShowEnd, z)) ||
                    m_mode == 3;
        else if (m_grf.LowZoom == 0)
            drawn = ((m_mode == 1 || m_mode == 2) && contains(o.BaseLow, o.BaseEnd, z)) || m_mode == 3;
        head.State = selected;
        head.Layer = m_layer;
        head.ObjType = obj;
        return drawn;
    }

private:
    MapWin& m_win;
    std::uint16_t m_layer;
    const LfGrF& m_grf;
    const MapActiveArrays& m_arrays;
    int m_mode = 0;
    std::vector<std::uint32_t> m_active;
    mutable std::uint32_t m_lastType = 0x10000; // no type
    mutable std::uint16_t m_lastObj = LfNone;
};

// Map units to client pixels: v * num / den rounded half up, bounded to ±10^9.
class Axis {
public:
    // The exact form of a coordinate: k = floor(t / 2 den) for t = 2 v num + den, r = t - 2 den k.
    struct Exact {
        std::int64_t k, r;
    };

    Axis(std::int64_t origin, std::int64_t num, std::int64_t den)
        : m_origin(origin), m_num(num), m_den(den), m_twice(2 * den), m_twiceNum(2 * num),
          m_inverse(den > 0 ? 0.5 / double(den) : 0)
    {
    }
    // Chooses between the integer form and doubles. An empty or reversed extent (den of 0 or less)
    // gives pixel 0 instead of a division by zero.
    std::int32_t operator()(std::int64_t v) const
    {
        if (m_den <= 0)
            return 0;
        if (exact(v, v))
            return value(exactOf(v));
        // Far coordinates or a large num are rounded in doubles, and the clamp keeps the result
        // within the range of the 32-bit cast.
        const double r = std::floor(double(v - m_origin) * double(m_num) / double(m_den) + 0.5);
        return std::int32_t(std::clamp(r, -1e9, 1e9));
    }
    // Whether every coordinate in [low, high] has the exact form, which there equals the rounding
    // in doubles.
    bool exact(std::int64_t low, std::int64_t high) const
    {
        // num must not be negative: together with a positive den this makes pixels grow with
        // coordinates, which steps() relies on when it tests just the two ends.
        return m_den > 0 && m_num >= 0 && m_num < ExactNum && low - m_origin > -ExactV &&
               high - m_origin < ExactV;
    }
    // Whether coordinates in [low, high] with steps of at most `reach` go through a Stepper, their
    // pixels within [first, last].
    bool steps(std::int64_t low, std::int64_t high, std::uint32_t reach, std::int32_t first,
               std::int32_t last) const
    {
        // The reach test means that no step moves a full pixel, so one carry per step is enough.
        // With 800 pixels over 80000 units, a reach of 99 passes (158400 < 160000) and 100 does
        // not.
        return exact(low, high) && std::int64_t(reach) * m_twiceNum < m_twice && exactOf(low).k >= first &&
               exactOf(high).k <= last;
    }
    Exact exactOf(std::int64_t v) const
    {
        // With origin 100, num 800, den 400 and v 101, t is 1 * 1600 + 400 = 2000, so k = 2 and r
        // = 2000 - 2 * 800 = 400.
        const std::int64_t t = (v - m_origin) * m_twiceNum + m_den;
        const double estimate = double(t) * m_inverse;
        Exact e{std::int64_t(estimate), 0};
        // The cast cuts towards zero, so a negative fraction needs one less to become the floor.
        e.k -= estimate < double(e.k);
        e.r = t - e.k * m_twice;
        // The estimate is a rounded product and can miss by a little; the exact remainder corrects
        // k until r lies in 0 to 2 den - 1, the range the Stepper expects.
        while (e.r < 0) {
            --e.k;
            e.r += m_twice;
        }
        while (e.r >= m_twice) {
            ++e.k;
            e.r -= m_twice;
        }
        return e;
    }
    // Moves an exact form by a coordinate step shorter than 2 den / (2 num).
    struct Stepper {
        std::int64_t twice, twiceNum;
        void advance(Exact& e, std::int64_t delta) const
        {
            // With r in [0, twice) and a step shorter than twice, the sum needs at most one carry
            // either way, added here without branches. For twice 10 and twiceNum 4, r = 8 and
            // delta 2 give 16, so k rises by 1 and r becomes 6; r = 3 and delta -2 give -5, so k
            // falls by 1 and r becomes 5.
            e.r += delta * twiceNum;
            const std::int64_t up = e.r >= twice;
            e.k += up;
            e.r -= up * twice;
            const std::int64_t down = e.r < 0;
            e.k -= down;
            e.r += down * twice;
        }
    };
    Stepper stepper() const { return {m_twice, m_twiceNum}; }
    static std::int32_t value(const Exact& e)
    {
        return std::int32_t(std::clamp<std::int64_t>(e.k, -1000000000, 1000000000));
    }

private:
    // Where 2 |v| num + den stays below 2^52, the rounding in doubles gives the same result.
    static constexpr std::int64_t ExactV = std::int64_t(1) << 31, ExactNum = std::int64_t(1) << 19;
    std::int64_t m_origin, m_num, m_den, m_twice, m_twiceNum;
    double m_inverse;
};

struct Transform {
    // Each axis scales the client size over the extent of the view, measured from its left or top
    // edge.
    Transform(const RECT& view, int width, int height)
        : view(view), x(view.left, width, std::int64_t(view.right) - view.left),
          y(view.top, height, std::int64_t(view.bottom) - view.top)
    {
    }
    RECT view;
    Axis x, y;
};

// Drops repeated points in place (and a ring's closing point); fewer than two leave none.
std::uint32_t dropRepeats(POINT* p, std::uint32_t n, bool closed)
{
    // m counts the kept points and never passes i, so writing in place does not overwrite a point
    // still to be read.
    std::uint32_t m = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        if (m == 0 || p[m - 1].x != p[i].x || p[m - 1].y != p[i].y)
            p[m++] = p[i];
    // One removal is enough: neighbours already differ, so the point before the closing one cannot
    // equal the first.
    if (closed && m > 1 && p[0].x == p[m - 1].x && p[0].y == p[m - 1].y)
        --m;
    return m < 2 ? 0 : m;
}

bool meets(const RECT& a, const RECT& b)
{
    // Edges count as meeting, so a point object with an empty box on the border of the search area
    // is still found.
    return b.left <= a.right && b.right >= a.left && b.top <= a.bottom && b.bottom >= a.top;
}

// The decoded record of a graphic file or group member: kept from an earlier view while the file
// is unchanged, else read and decoded. Null when it cannot be found or read.
std::shared_ptr<const MapGrfRecord> loadRecord(MapWin& win, std::uint16_t layer, const LfGrF& grf)
{
    MapEngine& e = MapEngineOf(win);
    const LfLdS& l = win.Lf.LdS[layer];
    // The buffers are zeroed, so a name that fills its field still ends with a NUL when the field
    // is shorter than 13 bytes.
    char name[13] = {};
    std::memcpy(name, grf.Name, sizeof grf.Name);
    QString path, key;
    if (l.Group[0]) {
        char group[13] = {};
        std::memcpy(group, l.Group, sizeof l.Group);
        path = LocateLayerFile(win.Lf, layer, group, ".grg", win.DataVersion);
        // The NUL between path and member name cannot occur in a path, so a member's key never
        // equals that of a plain file. Lower case gives one key to names that differ only in case.
        key = path + QChar(0) + QString::fromLatin1(QByteArray(name).toLower());
    } else {
        path = LocateLayerFile(win.Lf, layer, name, ".grf", win.DataVersion);
        key = path;
    }
    if (path.isEmpty())
        return nullptr;
    // Taken before the read: if the file changes in between, the record is kept under the old
    // stamp and the new one does not match it. A file without a stamp is read every time.
    MapFileStamp stamp;
    const bool stamped = MapStampOf(path, stamp);
    if (stamped)
        if (auto kept = e.Records.Find(key, stamp))
            return kept;
    QByteArray image;
    if (l.Group[0]) {
        // The group file stays open between calls, so further members of the same group cost no
        // new open. Its path is cleared before the attempt, and a failed open leaves no path that
        // seems open.
        if (!e.Group.IsOpen() || e.GroupPath != path) {
            e.Group.Close();
            e.GroupPath.clear();
            ++e.Opens;
            if (!e.Group.Open(path))
                return nullptr;
            e.GroupPath = path;
        }
        const int member = e.Group.Find(name);
        if (member < 0)
            return nullptr;
        ++e.Seeks;
        ++e.Reads;
        if (!e.Group.ReadMember(member, image))
            return nullptr;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        ++e.Reads;
        image = f.readAll();
    }
    // A damaged or short record ends its own parse; the objects read before stay.
    std::shared_ptr<const MapGrfRecord> record = MapGrfRecord::Decode(image);
    // A record that ran out of memory is not kept, so the next view tries the file again.
    if (stamped && !record->NoMemory)
        e.Records.Keep(key, stamp, record);
    return record;
}

// Appends the objects of the view to the feature set in client pixels, lines and areas clipped.
class ViewReader {
public:
    ViewReader(MapWin& win, const RECT& search, const Transform& t, const RECT& clip)
        : m_win(win), m_gf(win.Gf), m_search(search), m_t(t), m_clip(clip)
    {
    }

    // One graphic-file record of the layer; false on a memory failure.
    bool read(std::uint16_t layer, const LfGrF& grf)
    {
        const BlockChooser chooser(m_win, layer, grf);
        const int mode = chooser.mode();
        const std::int32_t z = m_gf.Zoom;
        bool read = false;
        // Mode 1 needs an active set for the layer; mode 2 also takes a file whose zoom range
        // holds the zoom; mode 3 reads just the files with LowZoom 0. Mode 0 reads nothing, which
        // is no failure.
        if (mode == 1)
            read = chooser.hasActive();
        else if (mode == 2)
            read = chooser.hasActive() || contains(grf.LowZoom, grf.EndZoom, z);
        else if (mode == 3)
            read = grf.LowZoom == 0;
        if (!read)
            return true;
        const std::shared_ptr<const MapGrfRecord> record = loadRecord(m_win, layer, grf);
        // A file that is missing or cannot be read leaves its objects out and the view goes on;
        // false is kept for lack of memory.
        if (!record)
            return true;
        if (record->NoMemory)
            return false;
        // A type the layer does not know sets the last error, but the other blocks are still read.
        for (std::uint16_t type : record->Types)
            if (chooser.objectOf(type) == LfNone)
                MapSetLastError(MapErrObjectType);
        const MapGrfRecord& r = *record;
        std::uint32_t block = 0xFFFFFFFFu;
        bool taken = false;
        GfHead head{};
        // Returns false just when add() ran out of memory; an object outside the search area or in
        // a block not taken counts as done.
        const auto visit = [&](std::uint32_t i) {
            const MapGrfObject& o = r.Objects[i];
            if (!meets(m_search, o.Box) || ((o.Mode & 4) && !meets(m_search, o.Stored)))
                return true;
            // The choice is made per block and reused while objects of the same block follow;
            // 0xFFFFFFFF stands for no block yet. The head filled by take() is copied into every
            // object of the block.
            if (o.Block != block) {
                block = o.Block;
                head = GfHead{r.Blocks[block].Type, r.Blocks[block].Code, 0, 0, 0};
                taken = chooser.take(head);
            }
            return !taken || add(r, o, head);
        };
        // When the record offers no candidate list, all objects are tried. Both ways go through
        // visit(), so candidates need not be exact.
        if (r.Candidates(m_search, m_candidates)) {
            for (std::uint32_t i : m_candidates)
                if (!visit(i))
                    return false;
        } else {
            for (std::uint32_t i = 0; i < std::uint32_t(r.Objects.size()); ++i)
                if (!visit(i))
                    return false;
        }
        return true;
    }

private:
    bool label(const MapGrfRecord& r, std::uint32_t at, std::uint32_t& offset)
    {
        offset = GfNoLabel;
        if (at == GfNoLabel)
            return true;
        // Copies the label with its NUL to the end of the text field and hands back its offset, so
        // "A1" takes 3 bytes. An object without a label keeps GfNoLabel and needs no space.
        const std::uint32_t length = std::uint32_t(std::strlen(r.Labels.data() + at));
        int status = 1;
        if (!SpaceGfTxtFld(&m_gf, length + 1, &status))
            return false;
        offset = m_gf.TxtFldNum;
        std::memcpy(m_gf.TxtFld + offset, r.Labels.data() + at, length + 1);
        m_gf.TxtFldNum += length + 1;
        return true;
    }

    // Makes room before writing an element and returns false when there is none. An unknown class
    // is skipped without an error and does not widen the extent.
    bool add(const MapGrfRecord& r, const MapGrfObject& o, const GfHead& head)
    {
        int status = 1;
        std::uint32_t offset = GfNoLabel;
        switch (o.Class) {
        case GfClassPoint:
            if (!SpaceGfPnt(&m_gf, 1, &status))
                return false;
            m_gf.Pnt[m_gf.PntNum++] = GfPnt{head, m_t.x(o.Box.left), m_t.y(o.Box.top)};
            break;
        case GfClassRect:
            if (!label(r, o.First, offset) || !SpaceGfRct(&m_gf, 1, &status))
                return false;
            // The stored corners may be in either order; MapHitTest sorts them before its test.
            m_gf.Rct[m_gf.RctNum++] = GfRct{head,
                                            m_t.x(o.Stored.left),
                                            m_t.y(o.Stored.top),
                                            m_t.x(o.Stored.right),
                                            m_t.y(o.Stored.bottom),
                                            offset};
            break;
        case GfClassText:
            if (!label(r, o.First, offset) || !SpaceGfTxt(&m_gf, 1, &status))
                return false;
            // Width and Height 0 mark the text as not yet measured; measure() sets them at the
            // first paint or hit test.
            m_gf.Txt[m_gf.TxtNum++] =
                GfTxt{head, 0, 0, m_t.x(o.Box.left), m_t.y(o.Box.top), std::int16_t(o.Angle), offset};
            break;
        case GfClassVec:
            if (!polyline(r, o, head))
                return false;
            break;
        default:
            return true;
        }
        // The extent is widened in map units with the whole box, not with the pixels or the
        // clipped part.
        GfWiden(m_gf, o.Box.left, o.Box.top, o.Box.right, o.Box.bottom);
        return true;
    }

    bool polyline(const MapGrfRecord& r, const MapGrfObject& o, const GfHead& head)
    {
        int status = 1;
        // Room for all stored vertices up front lets the stepped branch write straight into the
        // field, since it never yields more points than that.
        if (!SpaceGfVec(&m_gf, 1, &status) || !SpaceGfVecFld(&m_gf, o.Count, &status))
            return false;
        POINT* to = m_gf.VecFld + m_gf.VecFldNum;
        const bool closed = ObjClass(head.Type) == ObjArea;
        std::uint32_t count = 0;
        // The transform keeps order, so the box's pixels bound the vertices' pixels.
        const RECT& b = o.Box;
        const RECT& c = m_clip;
        // The short way is taken when each step stays below a pixel and the whole box lies inside
        // the clip rectangle, so that no clipping is needed. Otherwise the vertices are decoded,
        // transformed and clipped.
        const bool stepped = o.Count && o.Reach <= 32768 &&
                             m_t.x.steps(b.left, b.right, o.Reach, c.left, c.right) &&
                             m_t.y.steps(b.top, b.bottom, o.Reach, c.top, c.bottom);
        if (stepped) {
            // Step to step as stored, without a division.
            Axis::Exact ex = m_t.x.exactOf(o.Start.x), ey = m_t.y.exactOf(o.Start.y);
            const Axis::Stepper sx = m_t.x.stepper(), sy = m_t.y.stepper();
            // The bounds proved by steps() make the clamp of Axis::value unnecessary here.
            std::int32_t px = std::int32_t(ex.k), py = std::int32_t(ey.k);
            to[count++] = POINT{px, py};
            const std::uint8_t* step = r.Steps(o);
            const bool bytes = o.Mode & 1;
            for (std::uint32_t k = 1; k < o.Count; ++k) {
                // Steps are pairs of signed bytes, or of signed 16-bit numbers with the low byte
                // first; the casts restore the sign, so byte 0xFF is -1.
                if (bytes) {
                    sx.advance(ex, std::int8_t(step[0]));
                    sy.advance(ey, std::int8_t(step[1]));
                    step += 2;
                } else {
                    sx.advance(ex, std::int16_t(std::uint16_t(step[0] | step[1] << 8)));
                    sy.advance(ey, std::int16_t(std::uint16_t(step[2] | step[3] << 8)));
                    step += 4;
                }
                const std::int32_t x = std::int32_t(ex.k), y = std::int32_t(ey.k);
                // Steps shorter than a pixel often stay on the same one; such points are dropped
                // at once. The remainders in ex and ey still move on, so no rounding error builds
                // up.
                if (x != px || y != py) {
                    to[count++] = POINT{x, y};
                    px = x;
                    py = y;
                }
            }
            count = dropRepeats(to, count, closed);
        } else {
            // Decoded into m_part, since clipping can add points: a triangle with one corner cut
            // off has 4. The field therefore gets room again for the final count, and `to` is read
            // anew afterwards.
            r.Vertices(o, m_part);
            for (POINT& p : m_part)
                p = POINT{m_t.x(p.x), m_t.y(p.y)};
            MapClipPolyline(m_part, closed, m_clip);
            count = std::uint32_t(m_part.size());
            if (!SpaceGfVecFld(&m_gf, count, &status))
                return false;
            to = m_gf.VecFld + m_gf.VecFldNum;
            if (count)
                std::memcpy(to, m_part.data(), count * sizeof(POINT));
        }
        // The points are client pixels, but the box stays in map units. An element clipped away
        // altogether is still added with count 0, which painting and hit tests skip.
        m_gf.Vec[m_gf.VecNum++] =
            GfVec{head, GfNoLabel, m_gf.VecFldNum, count, o.Box.left, o.Box.top, o.Box.right, o.Box.bottom};
        m_gf.VecFldNum += count;
        return true;
    }

    MapWin& m_win;
    GFs& m_gf;
    RECT m_search;
    const Transform& m_t;
    RECT m_clip;
    // Both buffers are reused from object to object, which saves an allocation for each.
    std::vector<std::uint32_t> m_candidates;
    std::vector<POINT> m_part;
};

int outcode(const POINT& p, const RECT& r)
{
    // 0 means inside, with the edges included; other values add 1 for left, 2 for above, 4 for
    // right and 8 for below.
    return (p.x < r.left ? 1 : 0) | (p.y < r.top ? 2 : 0) | (p.x > r.right ? 4 : 0) |
           (p.y > r.bottom ? 8 : 0);
}

struct Style;

// The unscaled casing width at byte 11 of a line style; other classes give 0, as their styles have
// another layout.
std::uint32_t casingOf(const MapWin& win, const GfVec& v)
{
    if (ObjClass(v.Head.Type) != ObjLine)
        return 0;
    return styleOf(win.Lf, v.Head.ObjType).u16(11);
}

// Sets the marks paintVectors depends on. The low byte of State is the active set or ActNone;
// 0x1000 starts an unselected group and 0x2000 a selected one, while 0x4000 and 0x8000 frame a run
// of lines painted in two passes.
void orderLines(MapWin& win)
{
    GFs& gf = win.Gf;
    GfVec* v = gf.Vec;
    const std::uint32_t n = gf.VecNum;
    for (std::uint32_t i = 0; i < n; ++i)
        v[i].Head.State &= 0x00FF;
    // A line needs two passes when it has a casing or is selected. Areas and plain lines end a
    // run, so they keep their place in the painting order.
    const auto runnable = [&](const GfVec& e) {
        return ObjClass(e.Head.Type) == ObjLine &&
               (casingOf(win, e) != 0 || (e.Head.State & 0xFF) != ActNone);
    };
    std::uint32_t i = 0;
    while (i < n) {
        if (!runnable(v[i])) {
            ++i;
            continue;
        }
        std::uint32_t j = i + 1;
        while (j < n && runnable(v[j]) && v[j].Head.Layer == v[i].Head.Layer)
            ++j;
        // Sorting brings equal styles together, so pens change less often. It stays inside one
        // layer's run, and being stable it keeps the read order among equals.
        std::stable_sort(v + i, v + j, [](const GfVec& a, const GfVec& b) {
            if ((a.Head.State & 0xFF) != (b.Head.State & 0xFF))
                return (a.Head.State & 0xFF) < (b.Head.State & 0xFF);
            return a.Head.ObjType < b.Head.ObjType;
        });
        v[i].Head.State |= 0x4000;
        v[j - 1].Head.State |= 0x8000;
        i = j;
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        // Done after the sort, as it compares neighbours. A run always starts a group, because
        // paintVectors must load the pens at its first element.
        const bool start = k == 0 || v[k].Head.ObjType != v[k - 1].Head.ObjType ||
                           (v[k].Head.State & 0xFF) != (v[k - 1].Head.State & 0xFF) ||
                           v[k].Head.Layer != v[k - 1].Head.Layer || (v[k].Head.State & 0x4000);
        if (start)
            v[k].Head.State |= (v[k].Head.State & 0xFF) == ActNone ? 0x1000 : 0x2000;
    }
}

// Brings points on the same pixel together, hides repeats and sets different types side by side.
// It moves the points themselves, so it runs once per read, and painting and hit tests see the
// same places.
void orderPoints(GFs& gf)
{
    GfPnt* p = gf.Pnt;
    const std::uint32_t n = gf.PntNum;
    std::stable_sort(p, p + n, [](const GfPnt& a, const GfPnt& b) {
        if (a.X != b.X)
            return a.X < b.X;
        if (a.Y != b.Y)
            return a.Y < b.Y;
        return a.Head.ObjType < b.Head.ObjType;
    });
    std::int32_t baseX = 0, baseY = 0, dx = 0, dy = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        p[i].Head.State &= 0x00FF;
        const std::int32_t x = p[i].X, y = p[i].Y;
        // x and y are still the unmoved position here, so a whole stack is compared with the place
        // of its first point, not with the shifted neighbour.
        if (i == 0 || x != baseX || y != baseY) {
            baseX = x;
            baseY = y;
            dx = dy = 0;
            continue;
        }
        if (p[i].Head.ObjType != p[i - 1].Head.ObjType) {
            // Types two to five go 17, 34, 51 and 68 pixels to the right; the sixth would reach 85
            // and goes to 17 across and 17 down instead.
            dx += 17;
            if (dx > 68) {
                dx = 17;
                dy += 17;
            }
        } else if ((p[i].Head.State & 0xFF) == ActNone) {
            // An unselected repeat of the same type is marked 0x800, which painting and hit tests
            // skip. Selected ones stay, so that their highlight is shown.
            p[i].Head.State |= 0x800;
        }
        p[i].X = baseX + dx;
        p[i].Y = baseY + dy;
    }
}

// Marks where angle, type, layer or selection changes from the text before; the texts keep their
// read order.
void orderTexts(GFs& gf)
{
    for (std::uint32_t i = 0; i < gf.TxtNum; ++i) {
        GfTxt& t = gf.Txt[i];
        t.Head.State &= 0x00FF;
        const GfTxt* b = i ? &gf.Txt[i - 1] : nullptr;
        if (!b || b->Angle != t.Angle || b->Head.ObjType != t.Head.ObjType || b->Head.Layer != t.Head.Layer ||
            (b->Head.State & 0xFF) != (t.Head.State & 0xFF))
            t.Head.State |= (t.Head.State & 0xFF) == ActNone ? 0x1000 : 0x2000;
    }
}

// The zoom model of the window's view, measured once while a paint, read or hit test runs.
struct ZoomScope {
    const MapWin* Win;
    std::int32_t Zoom;
    MapZoomModel Model;
    const ZoomScope* Outer;
};
// The innermost open scope of this thread; the scopes form a chain through Outer, so nested work
// on another window does not lose the outer model.
thread_local const ZoomScope* g_zoomScope = nullptr;

// Must be a local object, as scopes have to end in reverse order of their start. Copying is off
// because g_zoomScope points into the object itself.
class ZoomOnce {
public:
    explicit ZoomOnce(const MapWin& win)
        : m_scope{&win, win.Gf.Zoom, MapZoomAt(win, win.Gf.Zoom), g_zoomScope}
    {
        g_zoomScope = &m_scope;
    }
    ~ZoomOnce() { g_zoomScope = m_scope.Outer; }
    ZoomOnce(const ZoomOnce&) = delete;
    ZoomOnce& operator=(const ZoomOnce&) = delete;

private:
    ZoomScope m_scope;
};

// Takes the model from an open scope when window and zoom both match, so a changed zoom is
// measured anew. Other changes that affect the model go unnoticed until the scope ends.
MapZoomModel zoomOf(const MapWin& win)
{
    for (const ZoomScope* s = g_zoomScope; s; s = s->Outer)
        if (s->Win == &win && s->Zoom == win.Gf.Zoom)
            return s->Model;
    return MapZoomAt(win, win.Gf.Zoom);
}

// The view rectangle of the model: the centre ± the half extents.
RECT viewOf(const MapWin& win, const MapZoomModel& m)
{
    return RECT{win.Gf.CenterX - m.HW, win.Gf.CenterY - m.HH, win.Gf.CenterX + m.HW, win.Gf.CenterY + m.HH};
}

double sizeFactor(const MapWin& win, std::uint8_t p)
{
    return MapSizeFactor(zoomOf(win).F, win.Gf.Zoom, p);
}

int lineWidth(const MapWin& win, const Style& s)
{
    // Byte 8 of a line style is the scaling percentage and bytes 9 and 10 the width. At least 1
    // pixel remains, so that a thin line does not vanish.
    return std::max(1, roundHalf(sizeFactor(win, std::uint8_t(s.u8(8))) * s.u16(9)));
}

int circleRadius(const MapWin& win, const Style& s)
{
    // Byte 4 is the scaling percentage and bytes 5 and 6 the radius; below 2 pixels a circle would
    // hardly show.
    return std::max(2, roundHalf(sizeFactor(win, std::uint8_t(s.u8(4))) * s.u16(5)));
}

QFont textFont(const MapWin& win, const Style& s, int angle)
{
    // The font record starts at byte 5 of the text style. Copying it through u8 fills a short
    // style up with zeros.
    std::uint8_t record[60] = {};
    for (std::uint32_t i = 0; i < 60; ++i)
        record[i] = std::uint8_t(s.u8(5 + i));
    std::int32_t nominal = 0;
    std::memcpy(&nominal, record, 4);
    // The height may be stored negative, so its absolute value is scaled. The font itself is not
    // turned; paintTexts rotates the painter.
    QFont f = MapFontOf(record, MapFontPoints(sizeFactor(win, std::uint8_t(s.u8(4))), std::abs(nominal)));
    (void)angle;
    return f;
}

QString textOf(const GFs& gf, const GfTxt& t)
{
    return GfLabelText(gf, t.Label);
}

// Measures the text once and moves its reference point to the first corner of its box.
void measure(MapWin& win, GfTxt& t)
{
    // Both sizes are clamped to at least 1 below, so this test is true just once per text. A
    // second run would move the reference point again.
    if (t.Width || t.Height)
        return;
    const Style s = styleOf(win.Lf, t.Head.ObjType);
    const QFontMetrics fm(textFont(win, s, t.Angle));
    t.Width = std::uint16_t(std::clamp(fm.horizontalAdvance(textOf(win.Gf, t)), 1, 65535));
    t.Height = std::uint16_t(std::clamp(fm.height(), 1, 65535));
    MoveTextPlace(&t, int(win.Lf.Obj[t.Head.ObjType].Style));
}

QImage defaultActiveIcon()
{
    static const QImage icon = [] {
        QImage img(26, 26, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(QRect(6, 6, 13, 13));
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(10, 10, 5, 5));
        return img;
    }();
    return icon;
}

// The n-th 16 × 16 icon of the strip through its mask.
QImage iconImage(int n)
{
    // The strip holds the icons in its rows 0 to 15 and their masks in rows 16 to 31. Each icon is
    // cut out once and then taken from the cache.
    static std::map<int, QImage> cache;
    const QImage* strip = MapIconStrip();
    if (!strip || strip->isNull())
        return {};
    // A number outside the strip shows the first icon: a strip 64 pixels wide has icons 0 to 3, so
    // 4 becomes 0.
    if (16 * n + 16 > strip->width() || n < 0)
        n = 0;
    const auto it = cache.find(n);
    if (it != cache.end() && it->second.width() == 16)
        return it->second;
    // Both cut-outs get a 32-bit format, so setPixel takes a colour value; light mask pixels
    // become fully transparent.
    QImage img = strip->copy(16 * n, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
    const QImage mask = strip->copy(16 * n, 16, 16, 16).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 16 && y < mask.height(); ++y)
        for (int x = 0; x < 16; ++x)
            if (qGray(mask.pixel(x, y)) > 127)
                img.setPixel(x, y, 0);
    cache[n] = img;
    return img;
}

QImage brushImage(const ActiveColour& c)
{
    // Same scheme as the icons, with a 24 × 24 picture above its mask.
    QImage img = c.Brush.copy(0, 0, 24, 24).convertToFormat(QImage::Format_ARGB32);
    const QImage mask = c.Brush.copy(0, 24, 24, 24).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (qGray(mask.pixel(x, y)) > 127)
                img.setPixel(x, y, 0);
    return img;
}

// Optional hooks for rectangles and for the topmost overlay; MapPaint skips them while they are
// null.
MapRasterPainter g_raster = nullptr;
MapOverlayPainter g_overlay = nullptr;

// Relies on the marks of orderLines: styles are loaded at a group's first element and stay in
// outer, inner and own until the next group.
void paintVectors(MapWin& win, QPainter& painter)
{
    GFs& gf = win.Gf;
    QPen outer(Qt::NoPen), inner(Qt::NoPen);
    bool hasInner = false, own = false;
    const auto takeGroup = [&](const GfVec& e) {
        const Style s = styleOf(win.Lf, e.Head.ObjType);
        const LfObj& o = win.Lf.Obj[e.Head.ObjType];
        own = (e.Head.State & 0x1000) != 0;
        const bool area = ObjClass(e.Head.Type) == ObjArea;
        // Groups without 0x1000 are selected, so the low byte of State is an index into Act; with
        // ActNone it would not be.
        const ActiveColour* act = own ? nullptr : &ActiveColourOf(gf.Act[e.Head.State & 0xFF].Colour);
        if (area) {
            const QColor fill = act ? act->Colour : colourOf(s.u32(0));
            const QColor rim = act ? act->Border : colourOf(s.u32(4));
            // An area's outline width is taken as stored, without the zoom scaling that line
            // widths get. Width 0 draws no outline.
            const int w = int(s.u16(8));
            painter.setBrush(QBrush(fill, MapFillPattern(o.Style & 0xFFFF)));
            painter.setPen(w > 0 ? QPen(rim, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                 : QPen(Qt::NoPen));
            hasInner = false;
            return;
        }
        const int w = lineWidth(win, s);
        const int c = roundHalf(sizeFactor(win, std::uint8_t(s.u8(8))) * s.u16(11));
        const MapLinePens pens =
            act ? MapActiveLinePens(w, act->Colour, act->Border)
                : MapOwnLinePens(w, c, colourOf(s.u32(0)), colourOf(s.u32(4)), o.Style & 0xFFFF);
        outer = pens.Outer;
        hasInner = bool(pens.Inner);
        inner = pens.Inner ? *pens.Inner : QPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
    };
    const auto draw = [&](const GfVec& e, const QPen& pen) {
        // Unselected elements whose low type byte is 240 or more are not drawn, though a hit test
        // still finds them.
        if (own && (e.Head.Type & 0xFF) >= 240)
            return;
        if (ObjClass(e.Head.Type) == ObjArea) {
            // The cast needs POINT and QPoint to have the same layout, two 32-bit integers with x
            // first. Areas use the pen and brush that takeGroup set in the painter.
            if (e.Count >= 3)
                painter.drawPolygon(reinterpret_cast<const QPoint*>(gf.VecFld + e.First), int(e.Count));
            return;
        }
        if (e.Count >= 2) {
            painter.setPen(pen);
            painter.drawPolyline(reinterpret_cast<const QPoint*>(gf.VecFld + e.First), int(e.Count));
        }
    };
    for (std::uint32_t i = 0; i < gf.VecNum; ++i) {
        const GfVec& e = gf.Vec[i];
        if (e.Head.State & 0x4000) {
            std::uint32_t j = i;
            while (j < gf.VecNum && !(gf.Vec[j].Head.State & 0x8000))
                ++j;
            j = std::min(j, gf.VecNum - 1);
            // First all outer pens of the run, then all inner ones. Drawn line by line, the border
            // of a later line would cut across the inside of an earlier one at each crossing.
            for (std::uint32_t k = i; k <= j; ++k) {
                if (gf.Vec[k].Head.State & 0x3000)
                    takeGroup(gf.Vec[k]);
                draw(gf.Vec[k], outer);
            }
            // The groups are loaded again, because the first pass left the pens of the run's last
            // group behind.
            for (std::uint32_t k = i; k <= j; ++k) {
                if (gf.Vec[k].Head.State & 0x3000)
                    takeGroup(gf.Vec[k]);
                if (hasInner)
                    draw(gf.Vec[k], inner);
            }
            i = j;
            continue;
        }
        if (e.Head.State & 0x3000)
            takeGroup(e);
        draw(e, outer);
    }
}

void paintPoints(MapWin& win, QPainter& painter)
{
    GFs& gf = win.Gf;
    for (std::uint32_t i = 0; i < gf.PntNum; ++i) {
        const GfPnt& p = gf.Pnt[i];
        if (p.Head.State & 0x800)
            continue;
        const std::uint8_t a = p.Head.State & 0xFF;
        const ActiveColour* act = a == ActNone ? nullptr : &ActiveColourOf(gf.Act[a].Colour);
        // Variant 0x100 is drawn as an icon with 8 pixels each way; a selected one first gets the
        // 24 × 24 brush of its colour behind it.
        if (ObjVariant(p.Head.Type) == 0x100) {
            if (act)
                painter.drawImage(QPoint(p.X - 12, p.Y - 12), brushImage(*act));
            const QImage icon = iconImage(int(win.Lf.Obj[p.Head.ObjType].Style));
            if (!icon.isNull())
                painter.drawImage(QPoint(p.X - 8, p.Y - 8), icon);
            continue;
        }
        const Style s = styleOf(win.Lf, p.Head.ObjType);
        const int r = circleRadius(win, s);
        const QColor c = colourOf(s.u32(0));
        painter.setPen(act ? QPen(act->Border, 2) : QPen(c, 1));
        painter.setBrush(act ? act->Colour : c);
        painter.drawEllipse(QPoint(p.X, p.Y), r, r);
    }
}

void paintTexts(MapWin& win, QPainter& painter)
{
    GFs& gf = win.Gf;
    for (std::uint32_t i = 0; i < gf.TxtNum; ++i) {
        GfTxt& t = gf.Txt[i];
        // Must come first: it sets the size used by TextPolygon and moves X and Y, the origin for
        // the drawing below.
        measure(win, t);
        const Style s = styleOf(win.Lf, t.Head.ObjType);
        const std::uint8_t a = t.Head.State & 0xFF;
        const ActiveColour* act = a == ActNone ? nullptr : &ActiveColourOf(gf.Act[a].Colour);
        if (act) {
            POINT box[4];
            TextPolygon(&t, box);
            painter.setPen(QPen(act->Border, 1));
            painter.setBrush(act->Colour);
            painter.drawPolygon(reinterpret_cast<const QPoint*>(box), 4);
        }
        const QFont font = textFont(win, s, t.Angle);
        painter.save();
        painter.setFont(font);
        painter.setPen(act ? act->Border : colourOf(s.u32(0)));
        painter.translate(t.X, t.Y);
        // Qt turns clockwise for positive angles, hence the minus sign. An angle byte of 90 is
        // level text and 180 runs upwards.
        painter.rotate(-MapTextRotation(t.Angle));
        // The baseline is raised by the descent, so the bottom of the text's box lies on the
        // reference point.
        painter.drawText(QPoint(0, -QFontMetrics(font).descent()), textOf(gf, t));
        painter.restore();
    }
}

// Paints the lines and points attached to the active sets, which are kept in map units and
// transformed here at each paint. All lines come before all points, so no line of one set covers a
// point of another.
void paintActive(MapWin& win, QPainter& painter)
{
    GFs& gf = win.Gf;
    MapActiveArrays& a = MapEngineOf(win).Active;
    const MapZoomModel m = zoomOf(win);
    const Transform t{viewOf(win, m), m.Width, m.Height};
    std::vector<QPoint> pixels;
    for (std::uint32_t i = 0; i < gf.ActNum; ++i) {
        const GfAct& e = gf.Act[i];
        const ActiveColour& c = ActiveColourOf(e.Colour);
        for (std::uint32_t k = 0; k < e.Lines.Count; ++k) {
            const ActLine& l = a.Lines[e.Lines.First + k];
            if (l.Count < 2)
                continue;
            pixels.resize(l.Count);
            for (std::uint32_t v = 0; v < l.Count; ++v)
                pixels[v] = QPoint(t.x(a.Vertices[l.First + v].x), t.y(a.Vertices[l.First + v].y));
            painter.setBrush(Qt::NoBrush);
            // A line with its own pen is drawn once with it; otherwise a 6-pixel border lies under
            // a 2-pixel line. The pointer must lead to a QPen that lives through the paint.
            if (l.Pen) {
                painter.setPen(*static_cast<const QPen*>(l.Pen));
                painter.drawPolyline(pixels.data(), int(pixels.size()));
                continue;
            }
            painter.setPen(QPen(c.Border, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(pixels.data(), int(pixels.size()));
            painter.setPen(QPen(c.Colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(pixels.data(), int(pixels.size()));
        }
    }
    // Keeps points slightly outside the view, whose icons can still reach into it. The comparisons
    // use 64 bits, as edge plus margin could overflow 32.
    const std::int32_t margin = ZoomSpan(m.F, gf.Zoom, 16);
    const RECT v = t.view;
    for (std::uint32_t i = 0; i < gf.ActNum; ++i) {
        const GfAct& e = gf.Act[i];
        for (std::uint32_t k = 0; k < e.Points.Count; ++k) {
            const ActPoint& p = a.Points[e.Points.First + k];
            if (std::int64_t(p.X) < std::int64_t(v.left) - margin ||
                std::int64_t(p.X) > std::int64_t(v.right) + margin ||
                std::int64_t(p.Y) < std::int64_t(v.top) - margin ||
                std::int64_t(p.Y) > std::int64_t(v.bottom) + margin)
                continue;
            const QPoint at(t.x(p.X), t.y(p.Y));
            if (!p.Icon) {
                painter.drawImage(at - QPoint(13, 13), defaultActiveIcon());
                continue;
            }
            const QImage& icon = *static_cast<const QImage*>(p.Icon);
            painter.drawImage(at - QPoint(icon.width() / 2, icon.height() / 2), icon);
        }
    }
}

} // namespace

// Creates the engine at first use. The reference stays valid while other windows come and go,
// until MapFreeEngine is called for this one.
MapEngine& MapEngineOf(MapWin& win)
{
    auto& e = engines()[&win];
    if (!e)
        e = std::make_unique<MapEngine>();
    return *e;
}

// Call it before the window's memory is released: engines are found by address, so a new window at
// the same address would take over the old engine. A later MapEngineOf starts with an empty one.
void MapFreeEngine(MapWin& win)
{
    engines().erase(&win);
}

void SetMapRasterPainter(MapRasterPainter painter)
{
    g_raster = painter;
}

void SetMapOverlayPainter(MapOverlayPainter painter)
{
    g_overlay = painter;
}

// p is a percentage: 100 keeps the size at any zoom, above 100 it grows with the zoom if the
// factor exceeds 1. Factor 2 and zoom 1000 give 2 for p = 200 and 0.5 for p = 50. With p 0 or no
// positive factor, the size is not scaled.
double MapSizeFactor(double factor, std::int32_t zoom, std::uint8_t p)
{
    if (p == 0 || factor <= 0)
        return 1;
    return std::pow(factor, zoom * std::log2(p / 100.0) / 1000.0);
}

Qt::PenStyle MapPenPattern(std::uint32_t pattern)
{
    static const Qt::PenStyle styles[6] = {Qt::NoPen,   Qt::SolidLine,   Qt::DashLine,
                                           Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    // An unknown pattern number falls back to a solid line, so that the element stays visible.
    return pattern < 6 ? styles[pattern] : Qt::SolidLine;
}

Qt::BrushStyle MapFillPattern(std::uint32_t pattern)
{
    // Forward diagonal lines run from top left to bottom right: Qt's FDiagPattern.
    static const Qt::BrushStyle styles[8] = {Qt::NoBrush,      Qt::SolidPattern,    Qt::HorPattern,
                                             Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                             Qt::CrossPattern, Qt::DiagCrossPattern};
    return pattern < 8 ? styles[pattern] : Qt::SolidPattern;
}

namespace {
QPen linePen(const QColor& colour, int width, Qt::PenStyle style)
{
    // Qt draws a pen of width 0 one pixel wide, so a width of 0 or less has to become NoPen.
    if (width <= 0 || style == Qt::NoPen)
        return QPen(Qt::NoPen);
    QPen pen(colour, width, style, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}
} // namespace

// A casing needs at least a third of the width for the inside. With w = 9 and c = 3 the outer line
// is 9 wide and the inner 3; with w = 8 a single line of 5 in the inner colour remains. Without a
// casing, one line of full width takes the outer colour.
MapLinePens MapOwnLinePens(int w, int c, const QColor& inner, const QColor& outer, int pattern)
{
    const Qt::PenStyle style = MapPenPattern(std::uint32_t(pattern));
    if (w < 3 * c)
        return {linePen(inner, std::max(1, w - c), style), std::nullopt};
    if (c == 0)
        return {linePen(outer, w, style), std::nullopt};
    return {linePen(outer, w, style), linePen(inner, w - 2 * c, style)};
}

// Selected lines are at least 4 wide, so that border and inside both show: the border is 1 pixel
// per side below 6 and 2 from there on. Width 5 gives an inside of 3, width 10 one of 6.
MapLinePens MapActiveLinePens(int w, const QColor& colour, const QColor& border)
{
    w = std::max(w, 4);
    return {linePen(border, w, Qt::SolidLine), linePen(colour, w < 6 ? w - 2 : w - 4, Qt::SolidLine)};
}

int MapFontPoints(double f, int nominal)
{
    // Text stays between 8 and 240 points at any zoom: 12 at a factor of 0.5 would be 6 and
    // becomes 8.
    return std::clamp(roundHalf(f * nominal), 8, 240);
}

// Expects 60 bytes laid out like a Windows LOGFONTA: weight at 16, italic, underline and strikeout
// at 20 to 22, and 32 bytes of face name at 28. The 33-byte buffer ends the name with a NUL even
// when it fills its field.
QFont MapFontOf(const std::uint8_t* record, int points)
{
    std::int32_t weight = 400;
    std::memcpy(&weight, record + 16, 4);
    char face[33] = {};
    std::memcpy(face, record + 28, 32);
    QFont font(vx::text::fromCp1250(QByteArray(face)));
    // Converts points to pixels at 90 per inch: 12 points give 15 pixels.
    font.setPixelSize(std::max(1, MulDiv(points, 90, 72)));
    // Weight 0 counts as normal, not light: just 1 to 399 give a light font.
    font.setWeight(weight >= 700 ? QFont::Bold : weight > 0 && weight < 400 ? QFont::Light : QFont::Normal);
    font.setItalic(record[20] != 0);
    font.setUnderline(record[21] != 0);
    font.setStrikeOut(record[22] != 0);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

double MapTextRotation(int angleByte)
{
    return (angleByte * 10 - 900) / 10.0;
}

void MapClipPolyline(std::vector<POINT>& pts, bool closed, const RECT& r)
{
    // Most of the work is saved when all points lie inside, as then no point is copied or moved.
    bool inside = true;
    for (const POINT& p : pts)
        if (outcode(p, r)) {
            inside = false;
            break;
        }
    if (!inside) {
        // Each side in turn: runs beyond it become their crossing points with it.
        std::vector<POINT> in = pts, out;
        // The test for an empty list also guards in[0] and n - 1 below, once a side has removed
        // all points.
        for (int side = 0; side < 4 && !in.empty(); ++side) {
            const auto keep = [&](const POINT& p) {
                switch (side) {
                case 0:
                    return p.x >= r.left;
                case 1:
                    return p.y >= r.top;
                case 2:
                    return p.x <= r.right;
                default:
                    return p.y <= r.bottom;
                }
            };
            // Called just for ends on different sides of the edge, so the divisor is not 0. From
            // (-10, 0) to (10, 20) with left edge 0, t is 0.5 and the point is (0, 10).
            const auto cross = [&](const POINT& a, const POINT& b) {
                const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
                double t = 0;
                POINT c;
                if (side == 0 || side == 2) {
                    const double e = side == 0 ? r.left : r.right;
                    t = (e - ax) / (bx - ax);
                    c.x = std::int32_t(e);
                    c.y = std::int32_t(std::floor(ay + t * (by - ay) + 0.5));
                } else {
                    const double e = side == 1 ? r.top : r.bottom;
                    t = (e - ay) / (by - ay);
                    c.y = std::int32_t(e);
                    c.x = std::int32_t(std::floor(ax + t * (bx - ax) + 0.5));
                }
                return c;
            };
            out.clear();
            const std::size_t n = in.size();
            // A ring also has the segment from the last point to the first. An open line instead
            // gets its first point in advance, since the loop adds just the ends of segments.
            const std::size_t segments = closed ? n : n - 1;
            if (!closed && keep(in[0]))
                out.push_back(in[0]);
            for (std::size_t i = 0; i < segments; ++i) {
                const POINT& a = in[i];
                const POINT& b = in[(i + 1) % n];
                const bool ka = keep(a), kb = keep(b);
                if (ka && kb)
                    out.push_back(b);
                else if (ka && !kb)
                    out.push_back(cross(a, b));
                else if (!ka && kb) {
                    out.push_back(cross(a, b));
                    out.push_back(b);
                }
            }
            if (closed && !out.empty()) {
                // The closing vertex came last; keep the ring's start where it was.
                std::rotate(out.begin(), out.end() - 1, out.end());
            }
            in.swap(out);
        }
        pts.swap(in);
    }
    // Repeated points are dropped.
    pts.resize(dropRepeats(pts.data(), std::uint32_t(pts.size()), closed));
}

// Empties the lists and fills them for the current centre and zoom. Without an atlas or with a
// negative zoom they stay empty.
void MapReadView(MapWin& win)
{
    GFs& gf = win.Gf;
    InitGFs(&gf, 0);
    if (!MapHasAtlas(win) || gf.Zoom < 0)
        return;
    const ZoomOnce once(win);
    const MapZoomModel m = zoomOf(win);
    // The search area reaches past the view, so symbols, texts and wide lines whose objects lie
    // just outside are read too.
    const std::int32_t margin = ZoomSpan(m.F, gf.Zoom, 16);
    const RECT v = viewOf(win, m);
    const RECT search{v.left - margin, v.top - margin, v.right + margin, v.bottom + margin};
    // Client pixels; lines and areas clipped 25 px outside.
    const Transform t{v, m.Width, m.Height};
    const RECT clip{-25, -25, m.Width + 25, m.Height + 25};
    ViewReader reader(win, search, t, clip);
    // Layers are read in the order of LdS, which sets the painting order of lines and areas, as
    // orderLines does not sort across layers.
    for (std::uint16_t l = 0; l < win.Lf.LdSNum; ++l) {
        const LfLdS& layer = win.Lf.LdS[l];
        for (std::uint16_t g = layer.FirstGrF; g < layer.EndGrF; ++g) {
            const LfGrF& grf = win.Lf.GrF[g];
            const RECT box{grf.Left, grf.Top, grf.Right, grf.Bottom};
            if (!RectInRect(&search, &box))
                continue;
            if (!reader.read(l, grf)) {
                MapSetLastError(MapErrNoMemory);
                return;
            }
        }
    }
    orderLines(win);
    orderPoints(gf);
    orderTexts(gf);
}

// Later steps cover earlier ones: rectangles, areas and lines, points, texts, active objects,
// users, then the overlay. The background is filled even without an atlas, and the painter's state
// is restored at the end.
void MapPaint(MapWin& win, QPainter& painter, int width, int height)
{
    const ZoomOnce once(win);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.fillRect(QRect(0, 0, width, height), colourOf(win.Lf.Com.Background));
    if (MapHasAtlas(win) && win.Gf.Zoom >= 0) {
        if (g_raster)
            for (std::uint32_t i = 0; i < win.Gf.RctNum; ++i)
                g_raster(win, painter, win.Gf.Rct[i]);
        paintVectors(win, painter);
        paintPoints(win, painter);
        paintTexts(win, painter);
        paintActive(win, painter);
        MapPaintUsers(win, painter);
        if (g_overlay)
            g_overlay(win, painter);
    }
    painter.restore();
}

// Fills gf.Hit with what lies at the client point: points first, then rectangles, texts, and lines
// with areas. Without `all` it stops at the first hit.
bool MapHitTest(MapWin& win, POINT at, bool all)
{
    const ZoomOnce once(win);
    GFs& gf = win.Gf;
    std::vector<GfHit> hits;
    // One object can be stored in several elements, so a hit with the same layer, type and code is
    // listed once.
    const auto add = [&](const GfHead& h) {
        for (const GfHit& o : hits)
            if (o.Layer == h.Layer && o.ObjType == h.ObjType && o.Code == h.Code)
                return;
        if (hits.size() < 8388607)
            hits.push_back({h.Layer, h.ObjType, h.Code});
    };
    const auto done = [&] { return (!all && !hits.empty()) || hits.size() >= 8388607; };
    for (std::uint32_t i = 0; i < gf.PntNum && !done(); ++i) {
        const GfPnt& p = gf.Pnt[i];
        if (p.Head.State & 0x800)
            continue;
        // 64 bits, because the squares of large distances do not fit in 32.
        const std::int64_t dx = std::int64_t(at.x) - p.X, dy = std::int64_t(at.y) - p.Y;
        if (ObjVariant(p.Head.Type) == 0x100) {
            if (std::abs(dx) <= 8 && std::abs(dy) <= 8)
                add(p.Head);
        } else {
            const std::int64_t r = circleRadius(win, styleOf(win.Lf, p.Head.ObjType));
            if (dx * dx + dy * dy <= r * r)
                add(p.Head);
        }
    }
    for (std::uint32_t i = 0; i < gf.RctNum && !done(); ++i) {
        const GfRct& r = gf.Rct[i];
        const RECT box{std::min(r.X1, r.X2), std::min(r.Y1, r.Y2), std::max(r.X1, r.X2),
                       std::max(r.Y1, r.Y2)};
        if (PoinInRect(&box, at))
            add(r.Head);
    }
    // Texts, and lines and areas below, are searched from the last to the first, so the one
    // painted on top is found before those under it. A text not painted yet is measured here.
    for (std::uint32_t i = gf.TxtNum; i-- > 0 && !done();) {
        GfTxt& t = gf.Txt[i];
        measure(win, t);
        POINT box[4];
        TextPolygon(&t, box);
        if (PtInArea(box, 4, at, 0))
            add(t.Head);
    }
    for (std::uint32_t i = gf.VecNum; i-- > 0 && !done();) {
        const GfVec& e = gf.Vec[i];
        if (e.Count == 0)
            continue;
        const POINT* pts = gf.VecFld + e.First;
        const Style s = styleOf(win.Lf, e.Head.ObjType);
        if (ObjClass(e.Head.Type) == ObjArea) {
            if (PtInArea(pts, e.Count, at, 0))
                add(e.Head);
        } else if (PtInLine(pts, e.Count, at, lineWidth(win, s), 0)) {
            add(e.Head);
        }
    }
    // The list is a C heap block that gf keeps and reuses. At least one element is asked for, as
    // realloc with size 0 may return null; on failure the old block stays with gf and HitNum
    // becomes 0.
    GfHit* list =
        static_cast<GfHit*>(std::realloc(gf.Hit, std::max<std::size_t>(1, hits.size()) * sizeof(GfHit)));
    if (!list) {
        gf.HitNum = 0;
        return false;
    }
    gf.Hit = list;
    if (!hits.empty())
        std::memcpy(list, hits.data(), hits.size() * sizeof(GfHit));
    gf.HitNum = std::int32_t(hits.size());
    // True needs a hit with a code other than 0; hits with code 0 are still in the list, so HitNum
    // can be above 0 when false is returned.
    return std::any_of(hits.begin(), hits.end(), [](const GfHit& h) { return h.Code != 0; });
}
