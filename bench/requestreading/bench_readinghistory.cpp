// Reading a day's 200 orders (5 lines each, address-book and goods matching on, the progress
// window shown) from a firm that holds a year, and ten years, of other days' orders (200 a day,
// 2,000 customers, 500 goods), against a plain read of the same day's documents and their lines
// (two Qt SQL queries on a connection of their own) in the same run. Every customer and goods
// item is known, so each reading reads the same way. BM_ReadDay/Y holds Y years: reading_ms and
// reference_ms are the medians of five readings and five plain reads, alternating; ratio is
// theirs.

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/requestreading.h"
#include "vexmain/engine/ui/requestreader.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/masterdata/collatedlookup.h"
#include "vexmain/printing/reportcatalogue.h"
#include "vexmain/printing/reportperiod.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Recordset.h"

#include "bench/common/MedianRatio.h"
#include "benchfirm.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace {

constexpr int kPerDay = 200;
constexpr int kLines = 5;
constexpr int kCustomers = 2000;
constexpr int kGoods = 500;
const QDate kFirstDay(2016, 1, 4);

// Runs the statement with the texts and numbers bound in order, through a prepared statement.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Insert() { sqlite3_finalize(statement_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    template <typename... Values> bool operator()(const Values&... values)
    {
        int at = 0;
        (bind(++at, values), ...);
        const bool done = sqlite3_step(statement_) == SQLITE_DONE;
        sqlite3_reset(statement_);
        return done;
    }

private:
    void bind(int at, int value) { sqlite3_bind_int(statement_, at, value); }
    void bind(int at, const QByteArray& value)
    {
        sqlite3_bind_text(statement_, at, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* statement_ = nullptr;
};

QByteArray text(const char* format, int number)
{
    return QByteArray(format).replace("%1", QByteArray::number(number));
}

struct Fixture : vx::bench::ProgramFirmFixture {
    const int Years;
    QDate day; // the day read, in the middle of the history
    std::unique_ptr<vx::bench::PlainConnection> plain;
    bool filled = false;

    explicit Fixture(int years) : Years(years)
    {
        CreateFirm();
        const int days = 365 * years;
        day = kFirstDay.addDays(days / 2);
        sqlite3* db = nullptr;
        if (sqlite3_open(firm.toUtf8().constData(), &db) != SQLITE_OK)
            return;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        bool ok = true;
        {
            Insert goods(db, "insert into zbozi (kod, nazev, nenacitat) values (?, ?, 0)");
            for (int g = 0; g < kGoods; ++g)
                ok = goods(text("K-%1", g), text("Zboží %1", g)) && ok;
            Insert customer(db, "insert into adf (firma, exklic, obec, psc) values (?, ?, 'Brno', '60200')");
            for (int c = 0; c < kCustomers; ++c)
                ok = customer(text("Firma %1", c), text("EX-%1", c)) && ok;
            Insert document(db, "insert into fa (klic, idinex, datum, idexad, firma, obec, psc, timeod, "
                                "timedo, cislo, g) values (?, -1, ?, ?, ?, 'Brno', '60200', "
                                "'1899-12-30 08:00:00', '1899-12-30 16:00:00', ?, 1000)");
            Insert line(db,
                        "insert into fapol (idinex, idfa, text1, idkod, mn, g) values (-1, ?, ?, ?, 1, 100)");
            int key = 0;
            for (int d = 0; d < days; ++d) {
                const QByteArray date = kFirstDay.addDays(d).toString(Qt::ISODate).toLatin1() + " 00:00:00";
                for (int n = 0; n < kPerDay; ++n) {
                    ++key;
                    const int c = (key * 7) % kCustomers;
                    ok = document(key, date, text("EX-%1", c), text("Firma %1", c), text("%1", key)) && ok;
                    for (int l = 0; l < kLines; ++l) {
                        const int g = (key * kLines + l) % kGoods;
                        ok = line(key, text("Zboží %1", g), text("K-%1", g)) && ok;
                    }
                }
            }
        }
        sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        filled = ok;
        manager = vx::bench::OpenProgram(firm);
        plain = std::make_unique<vx::bench::PlainConnection>(firm);
    }
};

// The day's documents and their lines read by plain queries; the number of rows.
long plainRead(Fixture& f)
{
    long rows = 0;
    const QString date = f.day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    QSqlQuery documents(*f.plain);
    documents.setForwardOnly(true);
    documents.prepare(QStringLiteral("select * from fa where idinex = -1 and datum = ?"));
    documents.addBindValue(date);
    documents.exec();
    while (documents.next()) {
        benchmark::DoNotOptimize(documents.value(QStringLiteral("firma")).toString());
        ++rows;
    }
    QSqlQuery lines(*f.plain);
    lines.setForwardOnly(true);
    lines.prepare(QStringLiteral("select fapol.* from fapol inner join fa on fapol.idfa = fa.klic "
                                 "where fa.idinex = -1 and fa.datum = ?"));
    lines.addBindValue(date);
    lines.exec();
    while (lines.next()) {
        benchmark::DoNotOptimize(lines.value(QStringLiteral("text1")).toString());
        ++rows;
    }
    return rows;
}

void BM_ReadDay(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    if (!f.filled) {
        state.SkipWithError("the firm file was not filled");
        return;
    }
    TReadingChoice choice;
    choice.Source = -1;
    choice.Day = f.day.toString(QStringLiteral("d.M.yyyy"));
    choice.Operator = QStringLiteral("=");
    choice.Field = QStringLiteral("datum");
    std::vector<double> readings, references;
    for (auto _ : state) {
        auto distribution = std::make_unique<TDistribution>();
        int next = 0;
        readings.push_back(vx::bench::SecondsOf([&] {
            next = ReadRequestDocuments(*f.manager->GetInOutManager(), choice, &distribution->Requests, 0,
                                        &distribution->Routes, distribution.get(), true);
        }));
        const int lines = [&] {
            int n = 0;
            for (TRouteStop* request : distribution->Requests.Items())
                n += request->lines->Length();
            return n;
        }();
        if (next != kPerDay || lines != kPerDay * kLines)
            state.SkipWithError("not every document became a request with its lines");
        state.PauseTiming();
        distribution.reset();
        long rows = 0;
        references.push_back(vx::bench::SecondsOf([&] { rows = plainRead(f); }));
        if (rows != kPerDay * (kLines + 1))
            state.SkipWithError("the plain read does not return the day's rows");
        state.ResumeTiming();
    }
    const double reading = vx::bench::Median(readings), reference = vx::bench::Median(references);
    state.counters["reading_ms"] = reading * 1000;
    state.counters["reference_ms"] = reference * 1000;
    state.counters["ratio"] = reference > 0 ? reading / reference : 0;
}
BENCHMARK(BM_ReadDay)->Arg(1)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);

