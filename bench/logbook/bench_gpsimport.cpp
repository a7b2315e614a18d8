// The GPS import beside its references in the same run.
//
// BM_GpsImportFile/FIXES/WORK: the import of an XML track file as the log book makes it (the file
// read, each record's degrees-minutes-seconds texts, the settlement questions, the change
// detection and the trips it hands on) against a plain QXmlStreamReader read of the same file
// (from the file as it goes) with the same questions to the same stand-in of the map; 20,000 and
// 200,000 fixes. WORK is the stand-in's work per question: 400 as in the walk below, 0 for
// questions answered at once, which shows the import's own cost. Times are the medians of five
// rounds of each in turn (ratio); tenfold is the import's median at this size over its median at
// a tenth of it. Peak memory: each runs once in a fresh process of this program (--peak), which
// prints its VmHWM at the end and its VmRSS before the run: path_peak_mb and reference_peak_mb
// are the peaks of those processes (peak_ratio), path_work_mb and reference_work_mb the peaks less
// what the process held before the run (work_ratio).
//
// BM_GpsImport / BM_GpsLookupsAlone: the walk over a track already held in a recordset (a
// database track) against the lookups alone.

#include "vexmain/database/utilities.h"
#include "vexmain/logbook/gpsrules.h"

#include "bench/common/MedianRatio.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetXml.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kPoints = 50000;
constexpr int kTowns = 20;

// The stand-in's work per question.
int lookupWork = 400;

// The map's stand-in: a fixed amount of work per question, then the settlement of the point's
// band of latitude.
QString FixedCostLookup(const QString& Latitude, const QString& Longitude)
{
    double work = 0;
    for (int i = 0; i < lookupWork; ++i)
        work += std::sin(i * 0.01 + Latitude.size()) * std::cos(Longitude.size() + i);
    benchmark::DoNotOptimize(work);
    const int degreesAt = int(Latitude.indexOf(QChar(u'\u00B0')));
    const int minutes = Latitude.mid(degreesAt + 1, 2).toInt();
    return QStringLiteral("L%1 0 0").arg(minutes % kTowns);
}

const QHash<QString, QString>& TownNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> n;
        for (int t = 0; t < kTowns; ++t)
            n.insert(QStringLiteral("L%1").arg(t), QStringLiteral("Obec %1").arg(t));
        return n;
    }();
    return names;
}

// A point every 10 m northwards from 49 N (a new minute of latitude every ~185 points), a second
// apart, a slight wobble in longitude.
std::vector<QVariant> TrackRow(int I)
{
    static const QDateTime start(QDate(2024, 3, 5), QTime(8, 0));
    return {QVariant(50400000 + I % 7), QVariant(176400000 + I * 324), QVariant(50.0),
            QVariant(start.addSecs(I)), QVariant(I * 0.1)};
}

std::vector<vx::ado::Field> TrackFields()
{
    using vx::ado::FieldType;
    return {{QStringLiteral("ZEM_DELKA"), FieldType::Integer},
            {QStringLiteral("ZEM_SIRKA"), FieldType::Integer},
            {QStringLiteral("RYCHLOST"), FieldType::Float},
            {QStringLiteral("CAS"), FieldType::DateTime},
            {QStringLiteral("VZDALENOST"), FieldType::Float}};
}

struct Track {
    Track()
    {
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < kPoints; ++i) {
            rows.push_back(TrackRow(i));
            latitudes << FormatDegMinSec(rows.back()[1].toString());
            longitudes << FormatDegMinSec(rows.back()[0].toString());
        }
        recordset.openWith(TrackFields(), std::move(rows));
    }
    vx::ado::Recordset recordset;
    QStringList latitudes, longitudes;
};

Track& TheTrack()
{
    static Track track;
    return track;
}

vx::logbook::TGpsImportSteps Steps(int& Trips)
{
    vx::logbook::TGpsImportSteps steps;
    steps.NearestTown = FixedCostLookup;
    steps.MunicipalityName = [](const QString& Code) { return TownNames().value(Code); };
    steps.WriteTrip = [&Trips](const vx::logbook::TGpsTrip&) { ++Trips; };
    steps.Progress = [](int, const QString&) { return false; };
    return steps;
}

