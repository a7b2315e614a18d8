/*
 * Tests how the map window turns map files into a record of points, lines, areas and texts, and
 * how that record is painted, hit and changed by active entries. The usual path is writeMapFiles,
 * a MapWindowFixture, installLayers and then view, which makes the window read the files;
 * afterwards the tests look into the window's Gf and Lf structures or at the pixels. Active
 * entries reach the table either directly through MapApplyActive or through the window with
 * SendActive. Other tests call the style, clipping and colour functions without any window, and
 * the last one compares whole pictures made by the command line tool.
 */
#include "mapengine/lxuseful/geometry.h"
#include "mapengine/PackedValue.h"
#include "mapengine/lxuseful/lxalloc.h"
#include "mapengine/lxuseful/objtypes.h"
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/zoom.h"
#include "platform/registry/Registry.h"
#include "tests/common/TestSupport.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"
#include "vexmain/shell/routingdefaults.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace mapviewtest;
namespace reg = vx::registry;

namespace {

// Writes map files (kind, description, path) with the independent writer of tools/mkatlas, in
// one run.
void writeMapFiles(const QList<std::tuple<QString, QJsonObject, QString>>& files)
{
    QJsonArray list;
    for (const auto& [kind, desc, out] : files)
        list.append(QJsonArray{kind, desc, out});
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("d.json"));
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(list).toJson());
    // Closing writes out the buffer before the child opens the file by its name.
    f.close();
    const QString script = QStringLiteral("import json, sys\n"
                                          "sys.path.insert(0, sys.argv[1])\n"
                                          "import mkatlas\n"
                                          "for kind, desc, out in json.load(open(sys.argv[2])):\n"
                                          "    mkatlas.write_file(kind, desc, out)\n");
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), script,
             qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/mkatlas"), json});
    // The assertion returns from this helper only; a caller goes on and fails later on the missing
    // file.
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().constData();
}

QJsonObject point(int type, int code, int x, int y)
{
    // The type travels as hexadecimal text without a prefix: 0x1000 becomes "1000".
    return {{"type", QString::number(type, 16)}, {"code", code}, {"x", x}, {"y", y}};
}

QJsonObject line(int type, int code, const QList<QPoint>& pts)
{
    QJsonArray a;
    for (const QPoint& p : pts)
        a.append(QJsonArray{p.x(), p.y()});
    return {{"type", QString::number(type, 16)}, {"code", code}, {"points", a}};
}

// Tests fill this by position, so the order of the fields counts. The ends are exclusive: the
// default 0 to 1001 covers the zooms 0 to 1000.
struct TypeDesc {
    std::uint16_t type;
    QByteArray data;
    std::uint16_t baseLow = 0, baseEnd = 1001, showLow = 0, showEnd = 1001;
    std::uint32_t style = 1;
};
struct GrfDesc {
    const char* name;
    std::uint16_t low = 0, end = 1001;
};
// The mode ends up in the layer's Flags. As the tests below show, mode 1 yields objects only
// through an active set, 2 follows the zoom range of the file, and 3 is read in the views used
// here. A group name makes the files members of one .grg file.
struct LayerDesc {
    const char* id;
    std::uint32_t mode;
    std::vector<GrfDesc> grfs;
    std::vector<TypeDesc> types;
    const char* group = "";
};

template <typename T> T* block(std::size_t n)
{
    // Memory is zeroed, so fields that installLayers does not set are 0. At least one element is
    // requested because calloc may return null for none.
    return static_cast<T*>(std::calloc(std::max<std::size_t>(n, 1), sizeof(T)));
}

// The 13 bytes are the inner colour at 0, the outer at 4, the scale at 8, then width and casing as
// two bytes each, low byte first. Colours have red in the low byte: 0xFF0000 is painted blue.
QByteArray lineData(std::uint32_t inner, std::uint32_t outer, int width, int casing, int p = 100)
{
    QByteArray d(13, '\0');
    std::memcpy(d.data(), &inner, 4);
    std::memcpy(d.data() + 4, &outer, 4);
    d[8] = char(p);
    d[9] = char(width);
    d[10] = char(width >> 8);
    d[11] = char(casing);
    d[12] = char(casing >> 8);
    return d;
}

QByteArray circleData(std::uint32_t colour, int radius)
{
    // Only one byte is written for the radius, so it has to stay below 256.
    QByteArray d(7, '\0');
    std::memcpy(d.data(), &colour, 4);
    d[4] = char(100);
    d[5] = char(radius);
    return d;
}

// A window over the extent 0..80,000 × 0..60,000 on 800 × 600 (F = 100: zoom 0 shows one unit a
// pixel around the centre) with the layers, their files in `folder`.
void installLayers(MapWindowFixture& f, const QString& folder, const std::vector<LayerDesc>& layers)
{
    installExtent(f.window, "Test", 0, 0, 80000, 60000);
    LfS& s = f.win().Lf;
    // The arrays that came with the extent are released before the pointers are overwritten below.
    FreeLfS(&s);
    // A first pass counts files, types and style bytes; the second fills the blocks with running
    // indexes. Both walk the same lists, so the indexes stay inside the blocks.
    std::size_t grfs = 0, types = 0, bytes = 0;
    for (const LayerDesc& l : layers) {
        grfs += l.grfs.size();
        types += l.types.size();
        for (const TypeDesc& t : l.types)
            bytes += std::size_t(t.data.size());
    }
    s.LdS = block<LfLdS>(layers.size());
    s.GrF = block<LfGrF>(grfs);
    s.Obj = block<LfObj>(types);
    s.Dat = block<std::uint8_t>(bytes);
    s.Fil = block<LfFil>(1);
    s.LdSNum = std::uint16_t(layers.size());
    std::strncpy(s.Com.DatPath, QFile::encodeName(folder).constData(), sizeof s.Com.DatPath - 1);
    std::uint16_t g = 0, o = 0;
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        LfLdS& l = s.LdS[i];
        std::strncpy(l.Id, layers[i].id, sizeof l.Id - 1);
        std::strncpy(l.Group, layers[i].group, sizeof l.Group - 1);
        l.Flags = layers[i].mode;
        // First and End form half-open ranges into the shared arrays. The next layer starts where
        // this one stops, so the order of the layers has to be kept while filling.
        l.FirstGrF = g;
        for (const GrfDesc& d : layers[i].grfs) {
            LfGrF& r = s.GrF[g++];
            std::strncpy(r.Name, d.name, sizeof r.Name - 1);
            r.LowZoom = d.low;
            r.EndZoom = d.end;
            // With left and top at 0 the box covers the whole extent, so it excludes no view
            // within it.
            r.Right = 80000;
            r.Bottom = 60000;
        }
        l.EndGrF = g;
        l.FirstObj = o;
        for (const TypeDesc& t : layers[i].types) {
            LfObj& r = s.Obj[o++];
            r.Type = t.type;
            r.BaseLow = t.baseLow;
            r.BaseEnd = t.baseEnd;
            r.ShowLow = t.showLow;
            r.ShowEnd = t.showEnd;
            r.Style = t.style;
            // Offsets count bytes over all layers: after two line styles of 13 bytes the next type
            // starts at 26. A type without data gets length 0 and moves nothing.
            r.DatOffset = at;
            r.DatLength = std::uint32_t(t.data.size());
            std::memcpy(s.Dat + at, t.data.constData(), std::size_t(t.data.size()));
            at += std::uint32_t(t.data.size());
        }
        l.EndObj = o;
    }
}

