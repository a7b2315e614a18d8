// Route search, routes engine and manager, and edge queries, on networks written by
// tools/netgen (netgen.py examples, oracle.py random networks with Dijkstra costs).

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreaComputationData.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CBufferPool.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/routes/RoutesReport.h"
#include "mapengine/routes/TRouteDescription.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

// Runs one netgen script under python3 with the directory as its last argument, and returns that
// directory even if the run failed. EXPECT_TRUE records the failure without stopping the caller,
// which then fails when it opens the file that was not written.
QString generate(const QString& script, const QStringList& arguments, QTemporaryDir& dir)
{
    QProcess python;
    python.start("python3",
                 QStringList{qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/" + script} +
                     arguments + QStringList{dir.path()});
    // waitForFinished gives false both when python3 did not start and when it ran past two
    // minutes. The exit status is checked before the code, because the exit code of a crashed
    // process means nothing.
    const bool ok = python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit &&
                    python.exitCode() == 0;
    EXPECT_TRUE(ok) << script.toStdString() << ": " << python.readAllStandardError().toStdString();
    return dir.path();
}

const QString& examples()
{
    // Both are static, so the script runs on the first call and later callers share the files. dir
    // must be declared before path, whose initializer uses it, and must be static too, since a
    // QTemporaryDir deletes its directory when it is destroyed.
    static QTemporaryDir dir;
    static QString path = generate("netgen.py", {"examples"}, dir);
    return path;
}

// The random networks of oracle.py with their queries and Dijkstra costs, written once.
const QString& oracleCases()
{
    static QTemporaryDir dir;
    // The seed and counts decide the networks and queries, and so the lines that
    // RoutesAreTheRecordedOnes compares with its data file. Change them only together with a new
    // recording.
    static QString path = generate("oracle.py", {"--seed", "16", "--single", "200", "--multi", "50"}, dir);
    return path;
}

// Result of one search, owner of the records behind raw. Pass it by reference: a copy would carry
// the same pointer, and both destructors would free it.
struct Route {
    int found = 0;
    // The value that CostsEqualAnIndependentDijkstraOnRandomNetworks expects for a query without a
    // route.
    std::uint32_t cost = 0xFFFFFFFF;
    std::uint64_t labels = 0; // labels set by the search
    std::vector<TRouteDescription> records;
    std::uint32_t count = 0;
    TRouteDescription* raw = nullptr;
    ~Route() { FreeRouteDescription(count, raw); }
    std::vector<POINT> points(std::uint32_t i) const
    {
        // Correct only for a record whose m_IsPoints is set, because otherwise m_pData holds
        // 32-bit edge codes. The index is not checked against count. The points are copied, so the
        // vector may outlive the route.
        const auto* p = static_cast<const POINT*>(raw[i].m_pData);
        return std::vector<POINT>(p, p + raw[i].m_Count);
    }
};

// Calls ComputeRoute with one map name for both ends and stores everything in route. Null speeds
// leave the engine to its network's own default speeds, as DefaultSpeedsAndMapsList checks. Give
// each call a new Route, since the destructor frees only the raw pointer that was stored last.
void compute(CRoutesEngine& engine, int mode, POINT from, POINT to, Route* route, const char* map = "CZ",
             const std::uint32_t* speeds = nullptr, std::uint32_t town = 100,
             const std::vector<TForbiddenEdge>* forbid = nullptr, std::uint32_t t = 100,
             std::uint32_t m = 100, std::uint32_t o = 100)
{
    CRoutesEngine::TRouteStatistics statistics;
    route->found = engine.ComputeRoute(mode, nullptr, speeds, town, 0, t, m, o, map, from, map, to, forbid,
                                       &route->count, &route->raw, {}, &statistics);
    // Copied whether or not a route was found, so that the lines compared by routeLine also cover
    // the cost and label count of failed searches.
    route->cost = statistics.m_Cost;
    route->labels = statistics.m_LabelsTouched;
}

// Computes every query of the oracle networks and hands each route to visit; the networks are
// preloaded by turns, or all as preload says (0 or 1).
void forEachOracleRoute(
    const std::function<void(const QString& network, const QJsonObject& query, const Route& route)>& visit,
    int preload = -1)
{
    const QString cases = oracleCases();
    QFile file(cases + "/cases.json");
    // ASSERT leaves only this function, not the test that called it, and needs a void return type,
    // which is one reason why results go out through visit. A caller must therefore check that it
    // was visited at all.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    // One speed table, indexed by speed category, serves every network of the file, as do the
    // consumptions, the town percentage and the map name read below.
    std::vector<std::uint32_t> speeds;
    for (const QJsonValue& v : all["speeds"].toArray())
        speeds.push_back(std::uint32_t(v.toInt()));
    const QJsonArray consumption = all["consumption"].toArray();
    const QByteArray map = all["map"].toString().toUtf8();
    int index = 0;
    for (const QJsonValue& n : all["networks"].toArray()) {
        // Each network gets its own engine, because an initialized engine refuses a second
        // InitializeEngine with 0.
        CRoutesEngine engine(1);
        // index advances only when preload is negative: the networks at 0, 2, 4 are then read from
        // the file during the search and those at 1, 3, 5 are preloaded, so one pass covers both
        // ways of loading.
        ASSERT_EQ(
            engine.InitializeEngine(cases + "/" + n["net"].toString(), preload < 0 ? index++ % 2 : preload),
            1);
        for (const QJsonValue& q : n["queries"].toArray()) {
            const QJsonArray f = q["from"].toArray(), t = q["to"].toArray();
            std::vector<TForbiddenEdge> forbid;
            for (const QJsonValue& c : q["forbid"].toArray())
                forbid.push_back(TForbiddenEdge{std::uint32_t(c.toInt())});
            // Lives for one query, and its records are freed after visit returns. A visitor must
            // copy whatever it wants to keep.
            Route route;
            compute(engine, q["mode"].toInt(), POINT{f[0].toInt(), f[1].toInt()},
                    POINT{t[0].toInt(), t[1].toInt()}, &route, map.constData(), speeds.data(),
                    std::uint32_t(all["town"].toInt()), &forbid, std::uint32_t(consumption[0].toInt()),
                    std::uint32_t(consumption[1].toInt()), std::uint32_t(consumption[2].toInt()));
            visit(n["net"].toString(), q.toObject(), route);
        }
        // Each ComputeRoute call must have removed its computation from the engine by the time it
        // returned, also when it found no route.
        EXPECT_EQ(engine.GetComputationsCount(), 0u);
    }
}

bool same(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// Counts this process's open files through Linux's /proc. Listing the directory may itself need a
// descriptor, so compare a count only with another one taken by this function.
int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

} // namespace

TEST(RouteSearch, CostsEqualAnIndependentDijkstraOnRandomNetworks)
{
    // The three counters outlive the visits, which update them by reference. The checks after the
    // loop then judge the whole set rather than one route.
    int queries = 0, mismatches = 0, routes = 0;
    forEachOracleRoute([&](const QString& network, const QJsonObject& q, const Route& route) {
        const QJsonArray f = q["from"].toArray(), t = q["to"].toArray();
        // A null cost means that no route exists. The cost is read as a double because it may
        // exceed the range of int, for which toInt would return 0, while a double holds every
        // 32-bit value exactly.
        const std::uint32_t expected = q["cost"].isNull() ? 0xFFFFFFFF : std::uint32_t(q["cost"].toDouble());
        ++queries;
        routes += route.found;
        if (route.cost != expected || route.found != (q["cost"].isNull() ? 0 : 1)) {
            // The increment sits in the condition, so mismatches counts all differences although
            // only the first ten are printed.
            if (++mismatches <= 10)
                ADD_FAILURE() << network.toStdString() << " mode " << q["mode"].toInt() << " from "
                              << f[0].toInt() << "," << f[1].toInt() << " to " << t[0].toInt() << ","
                              << t[1].toInt() << ": cost " << route.cost << ", expected " << expected;
        }
    });
    EXPECT_EQ(mismatches, 0) << "of " << queries << " queries";
    // Keeps the comparison from passing on nothing: with no visit at all this reads 0 > 0 and
    // fails, and so does a set where hardly any query has a route.
    EXPECT_GT(routes, queries / 3);
}

namespace {

// One route as a line of text: found, cost, records, labels set, and a hash of the records.
std::string routeLine(const Route& route)
{
    // FNV-1a with its 64-bit offset basis and prime. The recorded routes contain these hashes, so
    // any change to what is mixed, or in which order, makes the recorded file useless.
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](std::int64_t value) {
        // Takes the value byte by byte from the lowest, so the hash does not depend on the
        // machine's byte order. A coordinate of -1 gives eight bytes of 0xFF, while the edge code
        // 0xFFFFFFFF, widened from unsigned, gives four of 0xFF and four of 0.
        for (int i = 0; i < 8; ++i)
            hash = (hash ^ std::uint64_t((value >> (8 * i)) & 0xFF)) * 1099511628211ull;
    };
    for (std::uint32_t i = 0; i < route.count; ++i) {
        const TRouteDescription& r = route.raw[i];
        for (const char* c = r.m_MapIName; *c; ++c)
            mix(*c);
        // The kind, code and count go in before the data, so the same values split differently
        // between records give another hash. m_Leg is not mixed in, and a change in it alone does
        // not show.
        mix(r.m_IsPoints);
        mix(r.m_ECode);
        mix(r.m_Count);
        for (std::uint32_t k = 0; k < r.m_Count; ++k) {
            // m_pData is untyped, and m_IsPoints alone tells whether it holds POINTs or 32-bit
            // edge codes.
            if (r.m_IsPoints) {
                mix(static_cast<const POINT*>(r.m_pData)[k].x);
                mix(static_cast<const POINT*>(r.m_pData)[k].y);
            } else {
                mix(static_cast<const std::uint32_t*>(r.m_pData)[k]);
            }
        }
    }
    // The plain numbers come before the hash so that a differing line shows at once whether cost,
    // record count or search effort changed. The label count catches a search that finds the same
    // route in another order of work.
    return std::to_string(route.found) + " " + std::to_string(route.cost) + " " +
           std::to_string(route.count) + " " + std::to_string(route.labels) + " " + std::to_string(hash);
}

// The lines of every oracle route, the networks loaded as preload says (see forEachOracleRoute).
std::vector<std::string> oracleLines(int preload)
{
    std::vector<std::string> lines;
    std::map<QString, int> queries;
    forEachOracleRoute(
        [&](const QString& network, const QJsonObject&, const Route& route) {
            // operator[] starts a new network at 0, so each line carries the position of its query
            // within its network, and a difference can be traced back to cases.json.
            lines.push_back(network.toStdString() + " " + std::to_string(queries[network]++) + " " +
                            routeLine(route));
        },
        preload);
    return lines;
}

// Writes netgen's grid of 30 x 30 junctions in 9 areas, 100 units apart (so that many labels tie).
QString writeGrid(QTemporaryDir& dir, const QString& name = "grid.mrf", int spacing = 100)
{
    QProcess python;
    // 30 junctions a side cut into areas of 10 a side make 3 x 3 = 9 areas. The spacing changes
    // coordinates and costs but not the way the streets connect, which
    // NotPreloadedReadsTheFileAsItIsNow relies on.
    python.start("python3", {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/netgen.py", "grid",
                             dir.path() + "/" + name, "--nodes", "30", "--area-nodes", "10", "--spacing",
                             QString::number(spacing)});
    EXPECT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0);
    return dir.path() + "/" + name;
}

