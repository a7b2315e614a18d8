/*
 * Runs the connection list through text commands, checks its order and its lock, then connects for
 * real to a SQLite file and to a Postgres database. Message boxes are captured by an answerer
 * installed for the test, so each expected report is compared with what the list would have shown.
 * Connections follow one order: create the handle, set ConnectionString, then set Connected to 1.
 * The list and its callers share ownership of a connection, which lets a handle be deleted while
 * the connection is still in use.
 */
#include "vexmain/database/TADOConnectionsList.h"

#include "common/PgTestSupport.h"
#include "common/TestSupport.h"
#include "platform/ado/ConnectionText.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using vx::win::ScriptedAnswerer;

namespace {

// Both the missing-file test and the SQLite run build their connection text here, so they differ
// only in whether the database file exists.
QString jetText(const QString& path)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
           ";Mode=ReadWrite|Share Deny None;Persist Security Info=False";
}

// True when another thread can take the lock, that is when nothing holds it.
bool lockIsFree(std::recursive_mutex& lock)
{
    bool free = false;
    // The lock is recursive, so its owner could take it again and a leaked lock would go
    // unnoticed. Only a try from a second thread shows it.
    std::thread t([&] {
        free = lock.try_lock();
        if (free)
            lock.unlock();
    });
    // The join must come before the return, because the thread writes to the local variable by
    // reference.
    t.join();
    return free;
}

} // namespace

TEST(TADOConnectionsList, HandlesPropertiesAndReports)
{
    ScriptedAnswerer answers;
    TADOConnectionsList list(1);
    const QString P = "Chyba při nastavování property: ";
    const struct {
        // Verb and handle, and for set also the property and its value, parted by single spaces.
        const char* step;
        int result;
        // Empty when the step must not show a message box.
        QString box;
    } rows[] = {
        {"create Con", 1, ""},
        {"create Con", 0, "ADOConnectionsList: Objekt s daným popisovačem už existuje: Con"},
        {"create con", 1, ""},
        {"exists CON", 0, ""},
        {"exists Con", 1, ""},
        {"set Con connected 1", 0, "ADOConnectionsList: " + P + "connected hodnotou: 1"},
        {"set Con Connected x", 0,
         "ADOConnectionsList: " + P + "Connected hodnotou: x, 'x' není platné celé číslo."},
        {"set Nic CursorLocation clUseClient", 0,
         "ADOConnectionsList: " + P + "CursorLocation hodnotou: clUseClient"},
        {"set Con CursorLocation clUseServer", 1, ""},
        {"set Con CursorLocation clUseKlient", 0,
         "ADOConnectionsList: " + P + "CursorLocation hodnotou: clUseKlient"},
        {"set Con ConnectionString Provider=SQLOLEDB.1;Password=tajne", 1, ""},
        {"set Nic ConnectionString Provider=SQLOLEDB.1;Password=tajne", 0,
         "ADOConnectionsList: " + P + "ConnectionString hodnotou: Provider=SQLOLEDB.1;Password=***"},
        {"set Con Connected 0", 1, ""},
        {"delete Con", 1, ""},
        {"delete Con", 0, ""},
        {"exists con", 1, ""},
    };
    // The rows share one list and depend on their order: the second create of Con fails only
    // because the first one succeeded. Handles compare with case, so Con and con live side by side
    // while CON is absent.
    for (const auto& r : rows) {
        answers.clear();
        // Everything after the third word is joined again, so a value could hold spaces. "set Con
        // Connected x" gives property Connected and value x.
        const QStringList w = QString::fromUtf8(r.step).split(' ');
        // No row expects -1, so a step that assigned nothing would fail.
        int result = -1;
        if (w[0] == "create")
            result = list.CreateConnection(w[1]);
        else if (w[0] == "delete")
            result = list.DeleteConnection(w[1]);
        else if (w[0] == "exists")
            result = list.ConnectionExists(w[1]);
        else
            result = list.SetProperty(w[1], w[2], w.mid(3).join(' '));
        EXPECT_EQ(result, r.result) << r.step;
        if (r.box.isEmpty()) {
            EXPECT_TRUE(answers.calls().empty()) << r.step;
        } else {
            // Asserted, not just expected, because the next lines index the first call.
            ASSERT_EQ(answers.calls().size(), 1u) << r.step;
            EXPECT_EQ(answers.calls()[0].text, r.box) << r.step;
            EXPECT_EQ(answers.calls()[0].caption, "Chyba");
        }
        // Checked after refused steps too, since an early return must release the lock as well.
        EXPECT_TRUE(lockIsFree(list.Lock)) << r.step;
    }
    // The last delete removed Con and left con. clUseServer was set on Con alone, so con still has
    // the client cursor it started with.
    EXPECT_EQ(list.GetConnection("Con"), nullptr);
    ASSERT_NE(list.GetConnection("con"), nullptr);
    EXPECT_EQ(list.GetConnection("con")->cursorLocation(), vx::ado::CursorLocation::UseClient);
}

TEST(TADOConnectionsList, NewestFirst)
{
    TADOConnectionsList list(0);
    for (const char* h : {"Con", "NF", "TestDB"})
        list.CreateConnection(h);
    // Each new node becomes Head, so creating Con, NF, TestDB walks back as TestDB, NF, Con.
    QStringList order;
    for (auto* n = list.Head; n; n = n->Next)
        order << n->Handle;
    EXPECT_EQ(order, QStringList({"TestDB", "NF", "Con"}));
    list.DeleteConnection("NF");
    // NF was the middle node, so removing it has to link TestDB straight to Con.
    EXPECT_EQ(list.Head->Next->Handle, "Con");
}

