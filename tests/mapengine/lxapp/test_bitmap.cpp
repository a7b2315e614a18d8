/*
 * Checks loading, capturing, recolouring and drawing with CLXBitmap on pictures of a few pixels,
 * where the expected colours can be worked out by hand. Files are composed by bmp(), stored by
 * save() in a temporary folder and read back through LoadBitmapFromFile. Colours come in two byte
 * orders: recolouring takes COLORREF values with red in the lowest byte, while pixels read from a
 * QImage are compared with qRgb, which has blue there. Drawing goes to a QImage canvas, so its
 * result can be read pixel by pixel.
 */
#include "mapengine/lxapp/CLXBitmap.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void le16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
// Low byte first, the order BMP headers use: 54 becomes 36 00 00 00 in hex.
void le32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A bottom-up BMP written byte by byte: 8 bits with a palette, or 24 bits.
QByteArray bmp(int bits, int w, int h, const std::vector<std::uint32_t>& palette, const QByteArray& rows)
{
    const int colours = bits <= 8 ? (1 << bits) : 0;
    QByteArray b("BM");
    // File header, info header, then 4 bytes per palette entry: 54 for 24 bits, 54 + 256 * 4 =
    // 1078 for 8 bits.
    const int offset = 14 + 40 + colours * 4;
    le32(b, offset + rows.size());
    le32(b, 0);
    le32(b, offset);
    le32(b, 40);
    le32(b, w);
    // A positive height marks the rows as stored bottom-up.
    le32(b, h);
    le16(b, 1);
    le16(b, bits);
    le32(b, 0);
    le32(b, rows.size());
    le32(b, 2835);
    le32(b, 2835);
    // Zero colours used means the full palette for the bit depth, so the loop below has to write
    // all 256 entries for 8 bits, filling those not given with black. A shorter palette would
    // leave the pixels before the stated offset.
    le32(b, 0);
    le32(b, 0);
    for (int i = 0; i < colours; ++i)
        le32(b, i < int(palette.size()) ? palette[i] : 0);
    return b + rows;
}