void view(MapWindowFixture& f, int zoom, int x = 40000, int y = 30000)
{
    // The recompute flag is there for repeated calls: some tests rewrite a file and then ask for
    // the very same position again.
    SetMapWindow(f.window, 15 | MapRecompute, x, y, zoom);
}

ActRequest request(std::uint32_t op, const char* name, const char* group = "")
{
    // Count and the item pointers stay zero, which is enough for a delete; the other operations
    // set them afterwards.
    ActRequest r{};
    r.Operation = op;
    std::strncpy(r.Name, name, sizeof r.Name);
    std::strncpy(r.Group, group, sizeof r.Group);
    return r;
}

// Works on the active table alone, without a window. Entries hold only ranges into the shared
// arrays, so both objects are passed to every call together.
class ActiveTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AllocGFs(&set)); }
    void TearDown() override { FreeGFs(&set); }
    std::vector<std::uint32_t> codes(int entry) const
    {
        const GfAct& e = set.Act[entry];
        const std::uint32_t* c = MapActCodes(arrays, e);
        // Copied out, since later requests may move the shared codes.
        return {c, c + e.Codes.Count};
    }
    // `items` dies when this returns, while the tests read the codes afterwards; the table must
    // therefore have its own copy. `configured` is the number of entries the table may hold before
    // an old one has to give way.
    int send(std::uint32_t op, const char* name, std::vector<std::uint32_t> items, int configured = 64,
             const char* group = "Obce")
    {
        ActRequest r = request(op, name, group);
        r.Count = std::uint32_t(items.size());
        r.Items = items.data();
        return MapApplyActive(set, arrays, r, configured);
    }
    GFs set{};
    MapActiveArrays arrays;
};

} // namespace

TEST(MapDrawStyle, PensFontsAndAngles)
{
    const QColor in(255, 255, 0), out(0, 0, 0);
    // The casing is taken off on both sides: 6 − 2 × 2 leaves an inner width of 2.
    MapLinePens p = MapOwnLinePens(6, 2, in, out, 1);
    EXPECT_EQ(p.Outer.width(), 6);
    EXPECT_EQ(p.Outer.color(), out);
    ASSERT_TRUE(p.Inner);
    EXPECT_EQ(p.Inner->width(), 2);
    EXPECT_EQ(p.Inner->color(), in);
    // Here 6 − 2 × 3 leaves nothing inside, and a single pen of width 3 in the inner colour
    // remains.
    p = MapOwnLinePens(6, 3, in, out, 1);
    EXPECT_EQ(p.Outer.width(), 3);
    EXPECT_EQ(p.Outer.color(), in);
    EXPECT_FALSE(p.Inner);
    p = MapOwnLinePens(4, 0, in, out, 2); // a plain line in the outer colour
    EXPECT_EQ(p.Outer.width(), 4);
    EXPECT_EQ(p.Outer.color(), out);
    EXPECT_EQ(p.Outer.style(), Qt::DashLine);
    EXPECT_FALSE(p.Inner);
    EXPECT_EQ(MapOwnLinePens(4, 0, in, out, 0).Outer.style(), Qt::NoPen);
    // The outer pen is at least 4 wide, the inner one is 4 narrower but at least 2. Width 10 gives
    // 10 and 6, while width 2 gives 4 and 2.
    for (const auto& [w, outer, inner] : {std::tuple{6, 6, 2}, {4, 4, 2}, {2, 4, 2}, {10, 10, 6}}) {
        p = MapActiveLinePens(w, in, out);
        EXPECT_EQ(p.Outer.width(), outer) << w;
        ASSERT_TRUE(p.Inner);
        EXPECT_EQ(p.Inner->width(), inner) << w;
    }
    EXPECT_DOUBLE_EQ(MapSizeFactor(100, 1000, 100), 1);
    EXPECT_NEAR(MapSizeFactor(100, 1000, 200), 100, 1e-3); // doubling: F^(z/1000)
    // Zoom 500 is half the exponent: 100^(500/1000) = 10.
    EXPECT_NEAR(MapSizeFactor(100, 500, 200), 10, 1e-4);
    // The product of factor and size is held between 8 and 240: 1 × 2 rises to 8, 10 × 100 falls
    // to 240.
    EXPECT_EQ(MapFontPoints(1, 2), 8);
    EXPECT_EQ(MapFontPoints(10, 100), 240);
    EXPECT_EQ(MapFontPoints(1, 12), 12);
    std::uint8_t record[60] = {};
    // The face name starts at byte 28 of the 60-byte record. Points become pixels by 5/4, so 12
    // gives 15 and 8 gives 10.
    std::memcpy(record + 28, "Arial", 5);
    EXPECT_EQ(MapFontOf(record, 12).pixelSize(), 15);
    EXPECT_EQ(MapFontOf(record, 8).pixelSize(), 10);
    // An angle of 90 means horizontal text, so the painter's rotation is the angle less 90.
    EXPECT_DOUBLE_EQ(MapTextRotation(90), 0);
    EXPECT_DOUBLE_EQ(MapTextRotation(180), 90);
}

