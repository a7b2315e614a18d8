// The bitmap loader against the bitmaps of tools/bmpgen, and the text and path helpers.

#include "GfsFixture.h"

#include "common/TestSupport.h"
#include "mapengine/lxuseful/utility.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The bitmaps of tools/bmpgen/bmpgen.py, written once for the test program.
const QTemporaryDir& bitmaps()
{
    static QTemporaryDir dir;
    // The initialiser of a static runs once, so the script is started by the first caller and
    // later calls reuse its files until the program ends. The check below runs on each call, so a
    // test that needs the bitmaps reports a failed script itself. The script needs python3 and
    // VEXLOR_SOURCE_DIR.
    static const bool written = [] {
        QProcess p;
        p.start(QStringLiteral("python3"),
                {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/bmpgen/bmpgen.py"),
                 dir.path()});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }();
    EXPECT_TRUE(written);
    return dir;
}

std::unique_ptr<QImage> load(const QString& name)
{
    return std::unique_ptr<QImage>(
        BmpLoadFile(QFile::encodeName(bitmaps().filePath(name + ".bmp")).constData()));
}

} // namespace

TEST(BmpLoadFile, LoadsThePixelsThatTheFilesHold)
{
    // The odd width matters because bitmap rows are padded to four bytes: 13 pixels of 24 bits
    // take 39 bytes and are stored as 40. The .rgb files hold 13 * 7 * 3 = 273 bytes without
    // padding, top row first.
    for (const char* name :
         {"pal8", "pal8used", "pal4", "core8", "rgb24", "top24", "offset24", "bf32", "rle8", "rle4"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QImage> image = load(QLatin1String(name));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->size(), QSize(13, 7));
        const QByteArray expected = vx::test::readFileBytes(bitmaps().filePath(QLatin1String(name) + ".rgb"));
        ASSERT_EQ(expected.size(), 13 * 7 * 3);
        int wrong = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) {
                const int at = 3 * (y * 13 + x);
                const QRgb want = qRgb(std::uint8_t(expected[at]), std::uint8_t(expected[at + 1]),
                                       std::uint8_t(expected[at + 2]));
                // The counter rises for each wrong pixel, but no more than three are printed, so
                // one broken format does not flood the log.
                if (image->pixel(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image->pixel(x, y)
                                  << " for " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BmpLoadFile, TheShippedIconStripLoads)
{
    const QString path =
        qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/atlas/czrep/icons.bmp");
    const std::unique_ptr<QImage> image(BmpLoadFile(QFile::encodeName(path).constData()));
    ASSERT_TRUE(image);
    // Qt's own reader serves as the reference. Images of different formats never compare equal,
    // hence the conversion, and the loader has to return Format_RGB32 itself.
    EXPECT_EQ(*image, QImage(path).convertToFormat(QImage::Format_RGB32));
}

TEST(BmpLoadFile, RefusesWhatIsNoBitmapOrHoldsLessThanItsHeaders)
{
    for (const char* name : {"bad-nobm", "bad-head14", "bad-size", "bad-size14", "bad-table", "bad-rows",
                             "bad-rle-tall", "bad-rle-wide", "bad-rle-sparse"})
        EXPECT_FALSE(load(QLatin1String(name))) << name;
    EXPECT_FALSE(load(QStringLiteral("missing")));
    EXPECT_EQ(BmpLoadFile(nullptr), nullptr);
    EXPECT_EQ(CanBePalette(), 0);
}

TEST(PathFunctions, BackSlashFileNameSpaceOut)
{
    // With add set, a slash is appended unless one is there; without it, a single trailing slash
    // is removed, so "//" keeps one. An empty path stays empty and does not turn into the root
    // folder.
    const struct {
        const char* path;
        int add;
        const char* expected;
    } slashes[] = {
        {"/data/atlas", 1, "/data/atlas/"},
        {"/data/atlas/", 1, "/data/atlas/"},
        {"/data/atlas/", 0, "/data/atlas"},
        {"/data/atlas//", 0, "/data/atlas/"},
        {"/data/atlas", 0, "/data/atlas"},
        {"", 1, ""},
        {"", 0, ""},
    };
    for (const auto& c : slashes) {
        char buffer[64];
        std::strcpy(buffer, c.path);
        EXPECT_EQ(BackSlash(buffer, c.add), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.path << " add " << c.add;
    }

    // The parts are bits: 4 selects the name, 8 the extension with its dot, and 3 the folder with
    // its closing slash, so 12 gives "sidla.grf". The extension starts at the last dot of the
    // name, and a dot in a folder does not count.
    const struct {
        const char* path;
        int parts;
        const char* expected;
    } names[] = {
        {"/data/atlas/czrep/sidla.grf", 7, "/data/atlas/czrep/sidla"},
        {"/sidla.grf", 3, ""}, // the root folder is left out
        {"/data/sidla.grf", 3, "/data/"},
        {"/data/sidla.grf", 12, "sidla.grf"},
        {"/data/archiv.2025/sidla", 8, ""},
        {"/data/archiv.2025/sidla", 4, "sidla"},
        {"sidla.grf.bak", 8, ".bak"},
    };
    for (const auto& c : names) {
        char out[64];
        EXPECT_EQ(FileName(out, c.path, c.parts), out);
        EXPECT_STREQ(out, c.expected) << c.path << " parts " << c.parts;
    }
    // Without an output buffer the path itself is shortened, so it has to be a writable array and
    // not a literal.
    char inPlace[64] = "/data/atlas/ulice.grg";
    EXPECT_EQ(FileName(nullptr, inPlace, 7), inPlace);
    EXPECT_STREQ(inPlace, "/data/atlas/ulice");

    const struct {
        int leading, trailing;
        const char* expected;
    } spaces[] = {{1, 1, "Sidla"}, {0, 1, "  Sidla"}, {1, 0, "Sidla  "}, {0, 0, "  Sidla  "}};
    for (const auto& c : spaces) {
        char text[16] = "  Sidla  ";
        EXPECT_EQ(SpaceOut(text, c.leading, c.trailing), text);
        EXPECT_STREQ(text, c.expected);
    }
    // Nothing but blanks is the edge case for trimming both ends: the search from the back must
    // not run past the start of the text.
    char blanks[8] = "   ";
    EXPECT_STREQ(SpaceOut(blanks, 1, 1), "");
}
