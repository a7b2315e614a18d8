// The information panel's refresh over a large carservis table: six whole-table reads (firma,
// carservis four times for the sums and once for the list) and the walks over their filtered
// rows. Reference in the same run: one read of carservis through the same database layer
// (the panel's own query); refresh_ratio is the refresh's time against it.
// Run with QT_QPA_PLATFORM=offscreen; the argument is the number of carservis rows.

#include "ivexlor/InfoVexlor.h"
#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A firm with the whole schema and the given number of carservis rows spread over two years,
// named by the machine setting that the panel reads.
bool prepareFirm(int rows)
{
    static int prepared = -1;
    if (prepared == rows)
        return true;
    qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(folder().filePath(QStringLiteral("settings"))));
    const QString path = folder().filePath(QStringLiteral("Firma%1.mdb").arg(rows));
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vxdbtool"),
               {QStringLiteral("create"), path});
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_fill"));
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        q.exec(QStringLiteral("INSERT INTO firma (nazev) VALUES ('Doprava Novák s.r.o.')"));
        q.prepare(
            QStringLiteral("INSERT INTO carservis (idklic, car, servis, stav, datum, km, mh, text1, castka) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDate first(2002, 3, 1);
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(i % 40);
            q.addBindValue(i % 3 == 0 ? 0 : -1);
            q.addBindValue(i % 2 == 0 ? 0 : -1);
            q.addBindValue(i % 5 == 0 ? 1 : 0);
            q.addBindValue(first.addDays(i % 730).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            q.addBindValue(100000 + i);
            q.addBindValue(i % 7 * 0.5);
            q.addBindValue(QStringLiteral("Servisní záznam číslo %1").arg(i));
            q.addBindValue(100.25 + i % 1000);
            if (!q.exec())
                return false;
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
    vx::registry::writeString(vx::registry::Root::LocalMachine,
                              QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting"),
                              QStringLiteral("LastFullFileNameOpen"), path);
    prepared = rows;
    return true;
}

void BM_RefreshPanel(benchmark::State& state)
{
    vx::clock::setFixedNow(QDateTime(QDate(2003, 3, 5), QTime(9, 0)));
    if (!prepareFirm(int(state.range(0)))) {
        state.SkipWithError("the firm could not be made");
        return;
    }
    InfoVexlor panel;
    double refreshSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        panel.RefreshPanel();
        refreshSeconds += double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        clock.restart();
        if (!panel.RunFirmQuery(QStringLiteral("SELECT * FROM carservis"), QString()))
            state.SkipWithError("the table could not be read");
        readSeconds += double(clock.nsecsElapsed()) / 1e9;
        state.ResumeTiming();
    }
    if (readSeconds > 0)
        state.counters["refresh_ratio"] = refreshSeconds / readSeconds;
    vx::clock::setFixedNow(QDateTime());
}
BENCHMARK(BM_RefreshPanel)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneTableRead(benchmark::State& state)
{
    if (!prepareFirm(int(state.range(0)))) {
        state.SkipWithError("the firm could not be made");
        return;
    }
    InfoVexlor panel;
    for (auto _ : state)
        if (!panel.RunFirmQuery(QStringLiteral("SELECT * FROM carservis"), QString()))
            state.SkipWithError("the table could not be read");
}
BENCHMARK(BM_OneTableRead)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
