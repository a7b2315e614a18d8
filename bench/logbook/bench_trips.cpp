// The log book's trips list beside references in the same run: a filter change over 100,000
// trips (TChildPutovky::SetTripFilter with the grid's rows, a vehicle and month condition, which
// reads that vehicle's month from the firm) against a plain C++ scan of the same rows with the
// same predicate; and "Smazat neodsouhlasené" over 10,000 rows of which 5,000 are not approved
// (one statement in one transaction, then the list read again) against the walk that restarts
// from the first row after every delete.
//
// BM_TripsListOpen/TRIPS: opening the trips list as the window does (OpenTripsList, then the
// filter of a vehicle, which reads the vehicle's trips) over a firm of TRIPS trips of 20 vehicles
// with every column filled, against a plain forward-only QSqlQuery read of every column of the
// vehicle's trips in the same run; medians of five rounds of each in turn, the ratio as a
// counter; 1,000 and 10,000 trips.

#include "benchfirm.h"
#include "tripsfirm.h"

#include "bench/common/MedianRatio.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/logbook/TChildPutovky.h"

#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kTrips = 100000;
constexpr int kPurgeRows = 10000;
constexpr int kVehicles = 50;

// Trips of the vehicles 1 to 50, spread over the months of 2023 and 2024; every second row of
// the purge firm is not approved (null or 0).
void Fill(const QString& Path, int Rows, int Vehicles)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(Path);
    db.open();
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(
            QStringLiteral("insert into putovky (idcar, startkm, endkm, mesic, rok, datum, odsouhlasena) "
                           "values (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < Rows; ++i) {
            const int month = i % 12 + 1, year = 2023 + (i / 12) % 2;
            q.addBindValue(i % Vehicles + 1);
            q.addBindValue(i * 10);
            q.addBindValue(i * 10 + 10);
            q.addBindValue(month);
            q.addBindValue(year);
            q.addBindValue(QStringLiteral("%1-%2-05").arg(year).arg(month, 2, 10, QLatin1Char('0')));
            q.addBindValue(i % 2 == 0 ? QVariant(1) : (i % 4 == 1 ? QVariant() : QVariant(0)));
            q.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

struct Fixture {
    Fixture()
    {
        MainManager = &manager;
        answers.push(vx::win::IDYES);
        tripsPath = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::bench::CreateFirmFile(tripsPath);
        Fill(tripsPath, kTrips, kVehicles);
        purgeTemplate = dir.filePath(QStringLiteral("purge.mdb"));
        vx::bench::CreateFirmFile(purgeTemplate);
        Fill(purgeTemplate, kPurgeRows, 1);
        purgePath = dir.filePath(QStringLiteral("Firma2_2026.mdb"));
        vx::bench::OpenFirmConnection(manager, tripsPath);
        window = std::make_unique<TChildPutovky>();
        window->OpenTripsList(QString());
    }
    ~Fixture()
    {
        window.reset();
        MainManager = nullptr;
    }
    // The purge firm as made, its list opened on all its rows.
    void FreshPurgeFirm()
    {
        window.reset();
        QFile::remove(purgePath);
        QFile::copy(purgeTemplate, purgePath);
        manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                                  QStringLiteral("0"));
        vx::bench::OpenFirmConnection(manager, purgePath);
        window = std::make_unique<TChildPutovky>();
        window->OpenTripsList(QString());
        window->SetTripFilter(QStringLiteral("idcar=1"));
    }

    vx::win::ScriptedAnswerer answers;
    QTemporaryDir dir;
    QString tripsPath, purgeTemplate, purgePath;
    TMainManager manager;
    std::unique_ptr<TChildPutovky> window;
};

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        qAddPostRoutine([] { delete f; });
        return made;
    }();
    return *f;
}

const QString Filters[2] = {QStringLiteral("(idcar=7) and ((mesic=3) and (rok=2024))"),
                            QStringLiteral("(idcar=8) and ((mesic=4) and (rok=2023))")};

void BM_FilterChange(benchmark::State& state)
{
    Fixture& f = fixture();
    f.window->SetTripFilter(QStringLiteral("idcar=1"));
    int i = 0;
    for (auto _ : state)
        f.window->SetTripFilter(Filters[i++ % 2]);
    if (f.window->TripCount() == 0)
        state.SkipWithError("no rows shown");
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);