// The lines of 100 seeded routes on the grid in each of the three modes; visit sees each route.
std::vector<std::string> gridLines(CRoutesEngine& grid, const std::function<void(const Route&)>& visit = {})
{
    std::vector<std::string> lines;
    // A local seed restarts the sequence on each call, so two engines are asked the same 300
    // questions and their lines can be compared one by one.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        // A linear congruential step modulo 2^32. The low bits of such a generator repeat after
        // short periods, hence the shift by 8. The first step gives 3554416254, shifted 13884438,
        // and modulo 29 that is 21, so the first start has x = 2150.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % range);
    };
    for (int k = 0; k < 100; ++k) {
        // The start lies in the middle of a horizontal street and the target in the middle of a
        // vertical one. Keep the braces: they guarantee that the four calls of next run from left
        // to right, whereas function arguments may be evaluated in any order and would give other
        // points.
        const POINT from{next(29) * 100 + 50, next(30) * 100}, to{next(30) * 100, next(29) * 100 + 50};
        for (int mode = 0; mode < 3; ++mode) {
            Route route;
            compute(grid, mode, from, to, &route, "GRID");
            lines.push_back("grid " + std::to_string(k) + " " + routeLine(route));
            // Calling an empty std::function throws, so the default argument has to be skipped
            // here. The visit comes while route still holds its records.
            if (visit)
                visit(route);
        }
    }
    return lines;
}

} // namespace

