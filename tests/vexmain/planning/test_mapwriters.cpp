// The map picture's writers (checked by the independent reader tools/mappicture/readpicture.py)
// and the web page writer against golden pages.

#include "vexmain/planmap/mappicture.h"
#include "vexmain/planmap/webpage.h"

#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vx::planning;

namespace {

// Checks the files with a reader that shares no code with the C++ writers. It needs python3 on the
// path and VEXLOR_SOURCE_DIR set. Failures are reported with EXPECT, as the function returns a
// value and ASSERT would not compile, so callers still compare the number of lines where they
// index further.
QStringList readPicture(const QStringList& args)
{
    QProcess p;
    const QString script = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/mappicture/readpicture.py";
    p.start(QStringLiteral("python3"), QStringList{script} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The colour of a pixel depends only on its position and not on the size of the image. Grabs of
// different sizes therefore agree wherever they overlap, which the bitmap test uses.
QImage sampleGrab(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x + y) & 255));
    return img;
}

// The IJG luminance table in natural order and the zigzag order of a DQT segment.
const int IjgLuma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                         14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                         18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                         49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// Entry i is the place in the natural order of the i-th value in the segment: Zigzag[2] = 8 is the
// first value of the second row.
const int Zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                        12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                        35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                        58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Scales the table the way the IJG library does. Quality 50 gives the scale 100 and leaves the
// table unchanged; 75 gives 50, so the first value 16 becomes (16 * 50 + 50) / 100 = 8. The
// quality has to be at least 1, because it is a divisor below 50.
QString expectedLuma(int quality)
{
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    QStringList values;
    // The limits matter at both ends: quality 100 gives the scale 0 and every value would be 0
    // without the lower one, while quality 1 turns 16 into 800, which is cut to 255.
    for (int i = 0; i < 64; ++i)
        values << QString::number(std::clamp((IjgLuma[Zigzag[i]] * scale + 50) / 100, 1, 255));
    return "luma " + values.join(' ');
}

} // namespace

TEST(MapPicture, CutsTheMarginsAndWritesA24BitBitmapWithTheGrabsPixels)
{
    QTemporaryDir dir;
    const QImage grab = sampleGrab(817, 617);
    const QImage picture = MapPictureOf(grab);
    ASSERT_EQ(picture.size(), QSize(800, 600));
    // The margins take 17 pixels from each direction, so a grab 17 wide has nothing left and the
    // result is a null image.
    EXPECT_TRUE(MapPictureOf(sampleGrab(17, 40)).isNull());

    // Small odd width: row padding matters.
    const QImage small = MapPictureOf(sampleGrab(22, 20));
    const QString bmp = dir.filePath("TiskMapy.bmp");
    ASSERT_TRUE(WriteMapBmp(small, bmp));
    const QStringList lines = readPicture({"bmp", bmp, "--pixels"});
    ASSERT_EQ(lines.size(), 1 + 3);
    EXPECT_EQ(lines[0], "bmp 5 3 24 0");
    for (int y = 0; y < 3; ++y) {
        QString row;
        for (int x = 0; x < 5; ++x) {
            // The large grab can serve as the reference for the small picture, since equal
            // positions have equal colours.
            const QRgb c = grab.pixel(x, y);
            row += QString::asprintf("%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
        }
        EXPECT_EQ(lines[1 + y], row) << y;
    }

    // Written over the smaller bitmap. Here a row has 2400 bytes and needs no padding.
    ASSERT_TRUE(WriteMapBmp(picture, bmp));
    EXPECT_EQ(readPicture({"bmp", bmp})[0], "bmp 800 600 24 0");
}

TEST(MapPicture, WritesABaselineColourJpegWithTheScaledLuminanceTable)
{
    QTemporaryDir dir;
    const QImage picture = MapPictureOf(sampleGrab(817, 617));
    // Qualities below 1 are treated as 1, so 0 and -5 must both give the table of quality 1.
    const struct {
        int quality;
        int tableQuality;
    } cases[] = {{50, 50}, {0, 1}, {-5, 1}, {100, 100}, {75, 75}};
    for (const auto& c : cases) {
        const QString name = dir.filePath(QStringLiteral("mapa%1.JPG").arg(c.quality));
        ASSERT_TRUE(WriteMapJpeg(picture, name, c.quality));
        const QStringList lines = readPicture({"jpeg", name});
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], "jpeg 800 600 3 1") << c.quality;
        EXPECT_EQ(lines[1], expectedLuma(c.tableQuality)) << c.quality;
    }
}

