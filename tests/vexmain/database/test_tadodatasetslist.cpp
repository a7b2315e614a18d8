/*
 * Drives datasets through the hub against SQLite and Postgres, then through a bare list against
 * recordset XML files. The fixture gives each database test fresh tables and a connected "Con",
 * and open() binds a dataset to it in the order the list needs: handle, connection, command text,
 * Active. Tests change rows through the dataset and check the outcome with direct queries on the
 * connection. Failures are judged by the return value together with the captured message boxes,
 * because some refusals are silent and others are reported.
 */
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"

#include "common/TestSupport.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <thread>

using vx::ado::Dialect;
using vx::win::ScriptedAnswerer;

namespace {

// Runs every test once per dialect. The same statements and the same expected values serve both
// databases.
class DataSets : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        // The backend has to exist first, since it supplies the connection text. Connected is set
        // only after that text is stored.
        backend_ = std::make_unique<vx::test::AdoBackend>(GetParam());
        hub_ = std::make_unique<TDataVexlor>(1);
        ASSERT_EQ(hub_->CreateConnection("Con"), 1);
        ASSERT_EQ(hub_->SetConnectionProperty("Con", "ConnectionString", backend_->connectionText()), 1);
        ASSERT_EQ(hub_->SetConnectionProperty("Con", "Connected", "1"), 1);
        // Borrowed from the list, which owns it, so it is valid only while "Con" has not been
        // deleted.
        conn_ = hub_->ConnectionsList->GetConnection("Con");
        // The statements use Jet syntax such as IDENTITY, Currency and #...# dates on both
        // databases, so the connection layer has to translate them.
        conn_->execute("CREATE TABLE adf (klic integer IDENTITY(1, 1) NOT NULL, nazev TEXT  (255) NULL, "
                       "skupina integer NULL, datum Date NULL, cena Currency NULL)");
        conn_->execute("CREATE TABLE dvojice (klic integer NULL, nazev TEXT  (50) NULL)");
        // Inserted one at a time so that klic runs from 1 to 5 in this order. Three rows have
        // skupina 1 (Alfa, Beta, Delta), and the last row is all NULL apart from its key. Dates
        // are month first: #1/5/2026# is 5 January.
        for (const char* row :
             {"('Alfa', 1, #1/5/2026#, 10)", "('Beta', 1, NULL, NULL)",
              "('Gama', 2, #2/1/2026 9:15:00#, 2.5)", "('Delta', 1, NULL, 1)", "(NULL, NULL, NULL, NULL)"})
            conn_->execute(QStringLiteral("INSERT INTO adf (nazev, skupina, datum, cena) VALUES ") +
                           QString::fromLatin1(row));
        // Key 5 occurs twice with different names, so a test can tell which of two matches was
        // taken.
        conn_->execute("INSERT INTO dvojice (klic, nazev) VALUES (4, 'a'), (5, 'první pětka'), (5, 'druhá "
                       "pětka'), (6, 'b')");
    }

    // A dataset of the hub bound to "Con" and opened on the query.
    void open(const char* handle, const QString& sql)
    {
        ASSERT_EQ(hub_->CreateDataSet(handle), 1);
        // The final 1 says that "Con" is a handle. With 0 the argument is taken as a connection
        // string instead.
        ASSERT_EQ(hub_->SetDataSetConnection(handle, "Con", 1), 1);
        ASSERT_EQ(hub_->SetDataSetProperty(handle, "CommandText", sql), 1);
        // Active comes last because opening runs the command text on the bound connection.
        ASSERT_EQ(hub_->SetDataSetProperty(handle, "Active", "1"), 1);
    }

    // Queries the connection directly, past any dataset, so it sees only what has really reached
    // the table. Returns the first column of the first row as an integer, or -1 when there is no
    // row.
    int count(const QString& sql)
    {
        QSqlQuery q = conn_->select(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }

    TADODataSet* dataSet(const char* handle) { return hub_->DataSetsList->GetDataSet(handle); }

    // Members are destroyed in reverse order, so the hub closes its connections before the backend
    // goes away.
    std::unique_ptr<vx::test::AdoBackend> backend_;
    std::unique_ptr<TDataVexlor> hub_;
    TADOConnection* conn_ = nullptr;
};

} // namespace