// Every route of the random networks and of a grid whose edges cost alike (so that many labels
// tie) is the one recorded in tests/data/routes/recorded_routes.txt: the same cost, records and
// number of labels set. VEXLOR_RECORD_ROUTES names a file to write the lines to instead.
TEST(RouteSearch, RoutesAreTheRecordedOnes)
{
    std::vector<std::string> lines = oracleLines(-1);
    // Declared before the engine so that it is destroyed after it, and the network file exists as
    // long as the engine does.
    QTemporaryDir dir;
    CRoutesEngine grid(1);
    ASSERT_EQ(grid.InitializeEngine(writeGrid(dir), 1), 1);
    for (std::string& line : gridLines(grid))
        lines.push_back(std::move(line));

    const QString recorded =
        qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tests/data/routes/recorded_routes.txt";
    // Recording returns before any comparison, so a run with this variable set passes whatever the
    // routes are. The lines go out in the order compared below, oracle routes first and then the
    // grid.
    if (qEnvironmentVariableIsSet("VEXLOR_RECORD_ROUTES")) {
        QFile out(qEnvironmentVariable("VEXLOR_RECORD_ROUTES"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (const std::string& line : lines)
            out.write((line + "\n").c_str());
        return;
    }
    QFile in(recorded);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> expected = in.readAll().split('\n');
    // Splitting at '\n' leaves an empty last item after the final newline, so a matching file has
    // one item more than there are lines. The check also keeps the index below inside the list.
    ASSERT_GE(expected.size(), qsizetype(lines.size()));
    int differences = 0;
    // && evaluates the increment only for a differing line, so differences counts them all while
    // at most ten are printed.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (expected[qsizetype(i)].toStdString() != lines[i] && ++differences <= 10)
            ADD_FAILURE() << "got " << lines[i] << ", recorded " << expected[qsizetype(i)].toStdString();
    EXPECT_EQ(differences, 0) << "of " << lines.size() << " routes";
}

namespace {

// A square of one-way streets, 100 → 200 → 300 → 400 → 100, with 500 going on straight from
// 100 and turning back on itself.
const char* LoopNetwork = R"({
 "countries": [{"code": 1, "name": "Česká republika"}],
 "roads": [{"code": 0, "name": "Dálnice", "maxdistance": 4294967295},
           {"code": 1, "name": "Silnice I. třídy", "maxdistance": 4294967295}],
 "speeds": [{"code": 0, "name": "Rychlá", "defaultspeed": 110}, {"code": 1, "name": "Střední", "defaultspeed": 70}],
 "areas": [{"code": 1, "name": "Smyčka", "mapiname": "CZ", "recount": 1.0, "country": 1, "edges": [
  {"code": 100, "name": "Jižní", "road": 1, "dir": "forward", "shape": [[0, 0], [100, 0]],
   "links": [{"at": "end", "to": 200, "enter": "start"}, {"at": "end", "to": 500, "enter": "start"}]},
  {"code": 200, "name": "Východní", "dir": "forward", "shape": [[100, 0], [100, 50]],
   "links": [{"at": "end", "to": 300, "enter": "start"}]},
  {"code": 300, "name": "Severní", "dir": "forward", "shape": [[100, 50], [0, 50]],
   "links": [{"at": "end", "to": 400, "enter": "start"}]},
  {"code": 400, "name": "Západní", "dir": "forward", "shape": [[0, 50], [0, 0]],
   "links": [{"at": "end", "to": 100, "enter": "start"}]},
  {"code": 500, "name": "Rovná", "shape": [[100, 0], [200, 0]],
   "links": [{"at": "end", "to": 500, "enter": "end"}, {"at": "start", "to": 100, "enter": "end"}]}
 ]}]
})";

const QString& loopNetwork()
{
    static QTemporaryDir dir;
    static QString path;
    // Builds the network on the first call and returns the same file afterwards. The path is set
    // even if the build failed, so the failure is reported once and later callers fail on opening
    // the network.
    if (path.isEmpty()) {
        QFile json(dir.path() + "/loop.json");
        EXPECT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(LoopNetwork);
        // Closing flushes the text to disk, and python must not start reading before that.
        json.close();
        QProcess python;
        python.start("python3", {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/netgen.py",
                                 "build", json.fileName(), dir.path() + "/loop.mrf"});
        EXPECT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0);
        path = dir.path() + "/loop.mrf";
    }
    return path;
}

void expectPoints(const Route& route, std::uint32_t i, std::vector<POINT> expected)
{
    const std::vector<POINT> got = route.points(i);
    // ASSERT leaves the function when the sizes differ, which keeps the loop from reading past the
    // end of expected.
    ASSERT_EQ(got.size(), expected.size()) << "record " << i;
    for (std::size_t j = 0; j < got.size(); ++j)
        EXPECT_TRUE(same(got[j], expected[j]))
            << "record " << i << " point " << j << ": " << got[j].x << "," << got[j].y;
}

} // namespace

// A network that is not preloaded gives the routes of the preloaded one (cost, records, labels
// set) on every oracle query and 300 grid routes; each computation reads the block of an area
// at most once and keeps none after it ends.
TEST(RouteSearch, NotPreloadedGivesThePreloadedRoutesAndKeepsNoBlock)
{
    const std::vector<std::string> preloaded = oracleLines(1);
    // The read count belongs to the class and grows over the whole process, including other tests,
    // so only differences between two readings say anything.
    const std::uint64_t before = CAreaBlock::GetReadCount();
    const std::vector<std::string> fromFile = oracleLines(0);
    // Two empty lists would also be equal, and this rules that out.
    EXPECT_GE(preloaded.size(), 200u);
    EXPECT_EQ(fromFile, preloaded);
    EXPECT_GT(CAreaBlock::GetReadCount(), before);
    EXPECT_EQ(CAreaBlock::GetHeldCount(), 0);

    QTemporaryDir dir;
    const QString path = writeGrid(dir);
    CRoutesEngine kept(1), read(2);
    ASSERT_EQ(kept.InitializeEngine(path, 1), 1);
    ASSERT_EQ(read.InitializeEngine(path, 0), 1);
    std::uint64_t reads = CAreaBlock::GetReadCount();
    const std::vector<std::string> keptLines = gridLines(kept);
    // A preloaded engine must not read a single block while computing. It also leaves reads valid
    // as the baseline for the first route below.
    EXPECT_EQ(CAreaBlock::GetReadCount(), reads);
    int routes = 0, held = 0, overRead = 0;
    const std::vector<std::string> readLines = gridLines(read, [&](const Route& route) {
        routes += route.found;
        held += CAreaBlock::GetHeldCount() != 0;
        // Compares the blocks read since the previous route with the number of areas, 9 here. The
        // baseline moves on in the next statement, which must stay after this one, or each route
        // would be compared with itself.
        overRead += CAreaBlock::GetReadCount() - reads > read.GetAreasCount();
        reads = CAreaBlock::GetReadCount();
    });
    EXPECT_EQ(readLines, keptLines);
    EXPECT_EQ(routes, 300);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(overRead, 0);
}

