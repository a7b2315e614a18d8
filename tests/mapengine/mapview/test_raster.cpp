// Raster pyramids: the level for the zoom, the visible source window and its rows, files written
// by the independent writer (tools/mkatlas), damaged files, and the demo's relief in a window.
#include "mapengine/lxuseful/objtypes.h"
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/raster.h"
#include "tests/common/TestSupport.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A level w × h whose pixel (x, y), top row first, has the index x + w × y.
QJsonObject level(int w, int h)
{
    QJsonArray rows;
    for (int y = 0; y < h; ++y) {
        QJsonArray row;
        for (int x = 0; x < w; ++x)
            row.append(x + w * y);
        rows.append(row);
    }
    return QJsonObject{{"width", w}, {"height", h}, {"rows", rows}};
}

// Gives each index from 0 to 255 its own colour, so a painted pixel tells which source pixel it
// came from: index 51 becomes (51, 204, 7).
QColor paletteColour(int i)
{
    return QColor(i, 255 - i, 7);
}

// Writes the pyramid with the independent writer; empty on failure.
QString writePad(const QTemporaryDir& dir, const QString& name, const QJsonArray& levels)
{
    QJsonArray palette;
    for (int i = 0; i < 256; ++i) {
        const QColor c = paletteColour(i);
        palette.append(QJsonArray{c.red(), c.green(), c.blue()});
    }
    const QString json = dir.filePath(name + QStringLiteral(".json")),
                  pad = dir.filePath(name + QStringLiteral(".pad"));
    QFile f(json);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QJsonDocument(QJsonObject{{"palette", palette}, {"levels", levels}}).toJson());
    // Closed before the writer starts, so that the buffered JSON is on disk when the other process
    // reads it.
    f.close();
    QProcess p;
    p.start(QStringLiteral("python3"),
            {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/mkatlas/mkatlas.py"),
             QStringLiteral("pad"), json, pad});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? pad : QString();
}

// Holds a pyramid of two levels, 10 × 6 and 5 × 3, and paints it into an image that at() then
// reads back. The levels use the indices 0 to 59 and 0 to 14, which stay within the 256 palette
// entries.
class RasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pad = writePad(dir, QStringLiteral("two"), QJsonArray{level(10, 6), level(5, 3)});
        ASSERT_FALSE(pad.isEmpty());
        // The counters outlive a single test, so without this reset Drawn and Refused would
        // include earlier paints.
        MapRasterCounters() = MapRasterStats();
    }
    // Paints into a fresh 100 × 60 client.
    bool paint(const QString& file, std::int64_t span, const QRect& target)
    {
        // A new white image for each call means that a raster which is not drawn leaves white
        // pixels. The painter ends with the function, before at() reads the image.
        image = QImage(100, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        return MapPaintRasterFile(file, span, painter, target, QRect(0, 0, 100, 60));
    }
    QColor at(int x, int y) const { return QColor(image.pixel(x, y)); }
    QTemporaryDir dir;
    QString pad;
    QImage image;
};

TEST(MapRaster, LevelsStridesAndSourceWindows)
{
    // The spans fit limits that double per level: up to 1680 is level 0, up to 3360 level 1, and
    // 100000 lies between 53760 and 107520, level 6. The last level caps the result, so 3 levels
    // give 2, and no levels give -1.
    const struct {
        std::int64_t span;
        std::uint32_t levels;
        int level;
    } levels[] = {{0, 7, 0},      {1680, 7, 0},   {1681, 7, 1}, {3360, 7, 1}, {100000, 7, 6},
                  {100000, 9, 6}, {100000, 3, 2}, {1681, 1, 0}, {5, 0, -1}};
    for (const auto& c : levels)
        EXPECT_EQ(MapRasterLevel(c.span, c.levels), c.level) << c.span << " " << c.levels;
    // Rows are padded to a multiple of 4 bytes: 10 becomes 12 and 13 becomes 16, while 4 and 12
    // stay.
    const std::pair<int, int> strides[] = {{1, 4}, {4, 4}, {10, 12}, {12, 12}, {13, 16}};
    for (const auto& [width, stride] : strides)
        EXPECT_EQ(MapRasterStride(width), stride) << width;
    // The whole level, the right half, a sliver below one source pixel, and nothing visible.
    EXPECT_EQ(MapRasterSource({0, 0, 100, 60}, {0, 0, 100, 60}, 10, 6), QRect(0, 0, 10, 6));
    // Ten columns over 100 client pixels are 10 wide each. The visible part starts 50 pixels into
    // the target, at column 5, and 50 pixels hold 5 columns.
    EXPECT_EQ(MapRasterSource({-50, 0, 100, 60}, {0, 0, 50, 60}, 10, 6), QRect(5, 0, 5, 6));
    EXPECT_EQ(MapRasterSource({0, 0, 100, 60}, {0, 0, 4, 60}, 10, 6), QRect());
    EXPECT_EQ(MapRasterSource({0, 0, 100, 60}, {0, 50, 100, 10}, 10, 6), QRect(0, 5, 10, 1));
}

