// Route search, routes engine and manager, and edge queries, on networks written by
// tools/netgen (netgen.py examples, oracle.py random networks with Dijkstra costs).

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/routes/TRouteDescription.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

QString generate(const QString& script, const QStringList& arguments, QTemporaryDir& dir)
{
    QProcess python;
    python.start("python3", QStringList{qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/" + script}
            + arguments + QStringList{dir.path()});
    const bool ok = python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit
        && python.exitCode() == 0;
    EXPECT_TRUE(ok) << script.toStdString() << ": " << python.readAllStandardError().toStdString();
    return dir.path();
}

const QString& examples()
{
    static QTemporaryDir dir;
    static QString path = generate("netgen.py", {"examples"}, dir);
    return path;
}

struct Route {
    int found = 0;
    std::uint32_t cost = 0xFFFFFFFF;
    std::vector<TRouteDescription> records;
    std::uint32_t count = 0;
    TRouteDescription* raw = nullptr;
    ~Route() { FreeRouteDescription(count, raw); }
    std::vector<POINT> points(std::uint32_t i) const
    {
        const auto* p = static_cast<const POINT*>(raw[i].m_pData);
        return std::vector<POINT>(p, p + raw[i].m_Count);
    }
};

void compute(CRoutesEngine& engine, int mode, POINT from, POINT to, Route* route, const char* map = "CZ",
    const std::uint32_t* speeds = nullptr, std::uint32_t town = 100, const std::vector<TForbiddenEdge>* forbid = nullptr,
    std::uint32_t t = 100, std::uint32_t m = 100, std::uint32_t o = 100)
{
    CRoutesEngine::TRouteStatistics statistics;
    route->found = engine.ComputeRoute(mode, nullptr, speeds, town, 0, t, m, o, map, from, map, to, forbid,
        &route->count, &route->raw, {}, &statistics);
    route->cost = statistics.m_Cost;
}

bool same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

int openDescriptors() { return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

} // namespace

TEST(RouteSearch, CostsEqualAnIndependentDijkstraOnRandomNetworks)
{
    QTemporaryDir dir;
    generate("oracle.py", {"--seed", "16", "--single", "200", "--multi", "50"}, dir);
    QFile file(dir.path() + "/cases.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    std::vector<std::uint32_t> speeds;
    for (const QJsonValue& v : all["speeds"].toArray())
        speeds.push_back(std::uint32_t(v.toInt()));
    const QJsonArray consumption = all["consumption"].toArray();
    const QByteArray map = all["map"].toString().toUtf8();
    int queries = 0, mismatches = 0, routes = 0;
    int index = 0;
    for (const QJsonValue& n : all["networks"].toArray()) {
        CRoutesEngine engine(1);
        ASSERT_EQ(engine.InitializeEngine(dir.path() + "/" + n["net"].toString(), index++ % 2), 1);
        for (const QJsonValue& q : n["queries"].toArray()) {
            const QJsonArray f = q["from"].toArray(), t = q["to"].toArray();
            std::vector<TForbiddenEdge> forbid;
            for (const QJsonValue& c : q["forbid"].toArray())
                forbid.push_back(TForbiddenEdge{std::uint32_t(c.toInt())});
            Route route;
            compute(engine, q["mode"].toInt(), POINT{f[0].toInt(), f[1].toInt()}, POINT{t[0].toInt(), t[1].toInt()},
                &route, map.constData(), speeds.data(), std::uint32_t(all["town"].toInt()), &forbid,
                std::uint32_t(consumption[0].toInt()), std::uint32_t(consumption[1].toInt()),
                std::uint32_t(consumption[2].toInt()));
            const std::uint32_t expected = q["cost"].isNull() ? 0xFFFFFFFF : std::uint32_t(q["cost"].toDouble());
            ++queries;
            routes += route.found;
            if (route.cost != expected || route.found != (q["cost"].isNull() ? 0 : 1)) {
                if (++mismatches <= 10)
                    ADD_FAILURE() << n["net"].toString().toStdString() << " mode " << q["mode"].toInt() << " from "
                                  << f[0].toInt() << "," << f[1].toInt() << " to " << t[0].toInt() << ","
                                  << t[1].toInt() << ": cost " << route.cost << ", expected " << expected;
            }
        }
        EXPECT_EQ(engine.GetComputationsCount(), 0u);
    }
    EXPECT_EQ(mismatches, 0) << "of " << queries << " queries";
    EXPECT_GT(routes, queries / 3);
}
