#pragma once
// A distribution for the engine tool: requests, vehicles, settings and municipalities read from
// JSON documents whose keys are the model's field names, a run of one engine mode, and the
// routes it made written as text lines.

#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TNastaveniEngineItemList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKartoviControl;

namespace vx::vexengine {

enum class Mode { Optimal, Fixed, Favourite };

class EnginePlan {
public:
    EnginePlan();

    // Each reader takes a JSON array of objects; false, with a message in Czech, for a document
    // that is not one or an unknown or mistyped field. "what" names the document in messages.
    // Requests: fields of TRouteStop (times as numbers of days or "H:mm:ss" texts, codes as an
    // array); they are numbered from the distribution's counter in document order.
    bool ReadRequests(const QByteArray& json, const QString& what, QString* error);
    // Vehicles: fields of TCar, numbered by their position.
    bool ReadCars(const QByteArray& json, const QString& what, QString* error);
    // Setting items: objects with "name" and "value".
    bool ReadSettings(const QByteArray& json, const QString& what, QString* error);
    // Municipalities: fields of TObec.
    bool ReadTowns(const QByteArray& json, const QString& what, QString* error);

    // Runs one mode of a fresh engine with the map control (which may be null).
    void Run(Mode mode, int weekday, TKartoviControl* map);

    // One line per route of the distribution in list order: name; vehicle; stop ids in order;
    // g; objem; zdrzeni; m; time1; timeodjezdu. Then "open N" for the requests left.
    QStringList Report();

    TDistribution Distribution;
    TCarList Cars;
    TNastaveniEngineItemList Settings;
    TObecList Towns;

private:
    std::vector<std::unique_ptr<TNastaveniEngineItem>> items_;
    std::vector<std::unique_ptr<TObec>> towns_;
};

} // namespace vx::vexengine
