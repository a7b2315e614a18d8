// The planning road of one day in the distribution window: 10,000 requests read from the
// documents of the day (5 goods lines each, every customer and goods item known), optimal routes
// over them (1,000 vehicles, the fake map control), the first save of the plan and its load. The
// firm holds no other documents, or a year of other days' orders and stored plans (250 working
// days of 200 documents and of a plan of 10 routes of 20 stops). Five roads, each phase timed;
// the counters are the medians in milliseconds, the rows the save wrote and the statements the
// firm's connection ran during the save.

#include "common/FakeKartovi.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TEngine.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/ui/requestreader.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include "benchfirm.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRequests = 10000;
constexpr int kLines = 5;
constexpr int kGoods = 500;
constexpr int kDays = 250;
constexpr int kDayDocuments = 200;
constexpr int kPlanRoutes = 10;
constexpr int kPlanStops = 20;

// The firm of the road with the given years of history.
void FillRoadFirm(const QString& path, int years)
{
    // One year adds 250 * 200 = 50,000 documents and 250 plans with 50,000 stops in all, with 5
    // goods lines to each document and stop; 0 years leave only the planning day.
    vx::bench::FillFirmFile(path, [years](QSqlQuery& q) {
        // A fixed seed: each run fills the same firm, as the standard lays down the numbers of
        // mt19937.
        std::mt19937 random(17);
        q.prepare(QStringLiteral("insert into zbozi (kod, nazev, nenacitat) values (?, ?, 0)"));
        for (int g = 0; g < kGoods; ++g) {
            q.addBindValue(QStringLiteral("K-%1").arg(g));
            q.addBindValue(QStringLiteral("Zboží %1").arg(g));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into adf (firma, exklic, obec, psc, x, y) values (?, ?, 'Brno', "
                                 "'60200', ?, ?)"));
        for (int c = 0; c < kRequests; ++c) {
            q.addBindValue(QStringLiteral("Firma %1").arg(c));
            q.addBindValue(QStringLiteral("EX-%1").arg(c));
            // The remainder is unsigned, so it becomes an int before the subtraction: 5 gives
            // -19995. The range is -20000 to 20000.
            q.addBindValue(QString::number(int(random() % 40001) - 20000));
            q.addBindValue(QString::number(int(random() % 40001) - 20000));
            q.exec();
        }
        // The keys of fa are counted here and run on over all days, so the goods lines can name
        // their document without asking the database for its key.
        int key = 0;
        // Writes one document and its goods lines. It prepares q anew for both, so a statement the
        // caller had prepared is gone afterwards; the plan below has to prepare its own after
        // these calls.
        const auto document = [&](const QString& day, int customer) {
            q.prepare(QStringLiteral("insert into fa (klic, idinex, datum, idexad, firma, obec, psc, timeod, "
                                     "timedo) values (?, 3, ?, ?, ?, 'Brno', '60200', '1899-12-30 08:00:00', "
                                     "'1899-12-30 16:00:00')"));
            q.addBindValue(++key);
            q.addBindValue(day);
            // The same EX- codes are in adf, and the K- codes of the lines in zbozi, which is what
            // makes each customer and goods item known.
            q.addBindValue(QStringLiteral("EX-%1").arg(customer));
            q.addBindValue(QStringLiteral("Firma %1").arg(customer));
            q.exec();
            q.prepare(QStringLiteral(
                "insert into fapol (idinex, idfa, text1, idkod, mn, g) values (3, ?, ?, ?, 1, ?)"));
            for (int l = 0; l < kLines; ++l) {
                const int goods = int(random() % kGoods);
                q.addBindValue(key);
                q.addBindValue(QStringLiteral("Zboží %1").arg(goods));
                q.addBindValue(QStringLiteral("K-%1").arg(goods));
                q.addBindValue(double(2000 + random() % 98000));
                q.exec();
            }
        };
        // One document for each customer on the planning day; the date must stay the same as
        // choice.Day in BM_PlanningRoad.
        for (int d = 0; d < kRequests; ++d)
            document(QStringLiteral("2003-03-02 00:00:00"), d);
        // The history takes consecutive calendar days, so one year of 250 ends on 2002-09-07,
        // clear of the planning day. A second year would reach 2003-03-02 at day 425 and add 200
        // documents to the requests.
        const QDate first(2002, 1, 1);
        for (int day = 0; day < years * kDays; ++day) {
            const QString date = first.addDays(day).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            for (int d = 0; d < kDayDocuments; ++d)
                document(date, int(random() % kRequests));
            // The day's stored plan.
            q.prepare(QStringLiteral("insert into rozvoz (nazev, datvyt) values (?, ?)"));
            q.addBindValue(date.left(10));
            q.addBindValue(date);
            q.exec();
            const QVariant plan = q.lastInsertId();
            for (int r = 0; r < kPlanRoutes; ++r) {
                q.prepare(
                    QStringLiteral("insert into roztrasy (idrozvoz, name, kesmazani) values (?, ?, 0)"));
                q.addBindValue(plan);
                q.addBindValue(QStringLiteral("Trasa %1").arg(r));
                q.exec();
                const QVariant route = q.lastInsertId();
                for (int s = 0; s < kPlanStops; ++s) {
                    q.prepare(
                        QStringLiteral("insert into rozstop (idrozvoz, idtrasa, poradi, firma, name, idx, "
                                       "idy, g, kesmazani) values (?, ?, ?, ?, 'Brno', '100', '200', "
                                       "5000, 0)"));
                    q.addBindValue(plan);
                    q.addBindValue(route);
                    q.addBindValue(s);
                    q.addBindValue(QStringLiteral("Firma %1").arg(s));
                    q.exec();
                    const QVariant stop = q.lastInsertId();
                    q.prepare(
                        QStringLiteral("insert into fapol (idrozvoz, idstop, idtrasa, text1, mn, g, mj, "
                                       "kesmazani) values (?, ?, ?, 'Zboží', 1, 1000, 'g', 0)"));
                    for (int l = 0; l < kLines; ++l) {
                        q.addBindValue(plan);
                        q.addBindValue(stop);
                        q.addBindValue(route);
                        q.exec();
                    }
                }
            }
        }
    });
}