TEST_P(DataSets, EditPutsTheFirstMatchInEditStateWithAllRowsVisible)
{
    ScriptedAnswerer answers;
    open("Open", "select * from dvojice");
    // Edit searches by setting the filter and then switches filtering off while staying on the
    // found record. Hence the filter text remains, all 4 rows are visible, and with keys 4, 5, 5,
    // 6 the position is 2.
    EXPECT_EQ(hub_->Edit("Open", "klic=5"), 1);
    TADODataSet* ds = dataSet("Open");
    EXPECT_EQ(ds->state(), vx::ado::RecordsetState::Edit);
    EXPECT_EQ(hub_->GetFieldValue("Open", "nazev"), QVariant("první pětka"));
    EXPECT_EQ(hub_->RecordCount("Open"), QVariant(4));
    EXPECT_FALSE(ds->filtered());
    EXPECT_EQ(ds->filter(), "klic=5");
    EXPECT_EQ(ds->recNo(), 2);

    // A failed search must switch filtering off too. Otherwise the dataset would be left showing
    // no rows.
    EXPECT_EQ(hub_->Edit("Open", "klic = 99"), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "ADODataSetsList: Specifikovaný identifikátor nenalezen.");
    EXPECT_FALSE(ds->filtered());
    EXPECT_EQ(hub_->RecordCount("Open"), QVariant(4));

    // An unknown field is an error in the filter, not an empty result, so it has a message of its
    // own. Only its start is compared, as error details follow.
    EXPECT_EQ(hub_->Edit("Open", "neni=1"), 0);
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_TRUE(answers.calls()[1].text.startsWith("ADODataSetsList: Chyba při volání metody Edit., "))
        << answers.calls()[1].text.toStdString();
}

TEST_P(DataSets, DeleteRecordDeletesOnlyTheFirstMatch)
{
    ScriptedAnswerer answers;
    open("Data1", "select * from adf order by klic");
    // Alfa, Beta and Delta match, and the ordering by klic makes Alfa the first. One deletion
    // leaves 4 of 5 rows in all and 2 of 3 in the group.
    EXPECT_EQ(hub_->DeleteRecord("Data1", "skupina=1"), 1);
    EXPECT_EQ(hub_->RecordCount("Data1"), QVariant(4));
    EXPECT_FALSE(dataSet("Data1")->filtered());
    EXPECT_EQ(count("select count(*) from adf where skupina=1"), 2);
    EXPECT_EQ(count("select count(*) from adf where nazev='Alfa'"), 0);
    EXPECT_EQ(hub_->DeleteRecord("Data1", "skupina=7"), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "ADODataSetsList: Specifikovaný identifikátor nenalezen.");
}

TEST_P(DataSets, FieldsReadByKindAndNullGivesTheEmptyValue)
{
    ScriptedAnswerer answers;
    open("Open", "select * from adf order by klic");
    EXPECT_EQ(hub_->GetFieldValue("Open", "klic").typeId(), QMetaType::Int);
    // Field names are found regardless of case, and a date stored without a time reads as
    // midnight.
    EXPECT_EQ(hub_->GetFieldValue("Open", "DATUM"), QVariant(QDateTime(QDate(2026, 1, 5), QTime(0, 0))));
    EXPECT_DOUBLE_EQ(hub_->GetFieldValue("Open", "cena").toDouble(), 10.0);
    // Moves to the row with klic 5, whose other fields are NULL. The ordering in the query is what
    // makes it the last.
    ASSERT_EQ(hub_->Last("Open"), 1);
    // NULL reads as the empty value of the field's kind, so a caller cannot tell it from a stored
    // empty text or zero.
    EXPECT_EQ(hub_->GetFieldValue("Open", "nazev"), QVariant(QString()));
    EXPECT_EQ(hub_->GetFieldValue("Open", "skupina"), QVariant(0));
    EXPECT_EQ(hub_->GetFieldValue("Open", "datum"), QVariant(vx::text::zeroDateTime()));
    EXPECT_DOUBLE_EQ(hub_->GetFieldValue("Open", "cena").toDouble(), 0.0);
    EXPECT_TRUE(answers.calls().empty());

    // An absent field gives 0 as well, the same as a NULL integer. Only the message box tells the
    // two apart.
    EXPECT_EQ(hub_->GetFieldValue("Open", "neni"), QVariant(0));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith("ADODataSetsList: Chyba při čtení atribitu: neni, "))
        << answers.calls()[0].text.toStdString();
}

