// A requests XML document of 10,000 stops with 5 items each (windows-1250) read by the exchange
// engine, against writing the same rows through the same row writer without scanning, in the
// same run (ratio). Then the memory a read takes above what the process held before it, for
// documents of 2,500 to 40,000 stops: it stays flat as the document grows.

#include "benchfirm.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/exchange/requestsxml.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/text/Cp1250.h"
#include "platform/text/XmlScanner.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Times the reading of a generated requests document against writing the same rows directly, then
// measures how much memory a read takes. rowsOf makes the values of one stop; documentOf turns
// them into XML for the read, while BM_WriteRowsOnly hands them straight to TRequestsRows. Both
// benchmarks share one fixture and its firm, empty the tables with the timing paused and leave
// their time per stop in perStop. main prints the ratio from there, then calls peakAbove for
// documents of growing size.
constexpr int Stops = 10000;
constexpr int Items = 5;

// The document's rows as the reader writes them.
struct StopRows {
    std::vector<TRequestsValue> document;
    std::vector<std::vector<TRequestsValue>> items;
};

// Makes the values from the stop's number alone, so repeated calls agree: stop 7 gets cislo
// 200300007 and g 1007. Positions matter: documentOf pairs the document's fields with its element
// names by index and takes items 0, 2 and 3, and BM_WriteRowsOnly fills item 1.
StopRows rowsOf(int stop)
{
    StopRows r;
    r.document = {{"exklic", QStringLiteral("A%1").arg(stop)},
                  {"cislo", QStringLiteral("2003%1").arg(stop, 5, 10, QLatin1Char('0'))},
                  {"datum", QStringLiteral("5.3.2003")},
                  {"datumv", QStringLiteral("5.3.2003")},
                  {"firma", QString::fromUtf8("Odběratel %1").arg(stop)},
                  {"ulice", QString::fromUtf8("Náměstí %1").arg(stop % 100)},
                  {"obec", QString::fromUtf8("Kuřim")},
                  {"psc", QStringLiteral("664 34")},
                  {"zdrzeni", QStringLiteral("0:15:00")},
                  {"timeod", QStringLiteral("7:00:00")},
                  {"timedo", QStringLiteral("15:00:00")},
                  {"g", QString::number(1000 + stop % 5000)}};
    for (int i = 0; i < Items; ++i)
        r.items.push_back({{"exkod", QStringLiteral("K%1").arg(i)},
                           {"idfa", QString()},
                           {"text1", QString::fromUtf8("Zboží %1").arg(i)},
                           {"mn", QString::number(1 + i)},
                           {"mj", QStringLiteral("g")}});
    return r;
}

// Builds Unicode text, so the declared encoding holds only after the caller converts it with
// toCp1250. Values go in unescaped, which works because rowsOf makes none with markup characters.
QString documentOf(int stops)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<Pozadavky>\n");
    for (int s = 0; s < stops; ++s) {
        const StopRows r = rowsOf(s);
        text += QStringLiteral("<Zastavka>");
        const char* names[] = {"ExKlic", "Cislo", "Datum",   "VDatum", "Firma",  "Ulice",
                               "Obec",   "PSC",   "Zdrzeni", "TimeOd", "TimeDo", "g"};
        for (std::size_t f = 0; f < r.document.size(); ++f)
            text += QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(names[f]), r.document[f].Text);
        for (const auto& item : r.items)
            text += QStringLiteral(
                        "<PolozkyDokladu><PDNazev>%1</PDNazev><PDExKod>%2</PDExKod><PDPocet>%3</PDPocet>"
                        "</PolozkyDokladu>")
                        .arg(item[2].Text, item[0].Text, item[3].Text);
        text += QStringLiteral("</Zastavka>\n");
    }
    return text + QStringLiteral("</Pozadavky>\n");
}

struct Fixture : vx::bench::ProgramFirmFixture {
    QString document;
    int key = 0;
    // Set last, once the definition is stored; while it is false, manager may not be set and
    // firm() must not be used.
    bool ok = false;
};

// Opening for writing truncates an old file, so a shorter document leaves no tail of a longer one.
// A partial write counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

Fixture& fixture()
{
    // Built by the first call and kept until the process ends; a failure caught here is kept too,
    // with its reason in error and ok still false.
    static Fixture* f = [] {
        auto* x = new Fixture;
        try {
            x->CreateFirm();
            x->document = x->dir.filePath(QStringLiteral("pozadavky.xml"));
            if (!writeFile(x->document, vx::text::toCp1250(documentOf(Stops)))) {
                x->error = QStringLiteral("the document cannot be written");
                return x;
            }
        } catch (const std::exception& e) {
            x->error = QString::fromUtf8(e.what());
            return x;
        }
        x->manager = vx::bench::OpenProgram(x->firm);
        vx::ado::Connection& c =
            *x->manager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
        c.execute(QStringLiteral("insert into imex (typzdroje, od, zdroj2, do, zpusob) values "
                                 "(2, 'XML soubor', :file, '[:Aktualni databaze:]', 1)"),
                  {{QStringLiteral("file"), x->document}});
        x->key = int(c.lastInsertedKey());
        x->ok = true;
        return x;
    }();
    return *f;
}

