/*
 * Checks how the kind of database is told from a connection text, and how data link files are
 * written and read back. Detection looks at the text, or at the file it names, and returns 2 for
 * SQL Server, 1 for a Jet .mdb file and 0 for the rest. No connection is opened, so the paths in
 * the Jet rows need not exist.
 */
#include "vexmain/database/TDBStructure.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Returns void because ASSERT_TRUE can only be used in such a function.
void writeUtf16(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte order mark for little-endian UTF-16. The length is given because these are raw
    // bytes, not text.
    f.write("\xFF\xFE", 2);
    // size() counts 16-bit units, so the byte count is twice that.
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}
} // namespace

TEST(TDBStructure, DetectProvider)
{
    QTemporaryDir dir;
    const QString header = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n";
    writeUtf16(dir.filePath("sql.udl"),
               header +
                   "Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=F;Data Source=s\r\n");
    writeUtf16(dir.filePath("odbc.udl"), header + "Provider=MSDASQL.1;Data Source=s\r\n");
    writeUtf16(dir.filePath("empty.udl"), header);

    TDBStructure s(1);
    EXPECT_EQ(s.ObjectName, "TDBStructure");
    EXPECT_EQ(s.DetectProvider(nullptr), 0);
    // Jet is recognised in any case, but only with an .mdb data source: the same path without the
    // extension gives 0. A data link file that names another provider, holds no string or is
    // missing also gives 0.
    const struct {
        QString text;
        int provider;
    } rows[] = {
        {"", 0},
        {" ", 0},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Firma1_2026.mdb;Mode=ReadWrite|Share Deny "
         "None;Persist Security Info=False",
         1},
        {"provider=microsoft.jet.oledb.4.0;data source=/data/firma1_2026.mdb", 1},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Firma1_2026", 0},
        {"FILE NAME=" + dir.filePath("sql.udl"), 2},
        {"FILE NAME=" + dir.filePath("odbc.udl"), 0},
        {"FILE NAME=" + dir.filePath("empty.udl"), 0},
        {"FILE NAME=" + dir.filePath("missing.udl"), 0},
    };
    for (const auto& r : rows) {
        TADOConnection c;
        c.setConnectionString(r.text);
        EXPECT_EQ(s.DetectProvider(&c), r.provider) << r.text.toStdString();
    }
    EXPECT_EQ(s.DetectProviderFromUdl("FILE NAME=" + dir.filePath("sql.udl")), 2);
    // Only a text that names a file is followed here, so a plain provider string gives 0.
    EXPECT_EQ(s.DetectProviderFromUdl("Provider=SQLOLEDB"), 0);
    EXPECT_FALSE(s.ErrorFlag) << "detection reports nothing";
}

TEST(TDBStructure, DataLinkFiles)
{
    QTemporaryDir dir;
    TDBStructure s(0);
    // Two different failures: "0" means the text names no data link file, and an empty string
    // means the named file is missing.
    EXPECT_EQ(s.ReadUdlConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb"), "0");
    EXPECT_EQ(s.ReadUdlConnectionString("FILE NAME=" + dir.filePath("missing.udl")), "");

    const struct {
        QString text;
        QString back;
    } rows[] = {
        {"  Provider=SQLOLEDB.1;Initial Catalog=Firma1;Data Source=server  ",
         "Provider=SQLOLEDB.1;Initial Catalog=Firma1;Data Source=server"},
        {"Provider=SQLOLEDB.1;Initial Catalog=Přepravní_Žďár;Data Source=Účetní-Čech",
         "Provider=SQLOLEDB.1;Initial Catalog=Přepravní_Žďár;Data Source=Účetní-Čech"},
    };
    // Blanks around the string are dropped and Czech letters survive. Both rounds use one path, so
    // the second also shows that an existing file is replaced.
    for (const auto& r : rows) {
        const QString path = dir.filePath("Firma.udl");
        ASSERT_EQ(s.WriteUdlFile(path, r.text), 1);
        EXPECT_EQ(s.ReadUdlConnectionString("FILE NAME=" + path), r.back);
        // A connection string can hold a password, so group and others get no read access.
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    }
    // A missing parent folder is not created, and the write returns 0.
    EXPECT_EQ(s.WriteUdlFile(dir.filePath("no/folder.udl"), "Provider=SQLOLEDB.1"), 0);
}
