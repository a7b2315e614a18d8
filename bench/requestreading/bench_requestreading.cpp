// Reading documents of 5 lines each with address-book and goods matching on, against the two
// selection queries alone (documents and lines walked through the same named datasets) in the
// same run. Every customer and goods item is known, so each run reads the same way; the counter
// "statements" is the number of statements the firm's connection ran. BM_ReadRequests/N reads N
// documents five times, each followed by the two queries, and reports the medians, time_ratio
// (reading / the two queries on the same firm) and growth (its median against that of a tenth of
// the documents, when that ran before).

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/ui/requestreader.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include "bench/common/MedianRatio.h"
#include "benchfirm.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kLines = 5;
constexpr int kGoods = 500;

struct Fixture {
    const int Documents;
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    long statements = 0;

    explicit Fixture(int count) : Documents(count)
    {
        qputenv("VEXLOR_REGISTRY_DIR", dir.filePath(QStringLiteral("registry")).toUtf8());
        qputenv("VEXLOR_PROGRAM_DIR", dir.path().toUtf8());
        answers = std::make_unique<vx::win::ScriptedAnswerer>();
        const QString path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        {
            TADOConnection c;
            c.setConnectionString(TInOutManager::BuildConnectionString(path));
            TDBStructure(0).CreateDatabase(&c, path);
            QSqlQuery q(c.database());
            q.exec(QStringLiteral("BEGIN"));
            for (int g = 0; g < kGoods; ++g)
                c.execute(
                    QStringLiteral("insert into zbozi (kod, nazev, nenacitat) values ('K-%1', 'Zboží %1', 0)")
                        .arg(g));
            for (int d = 0; d < Documents; ++d) {
                c.execute(
                    QStringLiteral("insert into adf (firma, exklic) values ('Firma %1', 'EX-%1')").arg(d));
                c.execute(
                    QStringLiteral(
                        "insert into fa (klic, idinex, datum, idexad, firma, obec, psc, timeod, timedo) "
                        "values (%1, 3, #3/2/2003#, 'EX-%1', 'Firma %1', 'Brno', "
                        "'60200', #12/30/1899 8:00:00#, #12/30/1899 16:00:00#)")
                        .arg(d + 1));
                for (int l = 0; l < kLines; ++l)
                    c.execute(QStringLiteral("insert into fapol (idinex, idfa, text1, idkod, mn, g) "
                                             "values (3, %1, 'Zboží %2', 'K-%2', 1, 100)")
                                  .arg(d + 1)
                                  .arg((d * kLines + l) % kGoods));
            }
            q.exec(QStringLiteral("COMMIT"));
        }
        manager = std::make_unique<TMainManager>();
        MainManager = manager.get();
        InstallInOutManager(*manager);
        vx::bench::OpenFirmConnection(*manager, path);
        vx::bench::CountFirmStatements(*manager, &statements);
    }
};

// The two selection queries walked once; the number of rows read.
long selectionQueries()
{
    long rows = 0;
    const QVariantMap source = {{QStringLiteral("idinex"), 3}};
    TLookupDataSet lines(QStringLiteral("fapol"),
                         QStringLiteral("select * from fapol where idinex = :idinex"), source);
    TLookupDataSet documents(QStringLiteral("FA"),
                             QStringLiteral("select * from fa where idinex = :idinex and datum = #3/2/2003#"),
                             source);
    documents.ForEachRow([&] {
        benchmark::DoNotOptimize(documents.Text(QStringLiteral("firma")));
        ++rows;
    });
    lines.ForEachRow([&] {
        benchmark::DoNotOptimize(lines.Text(QStringLiteral("text1")));
        ++rows;
    });
    return rows;
}

void BM_SelectionQueriesAlone(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    const long before = f.statements;
    long rows = 0;
    for (auto _ : state)
        rows += selectionQueries();
    if (rows != long(state.iterations()) * f.Documents * (kLines + 1))
        state.SkipWithError("the queries do not return every row");
    state.counters["statements"] = double(f.statements - before) / double(state.iterations());
}
BENCHMARK(BM_SelectionQueriesAlone)->Arg(2000)->Unit(benchmark::kMillisecond);

// Five readings and five runs of the two queries, alternating; medians.
void BM_ReadRequests(benchmark::State& state)
{
    static std::map<int, double> timeOf; // median seconds of one reading by documents
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    const int Documents = f.Documents;
    TReadingChoice choice;
    choice.Source = 3;
    choice.Day = QStringLiteral("2.3.2003");
    choice.Operator = QStringLiteral("=");
    choice.Field = QStringLiteral("datum");
    const long before = f.statements;
    std::vector<double> readings, queries;
    for (auto _ : state) {
        auto distribution = std::make_unique<TDistribution>();
        int next = 0;
        readings.push_back(vx::bench::SecondsOf([&] {
            next = ReadRequestDocuments(*f.manager->GetInOutManager(), choice, &distribution->Requests, 0,
                                        &distribution->Routes, distribution.get(), false);
        }));
        if (next != Documents)
            state.SkipWithError("not every document became a request");
        state.PauseTiming();
        distribution.reset();
        queries.push_back(vx::bench::SecondsOf([] { selectionQueries(); }));
        state.ResumeTiming();
    }
    state.counters["statements"] = double(f.statements - before) / double(state.iterations());
    const double reading = vx::bench::Median(readings);
    const double query = vx::bench::Median(queries);
    state.counters["reading_ms"] = reading * 1000;
    state.counters["queries_ms"] = query * 1000;
    state.counters["time_ratio"] = reading / query;
    timeOf[Documents] = reading;
    if (const auto tenth = timeOf.find(Documents / 10); tenth != timeOf.end())
        state.counters["growth"] = reading / tenth->second;
}
BENCHMARK(BM_ReadRequests)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
