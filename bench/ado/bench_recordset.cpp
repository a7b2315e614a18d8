// Recordset fetch and edit cycles against plain Qt SQL loops over the same SQLite table:
// 100,000 rows of 53 columns fetched whole (texts distinct from row to row), and 50,000
// Edit("klic=N") / SetFieldVariant / Post cycles through the dataset list (each Post checks the
// changed columns against the values as read) against a prepared UPDATE by the key alone. Each pair runs in
// the same program: the fetch's ratio and speed are counters, the cycles' ratio is printed at the end.

#include "bench/common/MedianRatio.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "vexmain/database/TADODataSetsList.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Rows = 100000;
constexpr int Cycles = 50000;
// BM_Fetch has the sum, 53, written out as a number. A changed count here must be carried over
// there, or the fetch reports a wrong table.
constexpr int TextColumns = 20, IntColumns = 12, DateColumns = 8, DoubleColumns = 8,
              CurrencyColumns = 4; // + klic = 53

// Members are destroyed in reverse order, so this reference to the connection is dropped before
// the folder with the database file is removed.
struct Firm {
    QTemporaryDir dir;
    std::shared_ptr<vx::ado::Connection> conn;
};

// Made by the first benchmark that needs it, dropped (with its folder) at the end of main.
Firm* made = nullptr;

// The static and made hold the same pointer. After main has deleted it the static still has the
// old address, so firm() must not be called from then on.
Firm& firm()
{
    static Firm* f = made = [] {
        auto* firm = new Firm;
        const QString path = firm->dir.filePath(QStringLiteral("Bench.mdb"));
        vx::ado::Connection::createSqliteDatabase(path);
        firm->conn = std::make_shared<vx::ado::Connection>();
        // The string names the Jet provider, although the file at this path has just been made as
        // an SQLite database.
        firm->conn->setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                        path);
        firm->conn->open();
        QStringList cols{QStringLiteral("klic integer IDENTITY(1, 1) NOT NULL")};
        // names leaves klic out, so the INSERT gives no key and the database assigns it. The
        // cycles below count on keys from 1 to 100000.
        QStringList names;
        // Appends n columns of one type to both lists: add("t", 20, ...) gives t0 to t19. The
        // order of the calls fixes the order in which the values must be bound.
        auto add = [&](const char* prefix, int n, const char* type) {
            for (int i = 0; i < n; ++i) {
                const QString name = QString::fromLatin1(prefix) + QString::number(i);
                cols << name + QLatin1Char(' ') + QString::fromLatin1(type) + QStringLiteral(" NULL");
                names << name;
            }
        };
        add("t", TextColumns, "TEXT  (50)");
        add("n", IntColumns, "integer");
        add("d", DateColumns, "Date");
        add("x", DoubleColumns, "Double");
        add("c", CurrencyColumns, "Currency");
        firm->conn->execute(QStringLiteral("CREATE TABLE big (%1)").arg(cols.join(QStringLiteral(", "))));
        QSqlDatabase db = firm->conn->database();
        // One transaction around all 100,000 inserts; without it SQLite would commit after each
        // row, and filling the table would take far longer.
        db.transaction();
        QSqlQuery q(db);
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO big (%1) VALUES (%2)")
                      .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        // The values are bound by position, so the five loops must follow the order of the add()
        // calls: t, n, d, x, c. After exec() the binding starts again at the first mark.
        for (int r = 0; r < Rows; ++r) {
            for (int i = 0; i < TextColumns; ++i)
                q.addBindValue(QStringLiteral("Text %1 řádek %2").arg(i).arg(r));
            for (int i = 0; i < IntColumns; ++i)
                q.addBindValue(r * 7 + i);
            // Row 13, column 3 gives "2026-02-14 10:03:00". The day does not go beyond 28, so the
            // date is valid in whichever month it falls.
            for (int i = 0; i < DateColumns; ++i)
                q.addBindValue(QStringLiteral("2026-%1-%2 10:%3:00")
                                   .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                                   .arg(i, 2, 10, QLatin1Char('0')));
            for (int i = 0; i < DoubleColumns; ++i)
                q.addBindValue(r * 0.25 + i);
            for (int i = 0; i < CurrencyColumns; ++i)
                q.addBindValue(QStringLiteral("%1.%2").arg(r).arg(i));
            q.exec();
        }
        db.commit();
        return firm;
    }();
    return *f;
}

std::map<std::string, double>& rates()
{
    static std::map<std::string, double> r;
    return r;
}

// rows_per_s is the counter that RatioReporter looks for. The count is the total over the
// iterations, 2 x 50,000 here, and kIsRate has the library divide it by the measured time.
void record(benchmark::State& state, const char* name, int items)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * items);
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * items, benchmark::Counter::kIsRate);
}

