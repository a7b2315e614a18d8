// Periodic runs in batches, the firm's documents on SQLite and on the tests' PostgreSQL server:
// a run writes a document only when the source gives it other values or other items, a refill
// that fails at a document or is stopped between two batches leaves the old set whole (and a later
// one gives the whole new set), and an appending run that is stopped keeps the batches it
// committed, each document with its items.

#include "exchangesupport.h"

#include "vexmain/database/TDBStructure.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/periodicrun.h"

#include "common/PgTestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/SqliteExtensions.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

using vx::test::ExchangeFirm;
using vx::test::ExchangeProgram;

namespace runbatches {

const QDate RunDay(2003, 3, 5);
constexpr int Documents = 60; // in the source; a batch is ten of them
constexpr int Batch = 10;

// The rows one to a line, as gtest shows them.
std::string lines(const QStringList& rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}
std::string lines(const std::set<QString>& rows)
{
    return lines(QStringList(rows.begin(), rows.end()));
}

// What a test does on one kind of firm database.
struct Server {
    const char* name;
    bool postgres;
    // Each write to fa and fapol noted in `zapisy` (the table, the document's number or the item's
    // name).
    const char* noteWrites;
    // The document of the named customer is refused.
    const char* refuse;
    const char* allow;
};

void PrintTo(const Server& server, std::ostream* out)
{
    *out << server.name;
}

const Server Servers[] = {
    {"SQLite", false,
     "create table zapisy (tabulka text, co text);\n"
     "create trigger z1 after insert on fa begin insert into zapisy values ('fa', new.cislo); end;\n"
     "create trigger z2 after update on fa begin insert into zapisy values ('fa', new.cislo); end;\n"
     "create trigger z3 after delete on fa begin insert into zapisy values ('fa', old.cislo); end;\n"
     "create trigger z4 after insert on fapol begin insert into zapisy values ('fapol', new.text1); end;\n"
     "create trigger z5 after update on fapol begin insert into zapisy values ('fapol', new.text1); end;\n"
     "create trigger z6 after delete on fapol begin insert into zapisy values ('fapol', old.text1); end",
     "create trigger zkouska before insert on fa when new.firma = 'Změněná 45' "
     "begin select raise(abort, 'zkušební chyba'); end",
     "drop trigger zkouska"},
    {"PostgreSQL", true,
     "create table zapisy (tabulka text, co text);\n"
     "create function zapis() returns trigger language plpgsql as $$ declare r record; begin "
     "if tg_op = 'DELETE' then r := old; else r := new; end if; "
     "if tg_table_name = 'fa' then insert into zapisy values ('fa', r.cislo); "
     "else insert into zapisy values ('fapol', r.text1); end if; return null; end $$;\n"
     "create trigger z1 after insert or update or delete on fa for each row execute function zapis();\n"
     "create trigger z2 after insert or update or delete on fapol for each row execute function zapis()",
     "alter table fa add constraint zkouska check (firma <> 'Změněná 45')",
     "alter table fa drop constraint zkouska"},
};

std::atomic<int> connections{0};

class RunBatchesTest : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override
    {
        SourcePath = Dir.filePath(QStringLiteral("zdroj.mdb"));
        QString script = QStringLiteral(
            "create table doklady (cislo integer, firma text (50), obec text (50), psc text (6));\n"
            "create table polozky (doklad integer, nazev text (100), pocet double);\n");
        for (int n = 1; n <= Documents; ++n) {
            script +=
                QStringLiteral("insert into doklady values (%1, 'Firma %1', 'Brno', '60200');\n").arg(n);
            // every third document has no items, the others one or two
            for (int item = 0; item < n % 3; ++item)
                script +=
                    QStringLiteral("insert into polozky values (%1, 'Zboží %1', %2);\n").arg(n).arg(item + 1);
        }
        ASSERT_TRUE(vx::test::RunSqliteScript(SourcePath, script));
        Program = std::make_unique<ExchangeProgram>(Firm.path());
        if (GetParam().postgres) {
            Pg = std::make_unique<vx::test::PgTestDatabase>();
            Target = Dir.filePath(QStringLiteral("Firma.udl"));
            ASSERT_TRUE(vx::ado::writeUdlFile(Target, Pg->initString()));
            TADOConnection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(Target));
            c.open();
            ASSERT_EQ(TDBStructure(0).UpgradeSchema(&c), 1);
        } else {
            Target = Firm.path();
        }
    }

    // Documents into fa with their items into fapol.
    int define(int mode, QVariantMap more = {})
    {
        QVariantMap columns{{QStringLiteral("nazev"), QStringLiteral("Zdroj")},
                            {QStringLiteral("typzdroje"), 3},
                            {QStringLiteral("od"), SourcePath},
                            {QStringLiteral("do"), Target},
                            {QStringLiteral("zpusob"), mode},
                            {QStringLiteral("nove"), 1},
                            {QStringLiteral("rozvoz"), 1},
                            {QStringLiteral("smazatfa"), 0},
                            {QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                            {QStringLiteral("synpoledo"), QStringLiteral("cislo")}};
        for (auto it = more.begin(); it != more.end(); ++it)
            columns.insert(it.key(), it.value());
        const int key = Firm.addDefinition(columns);
        const int documents = Firm.addPair(key, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
        for (const char* field : {"cislo", "firma", "obec", "psc"})
            Firm.addField(documents, QString::fromLatin1(field), QString::fromLatin1(field));
        const int items = Firm.addPair(key, documents, QStringLiteral("polozky"), QStringLiteral("fapol"),
                                       QStringLiteral("cislo=doklad"));
        Firm.addField(items, QStringLiteral("nazev"), QStringLiteral("text1"));
        Firm.addField(items, QStringLiteral("pocet"), QStringLiteral("mn"));
        return key;
    }

    // A periodic run in batches of ten documents; what it threw ("" when nothing).
    QString run(int key, int* read = nullptr)
    {
        TInportDB engine;
        engine.BatchDocuments = Batch;
        engine.LoadExchangeDefinition(key, RunDay);
        const TPeriodicRunScope periodic;
        try {
            engine.RunExchange(key);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        if (read)
            *read = engine.DocumentsRead;
        return {};
    }

    // Statements (";" between them) straight on the target; false after a test failure.
    bool target(const QString& statements)
    {
        bool done = true;
        withTarget([&](QSqlDatabase& db) {
            for (const QString& s : statements.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
                QSqlQuery q(db);
                if (!q.exec(s)) {
                    ADD_FAILURE() << s.toStdString() << ": " << q.lastError().text().toStdString();
                    done = false;
                }
            }
        });
        return done;
    }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        withTarget([&](QSqlDatabase& db) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << values.join(QLatin1Char('|'));
            }
        });
        return out;
    }
    void withTarget(const std::function<void(QSqlDatabase&)>& work)
    {
        const QString name = QStringLiteral("cil-%1").arg(connections++);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(
                GetParam().postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
            if (GetParam().postgres) {
                db.setHostName(Pg->host());
                db.setDatabaseName(Pg->name());
                db.setUserName(QStringLiteral("vexlor"));
            } else {
                db.setDatabaseName(Target);
            }
            if (db.open() && (GetParam().postgres || vx::ado::installSqliteExtensions(db)))
                work(db);
            else
                ADD_FAILURE() << db.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The documents with their keys and items, as the firm holds them.
    QStringList stored()
    {
        return rows(QStringLiteral(
            "select fa.klic, fa.cislo, fa.firma, fa.idinex, fapol.klic, fapol.text1, fapol.mn, fapol.idinex "
            "from fa left join fapol on fapol.idfa = fa.klic order by fa.klic, fapol.klic"));
    }
    // Each document by its number: its customer and its items' counts, without keys.
    QStringList documents()
    {
        return rows(
            QStringLiteral("select fa.cislo, fa.firma, fa.idinex, fapol.mn from fa left join fapol on "
                           "fapol.idfa = fa.klic order by cast(fa.cislo as integer), fapol.mn"));
    }
    // The source's documents as a run copies them, the source's changes applied.
    QStringList expected(int key, int last = Documents, const std::function<QString(int)>& firm = {})
    {
        QStringList out;
        for (int n = 1; n <= last; ++n) {
            const QString name = firm ? firm(n) : QStringLiteral("Firma %1").arg(n);
            if (n % 3 == 0)
                out << QStringLiteral("%1|%2|%3|NULL").arg(n).arg(name).arg(key);
            for (int item = 0; item < n % 3; ++item)
                out << QStringLiteral("%1|%2|%3|%4").arg(n).arg(name).arg(key).arg(item + 1);
        }
        return out;
    }
    // What the run wrote: the documents' numbers and the items' names.
    std::set<QString> written()
    {
        const QStringList r = rows(QStringLiteral("select tabulka, co from zapisy"));
        return {r.begin(), r.end()};
    }
    int count(const QString& sql)
    {
        return rows(QStringLiteral("select count(*) from ") + sql).value(0).toInt();
    }
    bool source(const QString& statements) { return vx::test::RunSqliteScript(SourcePath, statements); }
    // The source's documents from the first on get the customer "Změněná N".
    bool rename(int first)
    {
        QString script;
        for (int n = first; n <= Documents; ++n)
            script += QStringLiteral("update doklady set firma = 'Změněná %1' where cislo = %1;\n").arg(n);
        return source(script);
    }

    QTemporaryDir Dir;
    QString SourcePath;
    ExchangeFirm Firm;
    std::unique_ptr<ExchangeProgram> Program;
    std::unique_ptr<vx::test::PgTestDatabase> Pg;
    QString Target;
};

// An update by match and a refill, run again over an unchanged source, write nothing; a changed
// document is written with its items, the others are left alone.
TEST_P(RunBatchesTest, OnlyChangedDocumentsAreWritten)
{
    ASSERT_TRUE(target(QString::fromUtf8(GetParam().noteWrites)));
    for (const int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(target(QStringLiteral("delete from fapol;\ndelete from fa")));
        const int key = define(mode);
        EXPECT_EQ(run(key).toStdString(), "");
        const QStringList first = stored();
        EXPECT_EQ(lines(documents()), lines(expected(key)));
        ASSERT_TRUE(target(QStringLiteral("delete from zapisy")));

        int read = 0;
        EXPECT_EQ(run(key, &read).toStdString(), "");
        EXPECT_EQ(read, Documents);
        EXPECT_EQ(lines(written()), lines(std::set<QString>{}));
        EXPECT_EQ(lines(stored()), lines(first));

        // document 4 gets another customer, 5 another count of its second item, 7 its first
        // item, 8 goes (a refill deletes it), 61 comes
        ASSERT_TRUE(source(QStringLiteral("update doklady set firma = 'Jiná' where cislo = 4;\n"
                                          "update polozky set pocet = 9 where doklad = 5 and pocet = 2;\n"
                                          "insert into polozky values (7, 'Zboží 7', 2);\n"
                                          "delete from polozky where doklad = 8;\n"
                                          "delete from doklady where cislo = 8;\n"
                                          "insert into doklady values (61, 'Firma 61', 'Brno', '60200');")));
        EXPECT_EQ(run(key, &read).toStdString(), "");
        EXPECT_EQ(read, Documents);
        std::set<QString> changed{"fa|4", "fa|61", "fapol|Zboží 4", "fapol|Zboží 5", "fapol|Zboží 7"};
        // an update by match leaves the unchanged heads of 5 and 7 alone; a refill writes the
        // changed documents whole
        if (mode == 0)
            changed.insert({"fa|5", "fa|7", "fa|8", "fapol|Zboží 8"});
        EXPECT_EQ(lines(written()), lines(changed));
        QStringList now = expected(key, Documents, [](int n) {
            return n == 4 ? QStringLiteral("Jiná") : QStringLiteral("Firma %1").arg(n);
        });
        now.replace(now.indexOf(QStringLiteral("5|Firma 5|%1|2").arg(key)),
                    QStringLiteral("5|Firma 5|%1|9").arg(key));
        now.insert(now.indexOf(QStringLiteral("7|Firma 7|%1|1").arg(key)) + 1,
                   QStringLiteral("7|Firma 7|%1|2").arg(key));
        if (mode == 0) {
            now.removeAll(QStringLiteral("8|Firma 8|%1|1").arg(key));
            now.removeAll(QStringLiteral("8|Firma 8|%1|2").arg(key));
        }
        now << QStringLiteral("61|Firma 61|%1|NULL").arg(key);
        EXPECT_EQ(lines(documents()), lines(now));
        // the documents left alone kept their keys
        const QStringList after = stored();
        for (const QString& row : first)
            if (row.section(QLatin1Char('|'), 1, 1).toInt() > 10)
                EXPECT_TRUE(after.contains(row)) << row.toStdString();
        ASSERT_TRUE(source(QStringLiteral("update doklady set firma = 'Firma 4' where cislo = 4;\n"
                                          "update polozky set pocet = 2 where doklad = 5 and pocet = 9;\n"
                                          "delete from polozky where doklad = 7 and pocet = 2;\n"
                                          "insert into doklady values (8, 'Firma 8', 'Brno', '60200');\n"
                                          "insert into polozky values (8, 'Zboží 8', 1);\n"
                                          "insert into polozky values (8, 'Zboží 8', 2);\n"
                                          "delete from doklady where cislo = 61;")));
    }
}

// A refill that fails at a document after four committed batches leaves the old documents as they
// were, under their keys, and no new row; once the document is accepted the next run gives the
// whole new set.
TEST_P(RunBatchesTest, ARefillFailingAtADocumentLeavesTheOldSet)
{
    const int key = define(0);
    EXPECT_EQ(run(key).toStdString(), "");
    const QStringList old = stored();
    EXPECT_EQ(lines(documents()), lines(expected(key)));
    ASSERT_TRUE(rename(21));
    ASSERT_TRUE(target(QString::fromUtf8(GetParam().refuse)));

    const QString failure = run(key);
    EXPECT_TRUE(
        failure.startsWith(QStringLiteral("Přenos dat byl přerušen chybou, žádné změny nebyly uloženy:")))
        << failure.toStdString();
    EXPECT_EQ(lines(stored()), lines(old));
    EXPECT_EQ(count(QStringLiteral("fa where idinex <> %1").arg(key)), 0);
    EXPECT_EQ(count(QStringLiteral("fapol where idinex <> %1").arg(key)), 0);

    ASSERT_TRUE(target(QString::fromUtf8(GetParam().allow)));
    EXPECT_EQ(run(key).toStdString(), "");
    const auto changed = [](int n) {
        return n > 20 ? QStringLiteral("Změněná %1").arg(n) : QStringLiteral("Firma %1").arg(n);
    };
    EXPECT_EQ(lines(documents()), lines(expected(key, Documents, changed)));
    EXPECT_EQ(count(QStringLiteral("fa where idinex <> %1").arg(key)), 0);
    EXPECT_EQ(count(QStringLiteral("fapol where idinex <> %1").arg(key)), 0);
    // the unchanged documents are the old rows
    const QStringList now = stored();
    for (const QString& row : old)
        if (row.section(QLatin1Char('|'), 1, 1).toInt() <= 20)
            EXPECT_TRUE(now.contains(row)) << row.toStdString();
}

// "Konec" during a run: the run stops at the end of its first batch and says so; a refill leaves
// the old set, an appending run the documents of that batch with their items.
TEST_P(RunBatchesTest, AStopEndsTheRunAtItsNextBatch)
{
    const int refill = define(0);
    EXPECT_EQ(run(refill).toStdString(), "");
    const QStringList old = stored();
    ASSERT_TRUE(rename(1));
    for (const int key : {refill, define(1)}) {
        SCOPED_TRACE(key);
        QTimer::singleShot(0, [] { RequestPeriodicRunStop(); });
        const QString stopped = run(key);
        EXPECT_FALSE(PeriodicRunStopRequested());
        if (key == refill) {
            EXPECT_EQ(stopped.toStdString(),
                      "Přenos dat byl přerušen ukončením programu, žádné změny nebyly uloženy.");
            EXPECT_EQ(lines(stored()), lines(old));
        } else {
            EXPECT_EQ(stopped.toStdString(), "Přenos dat byl přerušen ukončením programu, uloženy zůstaly "
                                             "dokumenty zapsané před ním.");
            QStringList batch =
                expected(key, Batch, [](int n) { return QStringLiteral("Změněná %1").arg(n); });
            EXPECT_EQ(
                lines(rows(QStringLiteral("select fa.cislo, fa.firma, fa.idinex, fapol.mn from fa left join "
                                          "fapol on fapol.idfa = fa.klic where fa.idinex = %1 order by "
                                          "cast(fa.cislo as integer), fapol.mn")
                               .arg(key))),
                lines(batch));
        }
    }
    // outside a periodic run a stop asks nothing of a run
    RequestPeriodicRunStop();
    EXPECT_FALSE(PeriodicRunStopRequested());
}

INSTANTIATE_TEST_SUITE_P(Servers, RunBatchesTest, ::testing::ValuesIn(Servers),
                         [](const ::testing::TestParamInfo<Server>& info) {
                             return std::string(info.param.name);
                         });

} // namespace runbatches