namespace {

// A plain function serves as the report sink and can carry no state, so its counter lives at
// namespace scope and has to be reset before each use.
int reportedErrors = 0;
void countReport(const QString&)
{
    ++reportedErrors;
}

} // namespace

// A network file changed or cut short between two computations: the next computation reads
// what the file holds now, as an engine that never computed on it does, and a short file is
// reported as before.
TEST(RouteSearch, NotPreloadedReadsTheFileAsItIsNow)
{
    QTemporaryDir dir;
    const QString path = writeGrid(dir);
    QFile wider(writeGrid(dir, "wider.mrf", 110));
    ASSERT_TRUE(wider.open(QIODevice::ReadOnly));
    const QByteArray changed = wider.readAll();
    // Both engines are initialized on the original file, and only used computes on it. They
    // therefore differ just in having searched before, and any block that used had kept would show
    // as a difference from fresh.
    CRoutesEngine used(1), fresh(2);
    ASSERT_EQ(used.InitializeEngine(path, 0), 1);
    ASSERT_EQ(fresh.InitializeEngine(path, 0), 1);
    const POINT from{250, 300}, to{2600, 2150};
    Route first;
    compute(used, 1, from, to, &first, "GRID");
    ASSERT_EQ(first.found, 1);

    auto rewrite = [&path](const QByteArray& bytes) {
        QFile file(path);
        // ReadWrite keeps the present content, so the bytes are written over the same file. The
        // resize then cuts off what is left of a longer former content, without which the
        // shortened file would still end in old data.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.resize(bytes.size()));
    };
    rewrite(changed);
    Route again, reference;
    compute(used, 1, from, to, &again, "GRID");
    compute(fresh, 1, from, to, &reference, "GRID");
    ASSERT_EQ(again.found, 1);
    // Shows that the changed spacing really reached the search. Equality with reference alone
    // would also hold if both engines still worked with old data.
    EXPECT_NE(again.cost, first.cost);
    EXPECT_EQ(routeLine(again), routeLine(reference));

    rewrite(changed.left(changed.size() / 3));
    // The sink is global. No ASSERT stands between here and the call that puts the previous one
    // back, so a failed check cannot leave the counter installed for later tests.
    const RoutesReportSink previous = SetRoutesReportSink(countReport);
    reportedErrors = 0;
    Route shortened;
    compute(used, 1, from, to, &shortened, "GRID");
    const int usedErrors = reportedErrors;
    reportedErrors = 0;
    Route shortenedReference;
    compute(fresh, 1, from, to, &shortenedReference, "GRID");
    SetRoutesReportSink(previous);
    EXPECT_EQ(shortened.found, 0);
    EXPECT_EQ(routeLine(shortened), routeLine(shortenedReference));
    EXPECT_GT(usedErrors, 0);
    EXPECT_EQ(usedErrors, reportedErrors);
    EXPECT_EQ(CAreaBlock::GetHeldCount(), 0);
}

TEST(RouteSearch, TwoEdgeNetworkGivesTheDescriptionRecords)
{
    CRoutesEngine engine(1);
    ASSERT_EQ(engine.InitializeEngine(examples() + "/two_edges.mrf", 0), 1);
    {
        Route route;
        compute(engine, 1, POINT{10, 5}, POINT{100, 40}, &route);
        ASSERT_EQ(route.found, 1);
        // The cost is 6 per unit of road, 90 along edge 100 and 40 along edge 200, which makes
        // 780. The 5 units from the start to the road are not charged, although they appear as a
        // record of their own.
        EXPECT_EQ(route.cost, 6u * (90 + 40));
        ASSERT_EQ(route.count, 4u);
        EXPECT_STREQ(route.raw[0].m_MapIName, "CZ");
        // 0xFFFFFFFF marks a piece that belongs to no edge, here the link from the given point to
        // its foot on the road.
        EXPECT_EQ(route.raw[0].m_ECode, 0xFFFFFFFFu);
        EXPECT_EQ(route.raw[0].m_Leg, 0xFFFFFFFFu);
        expectPoints(route, 0, {{10, 5}, {10, 0}});
        EXPECT_EQ(route.raw[1].m_ECode, 100u);
        expectPoints(route, 1, {{10, 0}, {100, 0}});
        EXPECT_EQ(route.raw[2].m_ECode, 200u);
        expectPoints(route, 2, {{100, 0}, {100, 40}});
        // The target lies on the road itself, yet its connecting record is still there, with the
        // same point twice. A caller can thus always take the first and last record as the
        // connections.
        expectPoints(route, 3, {{100, 40}, {100, 40}});
    }
    {
        Route route; // start and target on one edge, backwards
        compute(engine, 1, POINT{60, 3}, POINT{10, -3}, &route);
        ASSERT_EQ(route.found, 1);
        EXPECT_EQ(route.cost, 6u * 50);
        ASSERT_EQ(route.count, 3u);
        expectPoints(route, 0, {{60, 3}, {60, 0}});
        EXPECT_EQ(route.raw[1].m_ECode, 100u);
        expectPoints(route, 1, {{60, 0}, {10, 0}});
        expectPoints(route, 2, {{10, 0}, {10, -3}});
    }
    Route other;
    // The same points gave a route under CZ, so here it is the map name that decides.
    compute(engine, 1, POINT{10, 5}, POINT{100, 40}, &other, "TST");
    EXPECT_EQ(other.found, 0);
}

