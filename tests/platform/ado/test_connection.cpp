/*
 * Runs Connection against real databases and checks what it reports, stores and refuses. The plain
 * tests each build their own database or link file in a temporary folder or on a test server,
 * mostly to check how connection texts are resolved and how a failed open is worded. The
 * ConnectionOn tests run the same body on SQLite and on PostgreSQL, starting from a fresh table
 * mj, so that statements, keys, transactions, kept statements and TableWriter behave alike on
 * both. Results are usually read back by a separate select or compared with a second way of
 * writing the same values.
 */
#include "platform/ado/Connection.h"

#include "AdoTestSupport.h"
#include "common/TestSupport.h"
#include "platform/ado/Error.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteExtensions.h"
#include "platform/ado/TableWriter.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace vx::ado;
using vx::test::AdoBackend;
using vx::test::jetConnectionText;

namespace {
// Gives the message of a failed open, or a null string when the open succeeds, which compares
// equal to "". A failed open must also leave the connection closed. The connection is local, so a
// file opened here is let go again on return.
QString openError(const QString& text)
{
    Connection c;
    c.setConnectionString(text);
    try {
        c.open();
    } catch (const Error& e) {
        EXPECT_FALSE(c.isOpen());
        return e.message();
    }
    return QString();
}
} // namespace

TEST(Connection, SqliteFilesAreOpenedNeverCreated)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("Firma9_2026.mdb");
    EXPECT_EQ(openError(jetConnectionText(missing)), "Databázový soubor neexistuje: " + missing);
    EXPECT_FALSE(QFile::exists(missing));

    // A real Jet 4 file, recognised by its header.
    const QString jet = dir.filePath("Stara.mdb");
    {
        QFile f(jet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The signature is 15 characters put over 15 zero bytes at offset 4, so the buffer keeps
        // its 2048 bytes. The inner block ends before the open, which closes the QFile and gets
        // its buffered bytes to disk.
        QByteArray head(2048, '\0');
        head.replace(4, 15, "Standard Jet DB");
        f.write(head);
    }
    const QString jetError = openError(jetConnectionText(jet));
    EXPECT_TRUE(jetError.contains("Microsoft Access (Jet)")) << jetError.toStdString();
    EXPECT_TRUE(jetError.contains(jet));

    const QString text = dir.filePath("text.mdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just some text");
    }
    // With neither header present, the message has to name the file and what was expected of it.
    EXPECT_EQ(openError(jetConnectionText(text)), "Soubor " + text + " není databáze SQLite 3.");

    const QString made = dir.filePath("Firma1_2026.mdb");
    Connection::createSqliteDatabase(made);
    // The explicit length of 16 keeps the closing zero byte in the expected value; built from the
    // bare literal, the array would stop after 15 characters.
    EXPECT_EQ(vx::test::readFileBytes(made).left(16), QByteArray("SQLite format 3\0", 16));
    // Creating over an existing database is refused, and the open after it shows that the refusal
    // left the database usable. A folder that doesn't exist is an error too, not something to be
    // made on the way.
    EXPECT_THROW(Connection::createSqliteDatabase(made), Error);
    EXPECT_EQ(openError(jetConnectionText(made)), "");
    EXPECT_THROW(Connection::createSqliteDatabase(dir.filePath("no/such/folder.mdb")), Error);

    // Names with blanks, Czech letters and URI signs.
    const QString odd = dir.filePath("Přeprava #1 & 50% ?.mdb");
    Connection::createSqliteDatabase(odd);
    Connection c;
    c.setConnectionString(jetConnectionText(odd));
    c.open();
    c.execute("create table t (a integer)");
    c.close();
    // SQLite's header alone takes 100 bytes, so a larger size means that page content was written
    // under this very name.
    EXPECT_TRUE(vx::test::readFileBytes(odd).size() > 100);
}

TEST(Connection, ProvidersWithoutADatabase)
{
    QTemporaryDir dir;
    EXPECT_EQ(openError("Provider=Sybase.ASEOLEDBProvider;Data Source=srv"),
              "Poskytovatel databáze Sybase není k dispozici.");
    const QString syb = dir.filePath("syb.udl");
    ASSERT_TRUE(writeUdlFile(syb, "Provider=Sybase.ASEOLEDBProvider;Data Source=srv"));
    // The same provider reached through a link file gives the same message as the direct text.
    EXPECT_EQ(openError("FILE NAME=" + syb), "Poskytovatel databáze Sybase není k dispozici.");
    // An unknown provider is reported with its text, but the value of Password is replaced by
    // "***". For an empty text the message ends at the colon, with no blank after it.
    EXPECT_EQ(openError("Provider=MSDASQL;Password=tajne"),
              "Nerozpoznaný připojovací řetězec: Provider=MSDASQL;Password=***");
    EXPECT_EQ(openError(""), "Nerozpoznaný připojovací řetězec:");
    // chopped(4) takes off ".udl", so the message is expected to show the path with the extension
    // in capitals: "missing.udl" is told as "missing.UDL".
    const QString missing = dir.filePath("missing.udl");
    EXPECT_EQ(openError("FILE NAME=" + missing),
              "Soubor datového propojení nelze přečíst: " + missing.chopped(4) + ".UDL");
}

