/*
 * Checks the layer above the lists: the manager owns a hub, and the hub passes calls by handle to
 * its connection and dataset lists. The first tests need no database and pin down report modes,
 * forwarding, and the results for absent handles. The last one runs a whole working sequence on
 * SQLite and on Postgres, and replaces "Con" while a dataset is still bound to it.
 */
#include "vexmain/database/TMainManager.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"

#include "common/PgTestSupport.h"
#include "platform/ado/ConnectionText.h"
#include "platform/win/MessageBox.h"

#include <QSqlQuery>

#include <QTemporaryDir>
#include <gtest/gtest.h>

using vx::win::ScriptedAnswerer;

TEST(TDataVexlor, OwnsItsListsInItsMode)
{
    TDataVexlor hub(2);
    EXPECT_EQ(hub.ObjectName, "DataVexlor");
    EXPECT_EQ(hub.ReportMode, 2);
    ASSERT_NE(hub.ConnectionsList, nullptr);
    ASSERT_NE(hub.DBStructure, nullptr);
    // The hub hands its own mode to the lists it creates, so both have to show 2.
    EXPECT_EQ(hub.ConnectionsList->ReportMode, 2);
    EXPECT_EQ(hub.DBStructure->ReportMode, 2);
}

TEST(TMainManager, ForwardsConnectionsByHandle)
{
    ScriptedAnswerer answers;
    TMainManager manager;
    EXPECT_FALSE(manager.StartFailed);
    // The manager itself is in mode 0, while the lists of its hub do show boxes, as the duplicate
    // handle below proves.
    EXPECT_EQ(manager.ReportMode, 0);
    EXPECT_EQ(manager.ObjectName, "");
    ASSERT_NE(manager.DataVexlor, nullptr);

    // Before any firm is open: binding a dataset to "Con" gives 0 and shows nothing.
    EXPECT_EQ(manager.DataVexlor->SetDataSetConnection("Open", "Con", 1), 0);
    EXPECT_TRUE(answers.calls().empty());

    EXPECT_EQ(manager.DataVexlor->CreateConnection("Con"), 1);
    EXPECT_EQ(manager.DataVexlor->ConnectionExists("Con"), 1);
    // Handles keep their case on the way through the hub.
    EXPECT_EQ(manager.DataVexlor->ConnectionExists("CON"), 0);
    EXPECT_EQ(manager.DataVexlor->CreateConnection("Con"), 0);
    ASSERT_EQ(answers.calls().size(), 1u) << "the hub's lists report in mode 1";
    EXPECT_EQ(answers.calls()[0].text, "ADOConnectionsList: Objekt s daným popisovačem už existuje: Con");
    EXPECT_EQ(manager.DataVexlor->SetConnectionProperty("Con", "CursorLocation", "clUseServer"), 1);
    EXPECT_EQ(manager.DataVexlor->ConnectionsList->GetConnection("Con")->cursorLocation(),
              vx::ado::CursorLocation::UseServer);
    EXPECT_EQ(manager.DataVexlor->DeleteConnection("Con"), 1);
    // Deleting an absent handle gives 0 silently, so the box count stays at the one from the
    // duplicate create.
    EXPECT_EQ(manager.DataVexlor->DeleteConnection("Con"), 0);
    EXPECT_EQ(answers.calls().size(), 1u);
}

