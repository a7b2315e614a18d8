// The next year's database of a firm: the snapshot copy of the file and the preparation that
// empties the year's documents, on a firm with the given number of fa and fapol rows each.
// Run with QT_QPA_PLATFORM=offscreen.

#include "platform/win/MessageBox.h"
#include "vexmain/shell/firmfiles.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times making a new year's database from a generated firm file. All files live in one temporary
// folder that is deleted at program exit. firmWithDocuments builds a source file once per row
// count, and the benchmark then copies it, prepares the copy and removes it again, so the source
// can serve further passes.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString firmWithDocuments(int rows)
{
    // The row count is part of the name, so the runs with 10,000 and 100,000 rows get separate
    // files.
    const QString path = folder().filePath(QStringLiteral("firma%1.mdb").arg(rows));
    if (QFile::exists(path))
        return path;
    {
        // The inner block destroys the database handle and the query before removeDatabase, which
        // Qt requires to be called with no open use of the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        for (const char* table : {"fa", "fapol", "putovky", "rozstop", "roztrasy", "rozvoz", "adresy"})
            q.exec(QStringLiteral("create table %1 (klic integer primary key, text varchar(250))")
                       .arg(QLatin1String(table)));
        q.exec(QStringLiteral(
            "create table carservis (klic integer primary key, servis integer, stav integer)"));
        // One transaction spans the inserts; otherwise SQLite would commit after each row.
        q.exec(QStringLiteral("BEGIN"));
        for (const char* table : {"fa", "fapol"}) {
            q.prepare(QStringLiteral("insert into %1 (text) values (?)").arg(QLatin1String(table)));
            for (int i = 0; i < rows; ++i) {
                q.addBindValue(QStringLiteral("Doklad číslo %1").arg(i));
                q.exec();
            }
        }
        q.exec(QStringLiteral("insert into carservis (servis, stav) values (0, 0), (1, 0), (0, 1)"));
        q.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return path;
}

void BM_NewYear(benchmark::State& state)
{
    vx::win::ScriptedAnswerer answers;
    const QString source = firmWithDocuments(int(state.range(0)));
    const QString copy = folder().filePath(QStringLiteral("novy.mdb"));
    for (auto _ : state) {
        // The preparation runs only if the copy succeeded, and only a result of exactly 1 counts
        // as success.
        if (!CopyDatabaseFile(source, copy) || PrepareNewYearDatabase(copy) != 1)
            state.SkipWithError("new year failed");
        // Deleting the copy is kept out of the measured time.
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewYear)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