// The fill patterns as they come out on the picture: in which directions an inked pixel's
// neighbour is inked too. Pattern 4 (forward diagonal) runs from top left to bottom right, 5
// (backward diagonal) from bottom left to top right.
TEST(MapDrawStyles, FillPatternsDrawTheirLines)
{
    const struct {
        std::uint32_t pattern;
        const char* name;
        bool across, down, downRight, upRight;
    } cases[] = {
        {2, "horizontal", true, false, false, false},
        {3, "vertical", false, true, false, false},
        {4, "forward diagonal", false, false, true, false},
        {5, "backward diagonal", false, false, false, true},
        {6, "cross", true, true, false, false},
        {7, "diagonal cross", false, false, true, true},
    };
    for (const auto& c : cases) {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            painter.fillRect(image.rect(), QBrush(Qt::black, MapFillPattern(c.pattern)));
        }
        const auto ink = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
        // The share of the inked pixels whose neighbour in the direction is inked.
        const auto share = [&](int dx, int dy) {
            int inked = 0, both = 0;
            // The margin of 8 keeps the neighbours at ±1 inside the 48-pixel image.
            for (int y = 8; y < 40; ++y)
                for (int x = 8; x < 40; ++x)
                    if (ink(x, y)) {
                        ++inked;
                        both += ink(x + dx, y + dy);
                    }
            // A picture without ink gives 0, which fails for the directions that should show
            // lines.
            return inked ? double(both) / inked : 0.0;
        };
        // In a cross, the pixels of one set of lines have few inked neighbours along the other, so
        // a share of about a half already means a line. A value between 0.3 and 0.45 fails either
        // expectation.
        const auto lines = [](double value) { return value > 0.45; };
        const auto none = [](double value) { return value < 0.3; };
        const double across = share(1, 0), down = share(0, 1), downRight = share(1, 1),
                     upRight = share(1, -1);
        EXPECT_TRUE(c.across ? lines(across) : none(across)) << c.name << " across " << across;
        EXPECT_TRUE(c.down ? lines(down) : none(down)) << c.name << " down " << down;
        EXPECT_TRUE(c.downRight ? lines(downRight) : none(downRight))
            << c.name << " down right " << downRight;
        EXPECT_TRUE(c.upRight ? lines(upRight) : none(upRight)) << c.name << " up right " << upRight;
    }
    EXPECT_EQ(MapFillPattern(0), Qt::NoBrush);
    EXPECT_EQ(MapFillPattern(1), Qt::SolidPattern);
    // A number past the last pattern fills solidly, like 1.
    EXPECT_EQ(MapFillPattern(8), Qt::SolidPattern);
}

TEST(MapDrawClip, OutsideRunsBecomeCrossings)
{
    // The clip rectangle is the 800 × 600 window widened by 25 pixels on each side.
    const RECT clip{-25, -25, 825, 625};
    std::vector<POINT> pts{{400, 300}, {-100, 300}};
    MapClipPolyline(pts, false, clip);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1].x, -25);
    EXPECT_EQ(pts[1].y, 300);
    // Out and back in: the run outside follows the edge.
    pts = {{100, 100}, {-200, 100}, {-200, 200}, {100, 200}};
    MapClipPolyline(pts, false, clip);
    // The two outside vertices are replaced by the crossings (-25, 100) and (-25, 200), so the
    // count stays the same.
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[1].x, -25);
    EXPECT_EQ(pts[2].x, -25);
    EXPECT_EQ(pts[2].y, 200);
    // Wholly outside: nothing left.
    pts = {{-100, -100}, {-200, 300}};
    MapClipPolyline(pts, false, clip);
    EXPECT_TRUE(pts.empty());
    // An area over the corner is closed by the corner.
    pts = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    MapClipPolyline(pts, true, clip);
    ASSERT_EQ(pts.size(), 4u);
    // The coordinates are checked without regard to order, since the vertex at which the clipped
    // outline starts does not matter.
    for (const POINT& p : pts) {
        EXPECT_TRUE(p.x == -25 || p.x == 100);
        EXPECT_TRUE(p.y == -25 || p.y == 100);
    }
}

TEST_F(ActiveTableTest, EntriesColoursAndCodes)
{
    EXPECT_EQ(send(ActReplace | ActCodes, "a", {1}, 3), 1);
    EXPECT_EQ(send(ActReplace | ActCodes, "b", {2}, 3), 1);
    EXPECT_EQ(send(ActReplace | ActCodes, "c", {3}, 3), 1);
    ASSERT_EQ(set.ActNum, 3);
    // With room for three entries, "a", "b" and "c" get the colours 0, 1 and 2.
    EXPECT_EQ(set.Act[2].Colour, 2u);
    EXPECT_EQ(send(ActReplace | ActCodes, "d", {4}, 3), 1);
    // The fourth entry pushes out the oldest, "a". The others move down one place but keep their
    // colours, and "d" takes the one that became free.
    ASSERT_EQ(set.ActNum, 3);
    EXPECT_STREQ(set.Act[0].Name, "b");
    EXPECT_STREQ(set.Act[2].Name, "d");
    EXPECT_EQ(set.Act[2].Colour, 0u); // freed by "a"
    EXPECT_EQ(codes(0), std::vector<std::uint32_t>{2});
    EXPECT_EQ(codes(2), std::vector<std::uint32_t>{4});

    // One name twice: one entry with the second items (names ignore case).
    EXPECT_EQ(send(ActReplace | ActCodes, "B", {5, 3, 3, 0, 9}, 3), 1);
    ASSERT_EQ(set.ActNum, 3);
    // Codes are kept sorted, once each and without zero: {5, 3, 3, 0, 9} becomes {3, 5, 9}. Adding
    // {4, 5, 0} then brings in just the 4.
    EXPECT_EQ(codes(0), (std::vector<std::uint32_t>{3, 5, 9}));
    EXPECT_EQ(send(ActAdd | ActCodes, "b", {4, 5, 0}, 3), 1);
    EXPECT_EQ(codes(0), (std::vector<std::uint32_t>{3, 4, 5, 9}));
    // Removing a code the entry does not have, here 77, is no error.
    EXPECT_EQ(send(ActRemove | ActCodes, "b", {3, 9, 77}, 3), 1);
    EXPECT_EQ(codes(0), (std::vector<std::uint32_t>{4, 5}));
    // An add without items is refused with 0 and must not disturb the ranges of the neighbouring
    // entries.
    EXPECT_EQ(send(ActAdd | ActCodes, "b", {}, 3), 0);
    EXPECT_EQ(codes(2), std::vector<std::uint32_t>{4}); // other entries kept theirs
    EXPECT_EQ(codes(1), std::vector<std::uint32_t>{3});

    // 0x100 makes a second entry of one name; delete removes both.
    EXPECT_EQ(send(ActReplace | ActCodes | ActNewEntry, "x", {1}), 1);
    EXPECT_EQ(send(ActReplace | ActCodes | ActNewEntry, "x", {2}), 1);
    // Three entries were left and two named "x" came in; this works because the default limit of
    // 64 applies here.
    EXPECT_EQ(set.ActNum, 5);
    EXPECT_EQ(send(ActDelete, "X", {}), 1);
    EXPECT_EQ(set.ActNum, 3);
    // The request succeeds for an unknown name and creates no entry for it.
    EXPECT_EQ(send(ActNoChange, "nothing", {}), 1);
    EXPECT_EQ(set.ActNum, 3);
}