TEST(TMainManager, AbsentDataSetHandles)
{
    ScriptedAnswerer answers;
    QTemporaryDir dir;
    TMainManager manager;
    // The 1 is the fixed result for an absent handle, not a field value, and a caller cannot tell
    // them apart by the number.
    EXPECT_EQ(manager.DataVexlor->GetFieldValue("Nic", "klic"), QVariant(1));
    EXPECT_EQ(manager.DataVexlor->SetFieldValue("Nic", "klic", 5), QVariant(1));
    EXPECT_EQ(manager.DataVexlor->RecordCount("Nic"), QVariant(-1));
    // The file is missing as well as the handle, and the result is 0. With a file that exists, the
    // list returns 1 for an absent handle.
    EXPECT_EQ(manager.DataVexlor->LoadDataSetFromFile("Nic", dir.filePath("missing.xml")), 0);
    EXPECT_EQ(manager.DataVexlor->First("Nic"), 1);
    EXPECT_EQ(manager.DataVexlor->Next("Nic"), 1);
    EXPECT_EQ(manager.DataVexlor->Last("Nic"), 1);
    EXPECT_EQ(manager.DataVexlor->Post("Nic"), 1);
    EXPECT_EQ(manager.DataVexlor->Insert("Nic"), 1);
    EXPECT_EQ(manager.DataVexlor->Edit("Nic", "klic=5"), 0);
    EXPECT_EQ(manager.DataVexlor->DeleteRecord("Nic", "klic=5"), 0);
    EXPECT_EQ(manager.DataVexlor->DeleteDataSet("Nic"), 0);
    EXPECT_EQ(manager.DataVexlor->DataSetExists("Nic"), 0);
    EXPECT_EQ(manager.DataVexlor->SetDataSetProperty("Nic", "Active", "1"), 0);
    // With 0 as the last argument the text is not looked up as a connection handle, so the call
    // ends in the quiet 1.
    EXPECT_EQ(manager.DataVexlor->SetDataSetConnection(
                  "Nic", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", 0),
              1);
    EXPECT_TRUE(answers.calls().empty());
}

namespace {
// The parameter is true for Postgres and false for SQLite.
class HubOn : public ::testing::TestWithParam<bool> {};
} // namespace

// The calling order every subsystem follows, and "Con" replaced while a dataset still uses it.
TEST_P(HubOn, TypicalReadWriteAndConnectionReplacedUnderADataset)
{
    QTemporaryDir dir;
    std::unique_ptr<vx::test::PgTestDatabase> pg;
    QString text;
    // Postgres is named through a data link file. The other run creates a SQLite file under an
    // .mdb name and reaches it with a Jet text.
    if (GetParam()) {
        pg = std::make_unique<vx::test::PgTestDatabase>();
        ASSERT_TRUE(vx::ado::writeUdlFile(dir.filePath("Firma1.udl"), pg->initString()));
        text = "FILE NAME=" + dir.filePath("Firma1.udl");
    } else {
        vx::ado::Connection::createSqliteDatabase(dir.filePath("Firma1_2026.mdb"));
        text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.filePath("Firma1_2026.mdb") +
               ";Mode=ReadWrite|Share Deny None;Persist Security Info=False";
    }
    ScriptedAnswerer answers;
    TMainManager m;
    ASSERT_EQ(m.DataVexlor->CreateConnection("Con"), 1);
    ASSERT_EQ(m.DataVexlor->SetConnectionProperty("Con", "ConnectionString", text), 1);
    ASSERT_EQ(m.DataVexlor->SetConnectionProperty("Con", "Connected", "1"), 1);
    // Borrowed from the list and used only until "Con" is deleted. Later code asks the list again,
    // because the handle then stands for a new connection.
    TADOConnection* con = m.DataVexlor->ConnectionsList->GetConnection("Con");
    // The table is built in small Jet-style steps, key column first and further columns added
    // later, so both databases have to accept ALTER TABLE in this form.
    con->execute("CREATE TABLE mj (klic integer IDENTITY(1, 1) NOT NULL);");
    con->execute("ALTER TABLE mj ADD CONSTRAINT PK_mj PRIMARY KEY (klic);");
    con->execute("ALTER TABLE mj ADD nazev TEXT  (50) NULL ;");
    con->execute("insert into mj (nazev) values ('kg')");

    ASSERT_EQ(m.DataVexlor->CreateDataSet("Open"), 1);
    ASSERT_EQ(m.DataVexlor->SetDataSetConnection("Open", "Con", 1), 1);
    ASSERT_EQ(m.DataVexlor->SetDataSetProperty("Open", "CommandText", "select * from mj order by klic"), 1);
    ASSERT_EQ(m.DataVexlor->SetDataSetProperty("Open", "Active", "1"), 1);
    EXPECT_EQ(m.DataVexlor->RecordCount("Open").toInt(), 1);
    // With a single row, First stays on the record just counted, and the name is read from it.
    EXPECT_EQ(m.DataVexlor->First("Open"), 1);
    EXPECT_EQ(m.DataVexlor->GetFieldValue("Open", "nazev").toString(), "kg");

    // The firm is opened again while the dataset is still bound: the old connection stays
    // alive for the dataset, the handle is free for the new one.
    EXPECT_EQ(m.DataVexlor->DeleteConnection("Con"), 1);
    ASSERT_EQ(m.DataVexlor->CreateConnection("Con"), 1);
    m.DataVexlor->SetConnectionProperty("Con", "ConnectionString", text);
    ASSERT_EQ(m.DataVexlor->SetConnectionProperty("Con", "Connected", "1"), 1);
    // The dataset was never bound again, so this insert still goes through the old connection.
    EXPECT_EQ(m.DataVexlor->Insert("Open"), 1);
    // An apostrophe, a # and a semicolon all mean something in SQL text, and here they must arrive
    // as plain data.
    EXPECT_EQ(m.DataVexlor->SetFieldValue("Open", "nazev", "It's #1; ok"), QVariant(1));
    EXPECT_EQ(m.DataVexlor->Post("Open"), 1);
    EXPECT_EQ(m.DataVexlor->DeleteDataSet("Open"), 1);

    // Read through the new connection, so the row posted over the old one must already be
    // committed. The ordering by klic puts the seeded kg first.
    QSqlQuery q =
        m.DataVexlor->ConnectionsList->GetConnection("Con")->select("select nazev from mj order by klic");
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, QStringList({"kg", "It's #1; ok"}));
    // Replacing the connection under an open dataset is normal use and must not report anything.
    EXPECT_TRUE(answers.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Both, HubOn, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Postgres" : "Sqlite"); });
