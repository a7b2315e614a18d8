// vexengine: runs the route-construction engine on requests and vehicles from JSON files and
// prints the routes it made.
//
//   vexengine optimal|fixed|favourite --requests R.json --cars C.json [--settings S.json]
//             [--towns T.json] [--weekday N] --router fake|ruvo [--atlas A]
//
// JSON keys are the model's field names (requests: TRouteStop, vehicles: TCar, municipalities:
// TObec, settings: objects of "name" and "value"). The fake router measures straight lines at
// 10 m/s; "ruvo" routes through the routing module on the atlas A, whose route network the
// module finds under the atlas's "DataPath". Output: one line per route (name; vehicle; stop ids
// in order; g; objem; zdrzeni; m; time1; timeodjezdu), then "open N" for the requests left.

#include "common/FakeKartovi.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/win/MessageBox.h"
#include "tools/kartovi/TRuvoKartovi.h"
#include "tools/vexengine/engineplan.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace {

const char* Usage =
    "usage: vexengine optimal|fixed|favourite --requests R.json --cars C.json [--settings S.json]\n"
    "                 [--towns T.json] [--weekday N] --router fake|ruvo [--atlas A]\n";

using Reader = bool (vx::vexengine::EnginePlan::*)(const QByteArray&, const QString&, QString*);

bool readFile(vx::vexengine::EnginePlan& plan, Reader reader, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Soubor %1 nelze otevřít.").arg(path);
        return false;
    }
    return (plan.*reader)(file.readAll(), path, error);
}

std::unique_ptr<TKartoviControl> makeRouter(const QString& router, const QString& atlas, QString* error);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << Usage;
        return 2;
    }
    vx::vexengine::Mode mode;
    if (args[1] == QLatin1String("optimal"))
        mode = vx::vexengine::Mode::Optimal;
    else if (args[1] == QLatin1String("fixed"))
        mode = vx::vexengine::Mode::Fixed;
    else if (args[1] == QLatin1String("favourite"))
        mode = vx::vexengine::Mode::Favourite;
    else {
        err << Usage;
        return 2;
    }
    QString requests, cars, settings, towns, router, atlas;
    int weekday = 0;
    for (int i = 2; i < args.size(); ++i) {
        const QString& option = args[i];
        if (i + 1 >= args.size()) {
            err << Usage;
            return 2;
        }
        const QString value = args[++i];
        bool ok = true;
        if (option == QLatin1String("--requests"))
            requests = value;
        else if (option == QLatin1String("--cars"))
            cars = value;
        else if (option == QLatin1String("--settings"))
            settings = value;
        else if (option == QLatin1String("--towns"))
            towns = value;
        else if (option == QLatin1String("--weekday"))
            weekday = value.toInt(&ok);
        else if (option == QLatin1String("--router"))
            router = value;
        else if (option == QLatin1String("--atlas"))
            atlas = value;
        else
            ok = false;
        if (!ok) {
            err << Usage;
            return 2;
        }
    }
    if (requests.isEmpty() || cars.isEmpty() || router.isEmpty()) {
        err << Usage;
        return 2;
    }

    vx::vexengine::EnginePlan plan;
    QString error;
    if (!readFile(plan, &vx::vexengine::EnginePlan::ReadRequests, requests, &error) ||
        !readFile(plan, &vx::vexengine::EnginePlan::ReadCars, cars, &error) ||
        (!settings.isEmpty() &&
         !readFile(plan, &vx::vexengine::EnginePlan::ReadSettings, settings, &error)) ||
        (!towns.isEmpty() && !readFile(plan, &vx::vexengine::EnginePlan::ReadTowns, towns, &error))) {
        err << error << "\n";
        return 2;
    }
    // the routing module's boxes go to the error output, answered with their default buttons
    vx::win::setAnswerer([&err](const vx::win::MessageBoxCall& call) {
        err << "box " << call.caption << ": " << call.text << "\n";
        err.flush();
        return vx::win::defaultAnswer(call.flags);
    });
    std::unique_ptr<TKartoviControl> map = makeRouter(router, atlas, &error);
    if (!map) {
        err << error << "\n";
        return 2;
    }
    plan.Run(mode, weekday, map.get());
    for (const QString& line : plan.Report())
        out << line << "\n";
    if (router == QLatin1String("ruvo")) {
        map.reset();
        RoutingExitInstance();
    }
    return 0;
}

namespace {

std::unique_ptr<TKartoviControl> makeRouter(const QString& router, const QString& atlas, QString* error)
{
    if (router == QLatin1String("fake"))
        return std::make_unique<FakeKartovi>(atlas.isEmpty() ? QStringLiteral("CZ") : atlas);
    if (router == QLatin1String("ruvo")) {
        if (atlas.isEmpty()) {
            *error = QStringLiteral("Směrovač ruvo potřebuje atlas (--atlas).");
            return nullptr;
        }
        return std::make_unique<TRuvoKartovi>(atlas);
    }
    *error = QStringLiteral("Neznámý směrovač \"%1\" (fake nebo ruvo).").arg(router);
    return nullptr;
}

} // namespace
