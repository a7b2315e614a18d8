// routecli: computes one route on a route network and prints its description records, then
// its cost, length (metres) and driving time (seconds), or "no route".

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/routes/CSpeedCategoriesArray.h"
#include "mapengine/routes/RoutesReport.h"
#include "mapengine/routes/TRouteDescription.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Set by PrintReport and read by main, once after the network is opened and again for the exit
// code. It stays set for the rest of the run.
bool g_Reported = false;

// Reports of the route library go to the error output; the run then ends with exit code 1.
void PrintReport(const QString& text)
{
    // The temporary stream flushes when it is destroyed at the end of the statement, so a report
    // appears at once.
    QTextStream(stderr) << "routecli: " << text << "\n";
    g_Reported = true;
}

const char* Usage =
    "usage: routecli --net NETWORK.mrf --map MAP --from X,Y --to X,Y [options]\n"
    "  --mode N            0 fastest, 1 shortest (default), 2 lowest fuel cost\n"
    "  --to-map MAP        map of the target (default: --map)\n"
    "  --speeds S0,S1,...  km/h per speed category (default: the table's default speeds)\n"
    "  --prefs P0,P1,...   preference per road class (-5..5)\n"
    "  --town PERCENT      speed in towns, percent (default 100)\n"
    "  --consumption T,M,O town, motorway and out-of-town consumption (default 100,100,100)\n"
    "  --forbid C1,C2,...  edge codes the route must not use\n"
    "  --ignore-turns      use prohibited turns too\n"
    "  --preload           keep edge descriptions and links in memory\n"
    "Prints the description records, then \"cost N\", \"length N\" and \"time N\", or \"no route\".\n";

// Succeeds only for exactly two whole numbers, with spaces around them allowed. With another
// number of parts the point is left as it was; if just one number is bad, the point has still been
// written to, so use it only after true.
bool ParsePoint(const QString& text, POINT* p)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool a = false, b = false;
    if (parts.size() == 2) {
        p->x = parts[0].trimmed().toInt(&a);
        p->y = parts[1].trimmed().toInt(&b);
    }
    return a && b;
}

// Appends to the list without clearing it, so a caller with defaults in the list must empty it
// first. Empty parts are skipped: "50,,90" gives 50 and 90, and empty text succeeds with nothing
// added. On a bad part the numbers before it stay in the list.
template <typename T> bool ParseList(const QString& text, std::vector<T>* out)
{
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong v = part.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        out->push_back(T(v));
    }
    return true;
}

// One object must serve the whole route, since the edge kept here links each AddEdge call to the
// one before it.
struct Totals {
    double metres = 0, seconds = 0;
    // The edge before, for its junction delay; none at the start.
    std::uint32_t from = 0xFFFFFFFF;
};