TEST(Connection, ServerFailureDoesNotShowThePassword)
{
    vx::test::PgTestDatabase pg;
    QTemporaryDir dir;
    const QString udl = dir.filePath("bad.udl");
    ASSERT_TRUE(writeUdlFile(
        udl,
        "Provider=SQLOLEDB.1;Password=Tajne123;User ID=nikdo;Initial Catalog=neni;Data Source=" + pg.host()));
    // The host is the test server's, while the login and database are literals made up for this
    // test. The message has to say that the server connection failed, without repeating the
    // password from the link file.
    const QString why = openError("FILE NAME=" + udl);
    EXPECT_TRUE(why.startsWith("K databázovému serveru se nelze připojit:")) << why.toStdString();
    EXPECT_FALSE(why.contains("Tajne123"));
}

TEST(Connection, DataLinkToJetFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Firma2.mdb");
    Connection::createSqliteDatabase(path);
    const QString udl = dir.filePath("Firma2.udl");
    ASSERT_TRUE(writeUdlFile(udl, jetConnectionText(path)));
    Connection c;
    c.setConnectionString("FILE NAME=" + udl);
    // The provider is asked for before open(), so the link must already be resolved to the text
    // inside it by then. The dialect is checked once the database is open.
    EXPECT_EQ(c.provider(), ProviderJet);
    c.open();
    EXPECT_EQ(c.dialect(), Dialect::Sqlite);
}

TEST(Connection, ReadModeOpensTheFileReadOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bus.mdb");
    Connection::createSqliteDatabase(path);
    {
        Connection c;
        c.setConnectionString(jetConnectionText(path));
        c.open();
        c.execute("create table t (a integer)");
        c.execute("insert into t (a) values (1)");
    }
    const QByteArray before = vx::test::readFileBytes(path);
    // Read access has to be recognised alone, beside sharing flags, and in lower case with blanks
    // around the bar.
    for (const char* mode : {"Read", "Read|Share Deny None", "read | Share Deny Write"}) {
        Connection c;
        c.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Mode=" + mode +
                              ";Persist Security Info=False");
        c.open();
        QSqlQuery q = c.select("select a from t");
        ASSERT_TRUE(q.next()) << mode;
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_THROW(c.execute("insert into t (a) values (2)"), Error) << mode;
        EXPECT_THROW(c.execute("create table u (b integer)"), Error) << mode;
    }
    // Three opens, three reads and six refused statements must leave the file the same byte for
    // byte.
    EXPECT_EQ(vx::test::readFileBytes(path), before);
    // A mode that writes keeps the file writable.
    Connection c;
    // This mode contains the word Read as well, so looking for that word alone would wrongly make
    // the file read-only. The insert reports one row written.
    c.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
                          ";Mode=Read|Write|Share Deny None");
    c.open();
    EXPECT_EQ(c.execute("insert into t (a) values (2)"), 1);
}

namespace {
// Fixture run once per dialect. SetUp() makes a new backend and gives the test one open connection
// and a table mj with a counted key and a text of up to 50 characters, so tests can rely on keys
// starting at 1.
class ConnectionOn : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        backend = std::make_unique<AdoBackend>(GetParam());
        c = backend->open();
        // The same IDENTITY wording goes to both databases; the tests depend on it giving a key
        // that counts 1, 2, 3 on either of them.
        c->execute("CREATE TABLE mj (klic integer IDENTITY(1, 1) NOT NULL);");
        c->execute("ALTER TABLE mj ADD CONSTRAINT PK_mj PRIMARY KEY (klic);");
        c->execute("ALTER TABLE mj ADD nazev TEXT  (50) NULL ;");
    }
    // Returns -1 when the query gives no row, a value that can't be mistaken for the count of an
    // empty table.
    int count()
    {
        QSqlQuery q = c->select("select count(*) from mj");
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Declared before the connection because members are destroyed in reverse order: the fixture
    // drops its connection first and the backend after it.
    std::unique_ptr<AdoBackend> backend;
    std::shared_ptr<Connection> c;
};
} // namespace