TEST(RouteSearch, OneWayStartEdgeGoesRoundOrFindsNoRoute)
{
    CRoutesEngine engine(1);
    ASSERT_EQ(engine.InitializeEngine(loopNetwork(), 0), 1);
    Route round;
    // Edge 100 runs from x = 0 to 100, and the target lies behind the start, so the route must
    // leave the edge and enter it again: 40 to its end, then 50, 100 and 50 along the other sides
    // and 10 to the target, in all 250 units and a cost of 1500.
    compute(engine, 1, POINT{60, 0}, POINT{10, 0}, &round);
    ASSERT_EQ(round.found, 1);
    EXPECT_EQ(round.cost, 6u * (40 + 50 + 100 + 50 + 10));
    // Connection, rest of the start edge, the whole edges between, beginning of the target edge,
    // connection. Partly used edges come as points, while the whole edges share one record of
    // codes.
    ASSERT_EQ(round.count, 5u);
    expectPoints(round, 1, {{60, 0}, {100, 0}});
    ASSERT_EQ(round.raw[2].m_IsPoints, 0u);
    ASSERT_EQ(round.raw[2].m_Count, 3u);
    const auto* codes = static_cast<const std::uint32_t*>(round.raw[2].m_pData);
    EXPECT_EQ(codes[0], 200u);
    EXPECT_EQ(codes[1], 300u);
    EXPECT_EQ(codes[2], 400u);
    expectPoints(round, 3, {{0, 0}, {10, 0}});

    // Edge 300 is part of the only circle back. Edge 500 offers no other way, because it returns
    // to the end of edge 100, which is open in the forward direction only.
    const std::vector<TForbiddenEdge> forbid{{300}};
    Route none;
    compute(engine, 1, POINT{60, 0}, POINT{10, 0}, &none, "CZ", nullptr, 100, &forbid);
    EXPECT_EQ(none.found, 0);
    Route forbiddenStart; // a route may start on a forbidden edge
    const std::vector<TForbiddenEdge> onStart{{100}};
    compute(engine, 1, POINT{10, 0}, POINT{60, 0}, &forbiddenStart, "CZ", nullptr, 100, &onStart);
    EXPECT_EQ(forbiddenStart.found, 1);
    EXPECT_EQ(forbiddenStart.count, 3u);
}

// Follows engine ids and user counts through one manager. The steps build on each other, so their
// order matters.
TEST(RoutesManager, SharesEnginesByPathInAnyCaseAndReusesTheHighestId)
{
    CRoutesManager manager;
    const QByteArray two = (examples() + "/two_edges.mrf").toUtf8();
    const QByteArray upper = (examples() + "/TWO_EDGES.MRF").toUtf8();
    const QByteArray three = (examples() + "/three_areas.mrf").toUtf8();
    EXPECT_EQ(manager.InitializeEngine("/nonexistent/none.mrf", 0), 0);
    const std::uint16_t first = manager.InitializeEngine(two.constData(), 0);
    ASSERT_EQ(first, 1);
    // The upper-case path gets the id of the engine already loaded and adds a user. Where file
    // names are case-sensitive no such file exists, so the engine has to be found by path before
    // any file is opened.
    EXPECT_EQ(manager.InitializeEngine(upper.constData(), 0), first);
    EXPECT_EQ(manager.GetRoutingEngine(first)->GetUsersCount(), 2u);
    EXPECT_EQ(manager.InitializeEngine(three.constData(), 0), 2);
    // This takes away the engine's only user, so the engine goes, and its id, then the highest, is
    // given out again by the next InitializeEngine.
    EXPECT_EQ(manager.ReleaseEngine(2, 1), 1);
    EXPECT_EQ(manager.GetRoutingEngine(2), nullptr);
    EXPECT_EQ(manager.InitializeEngine(three.constData(), 0), 2);
    EXPECT_EQ(manager.ReleaseEngine(99, 1), 0);
    // With 0 as second argument the call succeeds but leaves the user count at 2. With 1, below,
    // it takes one user away.
    EXPECT_EQ(manager.ReleaseEngine(first, 0), 1);
    EXPECT_EQ(manager.GetRoutingEngine(first)->GetUsersCount(), 2u);
    EXPECT_EQ(manager.ReleaseEngine(first, 1), 1);
    EXPECT_EQ(manager.GetRoutingEngine(first)->GetUsersCount(), 1u);
    // An engine in use rejects another network and keeps its user count.
    EXPECT_EQ(manager.GetRoutingEngine(first)->InitializeEngine(three.constData(), 0), 0);
    EXPECT_EQ(manager.GetRoutingEngine(first)->GetUsersCount(), 1u);
}