TEST_F(ActiveTableTest, CodeCapPointsAndLines)
{
    std::vector<std::uint32_t> many(ActMaxCodes + 100);
    // The codes run downwards from ActMaxCodes + 100 to 1, so code 1 comes last. If the list were
    // cut before sorting, the smallest code kept would be 101 instead of 1.
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = std::uint32_t(many.size() - i);
    EXPECT_EQ(send(ActReplace | ActCodes, "big", many), 1);
    EXPECT_EQ(vxtest::packed(set.Act[0].Codes.Count), ActMaxCodes);
    EXPECT_EQ(codes(0).front(), 1u);

    ActRequest r = request(ActReplace | ActPoints, "pts", "");
    ActPointItem items[] = {{nullptr, 5, 5}, {nullptr, 1, 9}, {nullptr, 1, 2}};
    r.Count = 3;
    r.Items = items;
    EXPECT_EQ(MapApplyActive(set, arrays, r, 64), 1);
    const GfAct& p = set.Act[1];
    // Points are sorted by X and then Y: (1, 2), (1, 9), (5, 5).
    ASSERT_EQ(p.Points.Count, 3u);
    EXPECT_EQ(arrays.Points[p.Points.First].Y, 2);
    EXPECT_EQ(arrays.Points[p.Points.First + 2].X, 5);
    r.Operation = ActRemove | ActPoints;
    // With a count of 1 just the first item, (5, 5), is removed.
    r.Count = 1;
    EXPECT_EQ(MapApplyActive(set, arrays, r, 64), 1);
    EXPECT_EQ(set.Act[1].Points.Count, 2u);

    POINT vertices[] = {{0, 0}, {10, 0}, {10, 10}};
    // Each item gives its first vertex and a count. The two lines share the middle vertex in the
    // request, but each stores a run of its own, hence four vertices rather than three.
    ActLineItem lines[] = {{nullptr, 0, 0, 2}, {nullptr, 0, 1, 2}};
    ActRequest l = request(ActReplace | ActLines, "route", "");
    l.Count = 2;
    l.Items = lines;
    l.Vertices = vertices;
    EXPECT_EQ(MapApplyActive(set, arrays, l, 64), 1);
    EXPECT_EQ(MapApplyActive(set, arrays, l, 64), 1); // replaced, not doubled
    EXPECT_EQ(arrays.Vertices.size(), 4u);
    l.Operation = ActRemove | ActLines;
    // Lines cannot be removed one by one: the request returns 0 and the entry keeps both.
    EXPECT_EQ(MapApplyActive(set, arrays, l, 64), 0);
    EXPECT_EQ(vxtest::packed(set.Act[2].Lines.Count), 2u);
    l.Operation = ActAdd | ActLines;
    EXPECT_EQ(MapApplyActive(set, arrays, l, 64), 1);
    // Adding does not look for duplicates, so the same two lines are there twice, with 8 vertices.
    EXPECT_EQ(vxtest::packed(set.Act[2].Lines.Count), 4u);
    EXPECT_EQ(arrays.Vertices.size(), 8u);
    const ActLine& second = arrays.Lines[set.Act[2].Lines.First + 1];
    EXPECT_EQ(arrays.Vertices[second.First].x, 10);
    EXPECT_EQ(arrays.Vertices[second.First + 1].y, 10);
    l.Operation = ActDelete;
    EXPECT_EQ(MapApplyActive(set, arrays, l, 64), 1);
    // The line arrays shrink with the entry, although the entries with codes and points are still
    // in the table.
    EXPECT_TRUE(arrays.Vertices.empty());
    EXPECT_TRUE(arrays.Lines.empty());
}

TEST(MapDrawColours, LoadStoreAndDefaults)
{
    vx::test::ScopedSettingsFolder settings;
    const QString key = QStringLiteral("Software\\Lomaxa\\Kartovia 9.0\\Startup");
    ActiveColours t;
    ActiveLoadColours(t); // nothing stored
    EXPECT_EQ(t.Number, 1);
    EXPECT_EQ(t.Entry[0].Colour, QColor(51, 255, 255));
    // Index 64 lies just past the largest number of configured colours and has a default as well.
    EXPECT_EQ(t.Entry[64].Colour, QColor(51, 255, 153));
    const auto put = [&](std::uint32_t num, const QString& col) {
        reg::writeDWord(reg::Root::CurrentUser, key, QStringLiteral("ActiveNum"), num);
        reg::writeDWord(reg::Root::CurrentUser, key, QStringLiteral("ActiveSwt"), 1);
        reg::writeString(reg::Root::CurrentUser, key, QStringLiteral("ActiveCol"), col);
    };
    put(0, QStringLiteral("255,"));
    ActiveLoadColours(t);
    // A stored number of 0 is raised to 1; further down, 200 is lowered to 64.
    EXPECT_EQ(t.Number, 1);
    // The low byte is red, so 255 is pure red and 65280, which is 0xFF00, is pure green.
    EXPECT_EQ(t.Entry[0].Colour, QColor(255, 0, 0));
    put(200, QString());
    ActiveLoadColours(t);
    EXPECT_EQ(t.Number, 64);
    EXPECT_EQ(t.Entry[9].Colour, ActiveDefaultColour(9));
    put(5, QStringLiteral("255,65280,x,"));
    ActiveLoadColours(t);
    EXPECT_EQ(t.Entry[1].Colour, QColor(0, 255, 0));
    EXPECT_EQ(t.Entry[2].Colour, ActiveDefaultColour(2)); // not a number
    // Entries beyond the end of the stored text take their defaults, just like the unreadable
    // third one.
    EXPECT_EQ(t.Entry[3].Colour, ActiveDefaultColour(3));
    EXPECT_EQ(t.Entry[4].Colour, ActiveDefaultColour(4));
    EXPECT_EQ(t.Entry[0].Border, QColor(128, 0, 0));
    // The brush holds two squares of 24 × 24, the picture above its mask. (12, 12) is the middle
    // of the picture and (0, 24) the first corner of the mask.
    EXPECT_EQ(t.Entry[0].Brush.size(), QSize(24, 48));
    EXPECT_EQ(QColor(t.Entry[0].Brush.pixel(12, 12)), t.Entry[0].Colour);
    EXPECT_EQ(QColor(t.Entry[0].Brush.pixel(0, 24)), QColor(Qt::white)); // mask outside
    // A number that is no colour takes the default; the text is bounded.
    put(2, QStringLiteral("4294967295,") + QString(2000, QLatin1Char('7')) + QLatin1Char(','));
    ActiveLoadColours(t);
    EXPECT_EQ(t.Entry[0].Colour, ActiveDefaultColour(0));
    EXPECT_EQ(t.Entry[1].Colour, ActiveDefaultColour(1));

    ApplyRoutingDefaults();
    ActiveLoadColours(t);
    ASSERT_EQ(t.Number, 64);
    // Empty parts are skipped because the text may close with a comma, as the stored one below
    // does.
    const QStringList numbers = vx::shell::activeColours().split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_EQ(numbers.size(), 64);
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t v = numbers[i].toUInt() & 0xFFFFFF;
        EXPECT_EQ(t.Entry[i].Colour, QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int(v >> 16))) << i;
    }
    // Storing writes as many colours as Number says, so the text shrinks from 64 values to the
    // first three.
    t.Number = 3;
    ASSERT_TRUE(ActiveStoreColours(t));
    ActiveColours back;
    ActiveLoadColours(back);
    EXPECT_EQ(back.Number, 3);
    EXPECT_EQ(back.Entry[2].Colour, t.Entry[2].Colour);
    const auto stored = reg::readValue(reg::Root::CurrentUser, key, QStringLiteral("ActiveCol"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text, numbers.mid(0, 3).join(QLatin1Char(',')) + QLatin1Char(','));
}