TEST_P(DataSets, InsertPostAndEditWriteTheTable)
{
    ScriptedAnswerer answers;
    // No row has key 0, so this opens an empty dataset that still knows its fields and can take an
    // insert.
    open("Open", "select * from adf where klic=0");
    EXPECT_EQ(hub_->RecordCount("Open"), QVariant(0));
    EXPECT_EQ(hub_->Insert("Open"), 1);
    EXPECT_EQ(hub_->SetFieldValue("Open", "nazev", "Epsilon"), QVariant(1));
    EXPECT_EQ(hub_->SetFieldValue("Open", "datum", QDateTime(QDate(2026, 6, 30), QTime(17, 45))),
              QVariant(1));
    // Text with a decimal comma is accepted for a currency field. The read at the end of the test
    // expects 12.34.
    EXPECT_EQ(hub_->SetFieldValue("Open", "cena", "12,34"), QVariant(1));
    EXPECT_EQ(hub_->Post("Open"), 1);
    // The generated key can be read straight after Post. Five rows were seeded, so the new one
    // gets 6.
    const int key = hub_->GetFieldValue("Open", "klic").toInt();
    EXPECT_EQ(key, 6);
    EXPECT_EQ(hub_->Post("Open"), 1); // browse state: nothing
    EXPECT_EQ(count("select count(*) from adf"), 6);

    // The query asked for klic=0, yet the posted row with key 6 can be found, because Edit
    // searches the rows the dataset holds and does not run the query again.
    EXPECT_EQ(hub_->Edit("Open", QStringLiteral("klic=%1").arg(key)), 1);
    EXPECT_EQ(hub_->SetFieldValue("Open", "skupina", 3), QVariant(1));
    EXPECT_EQ(hub_->Post("Open"), 1);
    EXPECT_EQ(count(QStringLiteral("select skupina from adf where klic=%1").arg(key)), 3);
    // The literal is month first, 30 June, and matching it shows that the time of day was stored
    // too.
    EXPECT_EQ(count("select count(*) from adf where datum=#6/30/2026 17:45:00#"), 1);
    // The handle has to be freed first, since open() creates it again and a duplicate would be
    // refused.
    EXPECT_EQ(hub_->DeleteDataSet("Open"), 1);

    open("Open", "select * from adf where klic=6");
    EXPECT_EQ(hub_->GetFieldValue("Open", "nazev"), QVariant("Epsilon"));
    EXPECT_DOUBLE_EQ(hub_->GetFieldValue("Open", "cena").toDouble(), 12.34);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_P(DataSets, WritingAnAbsentFieldCancelsTheInsert)
{
    ScriptedAnswerer answers;
    open("Open", "select * from adf");
    EXPECT_EQ(hub_->Insert("Open"), 1);
    EXPECT_EQ(hub_->SetFieldValue("Open", "nazev", "Nový"), QVariant(1));
    // A failed write gives up the whole record, so the name set just before is lost as well.
    EXPECT_EQ(hub_->SetFieldValue("Open", "neni", 5), QVariant(0));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith(
        "ADODataSetsList: Chyba při vkládání nového záznamu nebo při editaci záznamu., "))
        << answers.calls()[0].text.toStdString();
    EXPECT_EQ(dataSet("Open")->state(), vx::ado::RecordsetState::Browse);
    // After the cancel the dataset is in browse state, so Post succeeds with nothing to write and
    // the table keeps its 5 rows.
    EXPECT_EQ(hub_->Post("Open"), 1);
    EXPECT_EQ(count("select count(*) from adf"), 5);

    // Writing without edit or insert state fails the same way.
    EXPECT_EQ(hub_->SetFieldValue("Open", "nazev", "x"), QVariant(0));
    EXPECT_EQ(answers.calls().size(), 2u);
}

TEST_P(DataSets, TextsReadBackUnchanged)
{
    ScriptedAnswerer answers;
    // These would break a statement built by careless quoting: doubled and single apostrophes, and
    // # marks that look like a date literal. The last text fills the 255-character column with a
    // letter that takes two bytes in UTF-8, so the limit has to count characters, not bytes.
    const QString texts[] = {
        QStringLiteral("Pekařství U Dvou ''koček'' a 'syn'"), QStringLiteral("#12 # #1/1/2026#"),
        QStringLiteral("Česká Třebová, Žďár nad Sázavou, Ústí nad Orlicí"), QString(255, QChar(0x010C))};
    for (const QString& text : texts) {
        // Each round opens twice, once to write and once to read, so the text is compared after a
        // trip through the database and not from the dataset's own buffer.
        open("Open", "select * from adf");
        ASSERT_EQ(hub_->Edit("Open", "klic=2"), 1);
        ASSERT_EQ(hub_->SetFieldValue("Open", "nazev", text), QVariant(1));
        ASSERT_EQ(hub_->Post("Open"), 1);
        ASSERT_EQ(hub_->DeleteDataSet("Open"), 1);
        open("Open", "select * from adf where klic=2");
        EXPECT_EQ(hub_->GetFieldValue("Open", "nazev").toString(), text);
        ASSERT_EQ(hub_->DeleteDataSet("Open"), 1);
    }
    EXPECT_TRUE(answers.calls().empty());
}