TEST_P(ConnectionOn, ProviderKeysAndTransactions)
{
    // The provider follows the connection text, not the engine behind it: PostgreSQL is reached
    // through a SQL Server text, SQLite through a Jet one.
    EXPECT_EQ(c->provider(), GetParam() == Dialect::Sqlite ? ProviderJet : ProviderSqlServer);
    EXPECT_EQ(c->dialect(), GetParam());

    c->execute("insert into mj (nazev) values ('kg')");
    EXPECT_EQ(c->lastInsertedKey(), 1);
    c->execute("insert into mj (nazev) values (:n)", {{"n", "cm3"}});
    EXPECT_EQ(c->lastInsertedKey(), 2);

    c->beginTransaction();
    // A second begin is refused but must not end the first transaction. The insert that follows
    // still belongs to it, so the rollback brings the count back to 2.
    EXPECT_THROW(c->beginTransaction(), Error);
    c->execute("insert into mj (nazev) values ('t')");
    c->rollbackTransaction();
    EXPECT_EQ(count(), 2);
    c->beginTransaction();
    c->execute("insert into mj (nazev) values ('t')");
    c->execute("insert into mj (nazev) values ('u')");
    c->commitTransaction();
    // Two rows from before plus the two committed ones. With that transaction over, another commit
    // has nothing to close and must throw.
    EXPECT_EQ(count(), 4);
    EXPECT_THROW(c->commitTransaction(), Error);

    // The stored text is "cm3"; finding it as 'CM3' shows that text comparison ignores letter case
    // on both databases.
    QSqlQuery q = c->select("select klic from mj where nazev='CM3' order by klic");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);

    EXPECT_THROW(c->execute("insert into neni (x) values (1)"), Error);
    EXPECT_EQ(count(), 4) << "a failed statement leaves the connection usable";
}

TEST_P(ConnectionOn, TwoConnectionsToOneDatabase)
{
    auto other = backend->open();
    // Qt registers connections by name, and adding one under a name already in use removes the
    // earlier one, so two open connections need different names.
    EXPECT_NE(other->database().connectionName(), c->database().connectionName());
    c->execute("insert into mj (nazev) values ('kg')");
    // The insert was made outside a transaction, so the other connection has to see it at once.
    QSqlQuery q = other->select("select nazev from mj");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "kg");
    // The query above still stands on its row when its connection is closed. Afterwards a select
    // must throw rather than give an empty result, and the first connection must go on working.
    other->close();
    EXPECT_FALSE(other->isOpen());
    EXPECT_THROW(other->select("select * from mj"), Error);
    EXPECT_EQ(count(), 1);
    other->open(); // reopens with the same text
    EXPECT_TRUE(other->isOpen());
}

// One statement text run many times: its values every time, its failures reported, and the
// table changed or made anew between runs (by this connection or past it).
TEST_P(ConnectionOn, RepeatedStatementsAfterFailuresAndSchemaChanges)
{
    // The parameter is spelled :Nazev while the values below are named "nazev", so names have to
    // match without regard to letter case.
    const QString insert = "insert into mj (nazev) values (:Nazev)";
    const QString update = "update mj set nazev = :n where klic = :k";
    for (const char* name : {"kg", "t", "m3"})
        c->execute(insert, {{"nazev", name}});
    EXPECT_EQ(c->execute(update, {{"n", "km"}, {"k", 2}}), 1);
    EXPECT_EQ(c->execute(update, {{"N", "cm"}, {"K", 3}}), 1) << "names without letter case";
    // No row has key 99, which counts as 0 rows and not as an error. The next run leaves k out and
    // must fail instead of reusing the value bound here.
    EXPECT_EQ(c->execute(update, {{"n", "x"}, {"k", 99}}), 0);
    EXPECT_THROW(c->execute(update, {{"n", "x"}}), Error);
    // Gives a value to the counted key column itself. The second run breaks the primary key, and
    // the delete after it must find the connection in working order.
    const QString keyed = "insert into mj (klic, nazev) values (:k, :n)";
    c->execute(keyed, {{"k", 10}, {"n", "mm"}});
    EXPECT_THROW(c->execute(keyed, {{"k", 10}, {"n", "dm"}}), Error) << "the key is taken";
    c->execute("delete from mj where klic = 10");
    EXPECT_EQ(count(), 3);
    const auto names = [&] {
        QStringList out;
        QSqlQuery q = c->select("select nazev from mj order by klic");
        while (q.next())
            out.append(q.value(0).toString());
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"kg", "km", "cm"}));

    // Made anew with its columns in another order, through this connection.
    c->execute("DROP TABLE mj");
    // The key moves from first column to last and its counter starts again: "l" gets key 1, which
    // the update on key 1 then confirms. A kept statement still tied to the dropped table would
    // fail here.
    c->execute("CREATE TABLE mj (nazev TEXT  (50) NULL, poznamka TEXT  (50) NULL, klic integer IDENTITY(1, "
               "1) NOT NULL)");
    c->execute(insert, {{"nazev", "l"}});
    EXPECT_EQ(c->execute(update, {{"n", "dm"}, {"k", 1}}), 1);
    EXPECT_EQ(names(), (QStringList{"dm"}));

    // Changed past the connection: the kept statements are let go.
    QSqlQuery(c->database()).exec("ALTER TABLE mj DROP COLUMN poznamka");
    // The raw query doesn't pass through execute(), so whoever changes a table that way has to
    // call this before running kept texts again.
    c->forgetStatements();
    EXPECT_EQ(c->execute(update, {{"n", "hl"}, {"k", 1}}), 1);
    EXPECT_EQ(names(), (QStringList{"hl"}));

    // A transaction rolled back keeps the statements usable.
    c->beginTransaction();
    c->execute(insert, {{"nazev", "g"}});
    c->rollbackTransaction();
    c->execute(insert, {{"nazev", "mg"}});
    // The texts are compared and not the keys: PostgreSQL doesn't take a sequence number back on
    // rollback, so "mg" may get a different key there than on SQLite.
    EXPECT_EQ(names(), (QStringList{"hl", "mg"}));

    // Statements prepared on the closed connection can't serve the new one, so the same text must
    // be prepared again after the reopen.
    c->close();
    c->open();
    EXPECT_EQ(c->execute(update, {{"n", "ml"}, {"k", 1}}), 1);
    EXPECT_EQ(names(), (QStringList{"ml", "mg"}));
}

