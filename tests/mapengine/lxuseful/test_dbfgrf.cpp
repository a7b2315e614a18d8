/*
 * Turns rows of database tables into graphic objects and files and checks the results against
 * hand-worked values, the Python writer of tools/mkatlas and a demo file. A test describes columns
 * and records as JSON, and the fixture writes them as a table in a temporary folder and opens it
 * with its own engine. The first test steps through the records itself with ReadDbfData; the
 * others let GrfFromDbf do the whole run and compare the bytes left on disk. The engine must be
 * started before a table is opened, and the table closed before the engine and folder go.
 */
#include "mapengine/lxuseful/dbfgrf.h"
#include "mapengine/PackedValue.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/codebase/CodeBaseFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace cb = vx::codebase;

namespace {

// A length of 0 leaves the key out of the description instead of storing a zero.
QJsonObject column(const char* name, const char* type, int length = 0)
{
    QJsonObject f{{"name", name}, {"type", type}};
    if (length)
        f["length"] = length;
    return f;
}

// Records are plain arrays matched to these columns by position, so a change of order here shifts
// the values in the test rows too.
QJsonArray objectColumns()
{
    return QJsonArray{column("ID", "C", 4),   column("KOD", "N", 8),  column("X", "N", 8),
                      column("Y", "N", 8),    column("XMIN", "N", 8), column("YMIN", "N", 8),
                      column("XMAX", "N", 8), column("YMAX", "N", 8), column("PAR1", "N", 5),
                      column("PART", "C", 40)};
}

// The graphic file that the writer of tools/mkatlas makes of the objects.
QByteArray expectedGrf(const QJsonArray& objects)
{
    // Passes the objects as JSON through standard input and takes the finished file from standard
    // output. A run that fails to start yields an empty array, which callers must tell apart from
    // a real file.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json, sys\nsys.path.insert(0, sys.argv[1])\nimport grf\n"
                            "sys.stdout.buffer.write(grf.grf_bytes(json.loads(sys.stdin.read())))\n"),
             qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/mkatlas")});
    p.waitForStarted();
    p.write(QJsonDocument(objects).toJson());
    // The script reads its input to the end, so it starts work only once this channel is closed;
    // without it the wait below would run out.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// Builds the file in a process that may write 4 KB to a file; exits 0 when GrfFromDbf gave 0.
void buildWithSmallFileLimit(cb::Table* table, const char* target)
{
    // Going over the file size limit raises this signal, which by default ends the process.
    // Ignored, it lets the write fail with an error instead, so that GrfFromDbf gets to handle it
    // and return.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The exit code is turned round: 0 reports that the build failed as expected. _exit leaves at
    // once, without the exit handlers and buffered output the child took over from the test
    // process.
    _exit(GrfFromDbf(table, target, nullptr, nullptr, nullptr, nullptr) == 0 ? 0 : 1);
}

// Holds one engine and at most one open table for each test. TearDown closes the table while the
// engine and the folder still exist, as members are destroyed only afterwards.
class DbfGrf : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(cb::initEngine(&m_engine, nullptr, 6401, 1477), 0); }
    void TearDown() override
    {
        if (m_table)
            cb::closeTable(m_table);
    }
    // Closes the previous table first, so a pointer kept from an earlier call is dead after the
    // next one. The result stays owned by the fixture and must not be closed by the test.
    cb::Table* open(const QJsonArray& fields, const QJsonArray& records, const QString& name = "tab.dbf")
    {
        if (m_table)
            cb::closeTable(m_table);
        QString error;
        const QString path = m_dir.filePath(name);
        // EXPECT rather than ASSERT, because an ASSERT can only return from a function without a
        // result.
        EXPECT_TRUE(codebasetest::writeTable({{"fields", fields}, {"records", records}}, path, &error))
            << error.toStdString();
        m_table = cb::openTable(&m_engine, QFile::encodeName(path).constData());
        return m_table;
    }
    QByteArray path(const QString& name) const { return QFile::encodeName(m_dir.filePath(name)); }
    QTemporaryDir m_dir;
    cb::Engine m_engine;
    cb::Table* m_table = nullptr;
};