// The last day of the fixture's history: "today" of a dispatcher who opens the dialogs.
QDate lastDay(const Fixture& f)
{
    return kFirstDay.addDays(365 * f.Years - 1);
}

// The day the reading dialog offers, found by its query, against the reading of every order's
// day as the dialog read them before (the same day found). BM_OfferedDay/Y holds Y years:
// path_ms and reference_ms are medians of five, ratio is theirs.
void BM_OfferedDay(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    if (!f.filled) {
        state.SkipWithError("the firm file was not filled");
        return;
    }
    const QDate today = lastDay(f);
    QDate offered, everyOrder;
    vx::bench::MedianRatio(
        state, [&] { offered = DefaultReadingDay(today); },
        [&] {
            std::vector<QDate> days;
            TLookupDataSet orders(QStringLiteral("Open"),
                                  QStringLiteral("select datum from fa where idinex = -1"));
            orders.ForEachRow(
                [&] { days.push_back(orders.Field(QStringLiteral("datum")).toDateTime().date()); });
            everyOrder = vx::engine::defaultReadingDay(days, today);
        });
    if (offered != today || everyOrder != today)
        state.SkipWithError("the offered day is not the last day of orders");
}
BENCHMARK(BM_OfferedDay)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// The print dialog's period of the document list (the first and last day of the documents from
// today on) through the indexed day, against the same statement made to scan the table as it
// did before the index. BM_PrintPeriodAhead/Y holds Y years.
void BM_PrintPeriodAhead(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    if (!f.filled) {
        state.SkipWithError("the firm file was not filled");
        return;
    }
    const QDate today = lastDay(f);
    const std::optional<vx::printing::TRowsAheadQuery> ahead =
        vx::printing::RowsAheadQuery(vx::printing::DocumentListKey, 0, QString(), today);
    vx::ado::Connection* connection = vx::masterdata::FirmConnection();
    if (!ahead || !connection) {
        state.SkipWithError("no query of the rows ahead");
        return;
    }
    const auto period = [&](const QString& sql) {
        vx::ado::Recordset rows;
        rows.setConnection(connection->shared_from_this());
        rows.setCommandText(sql);
        rows.setParameters(ahead->Params);
        rows.open();
        return rows.eof() ? QDate() : rows.asDateTime(QStringLiteral("posledni")).date();
    };
    QString scanned = ahead->Sql;
    scanned.replace(QStringLiteral("FROM fa WHERE"), QStringLiteral("FROM fa NOT INDEXED WHERE"));
    QDate indexed, scan;
    vx::bench::MedianRatio(
        state, [&] { indexed = period(ahead->Sql); }, [&] { scan = period(scanned); });
    if (indexed != today || scan != today || scanned == ahead->Sql)
        state.SkipWithError("the period does not end on the last day of documents");
}
BENCHMARK(BM_PrintPeriodAhead)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
