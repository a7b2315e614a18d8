/*
 * Builds sets of map objects in memory, writes them through the library's writer and reads the
 * resulting bytes back into plain records that tests can compare. The add functions append to a
 * GFs set and return an Element, the class and index of the new object. writeObjects follows a
 * list of such elements in the given order, so it must get the same set they were added to. It
 * returns the outcome of each write together with the file's bytes, which parse then turns into
 * records through a visitor.
 */
#include "GfsFixture.h"

#include "mapengine/lxuseful/objtypes.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lxuseful_test {

ScopedGFs::ScopedGFs()
{
    AllocGFs(&set);
}

// Releasing the set here covers tests that leave early through a failed ASSERT.
ScopedGFs::~ScopedGFs()
{
    FreeGFs(&set);
}

namespace {

GfHead head(std::uint16_t type, std::uint32_t code)
{
    return GfHead{type, code, 0, 0, 0};
}

std::uint32_t addLabel(GFs& set, const Label& label)
{
    // A missing label and an empty one differ: the first gives GfNoLabel, the second takes one
    // byte and gets a real offset.
    if (!label)
        return GfNoLabel;
    int status = 1;
    // Room is reserved before TxtFld is used, and counts the closing zero: a label of two
    // characters takes three bytes.
    SpaceGfTxtFld(&set, std::uint32_t(label->size()) + 1, &status);
    const std::uint32_t offset = set.TxtFldNum;
    std::memcpy(set.TxtFld + offset, label->constData(), std::size_t(label->size()) + 1);
    set.TxtFldNum += std::uint32_t(label->size()) + 1;
    return offset;
}

} // namespace

Element addPoint(GFs& set, std::uint16_t type, std::uint32_t code, std::int32_t x, std::int32_t y)
{
    int status = 1;
    SpaceGfPnt(&set, 1, &status);
    set.Pnt[set.PntNum] = GfPnt{head(type, code), x, y};
    // The post-increment hands out the old count, which is the index of the slot just filled.
    return {GfClassPoint, set.PntNum++};
}

Element addRect(GFs& set, std::uint16_t type, std::uint32_t code, RECT r, const Label& label)
{
    int status = 1;
    SpaceGfRct(&set, 1, &status);
    set.Rct[set.RctNum] = GfRct{head(type, code), r.left, r.top, r.right, r.bottom, addLabel(set, label)};
    return {GfClassRect, set.RctNum++};
}

Element addVec(GFs& set, std::uint16_t type, std::uint32_t code, const std::vector<POINT>& points,
               const Label& label)
{
    int status = 1;
    SpaceGfVec(&set, 1, &status);
    // Reserves room for all points at once, because the loop below appends without checking.
    SpaceGfVecFld(&set, std::uint32_t(points.size()), &status);
    // The current VecFldNum is stored as the start of this object's points, so it must be read
    // before the loop moves it. The box starts inside out so that the first point replaces all
    // four limits: (3,7) and (5,2) give minimum 3,2 and maximum 5,7. With no points it stays
    // inverted.
    GfVec v{head(type, code), addLabel(set, label), set.VecFldNum, std::uint32_t(points.size()),
            GfMaxCoord,       GfMaxCoord,           GfMinCoord,    GfMinCoord};
    for (const POINT& p : points) {
        set.VecFld[set.VecFldNum++] = p;
        v.MinX = std::min(v.MinX, p.x);
        v.MinY = std::min(v.MinY, p.y);
        v.MaxX = std::max(v.MaxX, p.x);
        v.MaxY = std::max(v.MaxY, p.y);
    }
    set.Vec[set.VecNum] = v;
    return {GfClassVec, set.VecNum++};
}

Element addText(GFs& set, std::uint16_t type, std::uint32_t code, std::int32_t x, std::int32_t y,
                std::int16_t angle, const Label& label)
{
    int status = 1;
    SpaceGfTxt(&set, 1, &status);
    set.Txt[set.TxtNum] = GfTxt{head(type, code), 0, 0, x, y, angle, addLabel(set, label)};
    return {GfClassText, set.TxtNum++};
}