// Adds a whole edge, or a part of it of the given metres. A special edge (a ferry) takes its
// fixed time in seconds, any other its length at the speed of its category; both add the delay
// of the junction from the edge before.
void AddEdge(CRoutesEngine& engine, std::uint32_t ecode, const double* partMetres,
             const std::vector<std::uint32_t>& speeds, std::uint32_t town, Totals* totals)
{
    // The edge before goes into this query to get the junction delay, so edges must be added in
    // driving order and the stored edge may be replaced only after the call.
    std::uint32_t length = 0;
    TEdgeFlags flags;
    TJunctionDelay delay = 0;
    engine.GetConnectionInfo(totals->from, ecode, nullptr, &length, &flags, nullptr, nullptr, &delay, nullptr,
                             nullptr);
    totals->from = ecode;
    const double metres = partMetres ? *partMetres : length;
    double seconds = 0;
    if (flags.IsSpecial()) {
        seconds = double(flags.GetSpecialCost());
    } else {
        const std::uint32_t category = flags.GetSpeedCategory();
        // A category with no speed given, or with speed 0, counts as 10 km/h, which also keeps the
        // division below from dividing by zero.
        double speed = category < speeds.size() && speeds[category] ? speeds[category] : 10.0;
        if (flags.IsInBuiltUpArea())
            speed *= std::clamp<std::uint32_t>(town, 10, 100) * 0.01;
        // The factor 3.6 turns km/h into metres per second: 1000 m at 50 km/h take 72 s. In a
        // built-up area with town at 50 percent the speed is 25 km/h and the same edge takes 144
        // s.
        seconds = metres * 3.6 / speed;
    }
    totals->metres += metres;
    totals->seconds += seconds + delay;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Installed before the engine exists, so that reports made while the network is being opened
    // are caught too.
    SetRoutesReportSink(PrintReport);
    const QStringList args = app.arguments();
    QString net, map, toMap;
    POINT from{}, to{};
    bool haveFrom = false, haveTo = false, ignoreTurns = false, preload = false;
    int mode = 1;
    std::uint32_t town = 100;
    std::vector<std::uint32_t> speeds, consumption{100, 100, 100}, forbid;
    std::vector<std::int32_t> prefs;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves the loop on to the option's value, while the reference a still names the option
        // for the error message. At the end of the line it gives an empty string, which the point
        // and number options refuse; an empty network or map name is caught after the loop.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        bool ok = true;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << Usage;
            return 0;
        } else if (a == QLatin1String("--net")) {
            net = value();
        } else if (a == QLatin1String("--map")) {
            map = value();
        } else if (a == QLatin1String("--to-map")) {
            toMap = value();
        } else if (a == QLatin1String("--from")) {
            ok = haveFrom = ParsePoint(value(), &from);
        } else if (a == QLatin1String("--to")) {
            ok = haveTo = ParsePoint(value(), &to);
        } else if (a == QLatin1String("--mode")) {
            mode = value().toInt(&ok);
        } else if (a == QLatin1String("--town")) {
            town = value().toUInt(&ok);
        } else if (a == QLatin1String("--speeds")) {
            ok = ParseList(value(), &speeds);
        } else if (a == QLatin1String("--prefs")) {
            ok = ParseList(value(), &prefs);
        } else if (a == QLatin1String("--consumption")) {
            // The defaults must go first because ParseList appends. Exactly three numbers are
            // required, as the ComputeRoute call reads elements 0 to 2.
            consumption.clear();
            ok = ParseList(value(), &consumption) && consumption.size() == 3;
        } else if (a == QLatin1String("--forbid")) {
            ok = ParseList(value(), &forbid);
        } else if (a == QLatin1String("--ignore-turns")) {
            ignoreTurns = true;
        } else if (a == QLatin1String("--preload")) {
            preload = true;
        } else {
            ok = false;
        }
        if (!ok) {
            err << "Chybný argument: " << a << "\n" << Usage;
            return 2;
        }
    }
    if (net.isEmpty() || map.isEmpty() || !haveFrom || !haveTo) {
        err << Usage;
        return 2;
    }
    if (toMap.isEmpty())
        toMap = map;

    CRoutesEngine engine(1);
    if (!engine.InitializeEngine(net, preload ? 1 : 0)) {
        err << "Síť " << net << " nelze otevřít.\n";
        return 1;
    }
    // Opening can succeed and still have reported something; the run then stops before computing
    // on that network.
    if (g_Reported)
        return 1;
    // Needs the opened engine, whose table supplies the defaults. The same list is used for the
    // search and for AddEdge, so the printed time rests on the speeds the route was computed with.
    if (speeds.empty())
        for (std::uint32_t i = 0; i < engine.GetSpeedCategoriesArray()->GetSize(); ++i)
            speeds.push_back(engine.GetSpeedCategoriesArray()->GetAt(i).m_DefaultSpeed);
    std::vector<TForbiddenEdge> forbidden;
    for (std::uint32_t c : forbid)
        forbidden.push_back(TForbiddenEdge{c});

    std::uint32_t count = 0;
    TRouteDescription* records = nullptr;
    CRoutesEngine::TRouteStatistics statistics;
    // Named arrays keep the UTF-8 text alive for the pointers passed to ComputeRoute.
    const QByteArray startMap = map.toUtf8(), targetMap = toMap.toUtf8();
    // Preferences and forbidden edges are passed as null when their options gave nothing.
    const int found = engine.ComputeRoute(
        mode, prefs.empty() ? nullptr : prefs.data(), speeds.data(), town, ignoreTurns ? 1 : 0,
        consumption[0], consumption[1], consumption[2], startMap.constData(), from, targetMap.constData(), to,
        forbid.empty() ? nullptr : &forbidden, &count, &records, {}, &statistics);
    // Finding no route is a valid answer with exit code 0, unless the library reported something
    // during the run.
    if (!found) {
        out << "no route\n";
        return g_Reported ? 1 : 0;
    }
    // Declared outside the loop so that the junction between the last edge of one record and the
    // first of the next has its delay counted.
    Totals totals;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TRouteDescription& r = records[i];
        out << "record " << i << ": map " << r.m_MapIName;
        // This flag decides what m_pData points to: an array of points, or an array of edge codes.
        // In both cases m_Count is the number of elements.
        if (r.m_IsPoints) {
            const auto* p = static_cast<const POINT*>(r.m_pData);
            out << " points code "
                << (r.m_ECode == 0xFFFFFFFF ? QStringLiteral("none") : QString::number(r.m_ECode))
                << " count " << r.m_Count << ":";
            for (std::uint32_t j = 0; j < r.m_Count; ++j)
                out << " " << p[j].x << "," << p[j].y;
            // Points without an edge code are printed but add no length or time. With a code they
            // cover a part of that edge, so the length is measured over the points instead of
            // taking the whole edge.
            if (r.m_ECode != 0xFFFFFFFF) {
                const double metres = engine.GetEdgePartLength(r.m_ECode, r.m_Count, p);
                AddEdge(engine, r.m_ECode, &metres, speeds, town, &totals);
            }
        } else {
            const auto* c = static_cast<const std::uint32_t*>(r.m_pData);
            out << " edges count " << r.m_Count << ":";
            for (std::uint32_t j = 0; j < r.m_Count; ++j) {
                out << " " << c[j];
                AddEdge(engine, c[j], nullptr, speeds, town, &totals);
            }
        }
        out << "\n";
    }
    // The records are released only here because the loop reads their data through pointers.
    FreeRouteDescription(count, records);
    out << "cost " << statistics.m_Cost << "\n";
    // Rounding is done once on the sum, so fractions of single edges are not lost: three parts of
    // 0.4 m give 1, not 0. The cost above comes from the engine, while length and time are summed
    // here.
    out << "length " << qint64(std::llround(totals.metres)) << "\n";
    out << "time " << qint64(std::llround(totals.seconds)) << "\n";
    return g_Reported ? 1 : 0;
}