TEST_P(DataSets, PropertiesAndTheirReports)
{
    ScriptedAnswerer answers;
    ASSERT_EQ(hub_->CreateDataSet("Open"), 1);
    EXPECT_EQ(hub_->CreateDataSet("Open"), 0);
    // Handles compare with case, so "open" is a second dataset and adds no report.
    EXPECT_EQ(hub_->CreateDataSet("open"), 1);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "ADODataSetsList: Objekt s daným popisovačem už existuje: Open");
    answers.clear();

    // Silent refusals.
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "CommandType", "cmdtext"), 0);
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "CursorLocation", "clUseNowhere"), 0);
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "active", "1"), 0);
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "CommandType", "cmdText"), 1);
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "CursorLocation", "clUseServer"), 1);
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "Prepared", "1"), 1);
    EXPECT_TRUE(answers.calls().empty());

    // A closed dataset has no record count.
    EXPECT_EQ(hub_->RecordCount("Open"), QVariant(-1));
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith("ADODataSetsList: Chyba při čtení hodnoty RecCount., "));

    EXPECT_EQ(hub_->SetDataSetProperty("Open", "Filtered", "x"), 0);
    EXPECT_EQ(answers.calls().size(), 2u);
    EXPECT_TRUE(answers.calls()[1].text.startsWith("ADODataSetsList: Chyba při nastavování property: , "));

    // Opening fails on a bad statement; the dataset stays closed.
    ASSERT_EQ(hub_->SetDataSetConnection("Open", "Con", 1), 1);
    ASSERT_EQ(hub_->SetDataSetProperty("Open", "CommandText", "select * from neni"), 1);
    // The bad statement was accepted as text. It fails only when opening runs it.
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "Active", "1"), 0);
    EXPECT_EQ(answers.calls().size(), 3u);
    EXPECT_FALSE(dataSet("Open")->active());

    // Its own connection string opens its own connection.
    ASSERT_EQ(hub_->SetDataSetConnection("Open", backend_->connectionText(), 0), 1);
    ASSERT_EQ(hub_->SetDataSetProperty("Open", "CommandText", "adf"), 1);
    ASSERT_EQ(hub_->SetDataSetProperty("Open", "CommandType", "cmdTable"), 1);
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "Active", "1"), 1);
    EXPECT_EQ(hub_->RecordCount("Open"), QVariant(5));
    EXPECT_EQ(hub_->SetDataSetProperty("Open", "Active", "0"), 1);
    // Still the three boxes from before, so the last block reported nothing.
    EXPECT_EQ(answers.calls().size(), 3u);
}

TEST_P(DataSets, AReportHandlerMayCallTheListAgain)
{
    int depth = 0;
    QVariant inner;
    auto previous = vx::win::setAnswerer([&](const vx::win::MessageBoxCall&) {
        // The inner call fails as well and raises its own box, which enters this handler again.
        // The counter lets only the first box make a call: depth 0 calls, depth 1 just answers,
        // and the nesting ends.
        if (depth++ == 0)
            inner = hub_->RecordCount("Open");
        return vx::win::IDOK;
    });
    ASSERT_EQ(hub_->CreateDataSet("Open"), 1);
    EXPECT_EQ(hub_->RecordCount("Open"), QVariant(-1));
    EXPECT_EQ(inner, QVariant(-1));
    vx::win::setAnswerer(previous);
    // The lock is recursive, so only another thread can show that both nested calls released it.
    std::thread other([&] {
        const bool free = hub_->DataSetsList->Lock.try_lock();
        EXPECT_TRUE(free);
        if (free)
            hub_->DataSetsList->Lock.unlock();
    });
    other.join();
}

INSTANTIATE_TEST_SUITE_P(Databases, DataSets, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return vx::test::dialectName(info.param); });