TEST(RoutesEngine, TwoThreadsGiveTheSequentialResultsAndLeaveNoFileOpen)
{
    QTemporaryDir dir;
    QProcess python;
    python.start("python3",
                 {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/netgen.py", "grid",
                  dir.path() + "/grid.mrf", "--nodes", "30", "--area-nodes", "10", "--spacing", "100"});
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0);
    CRoutesEngine engine(1);
    // Not preloaded, so that computations have to read the file, which gives the descriptor counts
    // below something to show.
    ASSERT_EQ(engine.InitializeEngine(dir.path() + "/grid.mrf", 0), 1);
    std::vector<std::pair<POINT, POINT>> queries;
    // Spreads twelve fixed pairs over the grid. 29 is prime, so no multiplier repeats a column or
    // row within them. For i = 5 the start is (650, 2600) in mid-street and the target (700,
    // 2530), 30 up a vertical street.
    for (int i = 0; i < 12; ++i)
        queries.push_back({POINT{(i * 7 % 29) * 100 + 50, (i * 11 % 29) * 100},
                           POINT{(i * 13 % 29) * 100, (i * 5 % 29) * 100 + 30}});
    auto run = [&](std::vector<std::uint32_t>* costs) {
        for (const auto& q : queries)
            for (int mode = 0; mode < 3; ++mode) {
                Route route;
                compute(engine, mode, q.first, q.second, &route, "GRID");
                // Stores 0 where no route was found, so the count of zeros after the sequential
                // run proves that every query had one.
                costs->push_back(route.found ? route.cost : 0);
            }
    };
    // Taken after the engine is initialized, so whatever the engine itself keeps open is part of
    // the baseline.
    const int descriptors = openDescriptors();
    std::vector<std::uint32_t> sequential, a, b;
    run(&sequential);
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(std::count(sequential.begin(), sequential.end(), 0u), 0);
    // The progress is stepped once per area whose search ran out, at most once per area.
    int steps = 0;
    std::uint32_t count = 0;
    TRouteDescription* records = nullptr;
    // Called directly because compute passes no progress callback. The records are then not owned
    // by a Route and must be freed by hand.
    ASSERT_EQ(engine.ComputeRoute(1, nullptr, nullptr, 100, 0, 100, 100, 100, "GRID", POINT{50, 0}, "GRID",
                                  POINT{2850, 2800}, nullptr, &count, &records, [&steps] { ++steps; }),
              1);
    FreeRouteDescription(count, records);
    EXPECT_GT(steps, 0);
    EXPECT_LE(steps, int(engine.GetAreasCount()));
    // Each thread fills a vector of its own, and both only read queries, so the engine is the one
    // object they truly share. The results may be read only after both joins.
    std::thread ta(run, &a), tb(run, &b);
    ta.join();
    tb.join();
    EXPECT_EQ(a, sequential);
    EXPECT_EQ(b, sequential);
    EXPECT_EQ(engine.GetComputationsCount(), 0u);
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST(RoutesEngine, EdgeQueries)
{
    CRoutesEngine engine(1);
    ASSERT_EQ(engine.InitializeEngine(loopNetwork(), 0), 1);
    std::uint32_t code = 0;
    QString name = "x";
    // An unknown map sets the code to 0xFFFFFFFF but leaves the name alone, which is why name
    // starts as "x".
    EXPECT_EQ(engine.GetNearestStreet("XX", POINT{50, 1}, &code, &name), 0);
    EXPECT_EQ(code, 0xFFFFFFFFu);
    EXPECT_EQ(name, "x");
    EXPECT_EQ(engine.GetNearestStreet("cz", POINT{50, 4}, &code, &name), 1);
    EXPECT_EQ(code, 100u);
    EXPECT_EQ(name, QString::fromUtf8("Jižní"));

    // Each of these calls returns a point of its first argument, the one nearest to the second.
    // Edge 100 meets 200 at (100, 0). In the next case both ends of line are equally far from (5,
    // 5), and the first one wins.
    EXPECT_TRUE(same(engine.GetJunctionPosition(100, 200), POINT{100, 0}));
    EXPECT_TRUE(same(engine.GetJunctionPosition(400, 100), POINT{0, 0}));
    const POINT line[2] = {{0, 0}, {10, 0}}, middle[1] = {{5, 5}};
    EXPECT_TRUE(same(CRoutesEngine::GetJunctionPosition(2, line, 1, middle), POINT{0, 0}));
    EXPECT_TRUE(same(engine.GetJunctionPosition(2, line, 300), POINT{0, 0}));
    EXPECT_TRUE(same(engine.GetJunctionPosition(200, 2, line), POINT{100, 0}));

    // With no real edge among the codes the result is the inverted rectangle 1, 1, -1, -1, whose
    // left exceeds its right. The temporary vector lives until the end of the statement, long
    // enough for the call.
    const RECT none = engine.GetBoundingRect(2, std::vector<std::uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}.data());
    EXPECT_EQ(std::vector<int>({none.left, none.top, none.right, none.bottom}),
              std::vector<int>({1, 1, -1, -1}));
    // The placeholder code is passed over. Edges 100 and 200 span (0, 0) to (100, 50), and the
    // result is one unit wider on every side.
    const RECT two = engine.GetBoundingRect(3, std::vector<std::uint32_t>{0xFFFFFFFF, 100, 200}.data());
    EXPECT_EQ(std::vector<int>({two.left, two.top, two.right, two.bottom}),
              std::vector<int>({-1, -1, 101, 51}));
    EXPECT_EQ(engine.HasExitFromRoundabout(0xFFFFFFFF, 100), 0);
    EXPECT_EQ(engine.HasExitFromRoundabout(100, 0xFFFFFFFF), 0);
    // From the end of 100 one can also leave to 500 instead of following 200, so there is an exit.
    // Edge 200 leads to 300 alone.
    EXPECT_EQ(engine.HasExitFromRoundabout(100, 200), 1);
    EXPECT_EQ(engine.HasExitFromRoundabout(200, 300), 0);
    EXPECT_EQ(engine.GetEdgeType(100), QString::fromUtf8("Silnice I. třídy"));
    EXPECT_EQ(engine.GetEdgeType(999), QString());

    struct Turn {
        std::uint32_t from, to;
        std::vector<int> angles;
        std::uint32_t length;
    };
    // 500 goes straight on from 100, 200 turns off at a right angle and 500 to itself turns back;
    // for the last two either sign is accepted. 300 and 100 are not linked, which gives 32767 as
    // angle though the call still returns 1. length belongs to the edge entered: 50 for edge 200.
    for (const Turn& t : {Turn{100, 500, {0}, 100}, Turn{100, 200, {90, -90}, 50},
                          Turn{500, 500, {180, -180}, 100}, Turn{300, 100, {32767}, 100}}) {
        std::int16_t angle = 0;
        // The outputs start at values other than the expected ones, so a zero found afterwards was
        // written by the call.
        std::uint32_t length = 0, object = 0, hasObjects = 7, hasDelays = 7;
        TEdgeFlags flags;
        TJunctionDelay delay = 9;
        QString to;
        EXPECT_EQ(engine.GetConnectionInfo(t.from, t.to, &to, &length, &flags, &angle, &object, &delay,
                                           &hasObjects, &hasDelays),
                  1);
        EXPECT_NE(std::find(t.angles.begin(), t.angles.end(), angle), t.angles.end())
            << t.from << "->" << t.to << ": " << angle;
        EXPECT_EQ(object, 0xFFFFFFFFu);
        EXPECT_EQ(delay, 0);
        EXPECT_EQ(hasObjects, 0u);
        EXPECT_EQ(hasDelays, 0u);
        EXPECT_FALSE(to.isEmpty());
        EXPECT_EQ(length, t.length);
        EXPECT_NE(flags.m_Value & 0x1000, 0u);
    }
}

