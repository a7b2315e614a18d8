// The .grf writer: step splitting, polyline encoding, code blocks, labels, objects that do not
// fit 24 bits, and failures that must never leave a file that reads as valid.

#include "GfsFixture.h"

#include "mapengine/lxuseful/lxalloc.h"
#include "mapengine/lxuseful/objtypes.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace lxuseful_test;

namespace {

using Steps = std::vector<std::pair<int, int>>;

// The steps that one call of a step writer appends.
Steps steps(bool bytes, std::int32_t dx, std::int32_t dy)
{
    ScopedGFs s;
    WriteStr state;
    std::uint32_t capacity = 0;
    char* buffer = nullptr;
    EXPECT_EQ(InitWriteStr(&state, &s.set, QFile::encodeName(tempPath("steps.grf")).constData(), &buffer,
                           &capacity),
              1);
    std::uint32_t used = 0;
    EXPECT_EQ(bytes ? WriteByteSteps(&state, &used, dx, dy) : WriteWordSteps(&state, &used, dx, dy), 1);
    Steps out;
    const auto* b = reinterpret_cast<const std::uint8_t*>(buffer);
    // A byte step is two signed bytes, a word step two signed 16-bit numbers with the low byte
    // first. The buffer is read as unsigned bytes so that a low byte above 127 cannot spread its
    // sign over the high one: 0x20 0x4E gives 0x4E20, which is 20000.
    for (std::uint32_t at = 0; at < used; at += bytes ? 2 : 4) {
        if (bytes)
            out.emplace_back(std::int8_t(b[at]), std::int8_t(b[at + 1]));
        else
            out.emplace_back(std::int16_t(b[at] | b[at + 1] << 8), std::int16_t(b[at + 2] | b[at + 3] << 8));
    }
    QuitWriteStr(&state);
    std::free(buffer);
    return out;
}

Parsed::Record onlyRecord(const WriteRun& run)
{
    const Parsed p = parse(run.bytes);
    EXPECT_EQ(p.result, GrfOk);
    EXPECT_EQ(p.records.size(), 1u);
    return p.records.empty() ? Parsed::Record{} : p.records.front();
}

// Neighbouring points differ in both coordinates, so no vertex can vanish as a repeat and the
// stored count stays n. The box is 0 to n - 1 by 0 to 1, and the polyline test relies on that
// bottom of 1.
std::vector<POINT> zigzag(int n)
{
    std::vector<POINT> points;
    for (int i = 0; i < n; ++i)
        points.push_back({i, i % 2});
    return points;
}

} // namespace