// Each row tries one rule of the conversion. PART holds steps in columns of three characters, PAR1
// their number for lines and areas or the angle for a text.
TEST_F(DbfGrf, RecordsBecomeObjects)
{
    const QJsonValue n;
    ASSERT_TRUE(open(objectColumns(), QJsonArray{
                                          QJsonArray{"3000", 1, 100, 200, n, n, n, n, 2, " 10 -5  3  0"},
                                          QJsonArray{"3000", 2, 100, 200, n, n, n, n, 0, " 10 -5"},
                                          QJsonArray{"4000", 3, 100, 200, n, n, n, n, 1, " 10 -5"},
                                          QJsonArray{"5000", 4, 7, 8, n, n, n, n, 300, "Praha"},
                                          QJsonArray{"1000", n, 7, 8, n, n, n, n, n, n},
                                          QJsonArray{"2000", 6, 0, 0, 1, 2, 30, 40, n, "popis"},
                                          QJsonArray{"2100", 7, 0, 0, 1, 2, 30, 40, n, "popis"},
                                          QJsonArray{"1000", 8, -5, 6, n, n, n, n, n, n},
                                          QJsonArray{"6000", 9, -5, 6, n, n, n, n, n, n},
                                          QJsonArray{"4000", 10, 0, 0, n, n, n, n, 2, "  1  0  0  1"},
                                      }));
    GFs set{};
    ASSERT_TRUE(AllocGFs(&set));
    // The structure gets the addresses of the buffer and its size, not their values, so a change
    // made through it shows in these locals and the final free gets the current pointer.
    std::uint32_t size = 16384;
    char* buffer = static_cast<char*>(std::malloc(size));
    DbfDataStr c{};
    c.Table = m_table;
    c.Buf = &buffer;
    c.BufSize = &size;
    c.Set = &set;
    InitFields(&c, nullptr);
    EXPECT_EQ(m_engine.errorCode, 0);
    std::vector<std::uint16_t> classes;
    for (int r = cb::goTop(m_table); r == cb::r4success; r = cb::skip(m_table, 1))
        classes.push_back(ReadDbfData(&c));
    // 0xFFFF marks a row that gives no object: a line with 0 steps, an area with only 1, a row
    // with a null code, and type 6000, which has no class. The other numbers are the classes in
    // row order.
    EXPECT_EQ(classes, (std::vector<std::uint16_t>{3, 0xFFFF, 0xFFFF, 4, 0xFFFF, 2, 2, 1, 0xFFFF, 3}));
    ASSERT_EQ(set.VecNum, 2u);
    const GfVec& v = set.Vec[0];
    ASSERT_EQ(v.Count, 3u);
    // First is an index into the coordinate array shared by the polylines. The row starts at (100,
    // 200); the step 10, -5 leads to (110, 195) and the step 3, 0 to (113, 195).
    const POINT* p = set.VecFld + v.First;
    EXPECT_EQ(p[0].x, 100);
    EXPECT_EQ(p[0].y, 200);
    EXPECT_EQ(p[1].x, 110);
    EXPECT_EQ(p[1].y, 195);
    EXPECT_EQ(p[2].x, 113);
    EXPECT_EQ(p[2].y, 195);
    EXPECT_EQ(v.MinY, 195);
    EXPECT_EQ(v.MaxX, 113);
    ASSERT_EQ(set.TxtNum, 1u);
    // The row's 300 is stored as 120, half a turn less.
    EXPECT_EQ(set.Txt[0].Angle, 120);
    EXPECT_EQ(GfLabelText(set, set.Txt[0].Label), QStringLiteral("Praha"));
    ASSERT_EQ(set.RctNum, 2u);
    // Both rectangles have "popis" in their row, but type 2000 drops it and 2100 keeps it.
    EXPECT_EQ(set.Rct[0].Label, GfNoLabel);
    EXPECT_EQ(GfLabelText(set, set.Rct[1].Label), QStringLiteral("popis"));
    EXPECT_EQ(set.Rct[1].X2, 30);
    ASSERT_EQ(set.PntNum, 1u);
    EXPECT_EQ(vxtest::packed(set.Pnt[0].Head.Code), 8u);
    EXPECT_EQ(set.Pnt[0].X, -5);

    // A text without an angle column runs at 90 degrees.
    ASSERT_TRUE(open(QJsonArray{column("ID", "C", 4), column("KOD", "N", 8), column("X", "N", 8),
                                column("Y", "N", 8), column("PART", "C", 10)},
                     QJsonArray{QJsonArray{"5000", 1, 2, 3, "Brno"}}, "text.dbf"));
    // Empties the set, so that index 0 below is the new text and not "Praha".
    InitGFs(&set, 0);
    // open() has closed the table used so far, so the pointer is replaced and the fields are
    // looked up again in the new one.
    c.Table = m_table;
    InitFields(&c, nullptr);
    EXPECT_EQ(m_engine.errorCode, 0); // the missing columns were forgiven
    cb::goTop(m_table);
    EXPECT_EQ(ReadDbfData(&c), 4);
    EXPECT_EQ(set.Txt[0].Angle, 90);
    std::free(buffer);
    FreeGFs(&set);
}