TEST_F(RasterTest, LevelOfTheZoomIsReadRowByRowAndDrawnWithItsColours)
{
    ASSERT_TRUE(paint(pad, 1680, QRect(0, 0, 100, 60)));
    // A reference to the live counters, so the later checks see each new paint. Bytes, Rows and
    // Stride describe the last one, whereas Drawn adds up.
    const MapRasterStats& s = MapRasterCounters();
    EXPECT_EQ(s.Level, 0);
    EXPECT_EQ(s.Stride, 12); // a level 10 pixels wide
    EXPECT_EQ(s.Rows, 6);
    // 10 × 6 pixels: the two padding bytes of each 12-byte row are not counted.
    EXPECT_EQ(s.Bytes, 60u);
    // Each source pixel covers 10 × 10 client pixels, top row of the picture at the top.
    EXPECT_EQ(at(5, 5), paletteColour(0));
    EXPECT_EQ(at(95, 5), paletteColour(9));
    // (15, 55) falls in column 1, row 5, which has the index 1 + 10 × 5 = 51.
    EXPECT_EQ(at(15, 55), paletteColour(51));
    EXPECT_EQ(at(14, 14), paletteColour(11));

    ASSERT_TRUE(paint(pad, 1681, QRect(0, 0, 100, 60)));
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.Stride, 8);
    EXPECT_EQ(s.Bytes, 15u);
    // A pixel of the 5 × 3 level covers 20 × 20 client pixels, so (25, 25) is column 1, row 1: 1 +
    // 5 × 1 = 6.
    EXPECT_EQ(at(25, 25), paletteColour(6));
    ASSERT_TRUE(paint(pad, 100000, QRect(0, 0, 100, 60))); // beyond the last level: the last
    EXPECT_EQ(s.Level, 1);

    // Half outside the window: only the visible half of the columns is read.
    ASSERT_TRUE(paint(pad, 1680, QRect(-100, 0, 200, 60)));
    // Columns are 20 client pixels wide here and the first 100 pixels are hidden, so reading
    // starts at column 5: 5 columns × 6 rows.
    EXPECT_EQ(s.Bytes, 30u);
    EXPECT_EQ(s.Rows, 6);
    EXPECT_EQ(s.Stride, 8);
    EXPECT_EQ(at(5, 5), paletteColour(5));
    EXPECT_EQ(at(95, 55), paletteColour(59));
    // Wholly outside: nothing is read.
    MapRasterCounters().Bytes = 0;
    EXPECT_FALSE(paint(pad, 1680, QRect(200, 0, 100, 60)));
    EXPECT_EQ(s.Bytes, 0u);
    // The four successful paints above; the one outside the window does not count.
    EXPECT_EQ(s.Drawn, 4);
}

TEST_F(RasterTest, DamagedFilesDrawNothingAndTheNextRasterIsDrawn)
{
    QFile good(pad);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // Each variant changes its own copy of the good bytes and gets its own file, so the damages do
    // not add up.
    const auto variant = [&](const char* name, auto change) {
        QByteArray b = bytes;
        change(b);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        return path;
    };
    // Stores v in four bytes, lowest first: 0x10000 becomes 00 00 01 00.
    const auto put = [](QByteArray& b, int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    const QString bad[] = {
        variant("levels.pad", [&](QByteArray& b) { put(b, 0, 0x40000000u); }),
        variant("offset.pad", [&](QByteArray& b) { put(b, MapRasterHead, 0xFFFFFF00u); }),
        variant("size.pad", [&](QByteArray& b) { put(b, MapRasterHead + 4, 0x10000u); }),
        variant("cut.pad", [&](QByteArray& b) { b.chop(20); }),
        variant("head.pad", [&](QByteArray& b) { b.truncate(600); }),
        variant("none.pad", [&](QByteArray& b) { put(b, 0, 0); }),
        dir.filePath(QStringLiteral("missing.pad")),
    };
    for (const QString& path : bad) {
        EXPECT_FALSE(paint(path, 1680, QRect(0, 0, 100, 60))) << path.toStdString();
        EXPECT_EQ(at(50, 30), QColor(Qt::white)) << path.toStdString();
    }
    // All seven paints return false but only four raise Refused, so the counter does not stand for
    // every failure.
    EXPECT_EQ(MapRasterCounters().Refused, 4);
    EXPECT_TRUE(paint(pad, 1680, QRect(0, 0, 100, 60)));
    EXPECT_EQ(MapRasterCounters().Drawn, 1);
}

TEST(MapRasterDemo, TheReliefLiesUnderTheVectorsOfTheDemo)
{
    vx::test::ScopedSettingsFolder settings;
    QWidget widget;
    QString error;
    const HWND window = mapviewtest::openDemoWindow(widget, &error);
    ASSERT_NE(window, nullptr) << error.toStdString();
    MapWin& win = *MapWinOf(window);
    SetMapWindow(window, 15 | MapRecompute, -7000, -14000, 1000);
    const GfRct* relief = nullptr;
    for (std::uint32_t i = 0; i < win.Gf.RctNum; ++i)
        if (ObjVariant(win.Gf.Rct[i].Head.Type) == 0x300)
            relief = &win.Gf.Rct[i];
    ASSERT_NE(relief, nullptr);
    MapRasterCounters() = MapRasterStats();
    // The unique_ptr takes over the returned image, so each picture is deleted here, the first one
    // at the reset below.
    std::unique_ptr<QImage> shot(static_cast<QImage*>(CreateHandleWin(window, 3)));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(MapRasterCounters().Drawn, 1);
    // Copied into an int because the second picture overwrites the counter.
    const int wholeLevel = MapRasterCounters().Level;
    SetMapWindow(window, 15 | MapRecompute, -7500, -14990, 0);
    shot.reset(static_cast<QImage*>(CreateHandleWin(window, 3)));
    EXPECT_EQ(MapRasterCounters().Drawn, 2);
    // The most detailed level for the detail; a part of it read.
    EXPECT_EQ(MapRasterCounters().Level, 0);
    EXPECT_GE(wholeLevel, MapRasterCounters().Level);
    EXPECT_LT(MapRasterCounters().Bytes, 300u * 200u);
    vx::win::destroyWindow(window);
}

} // namespace