TEST(GrfWriter, StepWritersCutLongStepsIntoEqualParts)
{
    // A part reaches at most 126 as bytes and 32766 as words: 126 stays whole, 127 is cut in two.
    // The parts must add up to the whole and follow from rounding the running position, halves
    // going up. For -20 in three parts the positions -6.67, -13.33 and -20 become -7, -13 and -20,
    // hence the steps -7, -6 and -7.
    const struct {
        bool bytes;
        int dx, dy;
        Steps expected;
    } cases[] = {
        {true, 300, -20, {{100, -7}, {100, -6}, {100, -7}}},
        {true, 127, 0, {{64, 0}, {63, 0}}},
        {true, 126, -126, {{126, -126}}},
        {true, -254, 0, {{-85, 0}, {-84, 0}, {-85, 0}}},
        {true, 0, 0, {}},
        {false, 40000, 5, {{20000, 3}, {20000, 2}}},
        {false, 32766, -32766, {{32766, -32766}}},
        {false, -32767, 32767, {{-16383, 16384}, {-16384, 16383}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steps(c.bytes, c.dx, c.dy), c.expected)
            << c.dx << "," << c.dy << (c.bytes ? " bytes" : " words");
}

TEST(GrfWriter, PolylinesByTheirEncodingRules)
{
    // In mode, 1 stands for byte steps, 2 for word steps and 4 for a stored box, so 5 is byte
    // steps with a box. The cases sit on both sides of the default limits of a set: mean segment
    // 250, 30 vertices for a line, 40 for an area. The segment of 250 comes back with an extra
    // vertex because one byte step cannot hold it and it is cut into two of 125.
    const struct {
        const char* what;
        std::uint16_t type;
        std::vector<POINT> points;
        int mode; // -1: not written
        std::vector<POINT> stored;
    } cases[] = {
        {"all vertices equal", LINENORM, {{5, 5}, {5, 5}, {5, 5}}, -1, {}},
        {"area loses its closing vertex",
         AREANORM,
         {{0, 0}, {10, 0}, {10, 10}, {0, 0}},
         1,
         {{0, 0}, {10, 0}, {10, 10}}},
        {"line keeps its closing vertex",
         LINENORM,
         {{0, 0}, {10, 0}, {10, 10}, {0, 0}},
         1,
         {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
        {"area of two equal vertices", AREANORM, {{3, 3}, {3, 3}}, -1, {}},
        {"repeated vertex vanishes", LINENORM, {{0, 0}, {4, 4}, {4, 4}, {8, 0}}, 1, {{0, 0}, {4, 4}, {8, 0}}},
        {"mean segment 250: bytes", LINENORM, {{0, 0}, {250, 0}}, 1, {{0, 0}, {125, 0}, {250, 0}}},
        {"mean segment 251: words", LINENORM, {{0, 0}, {251, 0}}, 2, {{0, 0}, {251, 0}}},
        {"line of 30 vertices: box", LINENORM, zigzag(30), 5, zigzag(30)},
        {"line of 29 vertices: none", LINENORM, zigzag(29), 1, zigzag(29)},
        {"area of 40 vertices: box", AREANORM, zigzag(40), 5, zigzag(40)},
        {"area of 39 vertices: none", AREANORM, zigzag(39), 1, zigzag(39)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedGFs s;
        const WriteRun run = writeObjects(s.set, {addVec(s.set, c.type, 7, c.points)}, tempPath("poly.grf"));
        ASSERT_EQ(run.quit, 1);
        const Parsed p = parse(run.bytes);
        ASSERT_EQ(p.result, GrfOk);
        // A polyline without two distinct vertices is dropped, yet its type marker stays in the
        // file. That leaves 10 bytes and no code block, and the writer still closes with success.
        if (c.mode < 0) {
            EXPECT_EQ(p.blockTotal, 0u);
            EXPECT_EQ(run.bytes.size(), 6 + 4); // head and the type marker
            continue;
        }
        ASSERT_EQ(p.records.size(), 1u);
        EXPECT_EQ(p.records[0].mode, c.mode);
        EXPECT_EQ(p.records[0].vertices, c.stored);
        if (c.mode & 4) {
            EXPECT_EQ(p.records[0].box.left, 0);
            EXPECT_EQ(p.records[0].box.bottom, 1);
        }
    }
}

TEST(GrfWriter, CodeBlocksFollowTypeAndCode)
{
    {
        // A block counts at most 65535 records, the largest 16-bit number, so 65536 points of one
        // type and code need a second block that repeats the code. The last point's x equals its
        // index, which ties the lone record of that block to the last object.
        ScopedGFs s;
        std::vector<Element> objects;
        for (int i = 0; i < 65536; ++i)
            objects.push_back(addPoint(s.set, POINROUN, 9, i, 0));
        const WriteRun run = writeObjects(s.set, objects, tempPath("blocks.grf"));
        ASSERT_EQ(run.quit, 1);
        const Parsed p = parse(run.bytes);
        ASSERT_EQ(p.blocks.size(), 2u);
        EXPECT_EQ(p.blockTotal, 2u);
        EXPECT_EQ(p.blocks[0].records, 65535);
        EXPECT_EQ(p.blocks[1].records, 1);
        EXPECT_EQ(p.blocks[1].code, 9u);
        EXPECT_EQ(p.records.back().point.x, 65535);
    }
    {
        ScopedGFs s;
        const WriteRun run =
            writeObjects(s.set, {addPoint(s.set, 0x1000, 4, 1, 2), addPoint(s.set, 0x1001, 4, 3, 4)},
                         tempPath("types.grf"));
        // Both points have code 4, but a new type needs its own marker and with it a new block.
        // Each object takes 4 bytes of marker, 5 of block head and 6 of point record, so the file
        // has 6 + 2 * 15 = 36 bytes.
        const Parsed p = parse(run.bytes);
        EXPECT_EQ(p.markers, (std::vector<std::uint16_t>{0x1000, 0x1001}));
        EXPECT_EQ(p.blockTotal, 2u);
        EXPECT_EQ(run.bytes.size(), 6 + 2 * (4 + 5 + 6));
    }
    {
        // One block for a repeated code, its count patched; a dropped polyline opens no block and
        // the next object opens its own at the same place.
        ScopedGFs s;
        const WriteRun run = writeObjects(
            s.set,
            {addPoint(s.set, POINROUN, 5, 1, 1), addPoint(s.set, POINROUN, 5, 2, 2),
             addVec(s.set, LINENORM, 6, {{0, 0}, {0, 0}}), addVec(s.set, LINENORM, 6, {{0, 0}, {4, 4}})},
            tempPath("join.grf"));
        const Parsed p = parse(run.bytes);
        ASSERT_EQ(p.result, GrfOk);
        ASSERT_EQ(p.blocks.size(), 2u);
        EXPECT_EQ(p.blocks[0].records, 2);
        EXPECT_EQ(p.blocks[1].code, 6u);
        EXPECT_EQ(p.blocks[1].records, 1);
        EXPECT_EQ(p.blockTotal, 2u);
        EXPECT_EQ(run.results, (std::vector<int>{1, 1, 1, 1}));
    }
}

TEST(GrfWriter, LabelsWhereTheTypeCallsForOne)
{
    // The stored column tells two outcomes apart: an empty optional means the record has no label
    // at all, an empty QByteArray means it has one without characters. A type that calls for a
    // label gets it even when the object brings none, since the type alone tells a reader whether
    // to expect one.
    const QByteArray long300(300, 'x');
    const struct {
        const char* what;
        std::uint16_t type;
        Label label;
        std::optional<QByteArray> stored;
    } cases[] = {
        {"300 characters keep 256", TEXTNORM, long300, long300.left(256)},
        {"text without a label offset", TEXTNORM, {}, QByteArray()},
        {"line of variant 0", LINENORM, QByteArray("Silnice"), {}},
        {"line of variant 0x100 without label", LINETEXT, {}, QByteArray()},
        {"line of variant 0x100", LINETEXT, QByteArray("Hlavn\xED"), QByteArray("Hlavn\xED")},
        {"rectangle 0x2000", RECTNORM, QByteArray("x"), {}},
        {"raster rectangle", RECTRAST, QByteArray("relief"), QByteArray("relief")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedGFs s;
        Element e{};
        switch (ObjClassNumber(c.type)) {
        case GfClassText:
            e = addText(s.set, c.type, 1, 0, 0, 90, c.label);
            break;
        case GfClassRect:
            e = addRect(s.set, c.type, 1, RECT{0, 0, 1, 1}, c.label);
            break;
        default:
            e = addVec(s.set, c.type, 1, {{0, 0}, {1, 1}}, c.label);
            break;
        }
        const Parsed::Record r = onlyRecord(writeObjects(s.set, {e}, tempPath("label.grf")));
        EXPECT_EQ(r.label, c.stored);
    }
}

TEST(GrfWriter, ObjectsBeyondTwentyFourBitsAreLeftOutAndCounted)
{
    // Coordinates are signed 24-bit numbers, -8388608 to 8388607, and codes unsigned ones up to
    // 0xFFFFFF. Six of the eight objects break these limits or have no class; they are counted in
    // skipped and do not fail the run. The polyline goes as a whole although two of its three
    // vertices fit. Code 7 sits exactly on both coordinate limits and must survive.
    ScopedGFs s;
    const std::vector<Element> objects{
        addPoint(s.set, POINROUN, 1, 10, 10),
        addPoint(s.set, POINROUN, 0x1000000, 20, 20), // another object's code as its low 24 bits
        addPoint(s.set, POINROUN, 2, 8388608, 0),
        addRect(s.set, RECTNORM, 3, RECT{0, -8388609, 5, 5}),
        addVec(s.set, LINENORM, 4, {{0, 0}, {8388607, 0}, {8388608, 0}}),
        addText(s.set, TEXTNORM, 5, 0, -8388609, 90, QByteArray("t")),
        addPoint(s.set, 0x7000, 6, 0, 0), // a type of no class
        addPoint(s.set, POINROUN, 7, -8388608, 8388607),
    };
    const WriteRun run = writeObjects(s.set, objects, tempPath("range.grf"));
    EXPECT_EQ(run.quit, 1);
    EXPECT_EQ(run.skipped, 6u);
    const Parsed p = parse(run.bytes);
    ASSERT_EQ(p.result, GrfOk);
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].code, 1u);
    EXPECT_EQ(p.records[1].code, 7u);
    EXPECT_EQ(p.records[1].point.x, -8388608);
    EXPECT_EQ(p.records[1].point.y, 8388607);
    EXPECT_EQ(p.blockTotal, 2u);
}

namespace {
// The growths that the hook still lets through. It is a global because the hook receives nothing
// but a size, and once it drops below zero further growths are still refused.
int g_growthsLeft = 0;
bool limitedGrowth(std::size_t)
{
    return g_growthsLeft-- > 0;
}
} // namespace

TEST(GrfWriter, AFailedGrowthOrWriteStopsTheWriterAndLeavesNoValidFile)
{
    {
        // The label of the second text needs a larger buffer than the one growth allowed.
        ScopedGFs s;
        const std::vector<Element> objects{addText(s.set, TEXTNORM, 1, 0, 0, 90, QByteArray("a")),
                                           addText(s.set, TEXTNORM, 2, 0, 0, 90, QByteArray("b")),
                                           addPoint(s.set, POINROUN, 3, 0, 0)};
        const QString path = tempPath("growth.grf");
        WriteStr state;
        std::uint32_t capacity = 0;
        char* buffer = nullptr;
        ASSERT_EQ(InitWriteStr(&state, &s.set, QFile::encodeName(path).constData(), &buffer, &capacity), 1);
        g_growthsLeft = 1;
        LxSetReallocHook(limitedGrowth);
        EXPECT_EQ(WriteGrfData(&state, 0, WriteGrfObject(&state, TEXTNORM, 1) | GfClassText), 1);
        const std::uint32_t written = state.Written;
        std::free(buffer); // the next growth must start over
        // The writer works on these two variables through the addresses given to InitWriteStr, so
        // they are reset together: a capacity left above zero would promise room behind a null
        // pointer.
        buffer = nullptr;
        capacity = 0;
        EXPECT_EQ(WriteGrfData(&state, 1, WriteGrfObject(&state, TEXTNORM, 2) | GfClassText), 0);
        LxSetReallocHook(nullptr);
        // Memory is available again, yet the writer must refuse: a failure sticks until
        // QuitWriteStr, so that no later record can follow a gap in the file.
        EXPECT_EQ(WriteGrfData(&state, 0, WriteGrfObject(&state, POINROUN, 3) | GfClassPoint), 0);
        EXPECT_EQ(state.Written, written);
        EXPECT_EQ(QuitWriteStr(&state), 0);
        std::free(buffer);
        EXPECT_EQ(QFileInfo(path).size(), 0);
        EXPECT_EQ(parse(QByteArray()).result, GrfNotGraphic);
    }
    // This Linux device fails its writes for lack of space, so the part is skipped where it does
    // not exist. Each point has its own code and thus its own block, 11 bytes per object and about
    // 330,000 in total, enough for the failure to surface before the last object and not just on
    // closing.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        ScopedGFs s;
        std::vector<Element> objects;
        for (int i = 0; i < 30000; ++i)
            objects.push_back(addPoint(s.set, POINROUN, std::uint32_t(i), i, i));
        const WriteRun run = writeObjects(s.set, objects, QStringLiteral("/dev/full"));
        ASSERT_TRUE(run.opened);
        EXPECT_EQ(run.results.back(), 0); // the writer stopped when the disk was full
        EXPECT_EQ(run.quit, 0);
    }
    {
        // When the file cannot be opened, the state must still be filled in far enough for later
        // calls to see that it is unusable: QuitWriteStr and WriteGrfObject both return 0.
        WriteStr state;
        std::uint32_t capacity = 0;
        char* buffer = nullptr;
        ScopedGFs s;
        EXPECT_EQ(InitWriteStr(&state, &s.set, QFile::encodeName(tempPath("no/such/folder.grf")).constData(),
                               &buffer, &capacity),
                  0);
        EXPECT_EQ(QuitWriteStr(&state), 0);
        EXPECT_EQ(WriteGrfObject(&state, POINROUN, 1), 0u);
    }
}

TEST(GrfWriter, ARecordUnlikeItsMarkerOrWithoutItsElementIsRefused)
{
    // A polyline record under a point marker would be misread by every reader.
    const struct {
        // The set below holds one point and one polyline. The first case names the existing
        // polyline after a point marker, the second asks for point 5 where the last index is 0.
        std::uint32_t element, kind;
    } cases[] = {{0, GfClassVec}, {5, GfClassPoint}};
    for (const auto& c : cases) {
        ScopedGFs s;
        addPoint(s.set, POINROUN, 1, 0, 0);
        addVec(s.set, LINENORM, 1, {{0, 0}, {5, 5}});
        const QString path = tempPath("refused.grf");
        WriteStr state;
        std::uint32_t capacity = 0;
        char* buffer = nullptr;
        ASSERT_EQ(InitWriteStr(&state, &s.set, QFile::encodeName(path).constData(), &buffer, &capacity), 1);
        EXPECT_EQ(WriteGrfData(&state, c.element, WriteGrfObject(&state, POINROUN, 1) | c.kind), 0);
        // The marker went out before the record was refused, so the refusal has to fail the whole
        // file: no bytes may remain, not even the head.
        EXPECT_EQ(QuitWriteStr(&state), 0);
        std::free(buffer);
        EXPECT_EQ(QFileInfo(path).size(), 0);
    }
}