// The file is closed when f goes out of scope, so its bytes are on disk before a test loads the
// returned path.
QString save(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

constexpr std::uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF; // COLORREF

TEST(LXBitmap, LoadsPaletteAndTrueColourBitmaps)
{
    QTemporaryDir dir;
    // 2 x 2, rows bottom-up, each padded to 4 bytes. Palette entries are B, G, R, 0.
    const QByteArray rows8("\x02\x03\0\0\x00\x01\0\0", 8);
    // 0x00FF0000 is written as 00 00 FF 00, which is B 0, G 0, R 255: index 0 is red, then green,
    // blue and white.
    const QString p8 =
        save(dir, "p8.bmp", bmp(8, 2, 2, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}, rows8));
    CLXBitmap b;
    // Starts at a size no empty bitmap has, to show that GetBitmapSize writes 0 x 0 when there is
    // no picture.
    QSize size(7, 7);
    b.GetBitmapSize(&size);
    EXPECT_EQ(size, QSize(0, 0));
    ASSERT_TRUE(b.LoadBitmapFromFile(p8));
    b.GetBitmapSize(&size);
    EXPECT_EQ(size, QSize(2, 2));
    EXPECT_EQ(b.GetImage().pixel(0, 0), qRgb(255, 0, 0)); // top row = last row in the file
    EXPECT_EQ(b.GetImage().pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(b.GetImage().pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(b.GetImage().pixel(1, 1), qRgb(255, 255, 255));

    // Each row is 6 bytes of pixels and 2 of padding: red, green at the bottom, blue, white on
    // top. The length is given because the data holds zero bytes.
    const QByteArray rows24("\x00\x00\xFF\x00\xFF\x00\0\0"
                            "\xFF\x00\x00\xFF\xFF\xFF\0\0",
                            16);
    const QString p24 = save(dir, "p24.bmp", bmp(24, 2, 2, {}, rows24));
    CLXBitmap t;
    ASSERT_TRUE(t.LoadBitmapFromFile(p24));
    EXPECT_EQ(t.GetImage().pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(t.GetImage().pixel(1, 0), qRgb(255, 255, 255));

    // Failures keep the previous picture.
    for (const QString& bad :
         {save(dir, "text.bmp", "not a bitmap at all, just some text long enough to pass 54"),
          save(dir, "cut.bmp", bmp(24, 2, 2, {}, rows24).left(60)), QString("/nonexistent.bmp")}) {
        // cut.bmp keeps the 54 header bytes but 6 of the 16 pixel bytes, so its headers are whole
        // and the pixel data is short.
        EXPECT_FALSE(b.LoadBitmapFromFile(bad)) << bad.toStdString();
        EXPECT_EQ(b.GetImage().pixel(0, 0), qRgb(255, 0, 0));
    }
}

TEST(LXBitmap, CaptureAndChangeColors)
{
    QWidget w;
    w.resize(3, 2);
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    w.setPalette(pal);
    CLXBitmap b;
    ASSERT_TRUE(b.CaptureWindow(&w, nullptr));
    QSize size;
    b.GetBitmapSize(&size);
    EXPECT_EQ(size, QSize(3, 2));
    EXPECT_EQ(b.GetImage().pixel(2, 1), qRgb(0, 0, 255));
    // Without a rectangle the whole widget is taken; with one, the new picture has the rectangle's
    // size and replaces the earlier 3 x 2 capture.
    const QRect part(1, 0, 2, 1);
    ASSERT_TRUE(b.CaptureWindow(&w, &part));
    b.GetBitmapSize(&size);
    EXPECT_EQ(size, QSize(2, 1));
    EXPECT_FALSE(b.CaptureWindow(nullptr, nullptr));

    QImage img(2, 2, QImage::Format_RGB32);
    // ToRgb swaps COLORREF into QImage's order; storing Red directly would give a blue pixel.
    img.setPixel(0, 0, CLXBitmap::ToRgb(Red));
    img.setPixel(1, 0, CLXBitmap::ToRgb(Green));
    img.setPixel(0, 1, CLXBitmap::ToRgb(Red));
    img.setPixel(1, 1, CLXBitmap::ToRgb(White));
    b.ChangeColors(img, Red, Blue);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(LXBitmap, DrawScalesCentresAndRecolours)
{
    QTemporaryDir dir;
    // 2 x 1: red, white.
    const QByteArray row("\x00\x00\xFF\xFF\xFF\xFF\0\0", 8);
    const QString path = save(dir, "rw.bmp", bmp(24, 2, 1, {}, row));
    CLXBitmap b;
    ASSERT_TRUE(b.LoadBitmapFromFile(path));

    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    const QPoint at(10, 10);
    // The size goes in as a limit and comes back as the size drawn. The smaller ratio keeps the
    // proportions: 2 x 1 times 4 is 8 x 4. Centred on (10, 10) that covers x 6 to 13 and y 8 to
    // 11.
    QSize size(8, 100); // width ratio 4, height ratio 100: factor 4
    b.DrawBitmap(&p, &at, CLXBitmap::NoColor, 0, true, &size);
    EXPECT_EQ(size, QSize(8, 4));
    // Ends this painter before q starts on the same canvas, as Qt allows one active painter per
    // device.
    p.end();
    EXPECT_EQ(canvas.pixel(6, 8), qRgb(255, 0, 0));       // left half, from (6, 8)
    EXPECT_EQ(canvas.pixel(13, 11), qRgb(255, 255, 255)); // right half, to (13, 11)
    EXPECT_EQ(canvas.pixel(5, 8), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(14, 12), qRgb(0, 0, 0));

    canvas.fill(Qt::black);
    QPainter q(&canvas);
    const QPoint corner(1, 2);
    // With centring off the point is the top left corner, and a null size draws at 2 x 1. Red
    // turns green on the canvas alone.
    b.DrawBitmap(&q, &corner, Red, Green, false, nullptr);
    q.end();
    EXPECT_EQ(canvas.pixel(1, 2), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(b.GetImage().pixel(0, 0), qRgb(255, 0, 0)) << "the object's picture is unchanged";

    const std::unique_ptr<CLXBitmap> copy = b.ChangeBitmapColor(White, Blue);
    EXPECT_EQ(copy->GetImage().pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(b.GetImage().pixel(1, 0), qRgb(255, 255, 255));
}

} // namespace
