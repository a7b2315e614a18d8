/*
 * Reads TSPLIB text into coordinates and a distance rule, and has the engine order the nodes as a
 * closed tour. parseTsplib finishes with checkDistanceRange, and the distance functions rely on
 * that check instead of repeating it. The matrix given to the engine and tourLength both use
 * tsplibDistance, so the printed length follows the same rule as the search. The two public
 * orderings share closedTour and differ in their size limit and in the engine function called.
 */
#include "tools/ordercli/tsplib.h"

#include "vexmain/engine/TDistribution.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::ordercli {

bool readTsplib(const QString& path, TspInstance* instance, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Soubor nelze otevřít: ") + path;
        return false;
    }
    return parseTsplib(file.readAll(), instance, error);
}

// Works in two states: header lines until NODE_COORD_SECTION, then each non-empty line is a node
// until EOF or the end of the text. Header keys are therefore recognised only ahead of the
// coordinates, and header lines without a colon are skipped.
bool parseTsplib(const QByteArray& text, TspInstance* instance, QString* error)
{
    *instance = TspInstance();
    bool haveWeight = false;
    bool inNodes = false;
    // -1 means no DIMENSION line was seen, and the count check below is then left out.
    int dimension = -1;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line == "EOF")
            break;
        if (inNodes) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            bool okX = false, okY = false;
            if (parts.size() != 3) {
                *error = QStringLiteral("Chybný řádek souřadnic: ") + QString::fromLatin1(line);
                return false;
            }
            const double x = parts[1].toDouble(&okX);
            const double y = parts[2].toDouble(&okY);
            if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) {
                *error = QStringLiteral("Chybný řádek souřadnic: ") + QString::fromLatin1(line);
                return false;
            }
            instance->x.push_back(x);
            instance->y.push_back(y);
            continue;
        }
        if (line == "NODE_COORD_SECTION") {
            inNodes = true;
            continue;
        }
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "NAME")
            instance->name = QString::fromLatin1(value);
        else if (key == "DIMENSION")
            dimension = value.toInt();
        else if (key == "EDGE_WEIGHT_TYPE") {
            haveWeight = true;
            if (value == "EUC_2D")
                instance->weight = EdgeWeight::Euc2D;
            else if (value == "GEO")
                instance->weight = EdgeWeight::Geo;
            else {
                *error = QStringLiteral("Nepodporovaný typ vzdáleností: ") + QString::fromLatin1(value);
                return false;
            }
        }
    }
    if (!haveWeight || !inNodes) {
        *error =
            QStringLiteral("Soubor není ve formátu TSPLIB (chybí EDGE_WEIGHT_TYPE nebo NODE_COORD_SECTION).");
        return false;
    }
    if (dimension >= 0 && size_t(dimension) != instance->x.size()) {
        *error = QStringLiteral("Počet uzlů neodpovídá údaji DIMENSION.");
        return false;
    }
    if (instance->x.empty()) {
        *error = QStringLiteral("Soubor neobsahuje žádný uzel.");
        return false;
    }
    return checkDistanceRange(*instance, error);
}

bool checkDistanceRange(const TspInstance& instance, QString* error)
{
    const size_t n = instance.x.size();
    if (instance.weight == EdgeWeight::Geo) {
        // The rule cuts each coordinate to whole degrees.
        for (size_t i = 0; i < n; ++i) {
            for (double value : {instance.x[i], instance.y[i]}) {
                // 2147483648 is 2^31, so the int conversion in geoRadians stays in range. The
                // negated form also refuses NaN, for which each comparison is false.
                if (!(std::fabs(value) < 2147483648.0)) {
                    *error =
                        QStringLiteral("Souřadnice GEO uzlu %1 (%2) leží mimo rozsah.").arg(i + 1).arg(value);
                    return false;
                }
            }
        }
        return true;
    }
    // The longest distance is at most the diagonal of the nodes' box; every distance, and a
    // tour of them all, must be a whole number that fits.
    const auto [minX, maxX] = std::minmax_element(instance.x.begin(), instance.x.end());
    const auto [minY, maxY] = std::minmax_element(instance.y.begin(), instance.y.end());
    const double diagonal = std::hypot(*maxX - *minX, *maxY - *minY);
    // A tour has n legs, and dividing by n + 1 leaves one leg spare for rounding. The cap of 1e15
    // lies below 2^53, where a double still holds each whole number exactly. With 100 nodes the
    // cap decides; from about 9,200 nodes the division gives the smaller limit.
    const double limit = std::min(1e15, double(std::numeric_limits<qint64>::max()) / double(n + 1));
    if (!(diagonal <= limit)) {
        *error = QStringLiteral("Souřadnice uzlů jsou příliš velké: vzdálenosti by nebyly konečná celá čísla "
                                "(nejvýše %1).")
                     .arg(limit, 0, 'g', 3);
        return false;
    }
    return true;
}

