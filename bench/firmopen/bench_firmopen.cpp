// Upgrade of an older firm database whose putovky still keeps its text in the column "text":
// the version test, the schema run that adds text1 and the copy of every row through the
// data layer. Reference in the same run: the same copy as one UPDATE statement (update_ratio).
// Run with QT_QPA_PLATFORM=offscreen; the argument is the number of putovky rows.

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A complete database whose putovky is the older form with the given number of rows.
QString legacyTemplate(int rows)
{
    const QString path = folder().filePath(QStringLiteral("legacy%1.mdb").arg(rows));
    if (QFile::exists(path))
        return path;
    TADOConnection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(path));
    TDBStructure s(0);
    s.CreateDatabase(&c, path);
    c.execute(QStringLiteral("drop table putovky"));
    c.execute(QStringLiteral("create table putovky (klic integer IDENTITY(1, 1) NOT NULL, text TEXT (250))"));
    QSqlQuery q(c.database());
    q.exec(QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("insert into putovky (text) values (?)"));
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(QStringLiteral("Jízda číslo %1").arg(i));
        q.exec();
    }
    QSqlQuery(c.database()).exec(QStringLiteral("COMMIT"));
    c.execute(QStringLiteral("insert into verze (datum, verze) values (#1/2/2020#, '3.1')"));
    return path;
}

QString freshCopy(int rows)
{
    static int counter = 0;
    const QString path = folder().filePath(QStringLiteral("copy%1.mdb").arg(counter++));
    QFile::copy(legacyTemplate(rows), path);
    return path;
}

// The copy as one statement after the same schema run: the reference.
double copyAsOneStatement(int rows)
{
    const QString path = freshCopy(rows);
    QElapsedTimer clock;
    clock.start();
    TADOConnection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(path));
    TDBStructure s(0);
    s.CheckSchema(&c);
    c.execute(QStringLiteral("update putovky set text1 = text"));
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    c.close();
    QFile::remove(path);
    return seconds;
}

// Reports update_ratio: the upgrade's time against the reference, timed alternately.
void BM_UpgradeThroughDataLayer(benchmark::State& state)
{
    vx::win::ScriptedAnswerer answers;
    TMainManager manager;
    MainManager = &manager;
    TInOutManager io;
    double upgradeSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(int(state.range(0)));
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (!io.CheckDatabaseVersion(path))
            state.SkipWithError("upgrade failed");
        upgradeSeconds += double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        QFile::remove(path);
        referenceSeconds += copyAsOneStatement(int(state.range(0)));
        state.ResumeTiming();
    }
    MainManager = nullptr;
    if (referenceSeconds > 0)
        state.counters["update_ratio"] = upgradeSeconds / referenceSeconds;
}
BENCHMARK(BM_UpgradeThroughDataLayer)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyAsOneStatement(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(copyAsOneStatement(int(state.range(0))));
}
BENCHMARK(BM_CopyAsOneStatement)
    ->Arg(5000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