// Gives each test a folder of its own for the map files; installLayers enters it as the data
// folder.
class MapReadTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(MapReadTest, ModesRangesPointsAndClipping)
{
    writeMapFiles({{QStringLiteral("grf"),
                    {{"objects", QJsonArray{point(0x1000, 1, 40000, 30000), point(0x1001, 2, 40000, 30000),
                                            point(0x1002, 3, 40000, 30000), point(0x1002, 4, 40000, 30000)}}},
                    file("pts.grf")},
                   {QStringLiteral("grf"),
                    {{"objects", QJsonArray{line(0x3000, 7, {{40000, 30000}, {39500, 30000}})}}},
                    file("lin.grf")}});
    MapWindowFixture f(800, 600);
    const QByteArray c = circleData(0xFF, 3);
    installLayers(f, dir.path(),
                  {{"Off", 1, {{"pts"}}, {{0x1000, c}, {0x1001, c}, {0x1002, c}}},
                   {"Ranged", 2, {{"pts", 200, 500}}, {{0x1000, c}}},
                   {"Always", 3, {{"pts"}}, {{0x1000, c}, {0x1001, c}, {0x1002, c}}},
                   {"Lines", 3, {{"lin"}}, {{0x3000, lineData(0, 0, 2, 0)}}}});
    // At zoom 0 the view starts at 39600, 29700 with one unit to a pixel, so 40000, 30000 falls on
    // pixel 400, 300.
    view(f, 0);
    GFs& gf = f.win().Gf;
    std::vector<std::int32_t> xs;
    for (std::uint32_t i = 0; i < gf.PntNum; ++i) {
        EXPECT_EQ(gf.Pnt[i].Head.Layer, 2); // mode 1 without an active set: nothing
        xs.push_back(gf.Pnt[i].X);
    }
    ASSERT_EQ(xs.size(), 4u);
    // Points of different types on one place are set side by side in steps of 17 pixels: 400, 417,
    // 434. The second point of type 0x1002 stays on the first and is marked hidden.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{400, 417, 434, 434}));
    EXPECT_TRUE(gf.Pnt[3].Head.State & 0x800); // same type on the same place: hidden
    EXPECT_FALSE(gf.Pnt[2].Head.State & 0x800);
    EXPECT_EQ(gf.Pnt[0].Y, 300);
    ASSERT_EQ(vxtest::packed(gf.VecNum), 1u);
    ASSERT_EQ(gf.Vec[0].Count, 2u);
    // The line runs to pixel -100 and is cut at the margin of 25 pixels around the window.
    EXPECT_EQ(gf.VecFld[gf.Vec[0].First + 1].x, -25);
    EXPECT_EQ(gf.VecFld[gf.Vec[0].First + 1].y, 300);
    EXPECT_TRUE(gf.Vec[0].Head.State & 0x1000);

    const auto count = [&](int layer) {
        int n = 0;
        for (std::uint32_t i = 0; i < gf.PntNum; ++i)
            n += gf.Pnt[i].Head.Layer == layer;
        return n;
    };
    view(f, 300);
    // Zoom 300 lies within the file's range of 200 to 500, and the layer lists just one of the
    // three point types. At 600 the range is left.
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(count(0), 0);
    view(f, 600);
    EXPECT_EQ(count(1), 0);
    view(f, 1000);
    EXPECT_EQ(count(0), 0);

    // An active code set selects objects of a layer in mode 1, marked with the entry.
    std::uint32_t codes[] = {2};
    // The group text names the layer by its id, and case does not matter: "off" reaches "Off".
    ActRequest r = request(ActReplace | ActCodes, "sel", "off");
    r.Count = 1;
    r.Items = codes;
    // Passing 1 here makes the new selection show in the record without another call of view.
    EXPECT_EQ(SendActive(f.window, 1, &r), 1);
    EXPECT_EQ(count(0), 1);
    for (std::uint32_t i = 0; i < gf.PntNum; ++i) {
        if (gf.Pnt[i].Head.Layer == 0) {
            // The low byte of State is the index of the active entry, here the first.
            EXPECT_EQ(gf.Pnt[i].Head.State & 0xFF, 0);
        }
    }
}