namespace {

// The whole part is degrees and the fraction is minutes, so 50.30 means 50 degrees 30 minutes: 50
// + 5 * 0.30 / 3 = 50.5 degrees, about 0.8814 radians. The cut goes toward zero, so -50.30 gives
// -50.5 in the same way.
double geoRadians(double value)
{
    const double pi = 3.141592; // the constant of the TSPLIB rule
    const int deg = int(value);
    const double min = value - deg;
    return pi * (deg + 5.0 * min / 3.0) / 180.0;
}

} // namespace

qint64 tsplibDistance(const TspInstance& instance, int a, int b)
{
    if (instance.weight == EdgeWeight::Euc2D) {
        const double dx = instance.x[a] - instance.x[b];
        const double dy = instance.y[a] - instance.y[b];
        // Adding 0.5 before the cut rounds to the nearest whole number: offsets 2 and 2 give 2.83,
        // then 3.
        return qint64(std::sqrt(dx * dx + dy * dy) + 0.5);
    }
    // The formula below adds 1 before cutting, which makes two different nodes at one place 1
    // apart; a node's distance to itself has to be caught here.
    if (a == b)
        return 0;
    const double rrr = 6378.388;
    const double latA = geoRadians(instance.x[a]), lonA = geoRadians(instance.y[a]);
    const double latB = geoRadians(instance.x[b]), lonB = geoRadians(instance.y[b]);
    const double q1 = std::cos(lonA - lonB);
    const double q2 = std::cos(latA - latB);
    const double q3 = std::cos(latA + latB);
    // Rounding may carry the cosine a little beyond 1 for nodes at one place.
    const double cosine = std::clamp(0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3), -1.0, 1.0);
    return qint64(rrr * std::acos(cosine) + 1.0);
}

// The modulo adds the leg back to the start: the tour 0 2 1 sums 0-2, 2-1 and 1-0. An empty tour
// gives 0.
qint64 tourLength(const TspInstance& instance, const std::vector<int>& tour)
{
    qint64 sum = 0;
    for (size_t i = 0; i < tour.size(); ++i)
        sum += tsplibDistance(instance, tour[i], tour[(i + 1) % tour.size()]);
    return sum;
}

// Fills a full n by n table, row by row: with 4 nodes, the distance from 2 to 1 is at 2 * 4 + 1 =
// 9. The index is computed in size_t, so it does not overflow int for large n.
TsplibMetric::TsplibMetric(const TspInstance& instance)
    : instance_(instance), n_(int(instance.x.size())), matrix_(size_t(n_) * n_)
{
    for (int a = 0; a < n_; ++a)
        for (int b = 0; b < n_; ++b)
            matrix_[size_t(a) * n_ + b] = tsplibDistance(instance, a, b);
}

namespace {

// Node 0 is the departure and, as item n, the arrival; the tour is read off without the arrival.
std::vector<int> closedTour(const TspInstance& instance, bool exact)
{
    const int n = int(instance.x.size());
    const int limit = exact ? TDistribution::ExactLimit : TDistribution::InsertionLimit;
    // An empty result is the refusal, which main() reports as an error.
    if (n < 2 || n > limit)
        return {};
    const TsplibMetric metric(instance);
    vx::engine::OrderingRun run;
    // One item more than there are nodes: with 4 nodes, item 4 stands for the return to node 0. An
    // order of 0 2 1 3 4 comes back as 0 2 1 3.
    run.count = n + 1;
    run.departure = 0;
    run.arrival = n;
    // The run holds only a pointer, so `metric` must outlive the search.
    run.metric = &metric;
    std::vector<int> items = exact ? vx::engine::searchOrder(run).order : vx::engine::cheapestInsertion(run);
    std::vector<int> tour;
    for (int i : items)
        if (i != n)
            tour.push_back(i);
    return tour;
}

} // namespace

std::vector<int> exactTour(const TspInstance& instance)
{
    return closedTour(instance, true);
}

std::vector<int> insertionTour(const TspInstance& instance)
{
    return closedTour(instance, false);
}

} // namespace vx::ordercli