TEST(TADOConnectionsList, ReportHandlerMayCallTheListAgain)
{
    TADOConnectionsList list(1);
    list.CreateConnection("Con");
    int seen = -1;
    // The handler captures locals by reference, so the previous answerer is put back before they
    // go out of scope.
    auto previous = vx::win::setAnswerer([&](const vx::win::MessageBoxCall&) {
        // Runs while the failing operation still holds the lock, as a modal box's handlers do.
        seen = list.ConnectionExists("Con") + list.CreateConnection("NF");
        return vx::win::IDOK;
    });
    EXPECT_EQ(list.SetProperty("Con", "Connected", "x"), 0);
    vx::win::setAnswerer(previous);
    // ConnectionExists gives 1 and CreateConnection gives 1. A value of -1 would mean the handler
    // never ran.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(list.ConnectionExists("NF"), 1);
    EXPECT_TRUE(lockIsFree(list.Lock));
}

TEST(TADOConnectionsList, ConnectFailureIsReportedAndLogged)
{
    QTemporaryDir dir;
    const QString saved = QDir::currentPath();
    // error.log is expected in the current directory, so the test moves into its own temporary
    // one.
    QDir::setCurrent(dir.path());
    {
        ScriptedAnswerer answers;
        // Mode 3 is seen here to do both: it shows the box and writes the log.
        TADOConnectionsList list(3);
        list.CreateConnection("Con");
        const QString missing = dir.filePath("Firma1_2026.mdb");
        // Storing the text does not look for the file. The failure comes only when Connected is
        // set.
        EXPECT_EQ(list.SetProperty("Con", "ConnectionString", jetText(missing) + ";Password=heslo"), 1);
        EXPECT_EQ(list.SetProperty("Con", "Connected", "1"), 0);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].text, "ADOConnectionsList: Chyba při nastavování property: Connected "
                                           "hodnotou: 1, Databázový soubor neexistuje: " +
                                               missing);
        // SQLite by default creates a missing file on opening, so a mistyped path must not leave
        // an empty database behind.
        EXPECT_FALSE(QFile::exists(missing));
        EXPECT_FALSE(list.GetConnection("Con")->isOpen());
        EXPECT_EQ(list.SetProperty("Nic", "ConnectionString", "Provider=SQLOLEDB;Password=heslo"), 0);
        EXPECT_EQ(
            list.LastMessage,
            "Chyba při nastavování property: ConnectionString hodnotou: Provider=SQLOLEDB;Password=***");
    }
    const QByteArray log = vx::test::readFileBytes(dir.filePath("error.log"));
    QDir::setCurrent(saved);
    EXPECT_TRUE(log.contains("Password=***"));
    // Both connection texts carried this password, one on an existing handle and one on an absent
    // one.
    EXPECT_FALSE(log.contains("heslo"));
}

namespace {
// The parameter is true for Postgres and false for SQLite.
class ConnectOn : public ::testing::TestWithParam<bool> {};
} // namespace

TEST_P(ConnectOn, ConnectUseAndDeleteUnderADataset)
{
    const bool server = GetParam();
    QTemporaryDir dir;
    std::unique_ptr<vx::test::PgTestDatabase> pg;
    QString text;
    // The server is reached through a data link file named in the text, the file database through
    // a Jet text whose .mdb is really a SQLite file.
    if (server) {
        pg = std::make_unique<vx::test::PgTestDatabase>();
        ASSERT_TRUE(vx::ado::writeUdlFile(dir.filePath("Firma1.udl"), pg->initString()));
        text = "FILE NAME=" + dir.filePath("Firma1.udl");
    } else {
        vx::ado::Connection::createSqliteDatabase(dir.filePath("Firma1_2026.mdb"));
        text = jetText(dir.filePath("Firma1_2026.mdb"));
    }
    ScriptedAnswerer answers;
    TADOConnectionsList list(1);
    ASSERT_EQ(list.CreateConnection("Con"), 1);
    ASSERT_EQ(list.SetProperty("Con", "ConnectionString", text), 1);
    ASSERT_EQ(list.SetProperty("Con", "Connected", "1"), 1);
    TADOConnection* c = list.GetConnection("Con");
    ASSERT_TRUE(c && c->isOpen());
    EXPECT_EQ(c->provider(), server ? 2 : 1);
    c->execute("create table mj (klic integer, nazev varchar(20))");

    // A dataset still works on the connection: deleting the handle does not free it under it.
    std::shared_ptr<TADOConnection> held = c->shared_from_this();
    // The list drops its own reference here, and held keeps the connection open.
    EXPECT_EQ(list.DeleteConnection("Con"), 1);
    EXPECT_EQ(list.ConnectionExists("Con"), 0);
    EXPECT_TRUE(held->isOpen());
    held->execute("insert into mj (klic, nazev) values (1, 'kg')");
    // The handle is free for the next firm at once.
    ASSERT_EQ(list.CreateConnection("Con"), 1);
    list.SetProperty("Con", "ConnectionString", text);
    ASSERT_EQ(list.SetProperty("Con", "Connected", "1"), 1);
    // The row was written through the old connection and is read through the new one, so it must
    // have reached the database itself.
    QSqlQuery q = list.GetConnection("Con")->select("select nazev from mj");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "kg");
    // Once held lets go, nothing may still own the old connection. A reference left in the list
    // would keep this pointer alive.
    std::weak_ptr<TADOConnection> gone = held;
    held.reset();
    EXPECT_TRUE(gone.expired());

    EXPECT_EQ(list.SetProperty("Con", "Connected", "0"), 1);
    // Disconnecting closes the connection but leaves its entry in the list.
    EXPECT_FALSE(list.GetConnection("Con")->isOpen());
    EXPECT_TRUE(answers.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Both, ConnectOn, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Postgres" : "Sqlite"); });
