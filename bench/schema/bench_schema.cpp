// The schema run of the firm database: on an empty and on a complete SQLite file, and on
// PostgreSQL when VEXLOR_PG_HOST names the socket folder of a server (scripts/pg-test-server).
// Reference in the same run: the same 30 tables made by 30 plain CREATE TABLE statements
// (plain_ratio of the run on an empty file).

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "vexmain/database/TDBStructure.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <unistd.h>

namespace {

// Wraps a file path in Jet-style connection text; in this file the path is one that
// createSqliteDatabase has just made.
QString jetText(const QString& path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
}

// Shared by file names and admin connection names, so no name repeats within one process.
int counter = 0;

// Makes a new file on each call. The files pile up in the folder until the QTemporaryDir is
// destroyed and removes them.
QString newSqliteFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("f%1.mdb").arg(counter++));
    vx::ado::Connection::createSqliteDatabase(path);
    return path;
}

// The 30 tables with all their columns, one CREATE TABLE each.
void plainCreate(const QTemporaryDir& dir)
{
    TADOConnection c;
    c.setConnectionString(jetText(newSqliteFile(dir)));
    c.open();
    QSqlQuery q(c.database());
    for (const auto& t : vx::schema::firmTables()) {
        QString sql =
            QStringLiteral("CREATE TABLE \"%1\" (\"klic\" INTEGER PRIMARY KEY AUTOINCREMENT").arg(t.name);
        // Starts at 1 because the opening text already declares the key "klic" in place of column
        // 0. The closing bracket is added at execution.
        for (std::size_t i = 1; i < t.columns.size(); ++i)
            sql += QStringLiteral(", \"%1\" %2")
                       .arg(QLatin1String(t.columns[i].column),
                            vx::schema::columnTypeText(vx::schema::Dialect::Sqlite, t.columns[i]));
        q.exec(sql + QStringLiteral(")"));
    }
}

void BM_PlainCreateSqlite(benchmark::State& state)
{
    // One folder serves the whole run and is made outside the timed loop; creating and opening the
    // file are timed.
    QTemporaryDir dir;
    for (auto _ : state)
        plainCreate(dir);
}
BENCHMARK(BM_PlainCreateSqlite)->Unit(benchmark::kMillisecond);

// Reports plain_ratio: the run's time against the plain statements, timed alternately.
void BM_SchemaRunEmptySqlite(benchmark::State& state)
{
    QTemporaryDir dir;
    double runSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // The clock starts before the file is made, because plainCreate also makes its own file
        // and the two sides must cover the same work.
        const auto t0 = std::chrono::steady_clock::now();
        TADOConnection c;
        c.setConnectionString(jetText(newSqliteFile(dir)));
        TDBStructure s(0);
        if (!s.UpgradeSchema(&c))
            state.SkipWithError("schema run failed");
        // Read before the pause, so the plain statements below count neither here nor in the
        // benchmark's own time.
        runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        const auto t1 = std::chrono::steady_clock::now();
        plainCreate(dir);
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.ResumeTiming();
    }
    // For example, 1.2 s of schema runs against 0.8 s of plain statements gives 1.5. Alternating
    // the two spreads slow moments of the machine over both sums.
    if (plainSeconds > 0)
        state.counters["plain_ratio"] = runSeconds / plainSeconds;
}
BENCHMARK(BM_SchemaRunEmptySqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SchemaRunCompleteSqlite(benchmark::State& state)
{
    QTemporaryDir dir;
    TADOConnection c;
    c.setConnectionString(jetText(newSqliteFile(dir)));
    // The schema is built once before the loop, so the iterations time CheckSchema alone, on one
    // kept connection.
    TDBStructure s(0);
    s.UpgradeSchema(&c);
    for (auto _ : state) {
        if (!s.CheckSchema(&c))
            state.SkipWithError("schema run failed");
    }
}
BENCHMARK(BM_SchemaRunCompleteSqlite)->Unit(benchmark::kMillisecond);

// Runs one statement on the server's maintenance database.
bool pgAdmin(const QString& host, const QString& statement)
{
    const QString handle = QStringLiteral("bench_admin_%1").arg(counter++);
    // Declared outside the block below so that the result outlives the connection objects.
    bool ok = false;
    {
        // The block ends the lives of db and q before removeDatabase, which would otherwise find
        // the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), handle);
        db.setHostName(host);
        // A database cannot be dropped from a session connected to it, so these statements run
        // from "postgres".
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QStringLiteral("vexlor"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(statement);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(handle);
    return ok;
}

void BM_SchemaRunPostgres(benchmark::State& state)
{
    const QString host = qEnvironmentVariable("VEXLOR_PG_HOST");
    if (host.isEmpty()) {
        state.SkipWithError("VEXLOR_PG_HOST is not set");
        return;
    }
    // Argument 0 times the run on a new, empty database; argument 1 times it on one that already
    // has the schema.
    const bool complete = state.range(0) != 0;
    // The process id keeps simultaneous benchmark processes on one server apart.
    const QString name = QStringLiteral("vxbench_%1").arg(::getpid());
    QTemporaryDir dir;
    const QString udl = dir.filePath(QStringLiteral("bench.udl"));
    vx::ado::writeUdlFile(
        udl, QStringLiteral("Provider=SQLOLEDB.1;User ID=vexlor;Initial Catalog=%1;Data Source=%2")
                 .arg(name, host));
    for (auto _ : state) {
        if (!complete || state.iterations() == 0) {
            state.PauseTiming();
            // FORCE ends sessions still connected to the database, which would otherwise block the
            // drop.
            pgAdmin(host, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            if (!pgAdmin(host,
                         QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name))) {
                state.SkipWithError("cannot make the database");
                break;
            }
            // This first run is untimed, and its connection is gone before timing resumes.
            if (complete) {
                TADOConnection c;
                c.setConnectionString(QStringLiteral("FILE NAME=") + udl);
                TDBStructure s(0);
                s.UpgradeSchema(&c);
            }
            state.ResumeTiming();
        }
        // Made anew in each iteration, so connecting is part of the time, unlike in the complete
        // SQLite run.
        TADOConnection c;
        c.setConnectionString(QStringLiteral("FILE NAME=") + udl);
        TDBStructure s(0);
        if (!s.UpgradeSchema(&c))
            state.SkipWithError("schema run failed");
    }
    // Also reached after the break above, so the server is not left with the benchmark's database.
    pgAdmin(host, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
BENCHMARK(BM_SchemaRunPostgres)->Arg(0)->Arg(1)->ArgName("complete")->Unit(benchmark::kMillisecond);

} // namespace
