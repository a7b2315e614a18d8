// The exchange engine's lookups against the row-by-row ways of its reference, in the same run:
//  - mode 2 (update by match) over 50,000 target documents: the index of the match field against
//    a filter set on the target for every source row;
//  - an accounting agenda of 20,000 invoices and 200,000 items: the index of the items by their
//    link field against a walk of the whole item file for every invoice.
// The reference is too slow for every source row, so it runs on a slice (500 source documents;
// 20 invoices over the same 200,000 items) and both are compared per source row. Before timing,
// the two ways are run on the slice and must leave the same rows. The ratios are printed at the end.

#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Measures exchange definitions stored in a firm database, each run through TInportDB with either
// lookup strategy. fixture() writes the sources, the definitions and the target documents once;
// the benchmarks then pass a definition's key to timed(), which resets that definition's rows,
// runs it and stores the time per source row in perRow. The two reference benchmarks first call
// sameResults() on their slice. main() reads perRow after all benchmarks have run, so a ratio
// needs both of its halves to have succeeded.
constexpr int Documents = 50000;
constexpr int DocumentSlice = 500;
constexpr int Invoices = 20000;
constexpr int ItemsPerInvoice = 10;
constexpr int InvoiceSlice = 20;

// Holds the imex keys of the four definitions. ok becomes true only as the last step of fixture();
// until then the keys may still be 0 and error may hold the reason.
struct Fixture : vx::bench::ProgramFirmFixture {
    int match = 0, matchSlice = 0, invoices = 0, invoiceSlice = 0;
    bool ok = false;
};

// The caller owns the connection and must keep it alive while it uses queries made from it.
std::unique_ptr<vx::ado::Connection> open(const QString& path)
{
    auto c = std::make_unique<vx::ado::Connection>();
    c->setConnectionString(TInOutManager::BuildConnectionString(path));
    c->open();
    return c;
}

// The map's keys serve both as column names and as placeholder names: {nove: 0, zpusob: 2} gives
// "insert into imex (nove,zpusob) values (:nove,:zpusob)". The names go into the SQL text as they
// are, so they must be real columns; the values are bound.
int insertDefinition(vx::ado::Connection& c, const QVariantMap& columns)
{
    QStringList names, marks;
    vx::ado::Params params;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        marks << QLatin1Char(':') + it.key();
        params.insert(it.key(), it.value());
    }
    c.execute(QStringLiteral("insert into imex (%1) values (%2)").arg(names.join(','), marks.join(',')),
              params);
    return int(c.lastInsertedKey());
}

// Stores one source-to-target table pair of definition key, with its field pairs. A top pair has
// parent 0 and an empty link; a pair below it passes the key returned for the top one and a link
// such as "Cislo=Cislo".
int addPair(vx::ado::Connection& c, int key, int parent, const QString& from, const QString& to,
            const QString& link, const QList<std::pair<QString, QString>>& fields)
{
    c.execute(QStringLiteral("insert into imextab (idie, idklic, odtabulka, dotabulka, propojeni) "
                             "values (:k, :p, :f, :t, :l)"),
              {{"k", key}, {"p", parent}, {"f", from}, {"t", to}, {"l", link}});
    // Read before the field rows are inserted, because those inserts would change the last key.
    const int pair = int(c.lastInsertedKey());
    for (const auto& [a, b] : fields)
        c.execute(QStringLiteral("insert into imexpole (idtab, odpole, dopole) values (:t, :a, :b)"),
                  {{"t", pair}, {"a", a}, {"b", b}});
    return pair;
}

bool makeAgenda(const QString& folder, int invoices, QString* error)
{
    // The multiplier 7919 is prime and shares no factor with 20,000, so 20,000 consecutive items
    // hit each invoice once and 200,000 items give ten each. Items 0, 1, 2 and 3 go to invoices 1,
    // 7920, 15839 and 3758, so the items of one invoice lie 20,000 records apart. The largest
    // product, 199,999 * 7919 = 1,583,792,081, still fits a 32-bit int.
    QJsonArray heads, items;
    for (int i = 1; i <= invoices; ++i)
        heads.append(vx::bench::AgendaInvoice(i));
    // the items of all 20,000 invoices, whatever the number of invoices
    for (int n = 0; n < Invoices * ItemsPerInvoice; ++n)
        items.append(QJsonObject{{"Cislo", 1 + (n * 7919) % Invoices},
                                 {"Popis", QStringLiteral("Položka %1").arg(n)},
                                 {"PocetMJ", 1 + n % 5}});
    return vx::bench::MakeAgenda(folder,
                                 QJsonArray{QJsonObject{{"layout", "VFaktury"}, {"records", heads}},
                                            QJsonObject{{"layout", "VFaktPol"}, {"records", items}}},
                                 error);
}