TEST(MapPicture, ReportsAnUnwritableFileByName)
{
    QTemporaryDir dir;
    // The folder "chybi" does not exist. The pictures themselves are valid, as a 40 x 40 grab
    // leaves 23 x 23, so only the path can make the writers fail.
    const QString name = dir.filePath("chybi/mapa.JPG");
    QString error;
    EXPECT_FALSE(WriteMapJpeg(MapPictureOf(sampleGrab(40, 40)), name, 50, &error));
    EXPECT_TRUE(error.contains(name));
    // Cleared so that the text of the first failure cannot satisfy the second check.
    error.clear();
    EXPECT_FALSE(WriteMapBmp(MapPictureOf(sampleGrab(40, 40)), dir.filePath("chybi/mapa.BMP"), &error));
    EXPECT_TRUE(error.contains("mapa.BMP"));
}

namespace {

// Lets the expected pages be written with plain \n: the text is encoded first and then each line
// end becomes CR LF, as in the written page.
QByteArray cp(const QString& text)
{
    return vx::text::toCp1250(text).replace("\n", "\r\n");
}

// The part of a route block that does not depend on the columns, up to the opened heading row. The
// "95%" is followed by a space, so QString::arg does not take it for a place marker.
const char* const RouteHead =
    "<p><span class=\"trasaTitle\">Trasa</span>: <span class=\"trasa\">%1</span></p>\n"
    "<p><span class=\"ridicTitle\">Řidič</span>: <span class=\"ridic\">%2</span></p>\n"
    "<p><span class=\"vozidloTitle\">Vozidlo</span>: <span class=\"vozidlo\">%3</span></p>\n"
    "<table width=95% border=0 cellspacing=1 cellpadding=2 align=\"center\" "
    "class=\"tabulkaPozadi\">\n"
    "<tr class=\"tabulkaVrsek\">\n";

// The texts go in as they are, so a caller expecting special characters passes them already
// escaped. Filling all three in one call keeps a '%' in one of them from being taken for a marker.
QByteArray head(const QString& name, const QString& driver, const QString& car)
{
    return cp(QString::fromUtf8(RouteHead).arg(name, driver, car));
}

// The weights test the cutting to whole kilograms: 12499 is shown as 12 kg, 999 as 0 kg and 1000
// as 1 kg. The second route has no stops and must still get its heading and an empty table.
QList<TWebRoute> sampleRoutes()
{
    TWebRoute a{"R1", "Novák", "1A2 3456", {}};
    a.Stops << TWebStop{"<b>", "Hlavní 1", "Brno", "60200", 12499}
            << TWebStop{"F2", "U2", "Praha", "11000", 999} << TWebStop{"F3", "U3", "Ostrava", "70030", 1000};
    TWebRoute b{"R2", "Svoboda", "V2", {}};
    return {a, b};
}

// Stores the template under the web folder, writes the page and returns its bytes. Template and
// page are overwritten by each call, so one folder can serve several cases.
QByteArray writePage(const QString& dir, const QByteArray& tmpl, const QList<TWebRoute>& routes,
                     TWebColumns cols)
{
    QDir(dir).mkpath("web");
    QFile t(dir + "/web/styl.htm");
    EXPECT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(tmpl);
    t.close();
    const QString out = dir + "/exptemp.html";
    EXPECT_TRUE(WriteWebPage(WebTemplatePath(dir, "styl.htm"), out, routes, cols));
    QFile o(out);
    EXPECT_TRUE(o.open(QIODevice::ReadOnly));
    return o.readAll();
}

} // namespace