Element addJsonObject(GFs& set, const QJsonObject& o)
{
    const QJsonValue t = o[QStringLiteral("type")];
    // A string is read as hexadecimal and a number as it stands, so "10" means 16 but 10 means 10.
    const auto type = std::uint16_t(t.isString() ? t.toString().toUInt(nullptr, 16) : t.toInt());
    const auto code = std::uint32_t(o[QStringLiteral("code")].toInteger());
    Label label;
    // A JSON null counts as no label, while an empty string still makes an empty one.
    if (o.contains(QStringLiteral("label")) && !o[QStringLiteral("label")].isNull())
        label = vx::text::toCp1250(o[QStringLiteral("label")].toString());
    const auto x = std::int32_t(o[QStringLiteral("x")].toInt()),
               y = std::int32_t(o[QStringLiteral("y")].toInt());
    // The type alone decides the class, and so which of the other JSON fields are read.
    switch (ObjClassNumber(type)) {
    case GfClassPoint:
        return addPoint(set, type, code, x, y);
    case GfClassRect: {
        const QJsonArray r = o[QStringLiteral("rect")].toArray();
        return addRect(set, type, code, RECT{r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()}, label);
    }
    case GfClassVec: {
        std::vector<POINT> points;
        for (const QJsonValue& p : o[QStringLiteral("points")].toArray())
            points.push_back(POINT{p.toArray()[0].toInt(), p.toArray()[1].toInt()});
        return addVec(set, type, code, points, label);
    }
    default:
        // Text without an angle gets 90, unlike the coordinates, which default to 0.
        return addText(set, type, code, x, y, std::int16_t(o[QStringLiteral("angle")].toInt(90)), label);
    }
}

WriteRun writeObjects(GFs& set, const std::vector<Element>& objects, const QString& path)
{
    WriteRun run;
    WriteStr state;
    std::uint32_t capacity = GrfBufferStep;
    char* buffer = static_cast<char*>(std::malloc(capacity));
    // The buffer and its capacity are passed by address, so the writer can replace them; the
    // free() below therefore uses the pointer's current value.
    run.opened = InitWriteStr(&state, &set, QFile::encodeName(path).constData(), &buffer, &capacity) == 1;
    if (run.opened) {
        for (const Element& e : objects) {
            const GfHead* h = nullptr;
            switch (e.kind) {
            case GfClassPoint:
                h = &set.Pnt[e.index].Head;
                break;
            case GfClassRect:
                h = &set.Rct[e.index].Head;
                break;
            case GfClassVec:
                h = &set.Vec[e.index].Head;
                break;
            default:
                h = &set.Txt[e.index].Head;
                break;
            }
            // For each object the header goes first, and the flags it returns are combined with
            // the class for the data call. A failed result is recorded and the loop goes on.
            const std::uint32_t opens = WriteGrfObject(&state, h->Type, h->Code);
            run.results.push_back(WriteGrfData(&state, e.index, opens | e.kind));
            WriteGrfNumber(&state);
        }
        run.skipped = state.Skipped;
        run.quit = QuitWriteStr(&state);
    }
    std::free(buffer);
    QFile file(path);
    // Read only after QuitWriteStr has finished the file. If there is no file, the bytes stay
    // empty.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        run.bytes = file.readAll();
    return run;
}

namespace {

// Copies what the parser reports into a Parsed object, which it only refers to and which must
// outlive it.
class Collector : public GrfVisitor {
public:
    explicit Collector(Parsed& p) : m_p(p) {}
    void Head(std::uint16_t, std::uint32_t blocks) override { m_p.blockTotal = blocks; }
    void Marker(std::uint16_t type, std::size_t) override { m_p.markers.push_back(type); }
    bool Block(std::uint16_t type, std::uint32_t code, std::uint16_t records, std::size_t) override
    {
        m_p.blocks.push_back({type, code, records});
        return true;
    }
    bool Record(const GrfRecord& r) override
    {
        Parsed::Record out{r.Type, r.Code, r.Point, r.Rect, r.Angle, 0, RECT{}, {}, {}};
        if (ObjClassNumber(r.Type) == GfClassVec) {
            out.mode = r.Line.Mode;
            out.box = r.Line.Box;
            // Steps join neighbouring vertices, so there is one vertex more: 3 steps need room for
            // 4. The vector must have its full size before decoding writes into it.
            out.vertices.resize(std::size_t(r.Line.Steps) + 1);
            GrfDecodeSteps(r.Line, out.vertices.data(), nullptr);
        }
        // The length is passed explicitly, so the label needs no closing zero in the file.
        if (r.HasLabel)
            out.label = QByteArray(r.Label, qsizetype(r.LabelLength));
        m_p.records.push_back(std::move(out));
        return true;
    }

private:
    Parsed& m_p;
};

} // namespace

Parsed parse(const QByteArray& bytes)
{
    Parsed p;
    Collector c(p);
    p.result =
        ParseGrf(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), c);
    return p;
}

QString tempPath(const QString& name)
{
    // One directory serves the whole process and is removed at exit, so equal names give the same
    // path.
    static QTemporaryDir dir;
    return dir.filePath(name);
}

std::uint32_t u32At(const QByteArray& b, int at)
{
    // The lowest byte comes first: 78 56 34 12 gives 0x12345678. The cast to uint8_t keeps bytes
    // from 0x80 up from being sign-extended over the others. The caller must keep at + 3 within
    // the array.
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

std::uint16_t u16At(const QByteArray& b, int at)
{
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

} // namespace lxuseful_test