// A kept query runs again with each run's values, also after a half-read result, a failure and
// the table made anew; an INSERT ... RETURNING kept so gives each row its key.
TEST_P(ConnectionOn, KeptQueriesRunAgainWithTheirValues)
{
    const QString insert = "insert into mj (nazev) values (:n) returning klic";
    for (const char* name : {"kg", "t", "m3"}) {
        const auto q = c->selectKept(insert, {{"n", name}});
        ASSERT_TRUE(q->next());
        // Keys run from 1 without gaps here, so the returned key equals the number of rows. The
        // count is taken while the kept result is still unfinished.
        EXPECT_EQ(q->value(0).toInt(), count());
        q->finish();
    }
    const QString from = "select nazev from mj where klic >= :k order by klic";
    const auto names = [&](int key) {
        QStringList out;
        const auto q = c->selectKept(from, {{"k", key}});
        while (q->next())
            out.append(q->value(0).toString());
        q->finish();
        return out;
    };
    // The result is dropped after one row, without finish(). The next run must start afresh with
    // key 2 and give "t" and "m3", not carry on from the old position.
    c->selectKept(from, {{"k", 1}})->next(); // left half read
    EXPECT_EQ(names(2), (QStringList{"t", "m3"}));
    EXPECT_THROW(c->selectKept(from, {}), Error) << "a value is missing";
    EXPECT_EQ(names(1), (QStringList{"kg", "t", "m3"}));
    c->beginTransaction();
    // finish() is called without reading the returned key; the row is inserted all the same, and
    // the rollback removes it again.
    c->selectKept(insert, {{"n", "g"}})->finish();
    c->rollbackTransaction();
    EXPECT_EQ(count(), 3);

    c->execute("DROP TABLE mj");
    c->execute("CREATE TABLE mj (poznamka TEXT  (50) NULL, nazev TEXT  (50) NULL, klic integer IDENTITY(1, "
               "1) NOT NULL)");
    c->selectKept(insert, {{"n", "l"}})->finish();
    EXPECT_EQ(names(0), (QStringList{"l"}));
}