TEST(RouteSearch, EdgeCostsByModeWithGuardedInputs)
{
    CRoutesEngine engine(1);
    ASSERT_EQ(engine.InitializeEngine(examples() + "/two_edges.mrf", 0), 1);
    CArea* area = engine.GetAreasArray()->GetArea(1);
    ASSERT_NE(area, nullptr);
    const std::uint32_t speeds[2] = {110, 50};
    const std::int32_t preferences[2] = {5, -5};
    // Builds a new computation for each case, since the parameters are handed over at
    // construction. They hold bare pointers to speeds and to the preferences, so both tables must
    // outlive it.
    auto data = [&](TOptimization mode, std::uint32_t town, const std::int32_t* prefs, std::uint32_t t = 0) {
        TSearchParameters p;
        p.m_Mode = mode;
        p.m_Preferences = prefs;
        p.m_Speeds = speeds;
        p.m_SpeedsCount = 2;
        p.m_TownPercent = town;
        p.m_TownConsumption = t;
        p.m_MotorwayConsumption = 200;
        p.m_OutOfTownConsumption = 50;
        return std::make_unique<CAreaComputationData>(area, engine.GetAreasArray(), &engine, nullptr, 1,
                                                      POINT{}, POINT{}, p);
    };
    auto flags = [](std::uint32_t category, std::uint32_t road, std::uint32_t extra = 0) {
        // Puts the speed category at bit 20 and the road class at bit 26. flags(1, 0, 0x4) is thus
        // category 1, 50 km/h in the table above, on road class 0 and in town.
        return TEdgeFlags{0x3000 | (category << 20) | (road << 26) | extra};
    };
    struct Case {
        TOptimization mode;
        std::uint32_t town;
        bool prefs;
        double length;
        TEdgeFlags f;
        std::uint32_t cost;
    };
    // Mode 1 costs length x (6 - preference): 100 x 1 for 5 and 100 x 11 for -5. Mode 0 scales by
    // the top speed over the edge's own: in town at 50 % that is 600 x 110 / 25 = 2640. Mode 2
    // scales by consumption. 4e9 x 6 does not fit 32 bits and stops at 0xFFFFFFFE, one below the
    // value that stands for no route.
    const Case cases[] = {
        {1, 100, false, 100.9, flags(0, 0), 600},    // no preferences: 6 × whole metres
        {1, 100, true, 100, flags(0, 0), 100},       // preference 5
        {1, 100, true, 100, flags(0, 1), 1100},      // preference -5
        {1, 100, true, 100, flags(0, 7), 600},       // road class beyond the table: preference 0
        {0, 100, false, 100, flags(1, 0), 1320},     // 6 × 100 × 110 / 50
        {0, 50, false, 100, flags(1, 0, 0x4), 2640}, // town at half speed
        {0, 0, false, 100, flags(1, 0, 0x4), 13200}, // town slow-down clamped to 10 %
        {0, 100, false, 100, flags(9, 0), 6600},     // speed category beyond the table: 10 km/h
        {0, 100, false, 5000, TEdgeFlags{0x3000 | 0x80000 | (77u << 20)}, 77}, // special: fixed cost
        {2, 100, false, 100, flags(0, 0), 1200},                               // motorway speed: factor 2
        {2, 100, false, 100, flags(1, 0), 300},                                // out of town: factor 0.5
        {2, 100, false, 100, flags(1, 0, 0x4), 600},                           // town consumption 0: factor 1
        {1, 100, false, 0.4, flags(0, 0), 1},                                  // a cost of 0 counts as 1
        {1, 100, false, 4e9, flags(0, 0), 0xFFFFFFFE},                         // no wrapping past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(data(c.mode, c.town, c.prefs ? preferences : nullptr)->EdgeCost(c.length, c.f), c.cost)
            << "mode " << c.mode << " length " << c.length << " flags " << c.f.m_Value;
}

// Tells blocks apart by their addresses, so the order of Allocate and Free calls decides which
// block is free at each check.
TEST(RouteSearch, BufferPoolReusesAndGrowsFreeBlocks)
{
    CBufferPool pool;
    void* a = pool.Allocate(1000);
    void* b = pool.Allocate(5000);
    pool.Free(a);
    pool.Free(reinterpret_cast<void*>(0x10)); // not a block: ignored
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    // 800 fits into the free block of 1000, so the same address must come back.
    EXPECT_EQ(pool.Allocate(800), a);
    pool.Free(a);
    void* grown = pool.Allocate(3000); // the free smaller block is grown
    EXPECT_NE(grown, b);
    // No free block left means that the one of 1000 was used for the 3000 and not left beside a
    // new one. Its address may change in growing, so grown is compared with b alone.
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    pool.Free(b);
    EXPECT_EQ(pool.Allocate(4000), b);
}

TEST(RoutePoints, NearestUsableEdgeOfTheNearestAreaOnTheMap)
{
    QTemporaryDir dir;
    QFile json(dir.path() + "/two.json");
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"roads": [{"code": 0, "name": "Silnice"}], "speeds": [{"code": 0, "name": "Rychlá"}],
     "areas": [
      {"code": 1, "name": "A", "mapiname": "CZ", "edges": [
        {"code": 10, "shape": [[0, 0], [100, 0]], "links": [{"at": "start", "to": 11, "enter": "start"}]},
        {"code": 11, "shape": [[0, 0], [0, 100]], "links": [{"at": "start", "to": 10, "enter": "start"}]},
        {"code": 12, "closed": true, "shape": [[100, 0], [100, 100]], "links": [{"at": "start", "to": 10, "enter": "end"}]},
        {"code": 13, "shape": [[50, 90], [60, 90]], "links": [{"at": "end", "to": 13, "enter": "end"}]}]},
      {"code": 2, "name": "B", "mapiname": "cz", "edges": [
        {"code": 20, "shape": [[170, 0], [170, 100]], "links": [{"at": "end", "to": 21, "enter": "start"}]},
        {"code": 21, "shape": [[170, 100], [300, 100]], "links": [{"at": "start", "to": 20, "enter": "end"}]}]}]})");
    json.close();
    QProcess python;
    python.start("python3", {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/netgen.py", "build",
                             json.fileName(), dir.path() + "/two.mrf"});
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0);
    CRoutesEngine engine(1);
    ASSERT_EQ(engine.InitializeEngine(dir.path() + "/two.mrf", 0), 1);
    // Area A spans x and y from 0 to 100, B starts at x = 170. (130, 90) is 30 from A and 40 from
    // B, so only A is searched, and edge 10, about 95 away, wins although edge 20 of B lies just
    // 40 away. In A the closed edge 12 would have been nearest, at 30.
    CAreasArray* areas = engine.GetAreasArray();
    // Outside both rectangles: only the nearer area is scanned; the closed edge and the edge
    // whose only link leads back to itself are passed over.
    EXPECT_EQ(areas->GetNearestEdge("CZ", POINT{130, 90}), 10u);
    // Edge 13 is 2 units away but links only to itself, and edge 12, at 45, is closed. Of the
    // others, 11 at a distance of 55 beats 10 at 92.
    EXPECT_EQ(areas->GetNearestEdge("CZ", POINT{55, 92}), 11u);
    EXPECT_EQ(areas->GetNearestEdge("Cz", POINT{180, 50}), 20u);
    EXPECT_EQ(areas->GetNearestEdge("SK", POINT{180, 50}), 0xFFFFFFFFu);
    // Junction of 10 and 11: the lower index wins the tie.
    EXPECT_EQ(areas->GetNearestEdge("CZ", POINT{-5, -5}), 10u);
}

