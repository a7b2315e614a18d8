// The GPS import's walk over a track of 50,000 points beside its reference in the same run: the
// import (reading each record, its degrees-minutes-seconds texts, the settlement lookup, the
// change detection and the trips it hands on) against the settlement lookups alone, made with
// the same fixed-cost stand-in of the map for the same points. The ratio is the import's own cost
// on top of the map's.

#include "vexmain/database/utilities.h"
#include "vexmain/logbook/gpsrules.h"

#include "platform/ado/Recordset.h"

#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kPoints = 50000;
constexpr int kTowns = 20;

// The map's stand-in: a fixed amount of work per question, then the settlement of the point's
// band of latitude.
QString FixedCostLookup(const QString& Latitude, const QString& Longitude)
{
    double work = 0;
    for (int i = 0; i < 400; ++i)
        work += std::sin(i * 0.01 + Latitude.size()) * std::cos(Longitude.size() + i);
    benchmark::DoNotOptimize(work);
    const int degreesAt = int(Latitude.indexOf(QChar(u'\u00B0')));
    const int minutes = Latitude.mid(degreesAt + 1, 2).toInt();
    return QStringLiteral("L%1 0 0").arg(minutes % kTowns);
}

struct Track {
    Track()
    {
        using vx::ado::Field;
        using vx::ado::FieldType;
        std::vector<Field> fields{{QStringLiteral("ZEM_DELKA"), FieldType::Integer},
                                  {QStringLiteral("ZEM_SIRKA"), FieldType::Integer},
                                  {QStringLiteral("RYCHLOST"), FieldType::Float},
                                  {QStringLiteral("CAS"), FieldType::DateTime},
                                  {QStringLiteral("VZDALENOST"), FieldType::Float}};
        std::vector<std::vector<QVariant>> rows;
        const QDateTime start(QDate(2024, 3, 5), QTime(8, 0));
        for (int i = 0; i < kPoints; ++i) {
            // A point every 10 m northwards from 49 N: a new minute of latitude every ~185 points.
            const int lat = 176400000 + i * 324;
            rows.push_back({QVariant(50400000 + i % 7), QVariant(lat), QVariant(50.0),
                            QVariant(start.addSecs(i)), QVariant(i * 0.1)});
            latitudes << FormatDegMinSec(QString::number(lat));
            longitudes << FormatDegMinSec(QString::number(50400000 + i % 7));
        }
        recordset.openWith(std::move(fields), std::move(rows));
        for (int t = 0; t < kTowns; ++t)
            names.insert(QStringLiteral("L%1").arg(t), QStringLiteral("Obec %1").arg(t));
    }
    vx::ado::Recordset recordset;
    QStringList latitudes, longitudes;
    QHash<QString, QString> names;
};

Track& TheTrack()
{
    static Track track;
    return track;
}

void BM_GpsImport(benchmark::State& state)
{
    Track& track = TheTrack();
    int trips = 0;
    vx::logbook::TGpsImportSteps steps;
    steps.NearestTown = FixedCostLookup;
    steps.MunicipalityName = [&track](const QString& Code) { return track.names.value(Code); };
    steps.WriteTrip = [&trips](const vx::logbook::TGpsTrip&) { ++trips; };
    steps.Progress = [](int, const QString&) { return false; };
    for (auto _ : state) {
        track.recordset.first();
        const auto result =
            vx::logbook::RunGpsImport(track.recordset, vx::logbook::TGpsColumns::XmlTrack(), steps);
        benchmark::DoNotOptimize(result.Trips);
    }
    state.counters["points"] = kPoints;
    state.counters["trips"] = benchmark::Counter(trips, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GpsImport)->Unit(benchmark::kMillisecond);

// The reference: the same questions to the same stand-in, nothing else.
void BM_GpsLookupsAlone(benchmark::State& state)
{
    Track& track = TheTrack();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kPoints; ++i)
            found += FixedCostLookup(track.latitudes[i], track.longitudes[i]).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_GpsLookupsAlone)->Unit(benchmark::kMillisecond);

} // namespace