struct Fixture {
    const int Years;
    vx::bench::ProgramFirmFixture firm;
    std::unique_ptr<TMDIChild> window;
    FakeKartovi map;
    std::vector<std::unique_ptr<TCar>> carObjects;
    TCarList cars;
    std::vector<std::unique_ptr<TNastaveniEngineItem>> items;
    TNastaveniEngineItemList settings;
    long statements = 0;

    explicit Fixture(int years) : Years(years)
    {
        firm.CreateFirm();
        FillRoadFirm(firm.firm, years);
        firm.manager = vx::bench::OpenProgram(firm.firm);
        // The statements are counted into the member through its address, so the fixture has to
        // stay where it was built, as it does behind the unique_ptr in fixture().
        vx::bench::CountFirmStatements(*firm.manager, &statements);
        firm.manager->CreateDistribution(QStringLiteral("Rozvoz"));
        window = std::make_unique<TMDIChild>();
        window->DistributionName = QStringLiteral("Rozvoz");
        window->AttachDistribution();
        window->Distribution->SetMapControl(&map);
        std::mt19937 random(39);
        // carObjects owns the vehicles and cars is given plain pointers; moving the unique_ptr
        // afterwards leaves the vehicle itself where it is.
        for (int i = 0; i < TEngine::CarCapacity; ++i) {
            auto car = std::make_unique<TCar>();
            car->id = i;
            car->klic = i + 1;
            car->spz = QString::number(i);
            car->name = QStringLiteral("Vůz");
            car->nosnost = float(1000000 + random() % 4000000);
            cars.Append(car.get(), QString::number(i));
            carObjects.push_back(std::move(car));
        }
        for (const auto& [name, value] :
             {std::pair{"VychoziNazev", "Trasa %%%"}, std::pair{"MaxZastavek", "25"}})
            items.push_back(std::make_unique<TNastaveniEngineItem>(TNastaveniEngineItem{0, name, value}));
        for (auto& item : items)
            settings.Append(item.get(), item->name);
    }
    ~Fixture()
    {
        // The window goes before the manager it works with, and the global is cleared before the
        // members, firm among them, are destroyed.
        window.reset();
        MainManager = nullptr;
    }
};