// Built once by the first caller and never destroyed. A failure does not throw to the caller: the
// fixture comes back with ok false and the text in error, and timed() reports it.
Fixture& fixture()
{
    static Fixture* f = [] {
        auto* x = new Fixture;
        try {
            std::fprintf(stderr, "writing the firm, the source and the agendas ...\n");
            x->CreateFirm();
            const QString source = x->dir.filePath(QStringLiteral("zdroj.mdb"));
            vx::ado::Connection::createSqliteDatabase(source);
            {
                auto sp = open(source);
                vx::ado::Connection& s = *sp;
                s.beginTransaction();
                s.execute(
                    QStringLiteral("create table doklady (cislo integer, firma text (50), obec text (50))"));
                for (int i = 0; i < Documents; ++i) {
                    // A permutation of 1 to 50,000 (0 gives 1, 1 gives 7920, 7 gives 5434): the
                    // numbers are unique but out of order, while the target documents are written
                    // in ascending order.
                    const int n = 1 + (i * 7919) % Documents;
                    s.execute(QStringLiteral("insert into doklady values (:n, :f, 'Brno')"),
                              {{"n", n}, {"f", QStringLiteral("Firma %1").arg(n)}});
                }
                s.commitTransaction();
            }
            if (!makeAgenda(x->dir.filePath(QStringLiteral("all")), Invoices, &x->error) ||
                !makeAgenda(x->dir.filePath(QStringLiteral("slice")), InvoiceSlice, &x->error))
                return x;
            auto cp = open(x->firm);
            vx::ado::Connection& c = *cp;
            // cislo is the match field on both sides. The condition is the only difference between
            // the full definition and the slice; since source numbers are unique, "cislo<=500"
            // picks exactly 500 rows.
            const auto matchDefinition = [&](const QString& condition) {
                const int key = insertDefinition(c, {{"typzdroje", 3},
                                                     {"od", source},
                                                     {"do", "[:Aktualni databaze:]"},
                                                     {"zpusob", 2},
                                                     {"nove", 0},
                                                     {"synpoleod", "cislo"},
                                                     {"synpoledo", "cislo"},
                                                     {"podminka", condition}});
                addPair(c, key, 0, "doklady", "fa", {}, {{"firma", "firma"}, {"obec", "obec"}});
                return key;
            };
            x->match = matchDefinition({});
            x->matchSlice = matchDefinition(QStringLiteral("cislo<=%1").arg(DocumentSlice));
            // The two invoice definitions differ only in their folder. The item pair hangs below
            // the invoice pair through top, so the invoice pair has to be stored first.
            const auto invoiceDefinition = [&](const QString& folder) {
                const int key = insertDefinition(c, {{"typzdroje", 2},
                                                     {"od", "Money S3"},
                                                     {"zdroj2", folder + QStringLiteral("/Agenda/ROK.2003/")},
                                                     {"do", "[:Aktualni databaze:]"},
                                                     {"zpusob", 0}});
                const int top =
                    addPair(c, key, 0, "VFaktury", "fa", {}, {{"Doklad", "cislo"}, {"O_Nazev", "firma"}});
                addPair(c, key, top, "VFaktPol", "fapol", "Cislo=Cislo",
                        {{"Popis", "text1"}, {"PocetMJ", "mn"}});
                return key;
            };
            x->invoices = invoiceDefinition(x->dir.filePath(QStringLiteral("all")));
            x->invoiceSlice = invoiceDefinition(x->dir.filePath(QStringLiteral("slice")));
            // the target documents of the match, the definition's own
            c.beginTransaction();
            for (int n = 1; n <= Documents; ++n)
                c.execute(
                    QStringLiteral("insert into fa (cislo, firma, idinex) values (:c, :f, :k)"),
                    {{"c", QString::number(n)}, {"f", QStringLiteral("Stará %1").arg(n)}, {"k", x->match}});
            // reset() finds documents by idinex, so the slice definition needs target documents
            // that bear its own key; the loop above gave them all the key of the full one.
            c.execute(QStringLiteral("update fa set idinex=:k where cislo<=:n"),
                      {{"k", x->matchSlice}, {"n", DocumentSlice}});
            c.commitTransaction();
        } catch (const std::exception& e) {
            x->error = QString::fromUtf8(e.what());
            return x;
        }
        // The filling connection was closed at the end of the try block, so the program opens a
        // finished database.
        x->manager = vx::bench::OpenProgram(x->firm);
        x->ok = true;
        return x;
    }();
    return *f;
}

// Each run gets a new engine, so nothing an engine holds carries over from an earlier run, and
// loading the definition is part of the measured time. The lookup strategy is set before loading.
void runDefinition(int key, TInportDB::TLookups lookups)
{
    TInportDB engine;
    engine.Lookups = lookups;
    engine.LoadExchangeDefinition(key, QDate(2003, 3, 5));
    engine.RunExchange(key);
}

// Reads through a fresh connection, so it sees what was committed to the file. A null and an empty
// text both become an empty string and compare equal.
QStringList rows(const QString& sql)
{
    auto c = open(fixture().firm);
    QSqlQuery q = c->select(sql);
    QStringList out;
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << q.value(i).toString();
        out << v.join('|');
    }
    return out;
}