// The recordset's fetch and the plain Qt SQL loop, each run once untimed first (so that neither
// pays alone for the first read of the file and for growing the heap), then timed in turn:
// medians of five rounds; speed is the loop's time over the fetch's (above 1: the fetch is
// faster).
void BM_Fetch(benchmark::State& state)
{
    Firm& f = firm();
    // A new recordset for each call, so opening, reading and releasing the rows are all inside the
    // measured time.
    const auto fetch = [&] {
        vx::ado::Recordset rs;
        rs.setConnection(f.conn);
        rs.setCommandText(QStringLiteral("select * from big"));
        rs.open();
        if (rs.recordCount() != Rows || rs.fieldCount() != 53)
            state.SkipWithError("wrong table");
        // Uses one value so that the compiler cannot treat the fetched data as unneeded.
        benchmark::DoNotOptimize(rs.value(1));
    };
    const auto plain = [&] {
        QSqlQuery q(f.conn->database());
        // Forward-only spares Qt its own cache of rows. The loop stores the values itself instead,
        // so that it too ends with the whole table in memory.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from big"));
        std::vector<std::vector<QVariant>> rows;
        while (q.next()) {
            std::vector<QVariant> values(53);
            for (int i = 0; i < 53; ++i)
                values[static_cast<size_t>(i)] = q.value(i);
            rows.push_back(std::move(values));
        }
        if (rows.size() != Rows)
            state.SkipWithError("wrong table");
    };
    fetch();
    plain();
    vx::bench::MedianRatio(state, fetch, plain);
    // The check avoids a division by zero, also when no ratio was set, since a missing counter
    // reads as 0. A ratio of 0.8 gives a speed of 1.25.
    if (state.counters["ratio"] > 0)
        state.counters["speed"] = 1 / state.counters["ratio"];
}

void BM_EditPostCycles(benchmark::State& state)
{
    Firm& f = firm();
    TADODataSetsList list(0);
    list.CreateDataSet(QStringLiteral("B"));
    // The list gets a bare pointer while the Firm keeps its share in the connection. The list is
    // local and is gone before main deletes the Firm.
    list.SetConnection(QStringLiteral("B"), f.conn.get());
    list.SetProperty(QStringLiteral("B"), QStringLiteral("CommandText"), QStringLiteral("select * from big"));
    list.SetProperty(QStringLiteral("B"), QStringLiteral("Active"), QStringLiteral("1"));
    // Goes into the text written to t0, so the second iteration changes the rows again instead of
    // writing the values they already have.
    int round = 0;
    for (auto _ : state) {
        // All cycles of an iteration share one transaction, as in the plain loop, so both sides
        // pay for one commit.
        f.conn->beginTransaction();
        for (int i = 0; i < Cycles; ++i) {
            // Jumps through the table instead of walking it: keys 1, 38, 75 and so on, wrapping at
            // i = 2703 to key 12. As 37 and 100000 have no common divisor, the 50,000 keys are all
            // different. The plain loop uses the same sequence.
            const int key = 1 + (i * 37) % Rows;
            if (!list.Edit(QStringLiteral("B"), QStringLiteral("klic=%1").arg(key)))
                state.SkipWithError("edit failed");
            list.SetFieldVariant(QStringLiteral("B"), QStringLiteral("t0"),
                                 QStringLiteral("změna %1 %2").arg(round).arg(i));
            list.SetFieldVariant(QStringLiteral("B"), QStringLiteral("n0"), i);
            if (!list.Post(QStringLiteral("B")))
                state.SkipWithError("post failed");
        }
        f.conn->commitTransaction();
        ++round;
    }
    // The results of SetProperty and SetFieldVariant are not looked at above, so the list's error
    // flag is asked once at the end and its message becomes the reason shown.
    if (list.ErrorFlag)
        state.SkipWithError(list.LastMessage.toStdString().c_str());
    record(state, "edit", Cycles);
}

// The baseline for BM_EditPostCycles: the same keys, columns and texts, but the row is found by
// its key alone and no old values are compared.
void BM_QtSqlUpdateLoop(benchmark::State& state)
{
    Firm& f = firm();
    int round = 0;
    for (auto _ : state) {
        QSqlDatabase db = f.conn->database();
        db.transaction();
        QSqlQuery q(db);
        // Prepared once per iteration and executed 50,000 times. The values are bound in the order
        // of the marks: t0, n0, then the key.
        q.prepare(QStringLiteral("UPDATE big SET t0=?, n0=? WHERE klic=?"));
        for (int i = 0; i < Cycles; ++i) {
            const int key = 1 + (i * 37) % Rows;
            q.addBindValue(QStringLiteral("změna %1 %2").arg(round).arg(i));
            q.addBindValue(i);
            q.addBindValue(key);
            if (!q.exec())
                state.SkipWithError("update failed");
        }
        db.commit();
        ++round;
    }
    record(state, "qtupdate", Cycles);
}

// One iteration is enough here, because MedianRatio does the repeated rounds itself. The count of
// 2 on the others is part of the names that main passes to printRatio.
BENCHMARK(BM_Fetch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditPostCycles)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QtSqlUpdateLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Runs without this counter are shown on the console but not kept. By now the library
            // has already turned the count into rows per second.
            const auto it = run.counters.find("rows_per_s");
            if (it != run.counters.end())
                rates()[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Compares speeds, not times: 30,000 rows/s against 60,000 gives 0.50, so above 1 means the
// dataset list is faster. Nothing is printed when either run is absent, as after a filter on the
// command line.
void printRatio(const char* what, const std::string& ours, const std::string& plain)
{
    const auto a = rates().find(ours), b = rates().find(plain);
    if (a != rates().end() && b != rates().end() && b->second > 0)
        std::printf("%s: %.0f rows/s against %.0f rows/s of plain Qt SQL, ratio %.2f\n", what, a->second,
                    b->second, a->second / b->second);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio("Edit(klic=N)/Post cycles", "BM_EditPostCycles/iterations:2",
               "BM_QtSqlUpdateLoop/iterations:2");
    // Done while the application object still exists, so that the database is released before it.
    // If no benchmark called firm(), made is null and the delete does nothing.
    delete made;
    benchmark::Shutdown();
    return 0;
}