void BM_PlainScanReference(benchmark::State& state)
{
    Fixture& f = fixture();
    struct Trip {
        int idcar, mesic, rok;
    };
    std::vector<Trip> trips;
    {
        const vx::bench::PlainConnection plain(f.tripsPath);
        QSqlQuery rows(plain);
        rows.exec(QStringLiteral("select idcar, mesic, rok from putovky"));
        while (rows.next())
            trips.push_back({rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).toInt()});
    }
    const Trip wanted[2] = {{7, 3, 2024}, {8, 4, 2023}};
    std::vector<const Trip*> shown;
    int i = 0;
    for (auto _ : state) {
        const Trip& w = wanted[i++ % 2];
        shown.clear();
        for (const Trip& t : trips)
            if (t.idcar == w.idcar && t.mesic == w.mesic && t.rok == w.rok)
                shown.push_back(&t);
        benchmark::DoNotOptimize(shown.data());
    }
    if (shown.empty())
        state.SkipWithError("no rows found");
}
BENCHMARK(BM_PlainScanReference)->Unit(benchmark::kMillisecond);

void BM_PurgeUnapproved(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.FreshPurgeFirm();
        f.answers.push(vx::win::IDYES);
        state.ResumeTiming();
        f.window->SpeedButton32Click();
    }
    if (f.window->TripCount() != kPurgeRows / 2)
        state.SkipWithError("the unapproved rows were not all deleted");
}
BENCHMARK(BM_PurgeUnapproved)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestartWalkReference(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.FreshPurgeFirm();
        state.ResumeTiming();
        vx::ado::Recordset& rows = *f.window->ADODataSet1;
        const int flag = rows.requireField(QStringLiteral("odsouhlasena"));
        for (bool deleted = true; deleted;) {
            deleted = false;
            for (rows.first(); !rows.eof(); rows.next())
                if (rows.value(flag).toInt() == 0) {
                    rows.deleteRecord();
                    deleted = true;
                    break;
                }
        }
    }
    if (f.window->ADODataSet1->recordCount() != kPurgeRows / 2)
        state.SkipWithError("the unapproved rows were not all deleted");
}
BENCHMARK(BM_RestartWalkReference)->Unit(benchmark::kMillisecond)->Iterations(1);

// A firm of the given number of trips of 20 vehicles over two years, the window on it and a
// plain connection of its own.
struct OpenFixture {
    explicit OpenFixture(int Trips)
    {
        TMainManager* previous = MainManager;
        MainManager = &manager;
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::bench::CreateFirmFile(path);
        vx::bench::FillFirmFile(path, [Trips](QSqlQuery& q) { vx::bench::FillTrips(q, Trips, 20, 2024, 2); });
        vx::bench::OpenFirmConnection(manager, path);
        window = std::make_unique<TChildPutovky>();
        plainName = QStringLiteral("plain%1").arg(Trips);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), plainName);
        db.setDatabaseName(path);
        db.open();
        MainManager = previous;
    }
    ~OpenFixture()
    {
        TMainManager* previous = MainManager;
        MainManager = &manager;
        window.reset();
        MainManager = previous == &manager ? nullptr : previous;
        QSqlDatabase::database(plainName).close();
        QSqlDatabase::removeDatabase(plainName);
    }

    QTemporaryDir dir;
    QString path, plainName;
    TMainManager manager;
    std::unique_ptr<TChildPutovky> window;
};

OpenFixture& openFixture(int Trips)
{
    static std::map<int, OpenFixture*> made;
    OpenFixture*& f = made[Trips];
    if (!f) {
        f = new OpenFixture(Trips);
        qAddPostRoutine([] {
            for (auto& [trips, fixture] : made)
                delete std::exchange(fixture, nullptr);
        });
    }
    return *f;
}

void BM_TripsListOpen(benchmark::State& state)
{
    const int trips = int(state.range(0));
    OpenFixture& f = openFixture(trips);
    TMainManager* previous = MainManager;
    MainManager = &f.manager;
    long long plainRows = 0;
    vx::bench::MedianRatio(
        state,
        [&] {
            f.window->OpenTripsList(QString());
            f.window->SetTripFilter(QStringLiteral("idcar=1"));
        },
        [&] {
            plainRows = vx::bench::ReadEveryValue(QSqlDatabase::database(f.plainName),
                                                  QStringLiteral("select * from putovky where idcar = 1"));
        });
    if (f.window->TripCount() != trips / 20 || plainRows != trips / 20)
        state.SkipWithError("rows missing");
    MainManager = previous;
}
BENCHMARK(BM_TripsListOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