vx::ado::Connection& firm()
{
    return *fixture().manager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
}

void clearRows()
{
    firm().execute(QStringLiteral("delete from fapol"));
    firm().execute(QStringLiteral("delete from fa"));
}

// Returns -1 when the query gives no row, which matches no expected count, so the caller reports
// missing rows.
qint64 countRows()
{
    QSqlQuery q =
        firm().select(QStringLiteral("select (select count(*) from fa) + (select count(*) from fapol)"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Each entry stays zero until its benchmark passes its checks, so a skipped or filtered one makes
// main print no ratio.
double perStop[2]; // ms per stop: read, rows only

void BM_ReadDocument(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        state.ResumeTiming();
        // This clock also covers the engine's construction and the loading of the definition, not
        // just the run.
        QElapsedTimer t;
        t.start();
        TInportDB engine;
        engine.LoadExchangeDefinition(f.key, QDate(2003, 3, 5));
        engine.RunExchange(f.key);
        total += double(t.nsecsElapsed()) / 1e6;
    }
    if (!f.answers->calls().empty()) {
        state.SkipWithError(f.answers->calls().front().text.toStdString().c_str());
        return;
    }
    // The tables are cleared before each iteration, so this counts the last one only: one fa row
    // and five fapol rows per stop, 10,000 * 6 = 60,000.
    if (countRows() != Stops * (Items + 1)) {
        state.SkipWithError("the document's rows are not all there");
        return;
    }
    // A total of 6,000 ms over 3 iterations gives 0.2 ms per stop.
    perStop[0] = total / double(state.iterations()) / Stops;
    state.counters["ms_per_stop"] = perStop[0];
}

void BM_WriteRowsOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    // Made before the loop, so that building the strings is not timed as writing.
    std::vector<StopRows> all;
    for (int s = 0; s < Stops; ++s)
        all.push_back(rowsOf(s));
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        vx::ado::Connection& c = firm();
        TRequestsRows rows(c, f.key);
        c.beginTransaction();
        for (StopRows& stop : all) {
            // The key is needed first because each item carries it in idfa; the document's own
            // values are written after its items.
            const qint64 document = rows.AddDocument();
            for (auto& item : stop.items) {
                item[1].Text = QString::number(document);
                rows.AddRow("fapol", item);
            }
            rows.WriteDocument(document, stop.document);
        }
        c.commitTransaction();
        total += double(t.nsecsElapsed()) / 1e6;
    }
    if (countRows() != Stops * (Items + 1)) {
        state.SkipWithError("the rows are not all there");
        return;
    }
    perStop[1] = total / double(state.iterations()) / Stops;
    state.counters["ms_per_stop"] = perStop[1];
}

BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident memory of the process in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field counts resident pages: 2,560 pages of 4,096 bytes give 10,485,760 bytes.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The most resident memory above the start while a document of the stops is read in a
// transaction that is rolled back, sampled every 1,000 parts.
qint64 peakAbove(int stops)
{
    const QString path = fixture().dir.filePath(QStringLiteral("m.xml"));
    // The text and its encoded bytes are temporaries of this condition, destroyed before start is
    // sampled, so they are not held during the read.
    if (!writeFile(path, vx::text::toCp1250(documentOf(stops))))
        return -1;
    vx::ado::Connection& c = firm();
    const qint64 start = residentBytes();
    qint64 peak = start;
    {
        TRequestsRows rows(c, fixture().key);
        TRequestsReader reader(rows, 1, QDate(2003, 3, 5), {});
        vx::text::TXmlScanner scanner;
        if (!scanner.LoadFromFile(path))
            return -1;
        // Begun only after the file has loaded, so the early return above leaves no transaction
        // open.
        c.beginTransaction();
        long parts = 0;
        ReadRequestsDocument(scanner, reader, [&] {
            // A read of 2,500 parts is sampled at 1,000 and 2,000; one of fewer than 1,000 is
            // never sampled and gives a result of 0.
            if (++parts % 1000 == 0)
                peak = std::max(peak, residentBytes());
        });
        // Takes back the rows of this read, so the next size starts from the same tables.
        c.rollbackTransaction();
    }
    QFile::remove(path);
    return peak - start;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (perStop[0] > 0 && perStop[1] > 0)
        std::printf("requests document, %d stops x %d items: read %.4f ms, rows only %.4f ms per stop, "
                    "ratio %.2f\n",
                    Stops, Items, perStop[0], perStop[1], perStop[0] / perStop[1]);
    // Builds the fixture here if no benchmark has done so, for example when a filter left both
    // out.
    if (fixture().ok) {
        // Warm the allocator and the database's cache first.
        peakAbove(Stops);
        for (int stops : {2500, 10000, 40000})
            std::printf("memory above the start while reading %d stops: %.1f MB\n", stops,
                        double(peakAbove(stops)) / (1024.0 * 1024.0));
    }
    benchmark::Shutdown();
    return 0;
}
