/*
 * Checks the way from a connection text to an opened database: passwords hidden in the text, items
 * and the provider read out of it, and data link files written and read. Two local helpers build
 * data link files byte by byte, so the reader is checked apart from the writer under test. Tests
 * that need files make them in a temporary directory of their own and share no state, so their
 * order does not matter. The last test goes the whole way, from an awkward file name to a
 * connection that writes and reads.
 */
#include "platform/ado/ConnectionText.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"

#include "AdoTestSupport.h"
#include "common/TestSupport.h"
#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vx::ado;

// The key is matched in any case and with blanks around "=", which stay as written; only the value
// becomes ***. A quoted value goes as a whole: the semicolon in "a;b" must not end it and leave b
// readable. The "Chyba:" row shows that the key need not start an item.
TEST(ConnectionText, PasswordsAreMasked)
{
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"Provider=SQLOLEDB.1;Password=tajne;User ID=sa", "Provider=SQLOLEDB.1;Password=***;User ID=sa"},
        {"Provider=SQLOLEDB.1;User ID=sa;password = tajne", "Provider=SQLOLEDB.1;User ID=sa;password = ***"},
        {"Provider=SQLOLEDB.1;Pwd=\"a;b\";Data Source=x", "Provider=SQLOLEDB.1;Pwd=***;Data Source=x"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb"},
        {"Chyba: Password=x", "Chyba: Password=***"},
        {"", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(maskPasswords(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

TEST(ConnectionText, ItemsAndDataLinkNames)
{
    // Key lookup ignores case and the blanks around key and value, but the blank inside "Firma
    // 1.mdb" has to stay.
    const QString jet = "Provider=Microsoft.Jet.OLEDB.4.0; Data source = /data/Firma 1.mdb ;Mode=Read";
    EXPECT_EQ(connectionItem(jet, "Data Source"), "/data/Firma 1.mdb");
    EXPECT_EQ(connectionItem(jet, "provider"), "Microsoft.Jet.OLEDB.4.0");
    // A missing item reads as an empty text, not as an error.
    EXPECT_EQ(connectionItem(jet, "Password"), "");

    // An unquoted link name comes back with the ending .UDL, so b.udl gives b.UDL; a quoted one
    // keeps its spelling and may hold a semicolon. Within single quotes '' stands for one quote. A
    // bare path counts as a link too.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"FILE NAME=C:\\Data\\Firma1_2026.udl", "C:\\Data\\Firma1_2026.UDL"},
        {"FILE NAME= /data/a.UDL ", "/data/a.UDL"},
        {"/data/b.udl", "/data/b.UDL"},
        {"FILE NAME=\"/data/a;b.udl\";", "/data/a;b.udl"},
        {"FILE NAME='/data/it''s \"x\".udl';", "/data/it's \"x\".udl"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(udlFileName(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

namespace {
// Both forms start with the same two-byte mark, so only the rest tells them apart. The old form
// writes a Windows-1250 byte and a zero where the other writes a UTF-16 unit, low byte first: ř is
// F8 00 in the old form and 59 01 in the other. ASCII comes out the same in both.
QByteArray udlBytes(const QString& providerLine, bool oldForm)
{
    const QString text =
        "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + providerLine + "\r\n";
    QByteArray b("\xFF\xFE", 2);
    if (oldForm) {
        for (const char c : vx::text::toCp1250(text))
            b.append(c).append('\0');
    } else {
        for (const QChar c : text)
            b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    return b;
}
// A failed open ends only this helper, since ASSERT_TRUE returns from the function it stands in;
// the calling test is marked failed but runs on. The file closes on return, so a reader called
// next finds all the bytes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(ConnectionText, DetectProvider)
{
    QTemporaryDir dir;
    const QString sql = dir.filePath("server.udl");
    writeFile(sql,
              udlBytes("Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Firma1;Data Source=srv",
                       false));
    const QString other = dir.filePath("other.udl");
    writeFile(other, udlBytes("Provider=MSDASQL.1;Data Source=x", false));
    const QString jet = dir.filePath("jet.udl");
    writeFile(jet, udlBytes("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb", true));
    const QString sybase = dir.filePath("syb.udl");
    writeFile(sybase, udlBytes("Provider=Sybase.ASEOLEDBProvider;Data Source=x", true));
    const QString noProvider = dir.filePath("none.udl");
    // The length is given because the literal holds zero bytes, where it would otherwise end: 2
    // bytes of mark and 7 characters of 2 bytes make 16.
    writeFile(noProvider, QByteArray("\xFF\xFE[\0o\0l\0e\0d\0b\0]\0", 16));

    // 0 stands for a text that is not recognised, 1 for Jet, 2 for SQLOLEDB and 3 for Sybase. Jet
    // also needs a data source ending in .mdb, in any case: the same provider with .dat gives 0. A
    // data link is judged by the provider line inside the file.
    const struct {
        QString text;
        int provider;
    } rows[] = {
        {"", 0},
        {" ", 0},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/Firma1_2026.mdb;Mode=ReadWrite|Share Deny "
         "None;Persist Security Info=False",
         1},
        {"provider=microsoft.jet.oledb.4.0;data source=/d/firma1_2026.MDB", 1},
        {"PROVIDER=MICROSOFT.JET.OLEDB.4.0;DATA SOURCE=/D/FIRMA.MDB", 1},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/Firma1_2026.dat", 0},
        {"Provider=SQLOLEDB;Data Source=srv", 2},
        {"Provider=Sybase;Data Source=srv", 3},
        {"FILE NAME=" + sql, 2},
        {"FILE NAME=" + sql.chopped(4) + ".UDL", 2}, // the name's own spelling is found
        {"FILE NAME=" + jet, 1},
        {"FILE NAME=" + sybase, 3},
        {"FILE NAME=" + other, 0},
        {"FILE NAME=" + noProvider, 0},
        {"FILE NAME=" + dir.filePath("missing.udl"), 0},
        {"Data Source=/d/x.txt", 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(detectProvider(r.text), r.provider) << r.text.toStdString();
    }
    EXPECT_EQ(detectProviderFromUdl("Provider=SQLOLEDB"), 0) << "names no data link";
}

TEST(ConnectionText, DataLinkWriteThenRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Firma.udl");
    // The blanks at both ends must not reach the file. Letters such as č (U+010D) need both bytes
    // of their unit, so a writer that kept only the low one would fail here.
    const QString text =
        "  Provider=SQLOLEDB.1;Password=p;User ID=u;Initial Catalog=Přepravní_Žďár;Data Source=server-č  ";
    ASSERT_TRUE(writeUdlFile(path, text));
    // Qt reports the rights of the owner and of the current user separately, so both pairs are
    // expected. The text may carry a password, so group and others get nothing.
    EXPECT_EQ(QFile::permissions(path) & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadUser | QFileDevice::WriteUser);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QByteArray bytes = vx::test::readFileBytes(path);
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFE[\0", 4));
    const QString expected =
        "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + text.trimmed() + "\r\n";
    // utf16() gives units in the machine's own byte order, so this comparison expects a
    // little-endian one.
    EXPECT_EQ(bytes.mid(2), QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2));

    const auto lines = readUdlLines(path);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(providerLine(*lines), text.trimmed());

    // Overwriting keeps the file private and replaces the text.
    ASSERT_TRUE(writeUdlFile(path, "Provider=SQLOLEDB.1;Data Source=b"));
    EXPECT_EQ(providerLine(*readUdlLines(path)), "Provider=SQLOLEDB.1;Data Source=b");
    // A write into a missing directory fails and does not create the directory on the way.
    EXPECT_FALSE(writeUdlFile(dir.filePath("missing/x.udl"), "Provider=SQLOLEDB.1"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

TEST(ConnectionText, OldFormDataLinkIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.udl");
    writeFile(path, udlBytes("Provider=SQLOLEDB.1;Initial Catalog=Přepravní Žďár;Data Source=s", true));
    EXPECT_EQ(providerLine(*readUdlLines(path)),
              "Provider=SQLOLEDB.1;Initial Catalog=Přepravní Žďár;Data Source=s");
    // A missing file gives no value at all, which callers can tell from a file without lines.
    EXPECT_FALSE(readUdlLines(dir.filePath("none.udl")).has_value());
}

// A firm file's name (typed in the new-firm dialog, chosen in a file dialog) stays one value of
// its connection text: the file opened is the one named, in the mode asked for.
TEST(ConnectionText, AFirmPathStaysOneValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.udl.d"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("a=b"));
    // Left unquoted, "x;Mode=Read.mdb" would split into a file x and a separate Mode item. The
    // last name has two characters that only look like slashes and one that reverses the writing
    // direction; all are plain parts of the name.
    const char* names[] = {
        "Firma; s.r.o.mdb",
        "a=b.mdb",
        "'Firma'.mdb",
        "\"x\".mdb",
        " mezera.mdb",
        "x;Mode=Read.mdb",
        "y;Data Source=jiná.mdb",
        "Dopravní firma Žďár.mdb",
        "Firma?#%20.mdb",
        "x.udl.d/f.mdb",
        "a=b/f.mdb",
        "a\u2215b\uFF0F\u202Ec.mdb",
    };
    for (const char* name : names) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        Connection::createSqliteDatabase(path);
        const QString text = firmConnectionText(path);
        EXPECT_EQ(connectionItem(text, "Data Source"), path) << name;
        EXPECT_EQ(providerOfText(text), ProviderJet) << name;
        {
            // The block closes the writing connection before the read-only one opens; the table
            // made here is what that one selects from.
            Connection c;
            c.setConnectionString(text);
            ASSERT_NO_THROW(c.open()) << name;
            c.execute("create table t (a integer)");
        }
        Connection read;
        read.setConnectionString(firmConnectionText(path, true));
        ASSERT_NO_THROW(read.open()) << name;
        EXPECT_TRUE(read.select("select a from t").isActive()) << name;
        EXPECT_THROW(read.execute("insert into t (a) values (1)"), vx::ado::Error) << name;
    }
    // A data link by its whole name.
    const char* links[] = {"Firma; s.r.o.udl", "a=b.udl", "x.udl.d/f.udl", "a=b/f.udl", "'Žďár'.UDL"};
    // The comparison is exact, so a link that came back with .UDL in place of .udl would fail.
    for (const char* name : links) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_EQ(udlFileName(firmConnectionText(path)), path) << name;
    }
    EXPECT_EQ(firmConnectionText(dir.filePath("plain.mdb")),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.filePath("plain.mdb") +
                  ";Mode=ReadWrite|Share Deny None;Persist Security Info=False");
    EXPECT_EQ(firmConnectionText("/data/Firma.udl"), "FILE NAME=/data/Firma.udl");
}
