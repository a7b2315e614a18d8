/*
 * Checks layer switching, nearest-object search, the rebuilding of layer files and postcode
 * look-up, through the engine's functions and through the mapcli program. The fixtures lay down
 * files and settings first and only then open a window or a locator, since the calls under test
 * find their data through these. Python scripts that import the tools/mkatlas modules write the
 * postcode file and read results back, so the engine is compared with a separate implementation.
 * Table access goes through one shared code base, so some tests also look at its error code and at
 * its release after the last window.
 */
#include "mapengine/mapview/MapWin.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"
#include "tests/platform/codebase/CodeBaseFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

using namespace mapviewtest;

namespace {

QJsonObject column(const char* name, const char* type, int length)
{
    return QJsonObject{{"name", name}, {"type", type}, {"length", length}};
}

// Runs the script with python3 -c, so the arguments start at sys.argv[1]. Only standard output
// comes back, trimmed of its last newline; a script that fails before printing gives an empty
// string, which a caller can test for.
QString runPython(const QString& script, const QStringList& arguments = {})
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString mkatlasDir()
{
    return qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/mkatlas");
}

struct ToolRun {
    // Stays -1 when the program does not start, crashes or runs past 60 seconds, so such a run
    // cannot pass for the codes 0 and 1 that the tests expect.
    int exitCode = -1;
    QString out;
};

ToolRun mapcli(const QStringList& arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/mapcli"), arguments);
    ToolRun r;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return r;
}

// An atlas "Alpha" with the layers "Mesta" (table mesta, graphic files mesta and mesta_t) and
// "Silnice", shown in a map window.
class Layers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folders.install("Alpha", "alpha");
        QJsonObject desc = ldfDesc(1, "Alpha", "", {"Mesta", "Silnice"});
        // toArray() and toObject() hand out copies, so the longer file list has to go back into
        // mesta, mesta into layers and layers into desc. Without any one of these steps the second
        // graphic file would be lost.
        QJsonArray layers = desc["layers"].toArray();
        QJsonObject mesta = layers[0].toObject();
        QJsonArray files = mesta["files"].toArray();
        files.append(
            QJsonObject{{"name", "mesta_t"}, {"zoom", QJsonArray{0, 700}}, {"box", QJsonArray{0, 0, 1, 1}}});
        mesta["files"] = files;
        layers[0] = mesta;
        desc["layers"] = layers;
        QString error;
        ASSERT_TRUE(writeLdfs({{m_folders.path("cfg/01alpha.ldf"), desc}}, &error)) << error.toStdString();
        writeTable(
            m_folders.path("data/mesta.dbf"),
            {column("KOD", "N", 8), column("X", "N", 8), column("Y", "N", 8), column("NAZEV", "C", 20)},
            QJsonArray{QJsonArray{1, 10, 2, "Most"}, QJsonArray{2, 6, 9, "Kadaň"},
                       QJsonArray{3, 500, 500, "Louny"}});
        ASSERT_TRUE(MakeAtlasMapWin(m_map.window, "Alpha"));
    }
    // Stops with the writer's error text on failure. It returns void because gtest's ASSERT macros
    // need that.
    void writeTable(const QString& path, const QJsonArray& fields, const QJsonArray& records)
    {
        QString error;
        ASSERT_TRUE(codebasetest::writeTable({{"fields", fields}, {"records", records}}, path, &error))
            << error.toStdString();
    }
    const LfLdS& layer(int i) const { return m_map.win().Lf.LdS[i]; }
    AtlasFolders m_folders;
    MapWindowFixture m_map;
};

TEST_F(Layers, SwitchesAndZoomRanges)
{
    const HWND w = m_map.window;
    // The layer name is matched without regard to case: "silnice" reaches "Silnice". The two low
    // bits of Flags show the outcome, 2 after the arguments 1, 1 and 1 after 0, 0.
    EXPECT_TRUE(SetLayer(w, "silnice", 1, 1));
    EXPECT_EQ(layer(1).Flags & 3, 2u);
    EXPECT_TRUE(SetLayer(w, "Silnice", 0, 0));
    EXPECT_EQ(layer(1).Flags & 3, 1u);
    EXPECT_FALSE(SetLayer(w, "Nic", 1, 0));
    EXPECT_FALSE(SetLayer(nullptr, "Silnice", 1, 0));

    ASSERT_TRUE(SetObjectZoomRange(w, "Mesta", 0x3000, 10, 1000, 1));
    // FirstObj is an index into the Obj array of the whole window, not into a list of the layer's
    // own.
    const LfObj& t = m_map.win().Lf.Obj[layer(0).FirstObj];
    EXPECT_EQ(t.ShowLow, 10);
    EXPECT_EQ(t.ShowEnd, 1000); // stored as given: the end itself is not shown
    EXPECT_FALSE(SetObjectZoomRange(w, "Mesta", 0x3100, 0, 1000, 0));
    EXPECT_FALSE(SetObjectZoomRange(w, "Nic", 0x3000, 0, 1000, 0));
}

