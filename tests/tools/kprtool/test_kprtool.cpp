// kprdump and kprmake against their outside checks: the independent Python reader and writer
// (tools/kprtool/kprfile.py) and the Free Pascal run-time library's converter of component
// resources to text, run as a black box.
#include "platform/report/Extended.h"
#include "platform/report/Stream.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace vx::report;

namespace {

using ToolRun = vx::test::ProgramRun;

ToolRun run(const QString& program, const QStringList& args)
{
    return vx::test::runProgram(program, args);
}

QString tool(const char* name)
{
    return vx::test::buildProgram(QLatin1String(name));
}

// Runs the independent Python implementation from the source tree; the first argument in args
// picks make or dump.
ToolRun python(const QStringList& args)
{
    return run(QStringLiteral("python3"), QStringList{qEnvironmentVariable("VEXLOR_SOURCE_DIR") +
                                                      QStringLiteral("/tools/kprtool/kprfile.py")} +
                                              args);
}

const QStringList fixtures = {QStringLiteral("sestava"), QStringLiteral("jinde"), QStringLiteral("hodnoty")};

QString fixture(const QString& name)
{
    return vx::test::testDataPath(QStringLiteral("kprtool/%1.txt").arg(name));
}

class KprTool : public ::testing::Test {
protected:
    // Builds the named fixture into the test's folder and returns the path, even when the build
    // failed: ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and the caller goes on. The file stays there, and a test may open it again by name.
    QString made(const QString& name)
    {
        const QString out = m_dir.filePath(name + QStringLiteral(".kpr"));
        const ToolRun r = run(tool("kprmake"), {fixture(name), out});
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        return out;
    }
    // A new folder for every test, so the tests cannot find each other's files.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(KprTool, MakeThenDumpGivesEveryFixtureBack)
{
    for (const QString& name : fixtures) {
        const ToolRun dump = run(tool("kprdump"), {made(name)});
        ASSERT_EQ(dump.code, 0) << qPrintable(dump.err);
        EXPECT_EQ(dump.out, vx::test::readFileBytes(fixture(name))) << qPrintable(name);
    }
    // xxd -l 22: the container of the editor's files, then the stream.
    const QByteArray head = vx::test::readFileBytes(m_dir.filePath("sestava.kpr")).left(22);
    // 14 fixed bytes come first, then four bytes of size, then the stream with its signature at
    // offset 18.
    EXPECT_EQ(head.left(14).toHex(), QByteArray("ff0a0054534553544156410030"
                                                "10"));
    EXPECT_EQ(head.mid(18, 4), QByteArray("TPF0"));
    const qint64 size = QFileInfo(m_dir.filePath("sestava.kpr")).size();
    // Gives byte i of the little-endian size in its place: 2c 01 00 00 adds up to 44 + 256 = 300.
    // Without the unsigned cast a byte from 80 up would count as negative where char is signed.
    const auto le = [&](int i) { return qint64(std::uint8_t(head[14 + i])) << (8 * i); };
    EXPECT_EQ(le(0) + le(1) + le(2) + le(3), size - 18) << "the stream's size, patched in";
}

TEST_F(KprTool, PythonReaderAndWriterAgreeWithTheTools)
{
    for (const QString& name : fixtures) {
        const QString ours = made(name);
        // A name of its own, so that the Python file does not overwrite the one it is compared
        // with.
        const QString theirs = m_dir.filePath(name + QStringLiteral(".py.kpr"));
        const ToolRun make = python({QStringLiteral("make"), fixture(name), theirs});
        ASSERT_EQ(make.code, 0) << qPrintable(make.err);
        // Byte for byte, which is stricter than two files that merely read back the same.
        EXPECT_EQ(vx::test::readFileBytes(theirs), vx::test::readFileBytes(ours)) << qPrintable(name);

        const ToolRun dump = python({QStringLiteral("dump"), ours});
        ASSERT_EQ(dump.code, 0) << qPrintable(dump.err);
        EXPECT_EQ(dump.out, vx::test::readFileBytes(fixture(name))) << qPrintable(name);
        // The C++ reader accepts what the Python writer wrote.
        QString error;
        EXPECT_TRUE(readResourceFile(theirs, &error).has_value()) << qPrintable(error);
    }
}

TEST_F(KprTool, FreePascalsConverterPrintsWhatKprdumpPrints)
{
    const QString fpc = tool("kprtext-fpc");
    // The converter is built only where Free Pascal is present, so its absence skips the test and
    // does not fail it.
    if (!QFileInfo(fpc).isExecutable())
        GTEST_SKIP() << "Free Pascal (fpc) is not installed, so kprtext-fpc was not built";

    // A layout full of extended numbers of every size, for the decimal forms.
    ComponentRecord root;
    root.className = "TSestava";
    root.name = "Cisla";
    // A fixed seed, so every run compares the same numbers and a difference can be reproduced.
    std::mt19937_64 rng(1);
    for (int i = 0; i < 300; ++i) {
        // Every sixth number is a denormal, 50 of the 300. It has exponent 0 and the top bit of
        // the mantissa cleared by the shift. The others have that bit set, because the 80-bit
        // format stores the leading one, and exponents from 1 to 0x7FFE, which leaves out 0x7FFF,
        // the exponent of infinities and NaNs.
        const bool denormal = i % 6 == 0;
        const ExtendedParts parts{bool(rng() & 1), std::uint16_t(denormal ? 0 : 1 + rng() % 0x7FFE),
                                  denormal ? rng() >> 1 : (rng() | (1ull << 63))};
        const ExtendedBytes b = joinExtended(parts);
        Value v;
        v.type = ValueType::Extended;
        // The ten bytes of the number as they are stored in the file, with no rounding through
        // double.
        v.data = QByteArray(reinterpret_cast<const char*>(b.data()), 10);
        root.properties.push_back(Property{"E" + QByteArray::number(i), v});
    }
    const QString numbers = m_dir.filePath("cisla.kpr");
    QString error;
    ASSERT_TRUE(writeResourceFile(numbers, root, &error));

    // The fixture of every value type holds types the converter does not know.
    for (const QString& path : {made(QStringLiteral("sestava")), made(QStringLiteral("jinde")), numbers}) {
        const ToolRun theirs = run(fpc, {path});
        ASSERT_EQ(theirs.code, 0) << qPrintable(theirs.err);
        const ToolRun ours = run(tool("kprdump"), {path});
        ASSERT_EQ(ours.code, 0) << qPrintable(ours.err);
        // The whole text has to match, so the layout is compared as well as the decimal digits.
        EXPECT_EQ(ours.out, theirs.out) << qPrintable(path);
    }
}

TEST_F(KprTool, FaultsAreReported)
{
    const QByteArray whole = vx::test::readFileBytes(made(QStringLiteral("jinde")));
    const QString cut = m_dir.filePath("cut.kpr");
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first half only, so the stream breaks off in the middle.
    f.write(whole.left(whole.size() / 2));
    f.close();
    ToolRun r = run(tool("kprdump"), {cut});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Stream read error"))) << qPrintable(r.err);
    EXPECT_TRUE(r.out.isEmpty()) << "nothing of a damaged file is printed";

    r = run(tool("kprdump"), {m_dir.filePath("chybi.kpr")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot open file"))) << qPrintable(r.err);

    const QString bad = m_dir.filePath("spatne.txt");
    QFile t(bad);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("object Sestava: TSestava\n  Left = 1\n  Top = (1 2\nend\n");
    t.close();
    r = run(tool("kprmake"), {bad, m_dir.filePath("x.kpr")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("řádek 5: seznam nemá konec"))) << qPrintable(r.err);
    // A failed build must not leave an output file that could be taken for a good one.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("x.kpr")));
    EXPECT_EQ(python({QStringLiteral("make"), bad, m_dir.filePath("y.kpr")}).code, 1);

    // A wrong number of arguments ends with 2, a fault in a file with 1, so a caller can tell them
    // apart.
    EXPECT_EQ(run(tool("kprdump"), {}).code, 2);
    EXPECT_EQ(run(tool("kprmake"), {bad}).code, 2);
}
