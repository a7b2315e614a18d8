#include "vexmain/database/TMainManager.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"

#include "platform/win/MessageBox.h"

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
    EXPECT_EQ(hub.ConnectionsList->ReportMode, 2);
    EXPECT_EQ(hub.DBStructure->ReportMode, 2);
}

TEST(TMainManager, ForwardsConnectionsByHandle)
{
    ScriptedAnswerer answers;
    TMainManager manager;
    EXPECT_FALSE(manager.StartFailed);
    EXPECT_EQ(manager.ReportMode, 0);
    EXPECT_EQ(manager.ObjectName, "");
    ASSERT_NE(manager.DataVexlor, nullptr);

    // Before any firm is open: binding a dataset to "Con" gives 0 and shows nothing.
    EXPECT_EQ(manager.SetDataSetConnection("Open", "Con", 1), 0);
    EXPECT_TRUE(answers.calls().empty());

    EXPECT_EQ(manager.CreateConnection("Con"), 1);
    EXPECT_EQ(manager.ConnectionExists("Con"), 1);
    EXPECT_EQ(manager.ConnectionExists("CON"), 0);
    EXPECT_EQ(manager.CreateConnection("Con"), 0);
    ASSERT_EQ(answers.calls().size(), 1u) << "the hub's lists report in mode 1";
    EXPECT_EQ(answers.calls()[0].text, "ADOConnectionsList: Objekt s daným popisovačem už existuje: Con");
    EXPECT_EQ(manager.SetConnectionProperty("Con", "CursorLocation", "clUseServer"), 1);
    EXPECT_EQ(manager.DataVexlor->ConnectionsList->GetConnection("Con")->cursorLocation(), vx::ado::CursorLocation::UseServer);
    EXPECT_EQ(manager.DeleteConnection("Con"), 1);
    EXPECT_EQ(manager.DeleteConnection("Con"), 0);
    EXPECT_EQ(answers.calls().size(), 1u);
}

TEST(TMainManager, AbsentDataSetHandles)
{
    ScriptedAnswerer answers;
    QTemporaryDir dir;
    TMainManager manager;
    EXPECT_EQ(manager.GetFieldValue("Nic", "klic"), QVariant(1));
    EXPECT_EQ(manager.SetFieldValue("Nic", "klic", 5), QVariant(1));
    EXPECT_EQ(manager.RecordCount("Nic"), QVariant(-1));
    EXPECT_EQ(manager.LoadDataSetFromFile("Nic", dir.filePath("missing.xml")), 0);
    EXPECT_EQ(manager.First("Nic"), 1);
    EXPECT_EQ(manager.Next("Nic"), 1);
    EXPECT_EQ(manager.Last("Nic"), 1);
    EXPECT_EQ(manager.Post("Nic"), 1);
    EXPECT_EQ(manager.Insert("Nic"), 1);
    EXPECT_EQ(manager.Edit("Nic", "klic=5"), 0);
    EXPECT_EQ(manager.DeleteRecord("Nic", "klic=5"), 0);
    EXPECT_EQ(manager.DeleteDataSet("Nic"), 0);
    EXPECT_EQ(manager.DataSetExists("Nic"), 0);
    EXPECT_EQ(manager.SetDataSetProperty("Nic", "Active", "1"), 0);
    EXPECT_EQ(manager.SetDataSetConnection("Nic", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", 0), 1);
    EXPECT_TRUE(answers.calls().empty());
}