TEST_F(Layers, NearestObject)
{
    const HWND w = m_map.window;
    // Each non-empty expected string is the KOD, X and Y of the winning record. From (400, 400)
    // record 3 is about 141 away and the others over 550, yet "KOD = 1" still yields record 1: the
    // filter picks the candidates before distance decides.
    const struct {
        std::int32_t x, y;
        const char* filter;
        const char* expected;
    } cases[] = {
        {0, 0, nullptr, "1 10 2"}, // 10.2 and 10.8 count as 10: the first
        {0, 0, "", "1 10 2"},
        {0, 0, "KOD > 1", "2 6 9"},
        {400, 400, "KOD = 1", "1 10 2"}, // the only match, although far
        {400, 400, nullptr, "3 500 500"},
        {0, 0, "KOD > 5", ""}, // nothing matches
        {0, 0, "KOD >", ""},   // no expression
        {0, 0, "UPPER(NAZEV) = \"LOUNY\"", "3 500 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter ? c.filter : "(none)");
        EXPECT_STREQ(NearestObject(w, "Mesta", c.x, c.y, c.filter), c.expected);
    }
    EXPECT_STREQ(NearestObject(w, "Nic", 0, 0, nullptr), "");
    EXPECT_STREQ(NearestObject(nullptr, "Mesta", 0, 0, nullptr), "");
    // The calls above include a malformed filter and an unknown layer. Neither may leave an error
    // behind in the shared code base, where later table calls would meet it.
    EXPECT_EQ(MapCodeBase().errorCode, 0);

    // A table without "kod", and no table at all.
    writeTable(m_folders.path("data/mesta.dbf"), {column("X", "N", 8), column("Y", "N", 8)},
               QJsonArray{QJsonArray{1, 1}});
    EXPECT_STREQ(NearestObject(w, "Mesta", 0, 0, nullptr), "");
    EXPECT_STREQ(NearestObject(w, "Silnice", 0, 0, nullptr), "");
    EXPECT_EQ(MapCodeBase().errorCode, 0);
}

TEST_F(Layers, UpdateDatabaseRebuildsTheLayerFiles)
{
    const HWND w = m_map.window;
    // Kept in a named variable because constData() points into it and the calls below use that
    // pointer.
    const QByteArray table = QFile::encodeName(m_folders.path("data/mesta.dbf"));
    // Emptied so that the check after the first update sees only what that update reports.
    m_map.notified.clear();
    EXPECT_EQ(UpdateDatabase(w, "Mesta", nullptr, table.constData(), 1), 0);
    // No type column: no objects, but a valid, empty file; the text file is not touched.
    EXPECT_TRUE(QFile::exists(m_folders.path("ext/mesta.grf")));
    EXPECT_FALSE(QFile::exists(m_folders.path("ext/mesta_t.grf")));
    EXPECT_TRUE(m_map.notified.empty());

    EXPECT_EQ(UpdateDatabase(w, "Mesta", "NAZEV", table.constData(), 1), 0);
    EXPECT_TRUE(QFile::exists(m_folders.path("ext/mesta.bak")));
    const QString dump = runPython(QStringLiteral("import sys\nsys.path.insert(0, sys.argv[1])\nimport grf\n"
                                                  "for o in grf.read_grf(open(sys.argv[2], 'rb').read()):\n"
                                                  "    print(o['code'], o['x'], o['y'], o['label'])\n"),
                                   {mkatlasDir(), m_folders.path("ext/mesta_t.grf")});
    // The text's y is 16 greater than the record's while x stays the same: Most goes from 2 to 18,
    // Kadaň from 9 to 25 and Louny from 500 to 516.
    EXPECT_EQ(dump, QStringLiteral("1 10 18 Most\n2 6 25 Kadaň\n3 500 516 Louny"));
    // An unknown layer and a missing table return 0 as well, so the return value alone does not
    // tell whether files were written. That is why the test looks into ext/ above.
    EXPECT_EQ(UpdateDatabase(w, "Nic", "NAZEV", table.constData(), 1), 0);
    EXPECT_EQ(UpdateDatabase(w, "Mesta", "NAZEV", "/nonexistent/x.dbf", 1), 0);
}

TEST(LayersEngine, WorksInASecondWindow)
{
    AtlasFolders folders;
    folders.install("Alpha", "alpha");
    ASSERT_TRUE(writeLdfs({{folders.path("cfg/01alpha.ldf"), ldfDesc(1, "Alpha", "", {"Mesta"})}}));
    QString error;
    ASSERT_TRUE(codebasetest::writeTable(
        {{"fields", QJsonArray{column("KOD", "N", 8), column("X", "N", 8), column("Y", "N", 8)}},
         {"records", QJsonArray{QJsonArray{7, 1, 1}}}},
        folders.path("data/mesta.dbf"), &error))
        << error.toStdString();
    // The fixture lives inside the loop, so each round closes its window before the next one
    // opens. The second round fails if table access cannot start again after its release.
    for (int round = 0; round < 2; ++round) {
        MapWindowFixture map;
        ASSERT_TRUE(MakeAtlasMapWin(map.window, "Alpha"));
        EXPECT_STREQ(NearestObject(map.window, "Mesta", 0, 0, nullptr), "7 1 1") << round;
    }
    EXPECT_EQ(MapCodeBase().initialised, 0); // released with the last window
}

TEST(LayersTool, NearestTownAndPostcodeOfTheDemoAtlas)
{
    vx::test::ScopedSettingsFolder settings;
    QString error;
    ASSERT_TRUE(vx::test::installDemoAtlasKeys(&error)) << error.toStdString();
    const ToolRun nearest = mapcli({"nearest", "CzRep", "sidla", "-7489", "-15021"});
    EXPECT_EQ(nearest.exitCode, 0);
    EXPECT_EQ(nearest.out, QStringLiteral("500001 -7489 -15021"));
    const QString demo =
        qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/atlas/czrep/afd/pcd.pcd");
    // The expected position comes from the Python reader rather than from a constant, and r[0] is
    // the first match. With no match the script fails before printing, and the ASSERT below
    // catches the empty text.
    const QString expected = runPython(
        QStringLiteral(
            "import sys\nsys.path.insert(0, sys.argv[1])\nimport pcd\n"
            "r = [r for r in pcd.read_pcd(open(sys.argv[2], 'rb').read()) if r['postcode'] == 'BZ1 1AA']\n"
            "print(r[0]['x'], r[0]['y'])\n"),
        {mkatlasDir(), demo});
    ASSERT_FALSE(expected.isEmpty());
    const ToolRun pcd = mapcli({"pcd", "BZ1 1AA"});
    EXPECT_EQ(pcd.exitCode, 0);
    EXPECT_EQ(pcd.out, expected);
    EXPECT_EQ(mapcli({"pcd", "ZZ99 9ZZ"}).exitCode, 1);
}

// A postcode file of 20 records from the writer of tools/mkatlas in a folder named by "Afd".
class Postcodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Message boxes are recorded as "caption: text" and answered with IDOK, so the error paths
        // run without a user. The former answerer is kept for TearDown to put back.
        m_previous = vx::win::setAnswerer([this](const vx::win::MessageBoxCall& call) {
            m_boxes.push_back(call.caption + QStringLiteral(": ") + call.text);
            return vx::win::IDOK;
        });
        QJsonArray records;
        // i = 2 gives AB3 2CD at (1002, 2002) and i = 14 gives AB15 4CD at (1014, 2014), the
        // positions that the look-up cases expect.
        for (int i = 0; i < 15; ++i)
            records.append(QJsonObject{{"postcode", QStringLiteral("AB%1 %2CD").arg(i + 1).arg(i % 10)},
                                       {"x", 1000 + i},
                                       {"y", 2000 + i}});
        records.append(QJsonObject{{"postcode", "AB12CD"}, {"x", 11}, {"y", 12}});
        records.append(QJsonObject{{"postcode", "ZZ99 9ZZ"}, {"x", QJsonValue()}, {"y", QJsonValue()}});
        records.append(QJsonObject{{"postcode", "CD1 1AA"}, {"x", 31}, {"y", 32}});
        records.append(QJsonObject{{"postcode", "CD1 1AA"}, {"x", 41}, {"y", 42}, {"address", 5}});
        // Appended last, yet expected as the first record of the file: the order in the file is
        // not the order of this array.
        records.append(QJsonObject{{"postcode", "A1 1AA"}, {"x", 51}, {"y", 52}});
        writePcd(records);
        setDataPath(m_dir.path());
    }
    void TearDown() override
    {
        // Also closes a locator left open when an ASSERT ends a test between InitPCDLocator and
        // its own QuitPCDLocator.
        QuitPCDLocator();
        vx::win::setAnswerer(m_previous);
    }
    void writePcd(const QJsonArray& records)
    {
        QProcess p;
        p.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json, sys\nsys.path.insert(0, sys.argv[1])\nimport pcd\n"
                            "open(sys.argv[2], 'wb').write(pcd.pcd_bytes(json.loads(sys.stdin.read())))\n"),
             mkatlasDir(), m_dir.filePath(QStringLiteral("pcd.pcd"))});
        p.waitForStarted();
        p.write(QJsonDocument(records).toJson());
        // The script reads standard input to its end, so without this it would go on waiting and
        // the run would hit the timeout.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    static void setDataPath(const QString& path)
    {
        vx::registry::writeString(vx::registry::Root::LocalMachine,
                                  QStringLiteral("SOFTWARE\\Lomaxa\\Kartovia 9.0\\Afd"),
                                  QStringLiteral("DataPath"), path);
    }
    // Constructed with the fixture, and so in force before SetUp writes DataPath to the registry.
    vx::test::ScopedSettingsFolder m_settings;
    QTemporaryDir m_dir;
    std::vector<QString> m_boxes;
    vx::win::Answerer m_previous;
};