// Values by position, one for each parameter; a table writer stores what a recordset stores,
// rewrites a row by its key and fails where a recordset fails.
TEST_P(ConnectionOn, ValuesByPositionAndTheTableWriter)
{
    c->execute("ALTER TABLE mj ADD pocet integer NULL ;");
    c->execute("ALTER TABLE mj ADD datum datetime NULL ;");
    const QString insert = "insert into mj (nazev, pocet) values (:n, :p)";
    // Values follow the order of the parameters in the text: "kg" goes to :n and 3 to :p.
    EXPECT_EQ(c->executeBound(insert, {"kg", 3}), 1);
    EXPECT_THROW(c->executeBound(insert, {"kg"}), Error) << "a value is missing";
    // Refused even though the list is empty too, so nothing is deleted and "kg" keeps key 1 for
    // the checks below.
    EXPECT_THROW(c->executeBound("delete from mj", {}), Error) << "a text without parameters";
    {
        const auto q = c->selectBound("select pocet from mj where nazev = :n and pocet = :p", {"kg", 3});
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->value(0).toInt(), 3);
        q->finish();
    }

    const QDateTime moment(QDate(2026, 12, 16), QTime(8, 30));
    TableWriter writer(c, "mj", {"nazev", "pocet", "datum"});
    Recordset rows;
    rows.setConnection(c);
    rows.setCommandText("select * from mj");
    rows.open();
    std::vector<qint64> keys;
    // Each pass writes equal values first through the writer and then through the recordset. That
    // makes rows 2 and 3 a pair and rows 4 and 5 another, a day later, which is why row 2 must
    // differ from row 4. The fraction 2.6 meets an integer column, so both ways must also convert
    // it alike.
    for (int pass = 0; pass < 2; ++pass) {
        writer.set(0, "t");
        writer.set(1, 2.6);
        writer.set(2, pass == 0 ? QVariant(moment) : QVariant(moment.addDays(1)));
        keys.push_back(writer.insert());
        rows.insert();
        rows.setValue("nazev", "t");
        rows.setValue("pocet", 2.6);
        rows.setValue("datum", pass == 0 ? QVariant(moment) : QVariant(moment.addDays(1)));
        rows.post();
        keys.push_back(rows.asInteger("klic"));
    }
    EXPECT_EQ(keys, (std::vector<qint64>{2, 3, 4, 5}));
    // Joins the three columns into one text. NULL is spelled out so that it can't pass for an
    // empty string.
    const auto stored = [&](qint64 key) {
        QSqlQuery q = c->select("select nazev, pocet, datum from mj where klic = :k", {{"k", key}});
        EXPECT_TRUE(q.next());
        QStringList values;
        for (int i = 0; i < 3; ++i)
            values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return values.join('|');
    };
    EXPECT_EQ(stored(2), stored(3));
    EXPECT_EQ(stored(4), stored(5));
    EXPECT_NE(stored(2), stored(4));

    writer.set(0, "m3");
    writer.set(1, QVariant());
    writer.set(2, moment);
    writer.update(4);
    // section('|', 2) takes everything from the third field on, here the date of row 2, which
    // holds the same moment as the one just written.
    EXPECT_EQ(stored(4), "m3|NULL|" + stored(2).section('|', 2));
    // Differs from execute(), which gives 0 when an update finds no row: the writer throws. The
    // bad values after it are refused already by set(), before any statement runs.
    EXPECT_THROW(writer.update(99), Error) << "no row of the key";
    EXPECT_THROW(writer.set(0, QString(51, 'x')), Error) << "longer than the column";
    EXPECT_THROW(writer.set(1, "tři"), Error) << "not a number";
    EXPECT_THROW(TableWriter(c, "mj", {"neni"}), Error);
    // The "kg" row and the four from the two passes; the update and the refused calls added none.
    EXPECT_EQ(count(), 5);
}