void BM_GpsImport(benchmark::State& state)
{
    Track& track = TheTrack();
    int trips = 0;
    const vx::logbook::TGpsImportSteps steps = Steps(trips);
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

// ---- the import of a track file

// The track files by number of fixes, written once.
QString TrackFile(int Fixes)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    if (const auto it = files.find(Fixes); it != files.end())
        return it->second;
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(size_t(Fixes));
    for (int i = 0; i < Fixes; ++i)
        rows.push_back(TrackRow(i));
    std::vector<const std::vector<QVariant>*> refs;
    for (const auto& row : rows)
        refs.push_back(&row);
    const QString path = dir.filePath(QStringLiteral("track%1.xml").arg(Fixes));
    vx::ado::writeRecordsetXml(path, TrackFields(), refs);
    files[Fixes] = path;
    return path;
}

// The import as the log book runs it on an XML track; the number of trips.
int ImportFile(const QString& Path)
{
    int trips = 0;
    const vx::logbook::TGpsTrack track =
        vx::logbook::TGpsTrack::FromXmlFile(Path, vx::logbook::TGpsColumns::XmlTrack());
    const auto result = vx::logbook::RunGpsImport(track, Steps(trips));
    benchmark::DoNotOptimize(result.Records);
    return trips;
}

// The plain read: every z:row's attributes, the point's texts and the same questions.
int ReadPlainly(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&file);
    int changes = 0;
    QString previous;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("row"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString lat = FormatDegMinSec(a.value(QLatin1String("ZEM_SIRKA")).toString());
        const QString lon = FormatDegMinSec(a.value(QLatin1String("ZEM_DELKA")).toString());
        const double dist = a.value(QLatin1String("VZDALENOST")).toDouble();
        benchmark::DoNotOptimize(dist);
        const QString name = TownNames().value(vx::logbook::SettlementCode(FixedCostLookup(lat, lon)));
        if (name != previous) {
            ++changes;
            previous = name;
        }
    }
    return changes;
}

double StatusKb(const char* Key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(qsizetype(strlen(Key))).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// The peak of a fresh process running one of them once: its VmHWM and VmRSS before the run, in MB.
struct Peak {
    double whole = -1, before = -1;
};
Peak PeakOf(const char* Kind, const QString& Path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak"), QString::fromLatin1(Kind), Path, QString::number(lookupWork)});
    Peak peak;
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return peak;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() == 2) {
        peak.whole = figures[0].toDouble() / 1024;
        peak.before = figures[1].toDouble() / 1024;
    }
    return peak;
}

// The child's side of PeakOf.
int RunForPeak(const QString& Kind, const QString& Path)
{
    const double before = StatusKb("VmRSS:");
    const int result = Kind == QLatin1String("import") ? ImportFile(Path) : ReadPlainly(Path);
    std::printf("%.0f %.0f\n", StatusKb("VmHWM:"), before);
    return result >= 0 ? 0 : 1;
}

void BM_GpsImportFile(benchmark::State& state)
{
    const int fixes = int(state.range(0));
    lookupWork = int(state.range(1));
    const QString path = TrackFile(fixes);
    int trips = 0, changes = 0;
    vx::bench::MedianRatio(
        state, [&] { trips = ImportFile(path); }, [&] { changes = ReadPlainly(path); });
    if (trips != changes)
        state.SkipWithError("the import and the plain read do not agree");
    static std::map<std::pair<int, int>, double> medians;
    medians[{fixes, lookupWork}] = state.counters["path_ms"];
    if (const auto tenth = medians.find({fixes / 10, lookupWork});
        tenth != medians.end() && tenth->second > 0)
        state.counters["tenfold"] = medians[{fixes, lookupWork}] / tenth->second;
    const Peak imported = PeakOf("import", path), plain = PeakOf("plain", path);
    state.counters["path_peak_mb"] = imported.whole;
    state.counters["reference_peak_mb"] = plain.whole;
    if (plain.whole > 0)
        state.counters["peak_ratio"] = imported.whole / plain.whole;
    state.counters["path_work_mb"] = imported.whole - imported.before;
    state.counters["reference_work_mb"] = plain.whole - plain.before;
    if (plain.whole - plain.before > 0)
        state.counters["work_ratio"] = (imported.whole - imported.before) / (plain.whole - plain.before);
    state.counters["trips"] = trips;
    state.counters["file_mb"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    lookupWork = 400;
}
BENCHMARK(BM_GpsImportFile)
    ->ArgNames({"fixes", "work"})
    ->Args({20000, 400})
    ->Args({200000, 400})
    ->Args({20000, 0})
    ->Args({200000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--peak") {
        lookupWork = QByteArray(argv[4]).toInt();
        return RunForPeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