TEST(WebPage, WritesRouteBlocksAfterEachMarkerLine)
{
    QTemporaryDir dir;
    TWebColumns obecKg;
    // Two of the five columns stay, which keeps the expected rows short and shows that the others
    // leave no cells behind.
    obecKg.Firma = obecKg.Ulice = obecKg.Psc = false;
    // The row classes alternate and start with tabulkaRadek2 for the first stop.
    const QByteArray blockR1 =
        head("R1", "Novák", "1A2 3456") + cp("<td><span class=\"ObecTitle\">Obec</span></td>\n"
                                             "<td><span class=\"kgTitle\">Hmotnost</span></td>\n"
                                             "</tr>\n"
                                             "<tr class=\"tabulkaRadek2\">\n"
                                             "<td><span class=\"Obec\">Brno</span></td>\n"
                                             "<td><span class=\"kg\" align=\"right\">12 kg</span></td>\n"
                                             "</tr>\n"
                                             "<tr class=\"tabulkaRadek1\">\n"
                                             "<td><span class=\"Obec\">Praha</span></td>\n"
                                             "<td><span class=\"kg\" align=\"right\">0 kg</span></td>\n"
                                             "</tr>\n"
                                             "<tr class=\"tabulkaRadek2\">\n"
                                             "<td><span class=\"Obec\">Ostrava</span></td>\n"
                                             "<td><span class=\"kg\" align=\"right\">1 kg</span></td>\n"
                                             "</tr>\n"
                                             "</table>\n");
    const QByteArray blockR2 =
        head("R2", "Svoboda", "V2") + cp("<td><span class=\"ObecTitle\">Obec</span></td>\n"
                                         "<td><span class=\"kgTitle\">Hmotnost</span></td>\n"
                                         "</tr>\n"
                                         "</table>\n");
    const QByteArray blocks = blockR1 + blockR2;
    const auto routes = sampleRoutes();
    // The marker is recognised anywhere in a line and may be followed by any text. The blocks are
    // repeated after each line that has one, and a template without it gets none. LF and CR LF
    // both come out as CR LF.
    const struct {
        const char* tmpl;
        QByteArray expected;
    } cases[] = {
        {"line 1\n<!-- Vexlor3: TrasaBlock -->\nline 3\n",
         "line 1\r\n<!-- Vexlor3: TrasaBlock -->\r\n" + blocks + "line 3\r\n"},
        {"<!-- Vexlor3: TrasaBlock A\r\nmid\r\nx <!-- Vexlor3: TrasaBlock B\r\n",
         "<!-- Vexlor3: TrasaBlock A\r\n" + blocks + "mid\r\nx <!-- Vexlor3: TrasaBlock B\r\n" + blocks},
        {"a\nb\n", "a\r\nb\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writePage(dir.path(), c.tmpl, routes, obecKg), c.expected) << c.tmpl;
}

TEST(WebPage, AllColumnsInOrderEscapedInWindows1250)
{
    // Czech letters and the euro sign exist in Windows-1250 and stay single bytes. The snowman
    // does not and is written as the number of its character, &#9731;.
    TWebRoute r{"Trasa \"A\" & 'B'", "Řehoř", "€ ☃", {}};
    r.Stops << TWebStop{"<b>", "Šumavská", "Č. Budějovice", "37001", 5000};
    const QByteArray page = WebRouteBlocks({r}, TWebColumns{});
    const QByteArray expected = head("Trasa &quot;A&quot; &amp; &#39;B&#39;", "Řehoř", "€ &#9731;") +
                                cp("<td><span class=\"FirmaTitle\">Firma</span></td>\n"
                                   "<td><span class=\"UliceTitle\">Ulice</span></td>\n"
                                   "<td><span class=\"ObecTitle\">Obec</span></td>\n"
                                   "<td><span class=\"PSCTitle\">PSČ</span></td>\n"
                                   "<td><span class=\"kgTitle\">Hmotnost</span></td>\n"
                                   "</tr>\n"
                                   "<tr class=\"tabulkaRadek2\">\n"
                                   "<td><span class=\"Firma\">&lt;b&gt;</span></td>\n"
                                   "<td><span class=\"Ulice\">Šumavská</span></td>\n"
                                   "<td><span class=\"Obec\">Č. Budějovice</span></td>\n"
                                   "<td><span class=\"PSC\">37001</span></td>\n"
                                   "<td><span class=\"kg\" align=\"right\">5 kg</span></td>\n"
                                   "</tr>\n"
                                   "</table>\n");
    EXPECT_EQ(page, expected);
}

TEST(WebPage, OnlyAPlainTemplateOfTheWebFolderIsUsed)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("web/sub");
    QFile f(dir.filePath("web/ok.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile outside(dir.filePath("x.htm"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // A usable marker in the outside file would bring routes onto the page if the refused path
    // were followed after all.
    outside.write("<!-- Vexlor3: TrasaBlock\n");
    outside.close();
    EXPECT_EQ(WebTemplatePath(dir.path(), "ok.htm"), dir.filePath("web/ok.htm"));
    // Refused are paths leading out of the folder with either slash, a folder, a missing file and
    // even an existing kind of file when it is named through a subfolder.
    for (const char* bad : {"../x.htm", "sub", "chybi.htm", "", "sub/ok.htm", "..\\x.htm"})
        EXPECT_TRUE(WebTemplatePath(dir.path(), bad).isEmpty()) << bad;

    // A missing template leaves an empty page, even over an older one.
    const QString out = dir.filePath("exptemp.html");
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // An empty template path is not an error: the call succeeds and the old page is cut to
    // nothing.
    ASSERT_TRUE(WriteWebPage(WebTemplatePath(dir.path(), "../x.htm"), out, sampleRoutes(), {}));
    EXPECT_EQ(QFileInfo(out).size(), 0);

    QString error;
    // Here it is the page that cannot be created, so the message has to name the page and not the
    // template.
    EXPECT_FALSE(WriteWebPage({}, dir.filePath("chybi/exptemp.html"), sampleRoutes(), {}, &error));
    EXPECT_TRUE(error.contains("exptemp.html"));
    // A template that cannot be read (here a folder) is reported by name; the page stays empty.
    error.clear();
    EXPECT_FALSE(WriteWebPage(dir.filePath("web/sub"), out, sampleRoutes(), {}, &error));
    EXPECT_TRUE(error.contains("web/sub"));
    EXPECT_EQ(QFileInfo(out).size(), 0);
}

TEST(WebPage, LongTemplateLinesAreTakenInPieces)
{
    QTemporaryDir dir;
    // The marker straddles the 39,999-character boundary: neither piece holds it whole.
    QByteArray line(39990, 'x');
    // The marker is 24 characters long and starts at 39,990, so only its first 9 fit into the
    // first piece. The line comes out whole, without a break between the pieces and without
    // routes.
    line += "<!-- Vexlor3: TrasaBlock\n";
    EXPECT_EQ(writePage(dir.path(), line, sampleRoutes(), {}), line.left(line.size() - 1) + "\r\n");
    // 39,970 + 24 = 39,994 characters, so the marker still lies entirely in the first piece and is
    // found.
    QByteArray fits(39970, 'y');
    fits += "<!-- Vexlor3: TrasaBlock\n";
    EXPECT_TRUE(writePage(dir.path(), fits, sampleRoutes(), {}).contains("tabulkaRadek2"));
}

TEST(WebPage, TheShippedTemplatesTakeTheRoutesInsideTheirBody)
{
    const QDir shipped(qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/data/web");
    const QStringList names = shipped.entryList({"*.htm", "*.html"}, QDir::Files);
    // Without at least one template the loop would check nothing and the test would pass.
    ASSERT_GE(names.size(), 1);
    for (const QString& name : names) {
        QFile file(shipped.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QTemporaryDir dir;
        const QByteArray page = writePage(dir.path(), file.readAll(), sampleRoutes(), {});
        const qsizetype marker = page.indexOf("<!-- Vexlor3: TrasaBlock");
        // The expected bytes are in Windows-1250, so this also finds the Czech letters only if the
        // page is encoded that way.
        const qsizetype route = page.indexOf(head("R1", "Novák", "1A2 3456"));
        ASSERT_GE(marker, 0) << name.toStdString();
        EXPECT_GT(route, marker) << name.toStdString();
        EXPECT_GT(page.indexOf("</body>"), route) << name.toStdString();
        // The template has to declare the encoding in which the routes are written, or a browser
        // could show the Czech letters wrongly.
        EXPECT_TRUE(page.contains("charset=\"windows-1250\"")) << name.toStdString();
        // The stops' texts are escaped.
        EXPECT_TRUE(page.contains("&lt;b&gt;")) << name.toStdString();
    }
}