// Rows kept under keys taken beforehand are written by multi-row INSERTs of any count, store
// what single inserts store (Czech, empty, NULL, a lone surrogate, dates), and leave the key
// column's counter past them; a failing row fails its statement.
TEST_P(ConnectionOn, KeptRowsUnderReservedKeys)
{
    c->execute("ALTER TABLE mj ADD pocet integer NULL ;");
    c->execute("ALTER TABLE mj ADD datum datetime NULL ;");
    const QDateTime moment(QDate(2026, 12, 16), QTime(8, 30, 5));
    // The literal with the lone surrogate is split in two because a hex escape takes in all hex
    // digits after it: \xD800 followed directly by b would be read as \xD800b.
    const QVariant texts[] = {QString::fromUtf8("Žluťoučký kůň"), QString(""), QVariant(),
                              QString::fromUtf16(u"a\xD800"
                                                 u"b"),
                              QStringLiteral("m3")};
    // Five row patterns repeat: row 7 is filled like row 2, with a NULL text, the number 2 and two
    // seconds added. The number is NULL in pattern 3, so the two NULLs fall in different rows.
    const auto fill = [&](TableWriter& writer, int row) {
        writer.set(0, texts[row % 5]);
        writer.set(1, row % 5 == 3 ? QVariant() : QVariant(row % 5));
        writer.set(2, QVariant(moment.addSecs(row % 5)));
    };
    // Gives an empty string when the key has no row, which the last check of this test uses as
    // proof that nothing was written.
    const auto stored = [&](qint64 key) {
        QSqlQuery q = c->select("select nazev, pocet, datum from mj where klic = :k", {{"k", key}});
        QStringList values;
        if (q.next())
            for (int i = 0; i < 3; ++i)
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return values.join('|');
    };
    // Five single inserts are the reference: what is read back from them is what the multi-row
    // inserts must store for the same pattern.
    TableWriter single(c, "mj", {"nazev", "pocet", "datum"});
    std::vector<QString> expected;
    for (int row = 0; row < 5; ++row) {
        fill(single, row);
        expected.push_back(stored(single.insert()));
    }
    c->beginTransaction();
    // Leaves the rows with keys 1 to 3. The rounds below add 389 more, so the count after the
    // commit is 392.
    c->execute("delete from mj where klic > 3");
    int written = 0;
    for (const int rows : {1, 2, 23, 34, 64, 65, 200}) {
        SCOPED_TRACE(rows);
        TableWriter writer(c, "mj", {"nazev", "pocet", "datum"});
        // The keys are taken before any row is written. The size is asserted because the loops
        // index the keys by row.
        const std::vector<qint64> keys = reserveTableKeys(*c, "mj", rows);
        ASSERT_EQ(int(keys.size()), rows);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        for (int row = 0; row < rows; ++row) {
            fill(writer, row);
            writer.add(keys[size_t(row)]);
        }
        // add() may still be holding rows, so they are read back only after this call.
        writer.flush();
        written += rows;
        for (int row = 0; row < rows; ++row)
            EXPECT_EQ(stored(keys[size_t(row)]), expected[size_t(row % 5)]) << row;
    }
    c->commitTransaction();
    EXPECT_EQ(count(), 3 + written);
    // The next row given its key by the database comes after them.
    TableWriter writer(c, "mj", {"nazev"});
    writer.set(0, "t");
    // The highest key is read before the insert; read afterwards it would be the new row's own key
    // and the comparison would fail.
    QSqlQuery last = c->select("select max(klic) from mj");
    ASSERT_TRUE(last.next());
    EXPECT_GT(writer.insert(), last.value(0).toLongLong());

    // A row that the table refuses: nothing of its statement is written.
    TableWriter failing(c, "mj", {"nazev", "pocet", "datum"});
    const std::vector<qint64> keys = reserveTableKeys(*c, "mj", 2);
    fill(failing, 0);
    failing.add(keys[0]);
    // Both rows go under the same key, so one of them alone would be acceptable. The flush must
    // fail as a whole and leave not even the first row behind.
    fill(failing, 1);
    failing.add(keys[0]);
    EXPECT_THROW(failing.flush(), Error) << "a key twice";
    EXPECT_EQ(stored(keys[0]), QString());
}

// An insert that gives back its key: the key of its first row, the rows it inserts, a failure
// that inserts nothing and leaves the statement usable, 0 from a statement that gives no row.
TEST_P(ConnectionOn, InsertedKeysComeBack)
{
    c->execute("CREATE TABLE nn (klic integer IDENTITY(1, 1) NOT NULL, nazev TEXT  (5) NOT NULL)");
    const auto rows = [&] {
        QSqlQuery q = c->select("select count(*) from nn");
        return q.next() ? q.value(0).toInt() : -1;
    };
    const QString insert = "insert into nn (nazev) values (:n) returning klic";
    const qint64 first = c->insertBound(insert, {"a"});
    EXPECT_EQ(first, 1);
    EXPECT_THROW(c->insertBound(insert, {QVariant()}), Error) << "NULL into a NOT NULL column";
    EXPECT_EQ(rows(), 1);
    const qint64 second = c->insertBound(insert, {"b"});
    // Only greater, not exactly 2: the refused insert may have used up a number of the counter, as
    // a PostgreSQL sequence does.
    EXPECT_GT(second, first);

    c->execute("insert into mj (nazev) values ('x')");
    c->execute("insert into mj (nazev) values ('y')");
    // Key 0 lies below both rows of mj, so two rows are copied and RETURNING yields two keys, of
    // which the first comes back. The count of 4 shows that the second row was inserted as well.
    const qint64 copied = c->insertBound(
        "insert into nn (nazev) select nazev from mj where klic > :k order by klic returning klic", {0});
    EXPECT_GT(copied, second);
    EXPECT_EQ(rows(), 4);
    // A statement without a result row gives 0 but is still carried out: the count falls from 4 to
    // 3.
    EXPECT_EQ(c->insertBound("delete from nn where klic = :k", {first}), 0);
    EXPECT_EQ(rows(), 3);
}

