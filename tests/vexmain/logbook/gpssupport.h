#pragma once
// The GPS tests' map and tracks: a map whose layer "sidla" holds settlements with map codes and
// answers the nearest one by great-circle distance, recording every question; the municipality
// list of those settlements; tracks written by tools/gpstrack.py.

#include "common/FakeKartovi.h"
#include "common/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TBussinessRegistry;
class TObec;
class TObecList;

namespace vx::test {

struct GpsTown {
    QString Name;
    QString Code;
    double Latitude;
    double Longitude;
};

// Twenty settlements "A" to "T" (codes "L1" to "L20") on a grid of 0.3 degrees from 49 N 14 E,
// four rows of five.
std::vector<GpsTown> GridTowns();

// Degrees of a text such as 49°00'00.0" (degrees, minutes, seconds); none for any other text.
std::optional<double> DegreesOfDms(const QString& Text);

class GpsMap : public FakeKartovi {
public:
    explicit GpsMap(std::vector<GpsTown> Towns);
    QString FindNearestObject(const QString& Layer, const QString& X, const QString& Y,
                              const QString& Condition) override;

    std::vector<GpsTown> Towns;
    // "layer|X|Y|coordinate type" of every question.
    QStringList Questions;
    // Runs at every question, with the number of the question (from 1).
    std::function<void(int)> OnQuestion;
};

// The settlements as the program's municipality list, while it lives.
class ScopedMunicipalities {
public:
    ScopedMunicipalities(TBussinessRegistry* Registry, const std::vector<GpsTown>& Towns);
    ~ScopedMunicipalities();
    ScopedMunicipalities(const ScopedMunicipalities&) = delete;
    ScopedMunicipalities& operator=(const ScopedMunicipalities&) = delete;

private:
    TBussinessRegistry* Registry;
    TObecList* Saved;
    bool SavedRead;
    std::unique_ptr<TObecList> List;
    std::vector<std::unique_ptr<TObec>> Items;
};

// A track point at a settlement (a few metres off it), for tools/gpstrack.py points.
QJsonObject TrackPoint(const GpsTown& Town, double Distance, const QString& Time, double Speed = 40);
// Runs tools/gpstrack.py with the arguments and the JSON on its input; its output, empty
// (with the failure in the test) when it fails.
QByteArray RunGpsTrackTool(const QStringList& Arguments, const QByteArray& Input = {});
// An XML track of the points.
bool WriteTrack(const QString& Path, const QJsonArray& Points);

} // namespace vx::test
