/*
 * Checks the way from an atlas key to a filled map window. The first tests read and write the key
 * records, the next ones load layer sets from temporary folders and look up the files of their
 * layers, and the later ones install atlases in windows and compare a dump of the demo atlas. Sets
 * are written by the Python writer and some are then damaged byte by byte, so the loader meets
 * both sound and broken input. The error code belongs to the latest library call, so it is read
 * right after the call it describes.
 */
#include "mapengine/mapview/atlas.h"
#include "mapengine/PackedValue.h"
#include "platform/registry/Registry.h"
#include "platform/text/Cp1250.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstring>

using namespace mapviewtest;

namespace {

QString str(const char* field)
{
    // Record texts are Windows-1250 bytes; the QByteArray takes them up to the first NUL.
    return vx::text::fromCp1250(QByteArray(field));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed assertion leaves this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

AtlasRec recordOf(const char* key)
{
    AtlasRec r{};
    // At most 8 characters are copied into a zeroed record; a shorter key is therefore padded with
    // zeros, which the whole-record comparison further down relies on.
    std::strncpy(r.Key, key, 8);
    return r;
}

// A loaded layer set, freed afterwards.
struct Loaded {
    LfS set{};
    BOOL ok = 0;
    explicit Loaded(const char* atlas)
    {
        // The arrays are allocated before the load and freed by the destructor whether or not the
        // load succeeded, so the failure tests can use this type too.
        AllocLfS(&set);
        ok = GetAtlasLfS(&set, atlas, 90);
    }
    ~Loaded() { FreeLfS(&set); }
    QStringList layerIds() const
    {
        QStringList ids;
        for (int i = 0; i < set.LdSNum; ++i)
            ids << str(set.LdS[i].Id);
        return ids;
    }
};

} // namespace

TEST(Atlas, KeyValuesAndTheirDefaults)
{
    AtlasFolders f;
    writeAtlasKey("NoMod", {{"Name", "Bez modulů"},
                            {"AktCfg", "main"},
                            {"CfgPath", "/a/cfg/"},
                            {"DatPath", "/a/data"},
                            {"ExtPath", "/a/ext"},
                            {"Zoom", 65636},
                            {"X", 5},
                            {"Y", std::uint32_t(-7)}});
    // This key lacks "ExtPath", which makes the read fail, whereas the missing "ModPath" and
    // "MultPath" of the key above merely come back empty.
    writeAtlasKey("NoExt", {{"Name", "x"}, {"AktCfg", "main"}, {"CfgPath", "/a"}, {"DatPath", "/a"}});

    AtlasRec r = recordOf("nomod");
    // The field is filled beforehand to show that a missing value clears it instead of leaving old
    // bytes. The key is also asked for in another case than it was written.
    std::memset(r.ModPath, 'x', sizeof r.ModPath);
    EXPECT_TRUE(RegGetAtlas(&r, 90));
    EXPECT_EQ(MapApiGetLastErrorCode(), 0);
    EXPECT_EQ(str(r.Name), "Bez modulů");
    EXPECT_EQ(str(r.CfgPath), "/a/cfg"); // one trailing separator goes
    EXPECT_STREQ(r.ModPath, "");
    EXPECT_STREQ(r.MultPath, "");
    EXPECT_EQ(vxtest::packed(r.Zoom), 100); // 0x10064: the low 16 bits
    EXPECT_EQ(vxtest::packed(r.X), 5);
    EXPECT_EQ(vxtest::packed(r.Y), -7);

    r = recordOf("NoExt");
    EXPECT_FALSE(RegGetAtlas(&r, 90));
    EXPECT_EQ(MapApiGetLastErrorCode(), MapErrReadValue);
    r = recordOf("Missing");
    EXPECT_FALSE(RegGetAtlas(&r, 90));
    EXPECT_EQ(MapApiGetLastErrorCode(), MapErrNoAtlasKey);
    r = recordOf("NoMod");
    EXPECT_FALSE(RegGetAtlas(&r, 80)); // the other key generation
    // A backslash would lead into a nested registry key, so such a name is refused.
    r = recordOf("a\\b");
    EXPECT_FALSE(RegGetAtlas(&r, 90));

    // Written and read back, listed by name.
    AtlasRec w = recordOf("Novy");
    std::strcpy(w.Name, "Nov\xFD"); // Windows-1250
    std::strcpy(w.AktCfg, "novy");
    std::strcpy(w.CfgPath, "/n/cfg");
    std::strcpy(w.DatPath, "/n/data");
    std::strcpy(w.ExtPath, "/n/ext");
    w.Zoom = 300;
    w.X = -1234;
    w.Y = 99;
    EXPECT_TRUE(RegSetAtlas(&w, 90));
    AtlasRec back = recordOf("Novy");
    EXPECT_TRUE(RegGetAtlas(&back, 90));
    // The comparison covers the bytes behind each text as well, so reading has to leave the unused
    // rest of the fields zero.
    EXPECT_EQ(std::memcmp(&back, &w, sizeof w), 0);

    AtlasNames names{};
    // The incomplete "NoExt" is listed too: listing does not ask for a readable record. Sorted,
    // the keys are NoExt, NoMod, Novy.
    EXPECT_EQ(RegGetNames(&names, 90), 3);
    ASSERT_EQ(names.Count, 3);
    EXPECT_STREQ(names.Names[0].Key, "NoExt");
    EXPECT_STREQ(names.Names[2].Key, "Novy");
    EXPECT_EQ(str(names.Names[2].Name), "Nový");
    EXPECT_TRUE(FreeNames(&names));
    EXPECT_EQ(vxtest::packed(names.Names), nullptr);
    EXPECT_EQ(RegGetNames(&names, 80), 0);
    EXPECT_EQ(MapApiGetLastErrorCode(), MapErrNoAtlasKey);
}

TEST(Atlas, LoaderReadsTheSetsOfTheAtlasOnce)
{
    AtlasFolders f;
    f.install("Alpha", "alpha");
    QString error;
    ASSERT_TRUE(writeLdfs(
        {{f.path("cfg/01alpha.ldf"), ldfDesc(1, "Alpha", "", {"Hranice", "Silnice"})},
         // An extension set in both folders: the configuration folder's copy is read.
         {f.path("cfg/01Plus.ldf"), ldfDesc(5, "Plus", "ALPHA", {"PlusCfg"})},
         {f.path("data/01plus.ldf"), ldfDesc(5, "Plus", "Alpha", {"PlusDat"})},
         // A module set, sorted after the extension set although its name comes first.
         {f.path("data/01amod.ldf"), ldfDesc(10, "Moduly", "Alpha", {"Ikony"})},
         {f.path("cfg/01cizi.ldf"), ldfDesc(5, "Cizí", "Beta", {"Cizi"})},
         // Sets that do not parse: a title of 128 characters, a truncated file, counts beyond the file.
         {f.path("cfg/01long.ldf"), ldfDesc(5, "x", "Alpha", {"Dlouhy"})},
         {f.path("cfg/01cut.ldf"), ldfDesc(5, "Cut", "Alpha", {"Cut"})},
         {f.path("cfg/01range.ldf"), ldfDesc(5, "Range", "Alpha", {"Range"})}},
        &error))
        << error.toStdString();
    QByteArray bytes = readBytes(f.path("cfg/01long.ldf"));
    // The one-character title "x" lies at offset 1 and is swapped for 128 characters.
    bytes.replace(1, 1, QByteArray(128, 't'));
    writeBytes(f.path("cfg/01long.ldf"), bytes);
    bytes = readBytes(f.path("cfg/01cut.ldf"));
    writeBytes(f.path("cfg/01cut.ldf"), bytes.left(bytes.size() - 20));
    bytes = readBytes(f.path("cfg/01range.ldf"));
    // The layer's name serves as a landmark in the file. The set holds a single graphic file, so
    // an end index of 9 points past it.
    const int layer = bytes.indexOf("Range layer");
    bytes[layer + 70] = char(9); // end graphic-file index beyond the file's records
    writeBytes(f.path("cfg/01range.ldf"), bytes);

    Loaded l("Alpha");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(MapApiGetLastErrorCode(), 0);
    // The order is main set, extension, module. "Cizi" is absent because its set names the atlas
    // Beta, while "ALPHA" matches in spite of its case, and the three damaged sets are left out
    // without failing the load.
    EXPECT_EQ(l.layerIds(), QStringList({"Hranice", "Silnice", "PlusCfg", "Ikony"}));
    const LfS& s = l.set;
    ASSERT_EQ(s.FilNum, 3);
    EXPECT_EQ(s.Fil[0].Kind, 1);
    EXPECT_EQ(s.Fil[0].Marker, -1);
    EXPECT_STREQ(s.Fil[1].Name, "plus");
    EXPECT_EQ(s.Fil[1].Kind, 5);
    EXPECT_EQ(s.Fil[2].Kind, 10);
    EXPECT_EQ(s.Fil[2].Marker, 0);
    // The ranges are half open: the main set has layers 0 and 1, so the extension's single layer
    // is 2 up to 3.
    EXPECT_EQ(s.Fil[1].FirstLdS, 2);
    EXPECT_EQ(s.Fil[1].EndLdS, 3);
    EXPECT_STREQ(s.Fil[2].Title, "Moduly");
    // Ranges and style offsets shifted by what the earlier files brought.
    EXPECT_EQ(s.LdS[3].FirstGrF, 3);
    EXPECT_EQ(s.LdS[3].EndGrF, 4);
    EXPECT_EQ(s.LdS[3].FirstObj, 3);
    // Every type here brings 13 style bytes. Three types come before this one, so its offset is 3
    // × 13 = 39, and the next free offset is 4 × 13 = 52.
    EXPECT_EQ(s.Obj[3].DatOffset, 39u);
    EXPECT_EQ(s.Obj[3].DatLength, 13u);
    EXPECT_EQ(GetNextDat(&s), 52u);
    EXPECT_EQ(s.GrF[0].EndZoom, 1001); // 1000 stored as 1001
    EXPECT_EQ(s.Obj[0].BaseEnd, 1001);
    EXPECT_EQ(s.Obj[0].ShowEnd, 500);
    EXPECT_EQ(s.GrF[1].Left, -10);
    EXPECT_EQ(s.GrF[1].Bottom, 40);
    EXPECT_EQ(s.Com.Left, -100000);
    EXPECT_EQ(s.Com.Bottom, 50000);
    EXPECT_FLOAT_EQ(s.Com.MetresPerUnit, 2.5f);
    EXPECT_EQ(s.Com.Background, 0x00CCFFFFu);
    EXPECT_STREQ(s.Com.Atlas, "Alpha");
    EXPECT_EQ(QByteArray(s.Com.MapCode, 4), "TEST");
    EXPECT_EQ(QFile::decodeName(s.Com.ModPath), f.path("mod"));
    EXPECT_EQ(QFile::decodeName(s.Com.DatPath), f.path("data"));
}

TEST(Atlas, LoaderFailures)
{
    AtlasFolders f;
    f.install("Empty", "none");
    Loaded missing("Empty");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(MapApiGetLastErrorCode(), MapErrOpenFile);
    // A failed load leaves the set empty, without even the atlas name.
    EXPECT_EQ(missing.set.LdSNum, 0);
    EXPECT_STREQ(missing.set.Com.Atlas, "");

    writeAtlasKey("NoCfg", {{"Name", "x"},
                            {"AktCfg", ""},
                            {"CfgPath", f.path("cfg")},
                            {"DatPath", f.path("data")},
                            {"ExtPath", f.path("ext")}});
    // An empty main set name is reported like a missing key, not like a file that cannot be
    // opened.
    EXPECT_FALSE(Loaded("NoCfg").ok);
    EXPECT_EQ(MapApiGetLastErrorCode(), MapErrNoAtlasKey);
    // A main set name with a folder part is no file name.
    f.install("Escape", "../cfg/01alpha");
    ASSERT_TRUE(writeLdfs({{f.path("cfg/01alpha.ldf"), ldfDesc(1, "Alpha", "", {"A"})}}));
    EXPECT_FALSE(Loaded("Escape").ok);
    EXPECT_FALSE(Loaded("TooLongName").ok);
}

TEST(Atlas, LayerFilesAreFoundInTheirFoldersIgnoringCase)
{
    AtlasFolders f;
    f.install("Alpha", "alpha");
    ASSERT_TRUE(writeLdfs({{f.path("cfg/01alpha.ldf"), ldfDesc(1, "Alpha", "", {"Sidla"})},
                           {f.path("cfg/01plus.ldf"), ldfDesc(5, "Plus", "Alpha", {"Plus"})},
                           {f.path("cfg/01mod.ldf"), ldfDesc(10, "Mod", "Alpha", {"Mod"})}}));
    // The contents do not matter, only names and places. "plus.grf" exists in two folders to show
    // which one is searched first.
    for (const char* file : {"data/SIDLA.GRF", "ext/plus.grf", "data/plus.grf", "mod/mod.grf",
                             "common/ulice.grg", "data/mod.dbf", "data/dlouhyna.grf"})
        writeBytes(f.path(file), "x");
    QDir().mkdir(f.path("outside"));
    writeBytes(f.path("outside/secret.grf"), "x");
    // The link sits in the data folder but leads outside the atlas folders, and the lookup is
    // expected not to return it.
    QFile::link(f.path("outside/secret.grf"), f.path("data/link.grf"));

    Loaded l("Alpha");
    ASSERT_TRUE(l.ok);
    struct Case {
        int layer;
        const char *name, *extension, *found; // relative to the atlas folder, "" for none
    } cases[] = {
        {0, "sidla", ".grf", "data/SIDLA.GRF"},
        {0, "sidla.xyz", ".grf", "data/SIDLA.GRF"},
        {1, "plus", ".grf", "ext/plus.grf"},
        {2, "mod", ".grf", "mod/mod.grf"},
        {2, "mod", ".dbf", "data/mod.dbf"},
        {0, "ulice", ".grg", "common/ulice.grg"},
        {0, "dlouhynazev", ".grf", "data/dlouhyna.grf"},
        {0, "../outside/secret", ".grf", ""},
        {0, "link", ".grf", ""},
        {0, "nic", ".grf", ""},
        {9, "sidla", ".grf", ""},
    };
    // An extension layer finds its file in "ext" before "data", and "ulice.grg" comes from the
    // common folder. A foreign extension is replaced, and "dlouhynazev" is found under its first
    // eight characters, "dlouhyna". Layer 9 does not exist among the three.
    for (const Case& c : cases) {
        const QString found = LocateLayerFile(l.set, std::uint16_t(c.layer), c.name, c.extension, 90);
        EXPECT_EQ(found, *c.found ? f.path(c.found) : QString()) << c.name;
    }
    EXPECT_TRUE(FindInFolder(QString(), "sidla", ".grf").isEmpty());
    EXPECT_TRUE(FindInFolder(f.path("data"), "a/b", ".grf").isEmpty());

    // An empty module folder is skipped, never taken for the current folder.
    std::memset(l.set.Com.ModPath, 0, sizeof l.set.Com.ModPath);
    const QString current = QDir::currentPath();
    // The current folder now contains mod.grf, so an empty path used as a relative one would find
    // it. The old folder is restored because it is shared by the whole process.
    QDir::setCurrent(f.path("mod"));
    EXPECT_TRUE(LocateLayerFile(l.set, 2, "mod", ".grf", 90).isEmpty());
    QDir::setCurrent(current);
}

TEST(Atlas, InstallingAtlasesInAWindow)
{
    AtlasFolders f;
    f.install("Alpha", "alpha", 300, 1000, 2000);
    // Both atlases use the main set "alpha", so one file serves them and they differ in name and
    // start view.
    f.install("Beta", "alpha", 400, -3000, -4000);
    ASSERT_TRUE(writeLdfs({{f.path("cfg/01alpha.ldf"), ldfDesc(1, "Alpha", "", {"A"})}}));

    // A window that got a view before its first atlas keeps it.
    MapWindowFixture f1;
    SetMapWindow(f1.window, 15, 5000, 6000, 200);
    EXPECT_TRUE(MakeAtlasMapWin(f1.window, "Alpha"));
    EXPECT_EQ(vxtest::packed(f1.win().Gf.Zoom), 200);
    EXPECT_EQ(vxtest::packed(f1.win().Gf.CenterX), 5000);
    // A second atlas brings its own start view.
    EXPECT_TRUE(MakeAtlasMapWin(f1.window, "Beta"));
    EXPECT_EQ(vxtest::packed(f1.win().Gf.Zoom), 400);
    EXPECT_EQ(vxtest::packed(f1.win().Gf.CenterX), -3000);
    EXPECT_EQ(vxtest::packed(f1.win().Gf.CenterY), -4000);
    char name[9] = "xxxxxxxx";
    EXPECT_TRUE(GetCurrentAtlas(f1.window, name));
    EXPECT_STREQ(name, "Beta");
    // Failed installs must leave the atlas that is already shown in place.
    EXPECT_FALSE(MakeAtlasMapWin(f1.window, ""));
    EXPECT_FALSE(MakeAtlasMapWin(f1.window, "Missing"));
    EXPECT_STREQ(f1.win().Lf.Com.Atlas, "Beta");

    // A new window starts at the record's view; message 1025 installs like SetConfigMapWin.
    MapWindowFixture f2;
    LfS set{};
    AllocLfS(&set);
    ASSERT_TRUE(GetAtlasLfS(&set, "Alpha", 90));
    EXPECT_EQ(vx::win::sendMessage(f2.window, WM_MAPSETCONFIG, 1, reinterpret_cast<vx::win::LPARAM>(&set)),
              1);
    EXPECT_EQ(vxtest::packed(f2.win().Gf.Zoom), 300);
    EXPECT_EQ(vxtest::packed(f2.win().Gf.CenterY), 2000);
    EXPECT_EQ(f2.win().Lf.LdSNum, 1);
    EXPECT_NE(vxtest::packed(f2.win().Lf.LdS), vxtest::packed(set.LdS)); // a copy
    EXPECT_EQ(f2.notified.back(), 7u);
    // The window has its own arrays, so the caller's set can go while the window is used further.
    EXPECT_TRUE(FreeAtlasLfS(&set));

    // The dialog-item form reaches the child by its id.
    EXPECT_TRUE(MakeAtlasMapCtl(f2.host, 101, "Beta"));
    EXPECT_STREQ(f2.win().Lf.Com.Atlas, "Beta");
    EXPECT_FALSE(MakeAtlasMapCtl(f2.host, 102, "Alpha"));
}

TEST(Atlas, DemoLayerSetDump)
{
    vx::test::ScopedSettingsFolder settings;
    QString error;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
    QProcess cli;
    cli.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/mapcli", {"ldfdump", "CzRep"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QByteArray expected = vx::test::readFileBytes(vx::test::testDataPath("mapview/ldfdump-czrep.txt"));
    // A missing reference file would read as empty and match an empty dump, so this is ruled out
    // first.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(cli.readAllStandardOutput(), expected);
}