// One firm at a time: the program's managers are global.
Fixture& fixture(int years)
{
    static std::unique_ptr<Fixture> f;
    // A static initialiser runs once, so the clean-up is registered a single time however often
    // fixture is called; it drops the firm when the application object goes.
    static const bool released = [] {
        qAddPostRoutine([] { f.reset(); });
        return true;
    }();
    (void)released;
    if (!f || f->Years != years) {
        // The old fixture has to go first: make_unique builds the new one before the assignment,
        // and the old one's destructor would then set the new MainManager to null.
        f.reset();
        f = std::make_unique<Fixture>(years);
    }
    return *f;
}

// Takes a copy to sort. Five values give the third; an even number gives the upper of the middle
// two. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One row for each route, stop and goods line, and the same for the entries of Requests and their
// lines: a route of 2 stops with 5 lines each counts 1 + 2 * 6 = 13.
int PlanRows(const TDistribution& d)
{
    int rows = 0;
    for (TRoute* route : d.Routes.Items()) {
        ++rows;
        for (TRouteStop* stop : route->stops->Items())
            rows += 1 + stop->lines->Count();
    }
    for (TRouteStop* request : d.Requests.Items())
        rows += 1 + request->lines->Count();
    return rows;
}

void BM_PlanningRoad(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    TMDIChild& w = *f.window;
    TDistribution& d = *w.Distribution;
    TInOutManager& io = *f.firm.manager->GetInOutManager();
    TADOConnection* con = f.firm.manager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
    // Picks the documents FillRoadFirm wrote for the planning day, those with datum equal to 2
    // March 2003; their idinex is 3 too.
    TReadingChoice choice;
    choice.Source = 3;
    choice.Day = QStringLiteral("2.3.2003");
    choice.Operator = QStringLiteral("=");
    choice.Field = QStringLiteral("datum");
    // The map compares the pointers of the names, not their text. This works because each name is
    // written at one place in the loop, which gives the same pointer every round.
    std::map<const char*, std::vector<double>> phases;
    std::vector<double> roads;
    double rows = 0, statements = 0;
    int plan = 0;
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Takes the last round's rows out of the three tables, so that they do not grow from save
        // to save; 0 means there was no round before.
        if (plan != 0)
            for (const char* table : {"roztrasy", "rozstop", "fapol"})
                con->execute(
                    QStringLiteral("delete from %1 where idrozvoz=%2").arg(QLatin1String(table)).arg(plan));
        // A new rozvoz row each round gives the save a key under which nothing is stored yet, so
        // it is a first save every time.
        con->execute(QStringLiteral("insert into rozvoz (nazev) values ('Cesta')"));
        plan = int(con->lastInsertedKey());
        // The load at the end of a round leaves its plan in d, so it is emptied before the next
        // reading.
        d.ClearPlan();
        d.NumberCounter = 0;
        state.ResumeTiming();

        const auto t0 = Clock::now();
        d.NumberCounter = ReadRequestDocuments(io, choice, &d.Requests, 0, &d.Routes, &d, false);
        const auto t1 = Clock::now();
        TEngine engine;
        engine.CarList = &f.cars;
        engine.RouteList = &d.Routes;
        engine.RequestList = &d.Requests;
        engine.SettingItems = &f.settings;
        engine.Distribution = &d;
        engine.BuildOptimalRoutes();
        const auto t2 = Clock::now();
        const long before = f.statements;
        w.SaveDistribution(plan);
        const auto t3 = Clock::now();
        statements = double(f.statements - before);
        // Counted before the load replaces the plan in d, and compared with the count after it.
        rows = PlanRows(d);
        w.LoadDistribution(plan);
        const auto t4 = Clock::now();

        phases["read_ms"].push_back(ms(t0, t1));
        phases["routes_ms"].push_back(ms(t1, t2));
        phases["save_ms"].push_back(ms(t2, t3));
        phases["load_ms"].push_back(ms(t3, t4));
        roads.push_back(ms(t0, t4));
        if (PlanRows(d) != rows || !f.firm.answers->calls().empty())
            state.SkipWithError("the plan did not come back as it was saved");
    }
    for (const auto& [name, values] : phases)
        state.counters[name] = median(values);
    // The median is taken for each phase by itself, so the four need not add up to this one.
    state.counters["road_ms"] = median(roads);
    state.counters["rows"] = rows;
    state.counters["save_statements"] = statements;
    state.counters["routes"] = d.Routes.Count();
}
// The argument is the number of history years; five rounds give the median a true middle value.
BENCHMARK(BM_PlanningRoad)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
