// Reading 2,000 documents of 5 lines each with address-book and goods matching on, against the
// two selection queries alone (documents and lines walked through the same named datasets) in
// the same run. Every customer and goods item is known, so each run reads the same way; the
// counter "statements" is the number of statements the firm's connection ran.

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/ui/requestreader.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include "benchfirm.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kDocuments = 2000;
constexpr int kLines = 5;
constexpr int kGoods = 500;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    long statements = 0;

    Fixture()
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
            for (int d = 0; d < kDocuments; ++d) {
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

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_SelectionQueriesAlone(benchmark::State& state)
{
    Fixture& f = fixture();
    const long before = f.statements;
    long rows = 0;
    for (auto _ : state) {
        const QVariantMap source = {{QStringLiteral("idinex"), 3}};
        TLookupDataSet lines(QStringLiteral("fapol"),
                             QStringLiteral("select * from fapol where idinex = :idinex"), source);
        TLookupDataSet documents(
            QStringLiteral("FA"),
            QStringLiteral("select * from fa where idinex = :idinex and datum = #3/2/2003#"), source);
        documents.ForEachRow([&] {
            benchmark::DoNotOptimize(documents.Text(QStringLiteral("firma")));
            ++rows;
        });
        lines.ForEachRow([&] {
            benchmark::DoNotOptimize(lines.Text(QStringLiteral("text1")));
            ++rows;
        });
    }
    if (rows != long(state.iterations()) * kDocuments * (kLines + 1))
        state.SkipWithError("the queries do not return every row");
    state.counters["statements"] = double(f.statements - before) / double(state.iterations());
}
BENCHMARK(BM_SelectionQueriesAlone)->Unit(benchmark::kMillisecond);

void BM_ReadRequests(benchmark::State& state)
{
    Fixture& f = fixture();
    TReadingChoice choice;
    choice.Source = 3;
    choice.Day = QStringLiteral("2.3.2003");
    choice.Operator = QStringLiteral("=");
    choice.Field = QStringLiteral("datum");
    const long before = f.statements;
    for (auto _ : state) {
        TDistribution distribution;
        const int next = ReadRequestDocuments(*f.manager->GetInOutManager(), choice, &distribution.Requests,
                                              0, &distribution.Routes, &distribution, false);
        if (next != kDocuments)
            state.SkipWithError("not every document became a request");
    }
    state.counters["statements"] = double(f.statements - before) / double(state.iterations());
}
BENCHMARK(BM_ReadRequests)->Unit(benchmark::kMillisecond);

} // namespace
