// acctools sets up our tool libraries: the data root and users whose passwords are stored hashed.
#include "platform/accounting/ToolsSettings.h"
#include "platform/registry/Registry.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx::accounting;

namespace {

// The code stays -1 when the tool does not finish within the minute, which no test here takes for
// an expected exit code.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs the tool with the given standard input and, if asked, in another working folder. Closing
// the write channel gives the tool an end of input; without it a tool that reads to the end would
// wait until the timeout.
ToolRun acctools(const QStringList& args, const QByteArray& input = {}, const QString& folder = {})
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/acctools"), args);
    p.write(input);
    p.closeWriteChannel();
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The raw bytes of both store files, so that a test can look for a password in plain text wherever
// it may have been put. A file that cannot be opened adds nothing.
QByteArray storeBytes()
{
    QByteArray bytes;
    for (auto root : {vx::registry::Root::CurrentUser, vx::registry::Root::LocalMachine}) {
        QFile f(vx::registry::storeFile(root));
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}

class Acctools : public ::testing::Test {
protected:
    // The tool is a process of its own, yet the tests read back here what it stored, so both have
    // to work on the same settings.
    vx::test::ScopedSettingsFolder settings;
    QTemporaryDir root;
};

TEST_F(Acctools, SetupStoresTheAbsoluteRootOfTheKind)
{
    ASSERT_TRUE(QDir(root.path()).mkpath("data/Firma1"));
    // The relative root is resolved against the tool's working folder and loses its trailing
    // slash: data/ becomes the full path ending in data.
    const ToolRun run = acctools({"setup", "--kind", "2", "--root", "data/"}, {}, root.path());
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(ToolsDataDir(2), root.filePath("data"));
    EXPECT_EQ(run.out, root.filePath("data") + "\n");
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_FALSE(HasToolsConfiguration(1));

    // A root that is not there yet is stored, with a warning.
    const ToolRun missing = acctools({"setup", "--root", root.filePath("nová"), "--kind", "1"});
    EXPECT_EQ(missing.code, 0);
    EXPECT_EQ(ToolsDataDir(1), root.filePath("nová"));
    EXPECT_TRUE(missing.err.contains("neexistuje")) << missing.err.toStdString();
}

TEST_F(Acctools, UserPasswordsAreReadFromStandardInputAndStoredHashed)
{
    // Only the line end is cut off. The space before it belongs to the password, so the check
    // without that space must fail.
    const ToolRun added = acctools({"user", "--kind", "2", "účetní"}, "Heslo s mezerou \n");
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    EXPECT_TRUE(CheckToolsUser(2, "účetní", "Heslo s mezerou "));
    EXPECT_FALSE(CheckToolsUser(2, "účetní", "Heslo s mezerou"));
    EXPECT_FALSE(CheckToolsUser(1, "účetní", "Heslo s mezerou "));
    // Searched without the trailing space, so the text is found whether or not it was stored
    // trimmed.
    EXPECT_FALSE(storeBytes().contains("Heslo s mezerou"));

    // Replacing the password; a line end of either kind is not part of it.
    ASSERT_EQ(acctools({"user", "--kind", "2", "účetní"}, "nové\r\ndalší řádek\n").code, 0);
    // Only the first line counts: the input up to the \r\n is the password, and the second line is
    // ignored.
    EXPECT_TRUE(CheckToolsUser(2, "účetní", "nové"));
    EXPECT_FALSE(CheckToolsUser(2, "účetní", "Heslo s mezerou "));
    EXPECT_EQ(ToolsUsers(2), QStringList({"účetní"}));
    // One hash in the store shows that the new password replaced the old one and was not added
    // beside it.
    EXPECT_EQ(storeBytes().count("$argon2id$"), 1);

    // A bare line end is an empty password. It ends with 1 rather than the 2 of a wrong command
    // line, and the user is not created.
    const ToolRun empty = acctools({"user", "--kind", "2", "host"}, "\n");
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(empty.err.contains("heslo nebylo zadáno")) << empty.err.toStdString();
    EXPECT_EQ(ToolsUsers(2), QStringList({"účetní"}));
}

TEST_F(Acctools, BadCallsChangeNothing)
{
    // Missing, unknown and non-numeric values, surplus arguments, an option of the other command,
    // an unknown option and an unknown command.
    const QStringList calls[] = {
        {},
        {"setup", "--kind", "2"},
        {"setup", "--kind", "3", "--root", "/tmp"},
        {"setup", "--kind", "x", "--root", "/tmp"},
        {"setup", "--root", "/tmp"},
        {"setup", "--kind", "2", "--root", "/tmp", "navíc"},
        {"user", "--kind", "2"},
        {"user", "--kind", "2", "a", "b"},
        {"user", "--kind", "2", "--root", "/tmp", "a"},
        {"user", "--kind", "2", "--heslo", "x", "a"},
        {"smazat", "--kind", "2"},
    };
    for (const QStringList& call : calls) {
        // A usable password is supplied, so the refusal comes from the arguments and not from
        // empty input.
        const ToolRun run = acctools(call, "heslo\n");
        EXPECT_EQ(run.code, 2) << call.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("Použití: acctools")) << call.join(' ').toStdString();
    }
    // The store may be missing or hold other keys; what counts is that nothing was written under
    // the tool's own key.
    EXPECT_TRUE(storeBytes().isEmpty() || !storeBytes().contains("AccountingTools"));
}

} // namespace
