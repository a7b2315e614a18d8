// "Seznam požadavků - všech" (key 9902) of the print dialog over a distribution of 5,000 requests
// with 3 goods lines each: the request list and the goods totals set up on their own connections
// and generated as one composite into page items, against reading the same rows through the
// recordset alone (the two queries on a read-only connection); the counter recordset_ratio is
// the composite's time over the reader's, timed alternately in the same run.

#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/printing/compiledqueries.h"
#include "vexmain/printing/compiledreports.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/report/engine/ReportData.h"
#include "platform/win/MessageBox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vx::printing;

namespace {

constexpr int Requests = 5000;
// Gives 15,000 goods lines for the 5,000 requests, a figure the row check at the end depends on.
constexpr int LinesPerRequest = 3;

struct Fixture {
    Fixture()
    {
        // The members are already constructed when this body runs, although manager is declared
        // last. The destructor clears the global before manager itself is destroyed, so the
        // pointer never outlives its object.
        MainManager = &manager;
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::bench::CreateFirmFile(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            // All three queries share this connection, so the 20,000 inserts of stops and lines
            // fall into one transaction.
            q.exec(QStringLiteral("BEGIN"));
            q.exec(QStringLiteral("insert into firma (nazev) values ('Dopravní firma Vexlor')"));
            q.exec(QStringLiteral("insert into rozvoz (klic, nazev) values (7, 'Středa')"));
            QSqlQuery stop(db), line(db);
            stop.prepare(QStringLiteral("insert into rozstop (klic, idrozvoz, idtrasa, cislo, firma, name, "
                                        "ulice) values (?, 7, ?, ?, ?, ?, ?)"));
            line.prepare(QStringLiteral("insert into fapol (klic, idrozvoz, idtrasa, idstop, text1, mn, g) "
                                        "values (?, 7, ?, ?, ?, ?, ?)"));
            for (int i = 1; i <= Requests; ++i) {
                // Each fourth request gets route 0 and the others 1 + i % 20: request 4 gets 0,
                // request 5 gets 6 and request 21 gets 2.
                const int route = i % 4 == 0 ? 0 : 1 + i % 20;
                stop.addBindValue(i);
                stop.addBindValue(route);
                stop.addBindValue(QStringLiteral("OBJ-%1").arg(i, 5, 10, QLatin1Char('0')));
                stop.addBindValue(QStringLiteral("Firma %1").arg(i % 997));
                stop.addBindValue(QStringLiteral("Obec %1").arg(i % 613));
                stop.addBindValue(QStringLiteral("Hlavní %1").arg(i % 97));
                stop.exec();
                for (int j = 0; j < LinesPerRequest; ++j) {
                    // Unique because j stays below LinesPerRequest: request 1 takes the keys 3 to
                    // 5 and request 2 takes 6 to 8.
                    line.addBindValue(i * LinesPerRequest + j);
                    line.addBindValue(route);
                    line.addBindValue(i);
                    // Yields 40 different names in all; request 1 gets the numbers 1, 8 and 15.
                    // The row check at the end counts on these 40.
                    line.addBindValue(QStringLiteral("Zboží %1").arg((i + j * 7) % 40));
                    line.addBindValue(1 + (i + j) % 9);
                    // The first line of a request weighs 250, as j is 0. For i = 7 and j = 2 the
                    // remainder is 14, which gives 3750.
                    line.addBindValue(250 * (1 + (i * j) % 30));
                    line.exec();
                }
            }
            q.exec(QStringLiteral("COMMIT"));
        }
        // Qt wants no QSqlDatabase or QSqlQuery of a connection left when it is removed, so the
        // block above ends their lives first.
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        InstallInOutManager(manager);
        vx::bench::OpenFirmConnection(manager, path);
        // GetInOutManager is used only after InstallInOutManager has put the object in place.
        manager.GetInOutManager()->FirmDatabasePath = path;
    }
    ~Fixture() { MainManager = nullptr; }