TEST_F(MapReadTest, GroupFileStaysOpenAndDamageEndsTheRecord)
{
    QJsonArray members;
    for (const char* name : {"Alfa", "beta", "GAMA"})
        members.append(QJsonObject{{"name", name}, {"objects", QJsonArray{point(0x1000, 1, 40000, 30000)}}});
    writeMapFiles({{QStringLiteral("grg"), {{"members", members}}, file("skup.grg")}});
    QFile bad(file("bad.grf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Format 1, one block, a point record cut short.
    bad.write(QByteArray::fromHex("0100010000000000"
                                  "0010"
                                  "0100"
                                  "010000"
                                  "409c00"));
    // Closed before the view is computed, so the reader sees the bytes on disk.
    bad.close();
    MapWindowFixture f(800, 600);
    const QByteArray c = circleData(0xFF, 3);
    installLayers(f, dir.path(),
                  {{"G", 3, {{"alfa"}, {"Beta"}, {"gama"}, {"missing"}}, {{0x1000, c}}, "skup"},
                   {"Bad", 3, {{"bad"}}, {{0x1000, c}}}});
    view(f, 0);
    const MapEngine& e = MapEngineOf(f.win());
    // Four names were asked of the group, yet it is opened once; three of them exist, which gives
    // three seeks.
    EXPECT_EQ(e.Opens, 1);
    EXPECT_EQ(e.Seeks, 3);
    EXPECT_EQ(e.Reads, 4);
    // The three points come from the group. The damaged file adds none and does not spoil what the
    // layer before it brought.
    EXPECT_EQ(vxtest::packed(f.win().Gf.PntNum), 3u);
}

TEST_F(MapReadTest, HitsAndPainting)
{
    writeMapFiles(
        {{QStringLiteral("grf"),
          {{"objects",
            QJsonArray{
                point(0x1100, 11, 40000, 30000), point(0x1000, 12, 40100, 30000),
                line(0x3000, 13, {{39700, 29800}, {40300, 29800}}),
                line(0x3000, 14, {{39700, 29800}, {40300, 29800}}),
                QJsonObject{{"type", "4000"},
                            {"code", 15},
                            {"points", QJsonArray{QJsonArray{39650, 30150}, QJsonArray{39750, 30150},
                                                  QJsonArray{39750, 30250}, QJsonArray{39650, 30250}}}}}}},
          file("all.grf")}});
    MapWindowFixture f(800, 600);
    QByteArray area(10, '\0');
    // The low byte is red, so the four bytes read as 0x000000FF.
    area[0] = char(0xFF); // red fill
    installLayers(f, dir.path(),
                  {{"L",
                    3,
                    {{"all"}},
                    {{0x1100, {}, 0, 1001, 0, 1001, 0},
                     {0x1000, circleData(0xFF0000, 5)},
                     {0x3000, lineData(0, 0x00FF00, 6, 0)},
                     {0x4000, area}}}});
    view(f, 0);
    // `first` is expected when only the topmost object is wanted, `all` when every hit is. The
    // circle shows the limit: the offset (4, 3) has length 5 and hits, (4, 4) is longer and
    // misses. The line of width 6 is hit 1 pixel from its middle and missed at 5.
    struct Case {
        POINT at;
        std::vector<std::uint32_t> first, all;
    } cases[] = {
        {{408, 308}, {11}, {11}},                               // icon ±8
        {{409, 300}, {}, {}},     {{504, 303}, {12}, {12}},     // circle radius 5 (3² + 4²)
        {{504, 304}, {}, {}},     {{300, 101}, {14}, {14, 13}}, // width 6, last entry first
        {{300, 105}, {}, {}},     {{100, 500}, {15}, {15}},     // area
    };
    for (const Case& c : cases) {
        const bool any = MapHitTest(f.win(), c.at, false);
        std::vector<std::uint32_t> got;
        for (int i = 0; i < f.win().Gf.HitNum; ++i)
            got.push_back(f.win().Gf.Hit[i].Code);
        EXPECT_EQ(got, c.first) << c.at.x << "," << c.at.y;
        EXPECT_EQ(any, !c.first.empty());
        // The second test starts a new hit list; otherwise `got` would still contain the object of
        // the first.
        MapHitTest(f.win(), c.at, true);
        got.clear();
        for (int i = 0; i < f.win().Gf.HitNum; ++i)
            got.push_back(f.win().Gf.Hit[i].Code);
        EXPECT_EQ(got, c.all) << c.at.x << "," << c.at.y;
    }

    QImage image(800, 600, QImage::Format_RGB32);
    {
        // The painter ends with this block, before the image is read.
        QPainter p(&image);
        ASSERT_TRUE(PaintToHDC(f.window, &p, 800, 600));
    }
    EXPECT_EQ(QColor(image.pixel(300, 100)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(100, 500)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(500, 300)), QColor(0, 0, 255));

    // An active route over the map, then gone without a redraw until asked.
    POINT vertices[] = {{39600, 30100}, {40400, 30100}};
    // The route lies at y = 30100, which is pixel row 400, and crosses the whole width of the
    // window.
    ActLineItem lines[] = {{nullptr, 0, 0, 2}};
    ActRequest r = request(ActReplace | ActLines, "Trasa", "Routing");
    r.Count = 1;
    r.Items = lines;
    r.Vertices = vertices;
    ASSERT_EQ(SendActive(f.window, 0, &r), 1);
    // The caller owns the image that comes back through the untyped handle, so it is put into a
    // unique_ptr at once.
    std::unique_ptr<QImage> shot(static_cast<QImage*>(CreateHandleWin(f.window, 3)));
    ASSERT_TRUE(shot);
    const QColor border = ActiveColourOf(f.win().Gf.Act[0].Colour).Border;
    // Row 398 is two pixels off the middle and shows the border; row 400 shows the entry's own
    // colour.
    EXPECT_EQ(QColor(shot->pixel(200, 398)), border);
    EXPECT_EQ(QColor(shot->pixel(200, 400)), ActiveColourOf(f.win().Gf.Act[0].Colour).Colour);
    r.Operation = ActDelete;
    ASSERT_EQ(SendActive(f.window, 0, &r), 1);
    shot.reset(static_cast<QImage*>(CreateHandleWin(f.window, 3)));
    // With the route deleted, the pixel has to match the picture painted before the route was
    // added.
    EXPECT_EQ(QColor(shot->pixel(200, 398)), QColor(image.pixel(200, 398)));
}

// Text style: scale byte 100 and a 60-byte font record of the size, "Arial".
QByteArray textData(std::int32_t size)
{
    // The 65 bytes are 5 in front plus the font record, whose fields are written at 0, 16 and 28
    // from its start. Everything else stays zero.
    QByteArray d(65, '\0');
    d[4] = char(100);
    std::memcpy(d.data() + 5, &size, 4);
    const std::int32_t weight = 400;
    std::memcpy(d.data() + 5 + 16, &weight, 4);
    std::memcpy(d.data() + 5 + 28, "Arial", 5);
    return d;
}

// Keeps the order of the record, since the tests check the order of the lines and not just their
// presence.
std::vector<std::uint32_t> vecCodes(const GFs& gf)
{
    std::vector<std::uint32_t> c;
    for (std::uint32_t i = 0; i < gf.VecNum; ++i)
        c.push_back(std::uint32_t(gf.Vec[i].Head.Code));
    return c;
}

TEST_F(MapReadTest, CasingRunsAndTheirPainting)
{
    // Cased types 0x3000 and 0x3001, uncased 0x3002 between; code 3 active.
    writeMapFiles({{QStringLiteral("grf"),
                    {{"objects", QJsonArray{line(0x3001, 1, {{39700, 30000}, {40300, 30000}}),
                                            line(0x3000, 2, {{40000, 29800}, {40000, 30200}}),
                                            line(0x3001, 3, {{39700, 29900}, {40300, 29900}}),
                                            line(0x3002, 4, {{39700, 30100}, {40300, 30100}}),
                                            line(0x3000, 5, {{39700, 30200}, {40300, 30200}}),
                                            line(0x3002, 6, {{39700, 30250}, {40300, 30250}})}}},
                    file("road.grf")}});
    MapWindowFixture f(800, 600);
    installLayers(f, dir.path(),
                  {{"Roads",
                    3,
                    {{"road"}},
                    {{0x3000, lineData(0xFFFFFF, 0xFF0000, 10, 2)},
                     {0x3001, lineData(0xFFFFFF, 0xFF0000, 10, 2)},
                     {0x3002, lineData(0, 0x00FF00, 2, 0)}}}});
    std::uint32_t codes[] = {3};
    ActRequest r = request(ActReplace | ActCodes, "sel", "Roads");
    r.Count = 1;
    r.Items = codes;
    // Sent with 0, the request changes the table only; the following view reads the lines with the
    // entry in place.
    ASSERT_EQ(SendActive(f.window, 0, &r), 1);
    view(f, 0);
    const GFs& gf = f.win().Gf;
    // A run sorted by active entry and type: the active line first, then types in layer order.
    ASSERT_EQ(vecCodes(gf), (std::vector<std::uint32_t>{3, 2, 1, 4, 5, 6}));
    const std::uint16_t marks[] = {0x4000 | 0x2000,          0x1000, 0x1000 | 0x8000, 0x1000,
                                   0x4000 | 0x8000 | 0x1000, 0x1000};
    for (std::uint32_t i = 0; i < gf.VecNum; ++i)
        EXPECT_EQ(gf.Vec[i].Head.State & 0xFF00, marks[i]) << "line " << vxtest::packed(gf.Vec[i].Head.Code);
    EXPECT_EQ(gf.Vec[0].Head.State & 0xFF, 0);
    // Lines outside any entry hold ActNone in the low byte instead of an index.
    EXPECT_EQ(gf.Vec[1].Head.State & 0xFF, ActNone);

    // The run's casings go first, so line 1 keeps its inner colour across the casing of line 2.
    QImage image(800, 600, QImage::Format_RGB32);
    {
        QPainter p(&image);
        ASSERT_TRUE(PaintToHDC(f.window, &p, 800, 600));
    }
    EXPECT_EQ(QColor(image.pixel(396, 300)), QColor(255, 255, 255)); // line 2's casing band
    EXPECT_EQ(QColor(image.pixel(396, 304)), QColor(0, 0, 255));     // line 1's casing, below
    EXPECT_EQ(QColor(image.pixel(380, 200)), ActiveColourOf(gf.Act[0].Colour).Colour);
    EXPECT_EQ(QColor(image.pixel(380, 400)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(380, 500)), QColor(255, 255, 255));
}

TEST_F(MapReadTest, TextHitBoxesFollowTheAngle)
{
    writeMapFiles({{QStringLiteral("grf"),
                    {{"objects", QJsonArray{QJsonObject{{"type", "5000"},
                                                        {"code", 21},
                                                        {"x", 40000},
                                                        {"y", 30000},
                                                        {"angle", 90},
                                                        {"label", "Lipník nad Bečvou"}},
                                            QJsonObject{{"type", "5000"},
                                                        {"code", 22},
                                                        {"x", 39800},
                                                        {"y", 30200},
                                                        {"angle", 180},
                                                        {"label", "Lipník nad Bečvou"}}}}},
                    file("txt.grf")}});
    MapWindowFixture f(800, 600);
    installLayers(f, dir.path(), {{"Names", 3, {{"txt"}}, {{0x5000, textData(12)}}}});
    view(f, 0);
    const GFs& gf = f.win().Gf;
    ASSERT_EQ(vxtest::packed(gf.TxtNum), 2u);
    // This call has to come before the sizes are read, although it hits nothing itself.
    ASSERT_FALSE(MapHitTest(f.win(), POINT{0, 0}, true)); // measures the texts
    const int w = gf.Txt[0].Width, h = gf.Txt[0].Height;
    EXPECT_EQ(gf.Txt[1].Width, w);
    // The box must be clearly longer than high, or the turned and the horizontal case could not be
    // told apart.
    EXPECT_GT(w, 3 * h);
    EXPECT_GT(h, 8);
    // The probes are derived from the measured size, so they hold for any font build. Each side is
    // tested from outside by 3 pixels; the second text has its reference point at pixel 200, 500.
    struct Case {
        POINT at;
        std::uint32_t code; // 0: nothing
    } cases[] = {
        // Horizontal: the box runs right and up from the reference point.
        {{400 + w / 2, 300 - h / 2}, 21},
        {{402, 298}, 21},
        {{400 + w / 2, 303}, 0},
        {{400 + w + 3, 300 - h / 2}, 0},
        {{397, 300 - h / 2}, 0},
        // Turned by 90°: up and left.
        {{200 - h / 2, 500 - w / 2}, 22},
        {{198, 498}, 22},
        {{203, 500 - w / 2}, 0},
        {{200 - h / 2, 503}, 0},
        {{200 - h / 2, 500 - w - 3}, 0},
        {{200 - h - 3, 500 - w / 2}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapHitTest(f.win(), c.at, false), c.code != 0) << c.at.x << "," << c.at.y;
        // With no hit the code counts as 0, the value the table uses for nothing.
        const std::uint32_t got = f.win().Gf.HitNum ? f.win().Gf.Hit[0].Code : 0;
        EXPECT_EQ(got, c.code) << c.at.x << "," << c.at.y;
    }
}

TEST_F(MapReadTest, KeptRecordsMatchTheFileAndTheView)
{
    // 4,941 points on a 1,000-unit lattice and long lines that cross many grid cells.
    QJsonArray objects;
    // Codes count up row by row. The check below walks the lattice in the same order with its own
    // counter, so both loops have to stay alike.
    int code = 1;
    for (int y = 0; y <= 60000; y += 1000)
        for (int x = 0; x <= 80000; x += 1000)
            objects.append(point(0x1000, code++, x, y));
    objects.append(line(0x3000, 90001, {{0, 0}, {80000, 60000}}));
    // This line and the next have a box without height or width, and they lie between the lattice
    // points.
    objects.append(line(0x3000, 90002, {{0, 30500}, {80000, 30500}}));
    objects.append(line(0x3000, 90003, {{41016, 0}, {41016, 60000}}));
    writeMapFiles({{QStringLiteral("grf"), {{"objects", objects}}, file("net.grf")}});
    MapWindowFixture f(800, 600);
    installLayers(f, dir.path(),
                  {{"Net", 3, {{"net"}}, {{0x1000, circleData(0xFF, 2)}, {0x3000, lineData(0, 0, 1, 0)}}}});
    const MapEngine& e = MapEngineOf(f.win());
    const GFs& gf = f.win().Gf;
    // Every view reads what a walk over all objects with the search rectangle gives.
    struct View {
        int zoom, x, y;
    } views[] = {{0, 40000, 30000},   {0, 41400, 30900},    {0, 600, 59800},  {0, 80000, 0},
                 {300, 20000, 45000}, {1000, 40000, 30000}, {0, -5000, -5000}};
    for (const View& v : views) {
        view(f, v.zoom, v.x, v.y);
        // Zoom and rectangle are asked back from the window, so the expectation rests on the view
        // it really has.
        const MapZoomModel m = MapZoomAt(f.win(), gf.Zoom);
        // The search rectangle is larger than the view by 16 pixels, converted to map units at
        // this zoom.
        const std::int32_t margin = ZoomSpan(m.F, gf.Zoom, 16);
        const RECT r = MapViewRect(f.win());
        const RECT search{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
        std::vector<std::uint32_t> want, got;
        int n = 1;
        for (int y = 0; y <= 60000; y += 1000)
            for (int x = 0; x <= 80000; x += 1000, ++n)
                if (x >= search.left && x <= search.right && y >= search.top && y <= search.bottom)
                    want.push_back(std::uint32_t(n));
        for (std::uint32_t i = 0; i < gf.PntNum; ++i)
            got.push_back(std::uint32_t(gf.Pnt[i].Head.Code));
        // The points need not arrive in code order, so they are sorted before comparing; the lines
        // below are compared in the order they come.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << v.zoom << " " << v.x << "," << v.y;
        std::vector<std::uint32_t> lines;
        const RECT boxes[] = {{0, 0, 80000, 60000}, {0, 30500, 80000, 30500}, {41016, 0, 41016, 60000}};
        // A line is expected as soon as its box meets the rectangle. The diagonal therefore counts
        // at 80000, 0, although it passes far from that corner.
        for (std::uint32_t k = 0; k < 3; ++k)
            if (RectInRect(&search, &boxes[k]))
                lines.push_back(90001 + k);
        EXPECT_EQ(vecCodes(gf), lines) << v.zoom << " " << v.x << "," << v.y;
    }
    // Seven views with different positions and zooms share one decoding of the file.
    EXPECT_EQ(e.Reads, 1); // decoded once

    // A rewritten file is read again.
    writeMapFiles({{QStringLiteral("grf"),
                    {{"objects", QJsonArray{point(0x1000, 7, 40000, 30000)}}},
                    file("net.grf")}});
    // Nothing but the file has changed since it was last read; noticing that is up to the window,
    // and the read counter goes from 1 to 2.
    view(f, 0);
    EXPECT_EQ(e.Reads, 2);
    ASSERT_EQ(vxtest::packed(gf.PntNum), 1u);
    EXPECT_EQ(vxtest::packed(gf.Pnt[0].Head.Code), 7u);
}

TEST_F(MapReadTest, LineVerticesRoundToPixelsAsInDoubles)
{
    MapWindowFixture f(800, 600);
    installLayers(f, dir.path(), {{"Walk", 3, {{"walk"}}, {{0x3000, lineData(0, 0, 1, 0)}}}});
    struct View {
        int zoom, x, y;
    } views[] = {
        {0, 40000, 30000}, {0, 700, 59500}, {300, 20000, 45000}, {777, 41000, 29000}, {1000, 40000, 30000}};
    // A fixed seed repeats the same walks on every run.
    std::mt19937 random(5);
    for (const View& v : views) {
        // This first view only settles the rectangle in which the walk is to stay. The walk file
        // is written afterwards and the view asked for again.
        view(f, v.zoom, v.x, v.y);
        const RECT r = MapViewRect(f.win());
        const MapZoomModel m = MapZoomAt(f.win(), f.win().Gf.Zoom);
        // A random walk inside the view.
        const int step = std::min(30000, std::max(100, int(r.right - r.left) / 8));
        std::uniform_int_distribution<int> d(-step, step);
        QList<QPoint> walk{QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)};
        for (int i = 0; i < 400; ++i) {
            const QPoint& p = walk.back();
            // Clamping keeps each vertex in the view, so no clipping changes the list that is
            // compared.
            walk.append(QPoint(std::clamp(p.x() + d(random), int(r.left), int(r.right)),
                               std::clamp(p.y() + d(random), int(r.top), int(r.bottom))));
        }
        writeMapFiles(
            {{QStringLiteral("grf"), {{"objects", QJsonArray{line(0x3000, 1, walk)}}}, file("walk.grf")}});
        view(f, v.zoom, v.x, v.y);
        const auto pixel = [](std::int64_t value, std::int64_t origin, int size, std::int64_t span) {
            // Adding a half and taking the floor rounds halves upwards: 12.5 becomes 13. The
            // 64-bit differences cannot overflow before they become doubles.
            return std::int32_t(std::floor(double(value - origin) * double(size) / double(span) + 0.5));
        };
        std::vector<std::pair<int, int>> want, got;
        for (const QPoint& p : walk) {
            const std::pair<int, int> q{pixel(p.x(), r.left, m.Width, r.right - r.left),
                                        pixel(p.y(), r.top, m.Height, r.bottom - r.top)};
            // Neighbouring vertices on one pixel count once. A pixel that the walk visits again
            // later is kept.
            if (want.empty() || want.back() != q)
                want.push_back(q);
        }
        const GFs& gf = f.win().Gf;
        ASSERT_EQ(vxtest::packed(gf.VecNum), 1u);
        for (std::uint32_t k = 0; k < gf.Vec[0].Count; ++k)
            got.emplace_back(gf.VecFld[gf.Vec[0].First + k].x, gf.VecFld[gf.Vec[0].First + k].y);
        EXPECT_EQ(got, want) << v.zoom << " " << v.x << "," << v.y;
    }
}

TEST(MapDrawGolden, DemoViewsAndARouteThroughMapcli)
{
    vx::test::ScopedSettingsFolder settings;
    QString error;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
    // The tool runs as a child process and has to find these colours in the settings, so they are
    // stored before the first case.
    ApplyRoutingDefaults(); // 64 active colours
    const QString data = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tests/data/mapview/");
    QTemporaryDir out;
    // The last three cases share zoom and position, so their pictures differ through the requests
    // alone.
    struct Case {
        const char* golden;
        const char *zoom, *x, *y;
        const char* requests;
    } cases[] = {{"render-1000.png", "1000", "-7000", "-14000", nullptr},
                 {"render-300.png", "300", "-7500", "-14990", nullptr},
                 {"render-0.png", "0", "-7500", "-14990", nullptr},
                 {"render-route.png", "0", "-7500", "-14990", "route-requests.json"},
                 {"render-route-gone.png", "0", "-7500", "-14990", "route-deleted.json"}};
    for (const Case& c : cases) {
        const QString png = out.filePath(QString::fromLatin1(c.golden));
        QStringList args{"render", "CzRep", "800", "600", c.zoom, c.x, c.y, png};
        if (c.requests)
            args << "--active" << data + QString::fromLatin1(c.requests);
        QProcess cli;
        cli.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mapcli", args);
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        const QImage got(png), want(data + QString::fromLatin1(c.golden));
        // Sizes are asserted first because differingPixels returns -1 for unequal ones, which
        // would pass the upper limit below. That limit is 480,000 / 200 = 2,400 pixels.
        ASSERT_EQ(got.size(), want.size()) << c.golden;
        const int differing = mapviewtest::differingPixels(got, want);
        // Text rendering may differ by a few pixels between font builds.
        EXPECT_LE(differing, got.width() * got.height() / 200) << c.golden;
    }
    // The route is drawn over the roads, and gone after the deletes.
    const QImage route(out.filePath("render-route.png")), gone(out.filePath("render-route-gone.png"));
    EXPECT_NE(route, gone);
    const auto routePixels = [](const QImage& image) {
        int n = 0;
        // Looks at one column over 20 rows where the route passes, and counts exact matches with
        // its colour only.
        for (int y = 340; y < 360; ++y)
            n += QColor(image.pixel(500, y)) == QColor(255, 51, 51);
        return n;
    };
    EXPECT_GE(routePixels(route), 2);
    EXPECT_EQ(routePixels(gone), 0);
}
