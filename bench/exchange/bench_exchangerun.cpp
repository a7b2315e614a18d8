// A table run of a database definition (refill) against a plain copy of the same rows, in the
// same process: BM_ExchangeRun/DOCUMENTS/ITEMS copies DOCUMENTS source documents into `fa` and,
// with ITEMS above 0, their ITEMS items each into `fapol` below them. The reference reads the
// source tables once each and writes the same rows through one prepared insert per target table
// in one transaction, after the same deletion of its earlier rows. Times are the medians of five
// rounds of each in turn (ratio); tenfold is the run's median at this size over its median at a
// tenth of it. Before timing, the run and the reference must leave the same rows.

#include "MedianRatio.h"
#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// One source database with its two definitions (documents alone, documents with their items).
struct Source {
    QString path;
    int documentsOnly = 0;
    int withItems = 0;
};

struct Fixture : vx::bench::ProgramFirmFixture {
    std::map<std::pair<int, int>, Source> sources; // by documents and items per document
    int referenceKey = 0;                          // the rows of the reference bear it in idinex
};

std::unique_ptr<vx::ado::Connection> connect(const QString& path)
{
    auto c = std::make_unique<vx::ado::Connection>();
    c->setConnectionString(TInOutManager::BuildConnectionString(path));
    c->open();
    return c;
}

using vx::bench::AddTablePair;
using vx::bench::FillDatabase;
using vx::bench::LastKey;

Source makeSource(Fixture& x, int documents, int items)
{
    Source s;
    s.path = x.dir.filePath(QStringLiteral("zdroj_%1_%2.mdb").arg(documents).arg(items));
    vx::bench::MakeDocumentSource(s.path, documents, items);
    FillDatabase(x.firm, [&](vx::ado::Connection& c) {
        const auto define = [&](bool withItems) {
            c.execute(QStringLiteral("insert into imex (typzdroje, od, do, zpusob, rozvoz) values (3, :s, "
                                     "'[:Aktualni databaze:]', 0, 1)"),
                      {{"s", s.path}});
            const int key = LastKey(c, "imex");
            const int top =
                AddTablePair(c, key, 0, "doklady", "fa", "",
                             {{"cislo", "cislo"}, {"firma", "firma"}, {"obec", "obec"}, {"psc", "psc"}});
            if (withItems)
                AddTablePair(c, key, top, "polozky", "fapol", "cislo=doklad",
                             {{"nazev", "text1"}, {"pocet", "mn"}});
            return key;
        };
        s.documentsOnly = define(false);
        s.withItems = define(true);
    });
    return s;
}

Fixture& fixture()
{
    static Fixture* f = vx::bench::MakeProgramFirm<Fixture>([](Fixture& x) {
        for (const int documents : {1000, 10000})
            for (const int items : {0, 2})
                x.sources[{documents, items}] = makeSource(x, documents, items);
        FillDatabase(x.firm, [&](vx::ado::Connection& c) {
            c.execute(QStringLiteral("insert into imex (nazev) values ('Srovnání')"));
            x.referenceKey = LastKey(c, "imex");
        });
    });
    return *f;
}

void runDefinition(int key)
{
    TInportDB engine;
    engine.LoadExchangeDefinition(key, QDate(2003, 3, 5));
    engine.RunExchange(key);
}

// The plain copy: each source table read once, one prepared insert per target table, one
// transaction on a connection of its own to the firm.
void copyPlainly(const QString& sourcePath, bool withItems)
{
    Fixture& f = fixture();
    const auto source = connect(sourcePath);
    const auto firm = connect(f.firm);
    QHash<int, std::vector<std::pair<QString, double>>> items;
    if (withItems) {
        QSqlQuery q = source->select(QStringLiteral("select doklad, nazev, pocet from polozky"));
        while (q.next())
            items[q.value(0).toInt()].emplace_back(q.value(1).toString(), q.value(2).toDouble());
    }
    firm->beginTransaction();
    const QVariantList key{f.referenceKey};
    if (withItems)
        firm->executeBound(QStringLiteral("delete from fapol where idinex=:k"), key);
    firm->executeBound(QStringLiteral("delete from fa where idinex=:k"), key);
    QSqlQuery q = source->select(QStringLiteral("select cislo, firma, obec, psc from doklady"));
    while (q.next()) {
        firm->executeBound(
            QStringLiteral("insert into fa (cislo, firma, obec, psc, idinex) values (:c, :f, :o, :p, :k)"),
            {q.value(0).toString(), q.value(1), q.value(2), q.value(3), f.referenceKey});
        if (!withItems)
            continue;
        const qint64 document = firm->lastInsertedKey();
        for (const auto& [text, amount] : items.value(q.value(0).toInt()))
            firm->executeBound(QStringLiteral("insert into fapol (text1, mn, idfa, idinex, kesmazani) "
                                              "values (:t, :m, :d, :k, 0)"),
                               {text, amount, document, f.referenceKey});
    }
    firm->commitTransaction();
}

// The rows of the definition's documents and items, without their keys.
QStringList rowsOf(int key)
{
    const auto c = connect(fixture().firm);
    QStringList out;
    for (const QString& sql :
         {QStringLiteral("select cislo, firma, obec, psc, kesmazani from fa where idinex=%1 order by klic"),
          QStringLiteral("select fa.cislo, fapol.text1, fapol.mn, fapol.kesmazani from fapol join fa on "
                         "fa.klic = fapol.idfa where fapol.idinex=%1 order by fapol.klic")}) {
        QSqlQuery q = c->select(sql.arg(key));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            out << v.join(QLatin1Char('|'));
        }
    }
    return out;
}

void BM_ExchangeRun(benchmark::State& state)
{
    Fixture& f = fixture();
    const int documents = int(state.range(0));
    const int items = int(state.range(1));
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    const Source& source = f.sources.at({documents, items});
    const int key = items > 0 ? source.withItems : source.documentsOnly;
    runDefinition(key);
    copyPlainly(source.path, items > 0);
    const QStringList written = rowsOf(key);
    if (!f.answers->calls().empty()) {
        state.SkipWithError(f.answers->calls().front().text.toStdString().c_str());
        return;
    }
    if (written.size() != documents * (1 + items) || written != rowsOf(f.referenceKey)) {
        state.SkipWithError("the run and the plain copy leave different rows");
        return;
    }
    vx::bench::MedianRatio(
        state, [&] { runDefinition(key); }, [&] { copyPlainly(source.path, items > 0); });
    static std::map<std::pair<int, int>, double> medians;
    medians[{documents, items}] = state.counters["path_ms"];
    if (const auto tenth = medians.find({documents / 10, items}); tenth != medians.end() && tenth->second > 0)
        state.counters["tenfold"] = medians[{documents, items}] / tenth->second;
}
BENCHMARK(BM_ExchangeRun)
    ->ArgNames({"documents", "items"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 2})
    ->Args({10000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
