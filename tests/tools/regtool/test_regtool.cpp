/*
 * Runs the command line program regtool as a child process and checks its exit codes, output and
 * messages. In places the registry library reads the same keys directly, so that the program and
 * the library are seen to agree. The settings folder held by the fixture has to outlive every call
 * of a test, because a value set by one process is read by the next. The tests cover typed
 * writing, reading and dumping, the import of a .reg file, and calls that must be refused without
 * leaving a key behind.
 */
#include "platform/registry/Registry.h"

#include "common/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace vx::registry;

namespace {

const QString kVexlor = QStringLiteral("HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor");

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// The code stays -1 when the program does not start or needs more than 30 seconds, a value that no
// test expects.
ToolRun regtool(const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"), args);
    ToolRun r;
    if (!p.waitForFinished(30000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Each test works in a settings folder of its own, which the started tool inherits.
class Regtool : public ::testing::Test {
protected:
    vx::test::ScopedSettingsFolder m_folder;
};

} // namespace

TEST_F(Regtool, SetGetAndDumpTyped)
{
    struct Row {
        QString name;
        QString type;
        QString value;
        QString shown;
    };
    // The last column is what "get" prints. Hexadecimal input comes back in decimal (0x82 is 8 *
    // 16 + 2 = 130), and -1 wraps to the unsigned 2^32 - 1 = 4294967295. An empty binary value
    // still prints its type and the space after it.
    const Row rows[] = {
        {"Může i na červenou", "dword", "1", "dword 1"},
        {"Dálnice", "dword", "0x82", "dword 130"},
        {"Minus", "dword", "-1", "dword 4294967295"},
        {"Cesta", "string", "C:\\Data\\\"Nová\"", "string C:\\Data\\\"Nová\""},
        {"Okno", "binary", "01,02,ff", "binary 01,02,ff"},
        {"Prázdné", "binary", "", "binary "},
    };
    for (const Row& r : rows) {
        const ToolRun set = regtool({"set", kVexlor + "\\ProgramSeting", r.name, r.type, r.value});
        ASSERT_EQ(set.code, 0) << qPrintable(set.err);
        // Key and name are asked for in another case than they were written in, accented letters
        // included, so the lookup has to ignore case.
        const ToolRun get = regtool({"get", kVexlor + "\\programseting", r.name.toUpper()});
        EXPECT_EQ(get.code, 0) << qPrintable(get.err);
        EXPECT_EQ(get.out, r.shown + "\n");
    }
    // Uses the short root name HKLM, then reads the value through the library.
    ASSERT_EQ(regtool({"set", "HKLM\\software\\Korvana Software\\Vexlor\\ProgramSeting", "Atlas", "string",
                       "Česká Republika 8"})
                  .code,
              0);
    EXPECT_EQ(
        readValue(Root::LocalMachine, "software\\Korvana Software\\Vexlor\\ProgramSeting", "Atlas")->text,
        "Česká Republika 8");

    const ToolRun dump = regtool({"dump", kVexlor});
    EXPECT_EQ(dump.code, 0);
    EXPECT_TRUE(
        dump.out.startsWith("Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor]\n\n"
                            "[HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor\\ProgramSeting]\n"))
        << qPrintable(dump.out);
    EXPECT_TRUE(dump.out.contains("\"Může i na červenou\"=dword:00000001\n"));
    EXPECT_TRUE(dump.out.contains("\"Minus\"=dword:ffffffff\n"));
    // In a dump each backslash and each quote inside a string gets a backslash before it, so
    // C:\Data\"Nová" is written as C:\\Data\\\"Nová\".
    EXPECT_TRUE(dump.out.contains("\"Cesta\"=\"C:\\\\Data\\\\\\\"Nová\\\"\"\n"));
    EXPECT_TRUE(dump.out.contains("\"Okno\"=hex:01,02,ff\n"));
    EXPECT_FALSE(dump.out.contains("HKEY_LOCAL_MACHINE"));

    // Without a key the dump covers both roots, under a single header.
    const ToolRun all = regtool({"dump"});
    EXPECT_EQ(all.out.count("Windows Registry Editor"), 1);
    EXPECT_TRUE(all.out.contains("\"Atlas\"=\"Česká Republika 8\""));
    EXPECT_TRUE(all.out.contains("\"Okno\"=hex:01,02,ff\n"));
}

TEST_F(Regtool, ImportReadsBackTyped)
{
    const ToolRun run = regtool({"import", vx::test::testDataPath("registry/hand-written.reg")});
    ASSERT_EQ(run.code, 0) << qPrintable(run.err);
    const QString ps = kVexlor + "\\ProgramSeting";
    EXPECT_EQ(regtool({"get", ps, "Může i na červenou"}).out, "dword 1\n");
    EXPECT_EQ(regtool({"get", ps, "Dálnice"}).out, "dword 90\n");
    EXPECT_EQ(regtool({"get", ps, "Cesta"}).out, "string C:\\Data\\Firma \"Nová\"\n");
    EXPECT_TRUE(regtool({"get", ps, "Obrázek"}).out.startsWith("binary 00,01,02,"));
    EXPECT_EQ(
        regtool({"get", "HKEY_LOCAL_MACHINE\\software\\Korvana Software\\Vexlor\\ProgramSeting", "IntImp"})
            .out,
        "dword 4294967295\n");
}

TEST_F(Regtool, BadCallsSayWhy)
{
    struct Row {
        QStringList args;
        int code;
        const char* says;
    };
    // Code 2 stands for a call that is wrong in itself, code 1 for a proper call whose key, value
    // or file is not there. 4294967296 is 2^32, one more than a dword can hold.
    const Row rows[] = {
        {{}, 2, "Použití"},
        {{"smaž", "x"}, 2, "Použití"},
        {{"get", "HKEY_CLASSES_ROOT\\x", "a"}, 2, "kořen"},
        {{"get", kVexlor, "Chybí"}, 1, "neexistuje"},
        {{"dump", kVexlor + "\\Chybí"}, 1, "neexistuje"},
        {{"set", kVexlor, "a", "dword", "dvanáct"}, 2, "číslo"},
        {{"set", kVexlor, "a", "dword", "4294967296"}, 2, "číslo"},
        {{"set", kVexlor, "a", "binary", "0g"}, 2, "bajty"},
        {{"set", kVexlor, "a", "qword", "1"}, 2, "typ"},
        {{"import", "/nonexistent/x.reg"}, 1, "nelze otevřít"},
    };
    for (const Row& r : rows) {
        const ToolRun run = regtool(r.args);
        EXPECT_EQ(run.code, r.code) << qPrintable(r.args.join(' '));
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.says))) << qPrintable(run.err);
    }
    // The refused "set" calls must not even have created the parent keys.
    EXPECT_FALSE(keyExists(Root::CurrentUser, "software"));
}