TEST_F(Postcodes, FindOnePostcode)
{
    const struct {
        const char* code;
        bool found;
        std::int32_t x, y;
    } cases[] = {
        {"AB1 2CD", true, 11, 12}, // the stored AB12CD
        {"AB12CD", false, 0, 0},   // compared with the blank
        {" ab1 2cd\t", true, 11, 12},
        {"AB3 2CD", true, 1002, 2002},
        {"AB15 4CD", true, 1014, 2014},
        {"ZZ99 9ZZ", false, 0, 0}, // no position
        {"AB99 9CD", false, 0, 0}, // absent
        {"AB1", false, 0, 0},      // a prefix only
        {"CD1 1AA", true, 31, 32}, // the first of equal codes
        {"A1 1AA", true, 51, 52},  // the first record
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Zeroed for each case, so that a failed look-up is also shown to leave no position
        // behind.
        std::int32_t x = 0, y = 0;
        EXPECT_EQ(FindOnePostcode(nullptr, c.code, &x, &y), c.found ? 1 : 0);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    EXPECT_TRUE(m_boxes.empty());

    // The open locator serves many look-ups.
    ASSERT_TRUE(InitPCDLocator(nullptr));
    std::int32_t x = 0, y = 0;
    EXPECT_TRUE(FindPostcode("AB3 2CD", &x, &y));
    EXPECT_EQ(x, 1002);
    // NajdiPCD accepts the beginning of a code, while FindOnePostcode refuses the same "AB1"
    // above.
    EXPECT_TRUE(NajdiPCD("AB1"));
    EXPECT_TRUE(QuitPCDLocator());
    EXPECT_FALSE(FindPostcode("AB3 2CD", &x, &y)); // closed
    EXPECT_FALSE(NajdiPCD("AB1"));
}

TEST_F(Postcodes, MissingFilesAndBrokenFiles)
{
    std::int32_t x = 0, y = 0;
    setDataPath(QString());
    EXPECT_FALSE(FindOnePostcode(nullptr, "AB1 2CD", &x, &y));
    // Repeated on purpose: the failure is reported on each call, so two boxes are expected.
    EXPECT_FALSE(FindOnePostcode(nullptr, "AB1 2CD", &x, &y));
    EXPECT_EQ(m_boxes,
              (std::vector<QString>{"Error: Cannot find data files", "Error: Cannot find data files"}));
    m_boxes.clear();
    setDataPath(m_dir.filePath("none"));
    EXPECT_FALSE(FindOnePostcode(nullptr, "AB1 2CD", &x, &y));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], QStringLiteral("Error: Cannot open file %1.").arg(m_dir.filePath("none/pcd.pcd")));

    // A count beyond the file is bounded by the records it holds; no records: not found.
    setDataPath(m_dir.path());
    QFile f(m_dir.filePath("pcd.pcd"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Read before the file is cut, so the later variants start from the whole original.
    const QByteArray bytes = f.readAll();
    // Leaves the 4-byte count, five records of 31 bytes and 10 bytes of a sixth, 169 bytes in all,
    // while the count still says 20. A1 1AA is the first record and so remains within reach.
    f.resize(4 + 31 * 5 + 10);
    f.close();
    EXPECT_TRUE(FindOnePostcode(nullptr, "A1 1AA", &x, &y));
    EXPECT_FALSE(FindOnePostcode(nullptr, "ZZ99 9ZZ", &x, &y));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4, '\0') + bytes.mid(4));
    f.close();
    EXPECT_FALSE(FindOnePostcode(nullptr, "A1 1AA", &x, &y));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Two bytes are less than the count itself, so not even the number of records can be read.
    f.write(bytes.left(2));
    f.close();
    EXPECT_FALSE(FindOnePostcode(nullptr, "A1 1AA", &x, &y));
}

} // namespace