    vx::win::ScriptedAnswerer answers;
    QTemporaryDir dir;
    QString path;
    TMainManager manager;
};

Fixture& fixture()
{
    // Built once and freed by the application object's destructor, not at static destruction. The
    // inner lambda needs no capture since f is static, and it runs long after f was assigned.
    static Fixture* f = [] {
        auto* made = new Fixture;
        qAddPostRoutine([] { delete f; });
        return made;
    }();
    return *f;
}

void BM_RequestListAgainstRecordset(benchmark::State& state)
{
    Fixture& f = fixture();
    // The 7 is the key of the plan the fixture inserted; another value here would select none of
    // its rows.
    const QString prefix = StopConditionPrefix(9902, QStringLiteral("7"));
    const QString goods = GoodsCondition(9902, QStringLiteral("7"));
    const QStringList queries = {SeznamPozQuery(prefix), SeznamPozBQuery(goods)};
    const QString connectionText =
        vx::report::ReadOnlyConnectionText(TInOutManager::BuildConnectionString(f.path));
    double compositeSeconds = 0, readerSeconds = 0;
    int pages = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<TSeznamPozRpt> list;
        // Declared before the composite so that they are destroyed after it. The composite and the
        // job work with their reports and data, which therefore have to outlive both.
        std::unique_ptr<TSeznamPozBRpt> totals;
        vx::report::CompositeReport composite(QStringLiteral("Tisk - Vexlor"));
        bool ready = false;
        // The reports are created inside the callback, so their set-up and queries count into the
        // composite's time. It has run by the time Prepare returns, which is why ready can be
        // tested right after.
        composite.SetAddReports([&](vx::report::CompositeReport& c) {
            list = std::make_unique<TSeznamPozRpt>();
            totals = std::make_unique<TSeznamPozBRpt>();
            // If the first set-up fails, the second is not tried and ready stays false, which ends
            // the benchmark below.
            ready = list->SetupReport(prefix, RequestListTitle(9902)) && totals->SetupReport(goods);
            c.Add(*list->QuickRep1, list->Data());
            c.Add(*totals->QuickRep1, totals->Data());
        });
        const auto job = composite.Prepare();
        compositeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ready) {
            state.SkipWithError("the queries do not open");
            return;
        }
        pages = job->PageCount();

        // The reader is kept out of the framework's time and measured with its own clock. Running
        // it in the same iteration lets slow phases of the machine affect both sides.
        state.PauseTiming();
        const auto t1 = std::chrono::steady_clock::now();
        // Starts again in each iteration, so the check after the loop sees the rows of a single
        // pass.
        rows = 0;
        for (const QString& sql : queries) {
            // A new connection for each query, so the reader bears the cost of opening too, as the
            // two reports do.
            auto connection = std::make_shared<vx::ado::Connection>();
            connection->setConnectionString(connectionText);
            connection->open();
            vx::ado::Recordset rs;
            rs.setConnection(connection);
            rs.setCommandText(sql);
            rs.open();
            qint64 length = 0;
            for (rs.first(); !rs.eof(); rs.next()) {
                // Converts each field to text and adds up the lengths, so that the values are
                // really fetched and not just stepped over.
                for (int i = 0; i < rs.fieldCount(); ++i)
                    length += rs.value(i).toString().size();
                ++rows;
            }
            benchmark::DoNotOptimize(length);
        }
        readerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.ResumeTiming();
    }
    // One row per goods line and one per goods name: 15,000 + 40 = 15,040. Changing the counts or
    // the modulo of the names in the fixture changes this sum.
    if (rows != Requests * LinesPerRequest + 40)
        state.SkipWithError("the rows are not the plan's");
    state.counters["pages"] = pages;
    if (readerSeconds > 0)
        state.counters["recordset_ratio"] = compositeSeconds / readerSeconds;
}
BENCHMARK(BM_RequestListAgainstRecordset)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
