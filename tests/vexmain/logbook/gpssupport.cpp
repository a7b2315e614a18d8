/*
 * Supplies a small made-up geography for GPS tests, together with the tracks that run through it.
 * The same town list is meant to feed both the map double, which answers a position with the code
 * of the nearest town, and the municipality list put into the registry, where that code is found
 * again as LXkod. Track points are set beside the towns and passed as JSON to a Python script.
 */
#include "gpssupport.h"

#include "vexmain/database/TBussinessRegistry.h"
#include "vexmain/database/TObec.h"
#include "vexmain/database/TObecList.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace vx::test {

std::vector<GpsTown> GridTowns()
{
    std::vector<GpsTown> towns;
    // Four rows of five towns, 0.3 degrees apart. Index 7, for example, is town "H" with code "L8"
    // at 49.3, 14.6.
    for (int i = 0; i < 20; ++i)
        towns.push_back({QString(QChar(u'A' + i)), QStringLiteral("L%1").arg(i + 1), 49.0 + (i / 5) * 0.3,
                         14.0 + (i % 5) * 0.3});
    return towns;
}

std::optional<double> DegreesOfDms(const QString& Text)
{
    // Only this exact form is read, with two-digit minutes and seconds and ".0" at the end:
    // 49°18'00.0" gives 49.3. Other text gives no value.
    static const QRegularExpression dms(QStringLiteral("^(\\d+)°(\\d\\d)'(\\d\\d)\\.0\"$"));
    const QRegularExpressionMatch m = dms.match(Text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt() + m.captured(2).toInt() / 60.0 + m.captured(3).toInt() / 3600.0;
}

namespace {

double GreatCircle(double Lat1, double Lon1, double Lat2, double Lon2)
{
    const double r = M_PI / 180;
    const double dp = (Lat2 - Lat1) * r, dl = (Lon2 - Lon1) * r;
    // Haversine formula; the results are only compared with each other.
    const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(Lat1 * r) * std::cos(Lat2 * r) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * 6371008.8 * std::asin(std::sqrt(h));
}

} // namespace

GpsMap::GpsMap(std::vector<GpsTown> Towns) : FakeKartovi(QString()), Towns(std::move(Towns)) {}

QString GpsMap::FindNearestObject(const QString& Layer, const QString& X, const QString& Y,
                                  const QString& Condition)
{
    FakeKartovi::FindNearestObject(Layer, X, Y, Condition);
    Questions << QStringLiteral("%1|%2|%3|%4").arg(Layer, X, Y).arg(CoordinatesType());
    // Called with the question's number, counted from 1, after it is recorded and before it is
    // answered.
    if (OnQuestion)
        OnQuestion(int(Questions.size()));
    const std::optional<double> lat = DegreesOfDms(X), lon = DegreesOfDms(Y);
    // The check for an empty list also guarantees that best is set below.
    if (Layer != QLatin1String("sidla") || !lat || !lon || Towns.empty())
        return {};
    const GpsTown* best = nullptr;
    double bestDistance = 0;
    for (const GpsTown& town : Towns) {
        const double d = GreatCircle(*lat, *lon, town.Latitude, town.Longitude);
        // At equal distance the earlier town in the list stays.
        if (!best || d < bestDistance) {
            best = &town;
            bestDistance = d;
        }
    }
    return best->Code + QStringLiteral(" -100 -200");
}

ScopedMunicipalities::ScopedMunicipalities(TBussinessRegistry* Registry, const std::vector<GpsTown>& Towns)
    : Registry(Registry), Saved(Registry->Municipalities), SavedRead(Registry->ListsRead.load()),
      List(std::make_unique<TObecList>())
{
    int key = 0;
    for (const GpsTown& town : Towns) {
        auto obec = std::make_unique<TObec>();
        obec->id = ++key;
        obec->Nazev = town.Name;
        obec->LXkod = town.Code;
        List->Append(obec.get(), QString::number(key));
        // Items owns the objects while the list is given plain pointers, so both must live equally
        // long.
        Items.push_back(std::move(obec));
    }
    Registry->Municipalities = List.get();
    // The flag is set last, when the full list is already in place.
    Registry->ListsRead = true;
}

ScopedMunicipalities::~ScopedMunicipalities()
{
    // The old list goes back before List and Items are destroyed.
    Registry->Municipalities = Saved;
    Registry->ListsRead = SavedRead;
}

QJsonObject TrackPoint(const GpsTown& Town, double Distance, const QString& Time, double Speed)
{
    // The small offset keeps the point off the town itself, yet far nearer to it than to its
    // neighbours on the grid.
    return QJsonObject{{QStringLiteral("lat"), Town.Latitude + 0.0001},
                       {QStringLiteral("lon"), Town.Longitude - 0.0001},
                       {QStringLiteral("dist"), Distance},
                       {QStringLiteral("time"), Time},
                       {QStringLiteral("speed"), Speed}};
}

QByteArray RunGpsTrackTool(const QStringList& Arguments, const QByteArray& Input)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            QStringList{sourceFolder() + QStringLiteral("/tools/gpstrack.py")} + Arguments);
    if (!p.waitForStarted(30000)) {
        ADD_FAILURE() << "python3 cannot be started";
        return {};
    }
    p.write(Input);
    // Closing the channel tells the script that its input has ended.
    p.closeWriteChannel();
    // A timeout, a crash or a non-zero exit code fails the test and gives empty output.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "gpstrack.py: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

bool WriteTrack(const QString& Path, const QJsonArray& Points)
{
    RunGpsTrackTool({QStringLiteral("points"), Path}, QJsonDocument(Points).toJson());
    return QFileInfo::exists(Path);
}

} // namespace vx::test