// The definition's target rows as they were before its first run, so that a run writes every
// row again (a run leaves rows that hold what it would write): the match's documents that a run
// wrote get a customer the source does not give, the invoices' rows go.
void reset(int key)
{
    auto c = open(fixture().firm);
    if (key == fixture().matchSlice || key == fixture().match) {
        c->execute(QStringLiteral("update fa set firma = 'Stará' where idinex=:k and firma like 'Firma %'"),
                   {{"k", key}});
    } else {
        // Items bear the definition's key in idinex just as invoices do, so both deletes select by
        // it and other definitions' rows stay.
        c->execute(QStringLiteral("delete from fapol where idinex=:k"), {{"k", key}});
        c->execute(QStringLiteral("delete from fa where idinex=:k"), {{"k", key}});
    }
}

// The slice run both ways leaves the same rows; an empty text when it does.
QString sameResults(int key, const QString& sql)
{
    // No reset is needed before this first run: nothing has run the slice definition yet. The
    // second run's rows stay behind, and timed() resets them before it measures.
    runDefinition(key, TInportDB::TLookups::PerRow);
    const QStringList reference = rows(sql);
    reset(key);
    runDefinition(key, TInportDB::TLookups::Indexed);
    // An empty reference also counts as a failure, otherwise two runs that wrote nothing would
    // pass as equal.
    if (rows(sql) != reference || reference.isEmpty())
        return QStringLiteral("the index and the reference leave different rows");
    return {};
}

// Starts as zeros, and a skipped benchmark leaves its entry at 0, which main() takes as no result.
double perRow[4]; // ms per source row: match indexed, match reference, link indexed, link walk

// Runs one definition and stores milliseconds per source row in result: one run of 5,000 ms over
// 50,000 documents gives 0.1. sourceRows must be the number of rows the definition really reads,
// or the full run and the slice can't be compared.
void timed(benchmark::State& state, int key, TInportDB::TLookups lookups, int sourceRows, double& result)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    double total = 0;
    for (auto _ : state) {
        // The reset stays out of both clocks: the benchmark's is paused and the separate timer
        // starts after it.
        state.PauseTiming();
        reset(key);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        runDefinition(key, lookups);
        total += double(t.nsecsElapsed()) / 1e6;
    }
    // A message recorded by the scripted answerer fails the benchmark with its text, and result is
    // not written.
    if (!f.answers->calls().empty()) {
        state.SkipWithError(f.answers->calls().front().text.toStdString().c_str());
        return;
    }
    result = total / double(state.iterations()) / sourceRows;
    state.counters["ms_per_source_row"] = result;
}

void BM_MatchIndexed(benchmark::State& state)
{
    timed(state, fixture().match, TInportDB::TLookups::Indexed, Documents, perRow[0]);
}

void BM_MatchPerRowFilter(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.ok) {
        // The query covers the whole of fa and includes klic, so a changed row outside the slice
        // or a replaced instead of updated row would also show as a difference.
        const QString why = sameResults(
            f.matchSlice, QStringLiteral("select klic, cislo, firma, obec, idinex from fa order by klic"));
        if (!why.isEmpty()) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
    }
    timed(state, f.matchSlice, TInportDB::TLookups::PerRow, DocumentSlice, perRow[1]);
}

void BM_LinkIndexed(benchmark::State& state)
{
    timed(state, fixture().invoices, TInportDB::TLookups::Indexed, Invoices, perRow[2]);
}

void BM_LinkWalk(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.ok) {
        // The keys are left out of the compared columns, because reset() deletes the rows between
        // the two runs and they are inserted anew. They still set the order, so the items must be
        // written in the same sequence.
        const QString why = sameResults(
            f.invoiceSlice,
            QStringLiteral("select fa.cislo, fapol.text1, fapol.mn, fapol.idinex from fapol join fa "
                           "on fa.klic = fapol.idfa where fapol.idinex=%1 order by fapol.klic")
                .arg(f.invoiceSlice));
        if (!why.isEmpty()) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
    }
    timed(state, f.invoiceSlice, TInportDB::TLookups::PerRow, InvoiceSlice, perRow[3]);
}

// One iteration each keeps the library from repeating these long runs to settle its timing.
BENCHMARK(BM_MatchIndexed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MatchPerRowFilter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LinkIndexed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LinkWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The application object exists before the first benchmark builds the fixture.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Reference time divided by index time, so above 1 the index is faster: 0.02 ms against 2 ms
    // prints 100.0. If a filter leaves out one of the pair, its entry is 0 and no line is printed.
    if (perRow[0] > 0 && perRow[1] > 0)
        std::printf(
            "mode 2, %d x %d rows: index %.4f ms, filter per row %.4f ms per source row, ratio %.1f\n",
            Documents, Documents, perRow[0], perRow[1], perRow[1] / perRow[0]);
    if (perRow[2] > 0 && perRow[3] > 0)
        std::printf(
            "accounting, %d invoices x %d items: index %.4f ms, walk %.4f ms per invoice, ratio %.1f\n",
            Invoices, Invoices * ItemsPerInvoice, perRow[2], perRow[3], perRow[3] / perRow[2]);
    benchmark::Shutdown();
    return 0;
}