// With the text map a record of type 1000 or 3000 becomes a text of type 0x5000 with its label
// from NAZEV, 16 units higher: y 20 gives 36 and y 4 gives 20. The row without a code is left out.
TEST_F(DbfGrf, TextMappingWritesDisplacedTextsAndKeepsABackup)
{
    const QJsonValue n;
    ASSERT_TRUE(open(QJsonArray{column("ID", "C", 4), column("KOD", "N", 8), column("X", "N", 8),
                                column("Y", "N", 8), column("NAZEV", "C", 20)},
                     QJsonArray{QJsonArray{"1000", 5, 10, 20, "Most"}, QJsonArray{"3000", 6, -3, 4, "Kadaň"},
                                QJsonArray{"1000", n, 1, 1, "bez kódu"}}));
    const QByteArray target = path("sidla_t.grf");
    QFile old(QString::fromLocal8Bit(target));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old file");
    old.close();
    const DbfFieldMap map = DbfTextMap("NAZEV");
    std::vector<int> steps;
    // The lambda captures nothing, so it converts to a plain function pointer; the vector reaches
    // it through the context argument.
    DbfProgress progress{[](void* c, int p) { static_cast<std::vector<int>*>(c)->push_back(p); }, &steps};
    ASSERT_EQ(GrfFromDbf(m_table, target.constData(), &map, nullptr, &progress, nullptr), 1);
    const QByteArray expected = expectedGrf(
        QJsonArray{QJsonObject{{"type", 0x5000}, {"code", 5}, {"x", 10}, {"y", 36}, {"label", "Most"}},
                   QJsonObject{{"type", 0x5000}, {"code", 6}, {"x", -3}, {"y", 20}, {"label", "Kadaň"}}});
    // An empty result means that the Python run failed, which is reported here and not as a
    // difference between files.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(vx::test::readFileBytes(QString::fromLocal8Bit(target)), expected);
    EXPECT_EQ(vx::test::readFileBytes(m_dir.filePath("sidla_t.bak")), QByteArray("old file"));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 100);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // The filter rectangle keeps the first record only; the second rebuild makes the first the backup.
    const RECT box{0, 0, 100, 100};
    // The second record has x = -3, left of the rectangle, so only "Most" is written.
    ASSERT_EQ(GrfFromDbf(m_table, target.constData(), &map, &box, nullptr, nullptr), 1);
    EXPECT_EQ(vx::test::readFileBytes(m_dir.filePath("sidla_t.bak")), expected);
    EXPECT_EQ(vx::test::readFileBytes(QString::fromLocal8Bit(target)),
              expectedGrf(QJsonArray{
                  QJsonObject{{"type", 0x5000}, {"code", 5}, {"x", 10}, {"y", 36}, {"label", "Most"}}}));
    EXPECT_EQ(GrfFromDbf(nullptr, target.constData(), &map, nullptr, nullptr, nullptr), 0);
    // Names with a leading dot are listed only with QDir::Hidden, so without it a leftover
    // temporary file could go unnoticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"GRF*", ".*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
}

// The old file must survive a write that breaks off: the target keeps its bytes, no backup appears
// and no temporary file stays behind.
TEST_F(DbfGrf, AFailedWriteKeepsTheOldFile)
{
    QJsonArray records;
    for (int i = 0; i < 3000; ++i)
        records.append(QJsonArray{"1000", i + 1, i * 1000 - 1500000, i * 7});
    ASSERT_TRUE(open(
        QJsonArray{column("ID", "C", 4), column("KOD", "N", 8), column("X", "N", 8), column("Y", "N", 8)},
        records));
    const QByteArray target = path("body.grf");
    QFile old(QString::fromLocal8Bit(target));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old file");
    old.close();
    // The child may write 4 KB: the new file cannot be completed.
    EXPECT_EXIT(buildWithSmallFileLimit(m_table, target.constData()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(vx::test::readFileBytes(QString::fromLocal8Bit(target)), QByteArray("old file"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("body.bak")));
    EXPECT_EQ(QDir(m_dir.path()).entryList({"GRF*", ".*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
    // Without the limit the same table is written.
    EXPECT_EQ(GrfFromDbf(m_table, target.constData(), nullptr, nullptr, nullptr, nullptr), 1);
    // Shows that the limit was really in the way: the complete file is larger than the 4096 bytes
    // the child could write.
    EXPECT_GT(QFileInfo(QString::fromLocal8Bit(target)).size(), 4096);
}

TEST_F(DbfGrf, TheDemoRoadTableGivesTheDemoGraphicFile)
{
    const QString ext = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/atlas/czrep/ext/");
    // The .dbt file holds the memo fields of the table and must lie beside it under the same base
    // name.
    for (const char* name : {"bzsilnic.dbf", "bzsilnic.dbt"})
        ASSERT_TRUE(QFile::copy(ext + name, m_dir.filePath(name)));
    // Stored in the fixture's member although open() is not used, so that TearDown closes it.
    m_table = cb::openTable(&m_engine, path("bzsilnic.dbf").constData());
    ASSERT_NE(m_table, nullptr);
    ASSERT_EQ(GrfFromDbf(m_table, path("bzsilnic.grf").constData(), nullptr, nullptr, nullptr, nullptr), 1);
    const QByteArray built = vx::test::readFileBytes(m_dir.filePath("bzsilnic.grf"));
    EXPECT_EQ(built, vx::test::readFileBytes(ext + "bzsilnic.grf"));
    // Two unreadable files could compare equal as empty arrays; the size rules that out.
    EXPECT_GT(built.size(), 1000);
}

} // namespace