TEST(DataSetsFiles, TipsAndUsersThroughTheList)
{
    ScriptedAnswerer answers;
    // The list works without a hub or any connection here, because the rows come from a file.
    TADODataSetsList list(1);
    const QString tips = vx::test::testDataPath("recordsetxml/Tipy_dne.xml");
    ASSERT_EQ(list.CreateDataSet("Tip"), 1);
    // The filter is set while the dataset is still empty and has to hold for the rows loaded
    // afterwards, so only the tip with key 6 is counted.
    EXPECT_EQ(list.SetProperty("Tip", "Filter", "klic = 6"), 1);
    EXPECT_EQ(list.SetProperty("Tip", "Filtered", "1"), 1);
    EXPECT_EQ(list.LoadFromFile("Tip", tips), 1);
    EXPECT_EQ(list.SetProperty("Tip", "Active", "1"), 1);
    EXPECT_EQ(list.RecordCount("Tip"), QVariant(1));
    EXPECT_EQ(list.GetFieldVariant("Tip", "text1"),
              QVariant("Oblíbené trasy zrychlí plánování pravidelných rozvozů."));
    // Changing the filter while Filtered is on takes effect at once, with no reopening.
    EXPECT_EQ(list.SetProperty("Tip", "Filter", "klic = 17"), 1);
    EXPECT_EQ(list.RecordCount("Tip"), QVariant(0));
    EXPECT_TRUE(answers.calls().empty());

    // A missing file gives 0 silently, whereas a file that exists but cannot be parsed gives 0
    // with a box.
    EXPECT_EQ(list.LoadFromFile("Tip", "missing.xml"), 0);
    EXPECT_TRUE(answers.calls().empty());
    QFile bad("bad.xml");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The text stops inside an opening tag, so it is not well-formed XML.
    bad.write("<xml><s:Schema");
    bad.close();
    EXPECT_EQ(list.LoadFromFile("Tip", "bad.xml"), 0);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith("ADODataSetsList: Čtení DataSetu ze souboru selhalo., "));
    EXPECT_EQ(list.RecordCount("Tip"), QVariant(0)); // the loaded tips are still there, filtered
}

TEST(DataSetsFiles, AbsentHandlesGiveQuietResultsAndAreLoggedButDeletingOneIsSilent)
{
    ScriptedAnswerer answers;
    TADODataSetsList list(1);
    // Removes a log left by an earlier run, so that the searches below can match only lines
    // written here.
    QFile::remove("error.log");
    const QString tips = vx::test::testDataPath("recordsetxml/Tipy_dne.xml");
    // The calls run while the array is filled, in the order written, since braced initialisers are
    // evaluated left to right. Results are compared only later, once the log has been read. The
    // quiet value differs by operation: 0 for searches and properties, -1 for the count, 1 for
    // most others.
    struct Case {
        const char* operation;
        QVariant result;
        QVariant expected;
    } cases[] = {
        {"SetProperty", list.SetProperty("Nic", "Active", "1"), 0},
        {"SetConnectionString", list.SetConnectionString("Nic", "x"), 1},
        {"SetConnection", list.SetConnection("Nic", nullptr), 1},
        {"Insert", list.Insert("Nic"), 1},
        {"Edit", list.Edit("Nic", "klic=5"), 0},
        {"DeleteRecord", list.DeleteRecord("Nic", "klic=5"), 0},
        {"Post", list.Post("Nic"), 1},
        {"First", list.First("Nic"), 1},
        {"Last", list.Last("Nic"), 1},
        {"Next", list.Next("Nic"), 1},
        {"RecordCount", list.RecordCount("Nic"), -1},
        {"LoadFromFile", list.LoadFromFile("Nic", tips), 1},
        {"SetFieldVariant", list.SetFieldVariant("Nic", "klic", 1), 1},
        {"GetFieldVariant", list.GetFieldVariant("Nic", "klic"), 1},
    };
    EXPECT_EQ(list.DataSetExists("Nic"), 0);
    EXPECT_EQ(list.GetDataSet("Nic"), nullptr);
    EXPECT_EQ(list.DeleteDataSet("Nic"), 0);
    EXPECT_TRUE(answers.calls().empty());
    // Absent handles are logged without raising the error flag or showing a box.
    EXPECT_FALSE(list.ErrorFlag);
    // The log is written in code page 1250, so it has to be decoded before Czech text can be found
    // in it.
    const QString log = vx::text::fromCp1250(vx::test::readFileBytes("error.log"));
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.operation;
        // The line ends with the operation in brackets, as in "Nic (Insert)", so each call must
        // have logged its own entry.
        EXPECT_TRUE(
            log.contains(QStringLiteral("ADODataSetsList: Objekt s daným popisovačem neexistuje: Nic (%1)")
                             .arg(QString::fromLatin1(c.operation))))
            << c.operation;
    }
    EXPECT_FALSE(log.contains(QStringLiteral("(DeleteDataSet)")));
}
