#include "masterdatafixture.h"

#include <QProcess>

using vx::test::MasterDataTest;

namespace {

class SideDatabases : public MasterDataTest {
protected:
    // The three files of tools/mksidedb.py in the program's folder "db".
    void writeFiles()
    {
        QProcess python;
        python.start("python3", {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/mksidedb.py",
                                 program.filePath("db")});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }
    void expectClosed()
    {
        EXPECT_EQ(manager->DataVexlor->ConnectionExists("bus"), 0);
        EXPECT_EQ(manager->DataVexlor->ConnectionExists("PSC"), 0);
        EXPECT_EQ(manager->DataVexlor->DataSetExists("M"), 0);
    }
    // The stop found near the point as "municipality|street"; "-|-" when the outputs stay.
    QString stop(const char* x, const char* y)
    {
        QString municipality = "-", street = "-";
        io.FindNearestBusStop(x, y, municipality, street);
        expectClosed();
        return municipality + "|" + street;
    }
};

} // namespace

TEST_F(SideDatabases, PostOfficesAndZones)
{
    writeFiles();
    const QByteArray before = vx::test::readFileBytes(program.filePath("db/PSC.mdb")) +
                              vx::test::readFileBytes(program.filePath("db/posta.mdb"));
    const struct {
        const char* code;
        const char* office;
        const char* zone;
    } cases[] = {
        {"530 02", "Pardubice 2", "II"},
        {"53002", "", "II"},
        {"53009", "Pardubice 9", ""},
        {"110 00", "Praha 1", ""}, // the first of two rows
        {"123 45", "", "I"},
        {"12345", "", "I"},  // the first of two rows
        {"12 345", "", "X"}, // six characters of another shape: "12 45"
        {"1234", "", ""},
        {"", "", ""},
        {"' or '1'='1", "", ""},
    };
    // A connection of the handle left from before is replaced.
    ASSERT_EQ(manager->DataVexlor->CreateConnection("PSC"), 1);
    for (const auto& c : cases) {
        EXPECT_EQ(io.GetPostOffice(c.code), QString::fromUtf8(c.office)) << c.code;
        expectClosed();
        EXPECT_EQ(io.GetPostalZone(c.code), QString::fromUtf8(c.zone)) << c.code;
        expectClosed();
    }
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(vx::test::readFileBytes(program.filePath("db/PSC.mdb")) +
                  vx::test::readFileBytes(program.filePath("db/posta.mdb")),
              before);
}

TEST_F(SideDatabases, NearestBusStopInsideTheBox)
{
    writeFiles();
    const QByteArray before = vx::test::readFileBytes(program.filePath("db/bus.mdb"));
    EXPECT_EQ(stop("1000", "2000"), "Lhota|Náves"); // 7 units; the stop at 7 returned after it loses
    EXPECT_EQ(stop("1100", "2000"), "Bor|Hřiště");
    EXPECT_EQ(stop("1150", "2050"), "Bor|Hřiště"); // the stop 100 away on x is outside
    EXPECT_EQ(stop("1200", "2000"), "-|-");        // only a stop exactly 100 away
    EXPECT_EQ(stop("1000", "2200"), "-|-");
    EXPECT_EQ(stop("-5000", "-5099"), "Zádub|Točna");
    EXPECT_EQ(stop("1000.5", "2000"), "-|-"); // not whole numbers: nothing
    EXPECT_EQ(stop("1000", ""), "-|-");
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(vx::test::readFileBytes(program.filePath("db/bus.mdb")), before);
}

TEST_F(SideDatabases, MissingAndDamagedFiles)
{
    EXPECT_EQ(stop("1000", "2000"), "-|-");
    EXPECT_EQ(io.GetPostOffice("530 02"), "");
    EXPECT_EQ(io.GetPostalZone("530 02"), "");
    expectClosed();
    EXPECT_TRUE(boxes.calls().empty());

    ASSERT_TRUE(QDir(program.path()).mkpath("db"));
    for (const char* name : {"db/bus.mdb", "db/PSC.mdb"}) {
        QFile f(program.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no database");
    }
    EXPECT_EQ(stop("1000", "2000"), "-|-");
    EXPECT_EQ(io.GetPostOffice("530 02"), "");
    expectClosed();
    // Each failure to connect is told once.
    EXPECT_EQ(boxes.calls().size(), 2u);
}
