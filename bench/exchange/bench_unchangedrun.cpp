// A periodic run that finds nothing new: an update by match of an accounting agenda's 40,000
// invoices with four items each (into fa and fapol) that the firm already holds as the agenda gives
// them, against a plain read of the same invoices and items from the agenda's files. ratio is the
// run's median of five against the read's; it is meant to stay at 2 at the most. Before timing,
// a first run writes every invoice and a second one must leave the firm's file untouched (its data
// version stays) and every invoice with its items.

#include "MedianRatio.h"
#include "benchfirm.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/periodicrun.h"

#include "platform/accounting/BFTable.h"
#include "platform/ado/Connection.h"
#include "platform/win/MessageBox.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Invoices = 40000;
constexpr int ItemsPerInvoice = 4;

// The agenda and the definition that updates the firm's invoices from it, made once.
struct Fixture : vx::bench::ProgramFirmFixture {
    QString year; // the agenda's year folder, with the separator
    int key = 0;

    Fixture()
    {
        std::fprintf(stderr, "writing the firm and the agenda ...\n");
        try {
            Make();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (error.isEmpty())
            manager = vx::bench::OpenProgram(firm);
    }

    void Make()
    {
        CreateFirm();
        QJsonArray heads, items;
        for (int i = 1; i <= Invoices; ++i) {
            heads.append(vx::bench::AgendaInvoice(i));
            for (int n = 0; n < ItemsPerInvoice; ++n)
                items.append(QJsonObject{{"Cislo", i},
                                         {"Popis", QStringLiteral("Položka %1").arg(n)},
                                         {"PocetMJ", 1 + (i + n) % 5}});
        }
        if (!vx::bench::MakeAgenda(dir.path(),
                                   QJsonArray{QJsonObject{{"layout", "VFaktury"}, {"records", heads}},
                                              QJsonObject{{"layout", "VFaktPol"}, {"records", items}}},
                                   &error))
            return;
        year = dir.filePath(QStringLiteral("Agenda/ROK.2003/"));
        vx::bench::FillDatabase(firm, [&](vx::ado::Connection& c) {
            c.execute(QStringLiteral("insert into imex (typzdroje, od, zdroj2, do, zpusob, nove, synpoleod, "
                                     "synpoledo, rozvoz) values (2, 'Money S3', :z, '[:Aktualni databaze:]', "
                                     "2, 1, 'Doklad', 'cislo', 1)"),
                      {{"z", year}});
            key = vx::bench::LastKey(c, "imex");
            const int top =
                vx::bench::AddTablePair(c, key, 0, "VFaktury", "fa", "",
                                        {{"Doklad", "cislo"}, {"O_Nazev", "firma"}, {"O_Mesto", "obec"}});
            vx::bench::AddTablePair(c, key, top, "VFaktPol", "fapol", "Cislo=Cislo",
                                    {{"Popis", "text1"}, {"PocetMJ", "mn"}});
        });
    }
};

Fixture& fixture()
{
    return vx::bench::SharedFixture<Fixture>();
}

// The definition run as the main window's periodic transfer runs it.
void periodicRun()
{
    const TPeriodicRunScope periodic;
    TInportDB engine;
    engine.LoadExchangeDefinition(fixture().key, QDate(2003, 3, 5));
    engine.RunExchange(fixture().key);
}

// Every invoice with each mapped field, and every item with its link and mapped fields, read
// from the agenda's files; the number of values read.
long plainRead()
{
    long values = 0;
    for (const auto& [file, fields] : {std::pair{"VFaktury.DAT", QStringList{"Doklad", "O_Nazev", "O_Mesto"}},
                                       std::pair{"VFaktPol.DAT", QStringList{"Cislo", "Popis", "PocetMJ"}}}) {
        vx::accounting::BFTable table;
        if (table.Open(vx::accounting::findTableFile(fixture().year + QString::fromLatin1(file))) !=
            vx::accounting::OpenDone)
            return -1;
        for (bool more = table.Top(); more && !table.Eof(); more = table.Next())
            for (const QString& field : fields)
                values += table.Value(field).isValid() ? 1 : 0;
    }
    return values;
}

// The firm's data version as another connection sees it, the invoices and the items.
struct FirmState {
    qint64 version = -1;
    int invoices = 0;
    int items = 0;
};

class FirmWatch {
public:
    FirmWatch()
    {
        c.setConnectionString(TInOutManager::BuildConnectionString(fixture().firm));
        c.open();
    }
    FirmState State()
    {
        FirmState s;
        QSqlQuery v = c.database().exec(QStringLiteral("pragma data_version"));
        s.version = v.next() ? v.value(0).toLongLong() : -1;
        QSqlQuery q =
            c.select(QStringLiteral("select (select count(*) from fa), (select count(*) from fapol)"));
        if (q.next()) {
            s.invoices = q.value(0).toInt();
            s.items = q.value(1).toInt();
        }
        return s;
    }

private:
    vx::ado::Connection c;
};

// Why the runs before timing did not do what the benchmark needs; empty when they did.
QString checked()
{
    try {
        FirmWatch watch;
        periodicRun();
        const FirmState written = watch.State();
        if (written.invoices != Invoices || written.items != Invoices * ItemsPerInvoice)
            return QStringLiteral("the first run did not write every invoice and item");
        periodicRun();
        const FirmState again = watch.State();
        if (again.version != written.version || again.invoices != Invoices ||
            again.items != Invoices * ItemsPerInvoice)
            return QStringLiteral("a run over unchanged invoices wrote the firm");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    if (plainRead() != long(Invoices) * 3 * (1 + ItemsPerInvoice))
        return QStringLiteral("the plain read did not read every value");
    if (!fixture().answers->calls().empty())
        return fixture().answers->calls().front().text;
    return {};
}

void BM_UnchangedPeriodicRun(benchmark::State& state)
{
    QString why = fixture().error;
    if (why.isEmpty())
        why = checked();
    if (!why.isEmpty()) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    vx::bench::MedianRatio(
        state, [] { periodicRun(); }, [] { benchmark::DoNotOptimize(plainRead()); });
}

BENCHMARK(BM_UnchangedPeriodicRun)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
