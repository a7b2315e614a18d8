// A periodic table run of 20,000 documents with two items each, committed in batches, against the
// same run as one transaction (a run the user starts), one of each in turn: plain_ratio is the
// batched run's time against the single transaction's; it is meant to stay at 1.2 at the most.
// Both refill the definition's rows (mode 0) of a firm whose rows are deleted before each call
// (untimed), so that each call writes every document; before timing, both must leave every
// document and item.

#include "AlternateRatio.h"
#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/periodicrun.h"

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int Documents = 20000;
constexpr int ItemsPerDocument = 2;

struct Fixture : vx::bench::ProgramFirmFixture {
    int key = 0;
};

using vx::bench::AddTablePair;
using vx::bench::FillDatabase;
using vx::bench::LastKey;

Fixture& fixture()
{
    static Fixture* f = vx::bench::MakeProgramFirm<Fixture>([](Fixture& x) {
        const QString source = x.dir.filePath(QStringLiteral("zdroj.mdb"));
        vx::bench::MakeDocumentSource(source, Documents, ItemsPerDocument);
        FillDatabase(x.firm, [&](vx::ado::Connection& c) {
            c.execute(QStringLiteral("insert into imex (typzdroje, od, do, zpusob, rozvoz) values (3, :s, "
                                     "'[:Aktualni databaze:]', 0, 1)"),
                      {{"s", source}});
            x.key = LastKey(c, "imex");
            const int documents = AddTablePair(c, x.key, 0, "doklady", "fa", "",
                                               {{"cislo", "cislo"}, {"firma", "firma"}, {"obec", "obec"}});
            AddTablePair(c, x.key, documents, "polozky", "fapol", "cislo=doklad",
                         {{"nazev", "text1"}, {"pocet", "mn"}});
        });
    });
    return *f;
}

void runDefinition(bool periodic)
{
    const std::unique_ptr<TPeriodicRunScope> scope =
        periodic ? std::make_unique<TPeriodicRunScope>() : nullptr;
    TInportDB engine;
    engine.LoadExchangeDefinition(fixture().key, QDate(2003, 3, 5));
    engine.RunExchange(fixture().key);
}

// Why a run did not leave every document and item; empty when it did.
QString checked(bool periodic)
{
    try {
        runDefinition(periodic);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    vx::ado::Connection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(fixture().firm));
    c.open();
    QSqlQuery q = c.select(QStringLiteral("select (select count(*) from fa), (select count(*) from fapol)"));
    if (!q.next() || q.value(0).toInt() != Documents || q.value(1).toInt() != Documents * ItemsPerDocument)
        return QStringLiteral("the run did not leave every document and item");
    if (!fixture().answers->calls().empty())
        return fixture().answers->calls().front().text;
    return {};
}

void BM_PeriodicRunInBatches(benchmark::State& state)
{
    Fixture& f = fixture();
    QString why = f.error;
    for (const bool periodic : {true, false})
        if (why.isEmpty())
            why = checked(periodic);
    if (!why.isEmpty()) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    // A refill over rows that equal the source's keeps them: each call starts from none.
    const auto clear = [] {
        vx::bench::FillDatabase(fixture().firm, [](vx::ado::Connection& c) {
            c.execute(QStringLiteral("delete from fapol"));
            c.execute(QStringLiteral("delete from fa"));
        });
    };
    vx::bench::AlternateRatioPrepared(
        state, clear, [] { runDefinition(true); }, clear, [] { runDefinition(false); }, Documents);
}

BENCHMARK(BM_PeriodicRunInBatches)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