// Runs the built routecli from VEXLOR_BIN_DIR and compares its standard output. Its exit code is
// not examined.
TEST(RouteCli, PrintsTheRecordsAndTotalsOrNoRoute)
{
    auto run = [](const QStringList& arguments) {
        QProcess cli;
        cli.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + "/routecli", arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return QString::fromUtf8(cli.readAllStandardOutput());
    };
    const QString net = examples() + "/two_edges.mrf";
    const QString route =
        run({"--net", net, "--map", "CZ", "--from", "10,5", "--to", "100,40", "--mode", "1"});
    // The same route as in TwoEdgeNetworkGivesTheDescriptionRecords: 90 + 40 = 130 units of road
    // at 6 each make the cost of 780, and "code none" stands for the code 0xFFFFFFFF.
    EXPECT_EQ(route, "record 0: map CZ points code none count 2: 10,5 10,0\n"
                     "record 1: map CZ points code 100 count 2: 10,0 100,0\n"
                     "record 2: map CZ points code 200 count 2: 100,0 100,40\n"
                     "record 3: map CZ points code none count 2: 100,40 100,40\n"
                     "cost 780\nlength 130\ntime 5\n");
    EXPECT_EQ(run({"--net", net, "--map", "SK", "--from", "10,5", "--to", "100,40"}), "no route\n");
    EXPECT_TRUE(run({"--help"}).startsWith("usage: routecli"));
}

TEST(RouteSearch, AreasFarFromBothEndsUseOnlyTheRoadClassesThatReachThem)
{
    QTemporaryDir dir;
    QFile json(dir.path() + "/limit.json");
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"roads": [{"code": 0, "name": "Dálnice"}, {"code": 1, "name": "Silnice"},
                {"code": 2, "name": "Místní", "maxdistance": 200}],
     "speeds": [{"code": 0, "name": "Rychlá"}],
     "areas": [
      {"code": 1, "name": "A", "mapiname": "CZ", "edges": [
        {"code": 10, "shape": [[0, 0], [1000, 0]],
         "links": [{"at": "end", "to": 20, "enter": "start"}, {"at": "end", "to": 21, "enter": "start"}]}]},
      {"code": 2, "name": "B", "mapiname": "CZ", "edges": [
        {"code": 20, "road": 2, "shape": [[1000, 0], [2000, 0]], "links": [{"at": "end", "to": 30, "enter": "start"}]},
        {"code": 21, "shape": [[1000, 0], [1000, 300]], "links": [{"at": "end", "to": 22, "enter": "start"}]},
        {"code": 22, "shape": [[1000, 300], [2000, 300]], "links": [{"at": "end", "to": 23, "enter": "start"}]},
        {"code": 23, "shape": [[2000, 300], [2000, 0]], "links": [{"at": "end", "to": 30, "enter": "start"}]}]},
      {"code": 3, "name": "C", "mapiname": "CZ", "edges": [
        {"code": 30, "shape": [[2000, 0], [3000, 0]], "links": [{"at": "start", "to": 23, "enter": "end"}]}]}]})");
    json.close();
    QProcess python;
    python.start("python3", {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/netgen.py", "build",
                             json.fileName(), dir.path() + "/limit.mrf"});
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0);
    CRoutesEngine engine(1);
    ASSERT_EQ(engine.InitializeEngine(dir.path() + "/limit.mrf", 0), 1);
    Route far; // the local road of B lies 900 from both ends, beyond its 200
    // The direct way over edge 20 would be 900 + 1000 + 900 = 2800 units long. Its road class
    // reaches only 200 from either end, so in area B it is left out, and the route takes the
    // detour over 21, 22 and 23 with 3400 units.
    compute(engine, 1, POINT{100, 0}, POINT{2900, 0}, &far);
    ASSERT_EQ(far.found, 1);
    EXPECT_EQ(far.cost, 6u * (900 + 300 + 1000 + 300 + 900));
    ASSERT_EQ(far.count, 5u);
    // The three whole edges of the detour share one record of codes, between the points of edges
    // 10 and 30.
    EXPECT_EQ(far.raw[2].m_Count, 3u);
}

TEST(RoutesEngine, DefaultSpeedsAndMapsList)
{
    CRoutesEngine engine(1);
    ASSERT_EQ(engine.InitializeEngine(examples() + "/two_edges.mrf", 0), 1);
    // The tables are indexed by speed category. The first repeats the network's own defaults, so
    // it must cost the same as passing none. The second slows category 0, and its differing cost
    // proves that the table is used at all.
    const std::uint32_t defaults[2] = {110, 70}, others[2] = {50, 70};
    Route byTable, given, slower;
    compute(engine, 0, POINT{10, 5}, POINT{100, 40}, &byTable);
    compute(engine, 0, POINT{10, 5}, POINT{100, 40}, &given, "CZ", defaults);
    compute(engine, 0, POINT{10, 5}, POINT{100, 40}, &slower, "CZ", others);
    ASSERT_EQ(byTable.found, 1);
    EXPECT_EQ(byTable.cost, given.cost);
    EXPECT_NE(byTable.cost, slower.cost);

    CRoutesEngine three(2);
    ASSERT_EQ(three.InitializeEngine(examples() + "/three_areas.mrf", 0), 1);
    QStringList maps = three.GetMapsList();
    // removeDuplicates keeps the order of what remains, so the two lists are equal exactly when no
    // map name occurs twice.
    maps.sort();
    QStringList unique = maps;
    unique.removeDuplicates();
    EXPECT_EQ(maps, unique);
    EXPECT_FALSE(maps.isEmpty());
    EXPECT_EQ(three.GetAreasCount(), 3u);
}