TEST(Connection, NewServerDatabase)
{
    vx::test::PgTestDatabase pg;
    QTemporaryDir dir;
    const QString udl = dir.filePath("server.udl");
    ASSERT_TRUE(writeUdlFile(udl, pg.initString()));
    Connection server;
    server.setConnectionString("FILE NAME=" + udl);
    server.open();
    // The server's own test name is part of it to keep it apart from other runs; the Czech letter
    // and the capitals test the quoting in brackets.
    const QString name = "Nová_Firma_" + pg.name();
    server.execute("CREATE DATABASE [" + name + "] COLLATE Czech_CI_AS");

    const QString udl2 = dir.filePath("Nova.udl");
    QString text = pg.initString();
    // Same server and login, with just the catalog swapped for the new database.
    text.replace("Initial Catalog=" + pg.name(), "Initial Catalog=" + name);
    ASSERT_TRUE(writeUdlFile(udl2, text));
    {
        // The inner block closes this connection before the DROP below, since PostgreSQL refuses
        // to drop a database that still has sessions on it.
        Connection firm;
        firm.setConnectionString("FILE NAME=" + udl2);
        firm.open();
        firm.execute("CREATE TABLE mj (klic int IDENTITY(1, 1) NOT NULL);");
        firm.execute("ALTER TABLE mj ADD nazev nvarchar  (20) COLLATE Czech_CI_AS NULL ;");
        firm.execute("insert into mj (nazev) values ('Žďár')");
        // Every letter differs in case from the stored 'Žďár', the accented ones included, so case
        // folding limited to ASCII would find nothing.
        QSqlQuery q = firm.select("select klic from mj where nazev = 'žĎÁR'");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    server.execute("DROP DATABASE [" + name + "]");
}

// Runs each ConnectionOn test once per dialect and puts the dialect's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Both, ConnectionOn, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return vx::test::dialectName(info.param); });

// Text columns of the program's tables take its collation; a column declared otherwise keeps its
// own. The declared type is as written; "" without one, null for an unknown column.
TEST(Connection, SqliteColumnCollationsAndTypes)
{
    AdoBackend backend(Dialect::Sqlite);
    std::shared_ptr<Connection> c = backend.open();
    c->execute("CREATE TABLE v (klic integer IDENTITY(1, 1) NOT NULL, t TEXT (50) NULL, n integer NULL)");
    QSqlQuery q(c->database());
    // Made by a raw query past the connection, so column b keeps SQLite's default BINARY, whereas
    // the text column of v gets czech_ci.
    ASSERT_TRUE(q.exec("CREATE TABLE w (a TEXT COLLATE NOCASE, b TEXT, d)"));
    const struct {
        const char* table;
        const char* column;
        const char* collation;
        const char* type; // null: none known
    } cases[] = {{"v", "t", "czech_ci", "TEXT (50)"},
                 {"v", "n", "BINARY", "INTEGER"},
                 {"w", "a", "NOCASE", "TEXT"},
                 {"w", "b", "BINARY", "TEXT"},
                 {"w", "d", "BINARY", ""},
                 {"w", "c", "", nullptr},
                 {"x", "a", "", nullptr}};
    for (const auto& k : cases) {
        EXPECT_EQ(sqliteColumnCollation(c->database(), k.table, k.column), QString(k.collation))
            << k.table << "." << k.column;
        const QString type = sqliteColumnDeclaredType(c->database(), k.table, k.column);
        // Qt treats a null and an empty QString as equal, so nullness is checked on its own. That
        // tells column d, declared without a type, from a column or table that doesn't exist.
        EXPECT_EQ(type.isNull(), k.type == nullptr) << k.table << "." << k.column;
        if (k.type)
            EXPECT_EQ(type, QString::fromLatin1(k.type)) << k.table << "." << k.column;
    }
}

// A table writer gives the new rows' keys both where the key is the AUTOINCREMENT rowid and
// where a table made by another tool declares it otherwise.
TEST(Connection, TableWriterKeysOnSqliteTablesOfEveryKind)
{
    AdoBackend backend(Dialect::Sqlite);
    std::shared_ptr<Connection> c = backend.open();
    c->execute("CREATE TABLE a (klic integer IDENTITY(1, 1) NOT NULL, nazev TEXT (50) NULL)");
    QSqlQuery raw(c->database());
    ASSERT_TRUE(raw.exec("CREATE TABLE b (klic INTEGER PRIMARY KEY, nazev TEXT)"));
    // The key is not the rowid here: the first row has rowid 1 but key 40 from the default, so
    // handing back the rowid would be wrong.
    ASSERT_TRUE(raw.exec("CREATE TABLE c (nazev TEXT, klic INTEGER UNIQUE DEFAULT 40)"));
    // Key 9 is given, "y" gets 10 and is deleted. AUTOINCREMENT remembers 10, so the writer's row
    // gets 11; going by the highest key left would give 10 again.
    ASSERT_TRUE(raw.exec("INSERT INTO a (klic, nazev) VALUES (9, 'x')"));
    ASSERT_TRUE(raw.exec("INSERT INTO a (nazev) VALUES ('y')"));
    ASSERT_TRUE(raw.exec("DELETE FROM a WHERE klic = 10"));
    // a: AUTOINCREMENT, a deleted key not given again; b: a rowid without AUTOINCREMENT; c: no rowid.
    const struct {
        const char* table;
        qint64 key;
    } cases[] = {{"a", 11}, {"b", 1}, {"c", 40}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.table);
        TableWriter writer(c, t.table, {"nazev"});
        writer.set(0, "p");
        EXPECT_EQ(writer.insert(), t.key);
        QSqlQuery q(c->database());
        // Looks the row up by the returned key, so a right number for a row stored elsewhere would
        // not pass.
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from %1 where klic = %2 and nazev = 'p'")
                               .arg(QLatin1String(t.table))
                               .arg(t.key)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
}

// Kept SQLite statements are bound past Qt: every kind of value is stored as the Qt driver
// stores it, and a failure is reported with the driver's text.
TEST(Connection, KeptSqliteStatementsStoreValuesAsTheDriver)
{
    AdoBackend backend(Dialect::Sqlite);
    std::shared_ptr<Connection> c = backend.open();
    c->execute("CREATE TABLE v (klic integer IDENTITY(1, 1) NOT NULL, t TEXT (50) NULL, n integer NULL, "
               "d Double NULL, w Date NULL, b LONGBINARY NULL)");
    // Covers untyped and typed NULLs, an integer wider than 32 bits, and bytes and text with a
    // zero inside, where code relying on a terminator would cut the value short.
    const QList<QVariant> values{
        QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QString>()),
        QString(""), QString::fromUtf8("Žluťoučký kůň"),
        // texts that are awkward for a translation to UTF-8
        QString::fromUtf16(u"\uFEFFbom"), QString::fromUtf16(u"\uFFFEab"),
        QString::fromUtf16(u"a\uFFFFb\uFEFF"), QString::fromUtf16(u"\U0001F69A vůz"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), QStringLiteral("x") + QChar(0xDC00),
        QString(QChar(0xDBFF)), 42, true, qlonglong(1) << 40, 2.5, QByteArray("\x00\x01z", 3), QByteArray(),
        QDateTime(QDate(2026, 12, 16), QTime(1, 30, 5)), QDate(2026, 1, 2), QTime(7, 5), QVariant(3u)};
    // One name stands in five places and its single value must reach them all, so each value meets
    // each column type. The plain text is the reference run by the Qt driver.
    const QString insert = "insert into v (t, n, d, w, b) values (:a, :a, :a, :a, :a)";
    const QString plain = "insert into v (t, n, d, w, b) values (?, ?, ?, ?, ?)";
    // SQLite itself describes what is stored. Reading through the driver could hide a difference,
    // such as 5 kept as text or as a number; typeof and quote show it, and hex shows the text's
    // bytes past a zero.
    const auto stored = [&](int key) {
        QSqlQuery q(c->database());
        q.exec(QString("select typeof(t), hex(t), typeof(n), quote(n), typeof(d), quote(d), typeof(w), "
                       "quote(w), typeof(b), quote(b) from v where klic = %1")
                   .arg(key));
        QStringList out;
        if (q.next())
            for (int i = 0; i < 10; ++i)
                out << q.value(i).toString();
        return out.join('|');
    };
    for (const QVariant& v : values) {
        SCOPED_TRACE(v.typeName() ? v.typeName() : "invalid");
        c->execute("delete from v");
        EXPECT_EQ(c->execute(insert, {{"a", v}}), 1);
        // Must be taken before the driver's insert, which moves on the database's last inserted
        // key.
        const int ours = int(c->lastInsertedKey());
        QSqlQuery q(c->database());
        q.prepare(plain);
        for (int i = 0; i < 5; ++i)
            q.bindValue(i, toBindValue(v));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // The driver's row directly follows ours, so it has the next key. The check for a
        // non-empty text is needed because two rows not found would compare equal as well.
        EXPECT_EQ(stored(ours), stored(ours + 1));
        EXPECT_FALSE(stored(ours).isEmpty());
    }
    // A failed run is told with the database's text and leaves the statement usable.
    c->execute("delete from v");
    // This QSqlQuery constructor runs its text at once, so no exec() is needed.
    QSqlQuery("CREATE UNIQUE INDEX v_t ON v (t)", c->database());
    c->execute(insert, {{"a", "x"}});
    try {
        c->execute(insert, {{"a", "x"}});
        ADD_FAILURE() << "the second equal text is refused";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("UNIQUE constraint failed: v.t")) << e.message().toStdString();
    }
    EXPECT_EQ(c->execute(insert, {{"a", "y"}}), 1);
    EXPECT_EQ(c->execute("update v set n = :n where t = :t", {{"n", 5}, {"t", "y"}}), 1);
    EXPECT_EQ(c->execute("update v set n = :n where t = :t", {{"n", 5}, {"t", "z"}}), 0);
}
