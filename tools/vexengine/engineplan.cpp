/*
 * Loads a delivery plan from JSON arrays, runs one of three engine methods over it and reports the
 * resulting routes as text. The four Read methods share one path: the array is checked, an object
 * is made per item, its fields are set through a table of named setters, and it is added to its
 * list. The lists and the distribution belong to the plan, and Run hands the engine pointers to
 * them, so its results stay there for Report. Requests, cars, settings and towns therefore have to
 * be read before Run, and Report called after it.
 */
#include "tools/vexengine/engineplan.h"

#include "vexmain/engine/TEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <map>

namespace vx::vexengine {

namespace {

// Sets one field of an object from a JSON value; false when the value has the wrong type.
template <typename T> using Setter = std::function<bool(T&, const QJsonValue&)>;

// A JSON number is accepted for a text field too and written with up to 15 significant digits, so
// 11000 becomes "11000" and 50.25 becomes "50.25". Null, booleans, arrays and objects are refused.
template <typename T> Setter<T> text(QString T::*field)
{
    return [field](T& object, const QJsonValue& value) {
        if (value.isString())
            object.*field = value.toString();
        else if (value.isDouble())
            object.*field = QString::number(value.toDouble(), 'g', 15);
        else
            return false;
        return true;
    };
}

// The value is converted to the type of the field, so an integer field drops the fraction: 3.9 is
// stored as 3. A number written as a string is refused.
template <typename T, typename Number> Setter<T> number(Number T::*field)
{
    return [field](T& object, const QJsonValue& value) {
        if (!value.isDouble())
            return false;
        object.*field = Number(value.toDouble());
        return true;
    };
}

// A date-time: a number of days, or a time written "H:mm:ss" (hours may pass 23).
template <typename T> Setter<T> time(double T::*field)
{
    return [field](T& object, const QJsonValue& value) {
        if (value.isDouble()) {
            object.*field = value.toDouble();
            return true;
        }
        const QStringList parts = value.toString().split(QLatin1Char(':'));
        if (!value.isString() || parts.size() != 3)
            return false;
        qint64 seconds = 0;
        // Each part is folded in with a factor of 60: "25:30:00" runs through 25 and 1530 to 91800
        // seconds. Minutes and seconds have no upper limit either, so "0:90:00" is 5400 seconds.
        // An empty or negative part is refused.
        for (const QString& part : parts) {
            bool ok = false;
            const int n = part.toInt(&ok);
            if (!ok || n < 0)
                return false;
            seconds = seconds * 60 + n;
        }
        object.*field = vx::engine::durationFromSeconds(seconds);
        return true;
    };
}

// Only true and false are accepted; 0 and 1 count as a wrong type.
template <typename T> Setter<T> flag(bool T::*field)
{
    return [field](T& object, const QJsonValue& value) {
        if (!value.isBool())
            return false;
        object.*field = value.toBool();
        return true;
    };
}

template <typename T> Setter<T> codes()
{
    return [](T& object, const QJsonValue& value) {
        if (!value.isArray())
            return false;
        // Starting from zero makes the array replace the codes the object held instead of adding
        // to them. If a later element is not a number, the codes before it have already been set
        // when the read fails.
        object.codecount = 0;
        for (const QJsonValue& code : value.toArray()) {
            if (!code.isDouble())
                return false;
            vx::engine::addRestrictionCode(object, code.toInt());
        }
        return true;
    };
}

// Lists the keys a request may have, matched exactly, including case; fill refuses others, so a
// new field must be added here before input may use it. The id is not among them, because it comes
// from CreateStop. The table is static and built on the first call.
const std::map<QString, Setter<TRouteStop>>& stopFields()
{
    using S = TRouteStop;
    static const std::map<QString, Setter<S>> fields = {
        {"idadf", number(&S::idadf)},
        {"firma", text(&S::firma)},
        {"name", text(&S::name)},
        {"namemap", text(&S::namemap)},
        {"idx", text(&S::idx)},
        {"idy", text(&S::idy)},
        {"psc", text(&S::psc)},
        {"time2", time(&S::time2)},
        {"timeod", time(&S::timeod)},
        {"timedo", time(&S::timedo)},
        {"timevlozka", time(&S::timevlozka)},
        {"km", number(&S::km)},
        {"g", number(&S::g)},
        {"objem", number(&S::objem)},
        {"iddoklad", number(&S::iddoklad)},
        {"cislo", text(&S::cislo)},
        {"roz", number(&S::roz)},
        {"ulice", text(&S::ulice)},
        {"zdrzeni", time(&S::zdrzeni)},
        {"exadf", text(&S::exadf)},
        {"otpo", text(&S::otpo)},
        {"otut", text(&S::otut)},
        {"otst", text(&S::otst)},
        {"otct", text(&S::otct)},
        {"otpa", text(&S::otpa)},
        {"otso", text(&S::otso)},
        {"otne", text(&S::otne)},
        {"codes", codes<S>()},
        {"pasmo", text(&S::pasmo)},
        {"pozn", text(&S::pozn)},
        {"datporizeni", number(&S::datporizeni)},
        {"datrozvozu", number(&S::datrozvozu)},
        {"datdokonceni", number(&S::datdokonceni)},
        {"cisloobjednavky", text(&S::cisloobjednavky)},
        {"cislosmlouvy", text(&S::cislosmlouvy)},
        {"namemapod", text(&S::namemapod)},
        {"idxod", text(&S::idxod)},
        {"idyod", text(&S::idyod)},
        {"kccelkem", number(&S::kccelkem)},
        {"zplatby", number(&S::zplatby)},
        {"klic", number(&S::klic)},
    };
    return fields;
}

// The id is left out here as well: ReadCars sets it from the position in the array, and an "id"
// key in the input is an error.
const std::map<QString, Setter<TCar>>& carFields()
{
    using C = TCar;
    static const std::map<QString, Setter<C>> fields = {
        {"name", text(&C::name)},           {"spz", text(&C::spz)},
        {"iddriver", number(&C::iddriver)}, {"driver", text(&C::driver)},
        {"nosnost", number(&C::nosnost)},   {"nosobjem", number(&C::nosobjem)},
        {"prorozvoz", flag(&C::prorozvoz)}, {"externi", flag(&C::externi)},
        {"obecod", text(&C::obecod)},       {"codes", codes<C>()},
        {"klic", number(&C::klic)},
    };
    return fields;
}

const std::map<QString, Setter<TObec>>& townFields()
{
    using O = TObec;
    static const std::map<QString, Setter<O>> fields = {
        {"Nazev", text(&O::Nazev)},
        {"PSC", text(&O::PSC)},
        {"Okres", text(&O::Okres)},
        {"X", text(&O::X)},
        {"Y", text(&O::Y)},
        {"LXkod", text(&O::LXkod)},
        {"Obyvatele", number(&O::Obyvatele)},
    };
    return fields;
}

// The objects of a JSON array, or a message.
bool readArray(const QByteArray& json, const QString& what, QJsonArray* array, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("Soubor %1 není platný JSON: %2.").arg(what, parse.errorString());
        return false;
    }
    if (!document.isArray()) {
        *error = QStringLiteral("Soubor %1 neobsahuje pole objektů.").arg(what);
        return false;
    }
    *array = document.array();
    // Checking all items up front means that no object is made from an array with a wrong item in
    // it, and that readObjects can call toObject without a test. Messages count items from 1.
    for (qsizetype i = 0; i < array->size(); ++i)
        if (!array->at(i).isObject()) {
            *error = QStringLiteral("Položka %1 souboru %2 není objekt.").arg(i + 1).arg(what);
            return false;
        }
    return true;
}

// Goes by the keys that are present, so a missing field keeps the value the object was made with.
// An unknown key stops the read, which shows a misspelt name instead of silently ignoring it.
// Fields set before the failing one keep their new values.
template <typename T>
bool fill(T& object, const QJsonObject& values, const std::map<QString, Setter<T>>& fields,
          const QString& what, qsizetype position, QString* error)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto field = fields.find(it.key());
        if (field == fields.end()) {
            *error = QStringLiteral("Neznámé pole \"%1\" v položce %2 souboru %3.")
                         .arg(it.key())
                         .arg(position + 1)
                         .arg(what);
            return false;
        }
        if (!field->second(object, it.value())) {
            *error = QStringLiteral("Pole \"%1\" v položce %2 souboru %3 má chybný typ.")
                         .arg(it.key())
                         .arg(position + 1)
                         .arg(what);
            return false;
        }
    }
    return true;
}

// Reads an array of objects: each is made, filled from its fields and added.
template <typename T, typename Make, typename Add>
bool readObjects(const QByteArray& json, const QString& what, const std::map<QString, Setter<T>>& fields,
                 Make make, Add add, QString* error)
{
    QJsonArray array;
    if (!readArray(json, what, &array, error))
        return false;
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The object is added only after its fields are filled. When item 3 fails, items 1 and 2
        // are already in the list and the third has been made but not added, so after false the
        // plan is partly loaded.
        T* object = make(int(i));
        if (!fill(*object, array.at(i).toObject(), fields, what, i, error))
            return false;
        add(object);
    }
    return true;
}

// Gives the ids in the order of the route's stop list, separated by spaces, such as "4 7 2".
QString stopIds(TRoute* route)
{
    QStringList ids;
    for (const TRouteStop* stop : route->stops->Items())
        ids.append(QString::number(stop->id));
    return ids.join(QLatin1Char(' '));
}

} // namespace

EnginePlan::EnginePlan()
{
    // The distribution gets the address of the plan's own town list, so towns read later are seen
    // through it. A copied plan would still point at the list of the first one.
    Distribution.Obce = &Towns;
}

bool EnginePlan::ReadRequests(const QByteArray& json, const QString& what, QString* error)
{
    // The position is ignored here, as CreateStop supplies the id, which then serves as the key in
    // the list.
    return readObjects<TRouteStop>(
        json, what, stopFields(), [this](int) { return Distribution.CreateStop(); },
        [this](TRouteStop* stop) { Distribution.Requests.Append(stop, QString::number(stop->id)); }, error);
}

bool EnginePlan::ReadCars(const QByteArray& json, const QString& what, QString* error)
{
    return readObjects<TCar>(
        json, what, carFields(),
        [this](int position) {
            TCar* car = Distribution.CreateCar();
            // Ids are positions from 0, one less than the item number in error messages. The id
            // must be set before the car is added, since it becomes the key.
            car->id = position;
            return car;
        },
        [this](TCar* car) { Cars.Append(car, QString::number(car->id)); }, error);
}

bool EnginePlan::ReadSettings(const QByteArray& json, const QString& what, QString* error)
{
    using N = TNastaveniEngineItem;
    // Both fields are text, so a setting's value may be written in JSON as a string or as a
    // number, but not as true or false.
    const std::map<QString, Setter<N>> fields = {{"name", text(&N::name)}, {"value", text(&N::value)}};
    return readObjects<N>(
        json, what, fields,
        [this](int position) {
            // The vector owns the items while Settings is given plain pointers. Because each item
            // has its own allocation, these pointers stay valid when the vector grows.
            items_.push_back(std::make_unique<N>());
            items_.back()->id = position;
            return items_.back().get();
        },
        [this](N* item) { Settings.Append(item, QString::number(item->id)); }, error);
}

bool EnginePlan::ReadTowns(const QByteArray& json, const QString& what, QString* error)
{
    return readObjects<TObec>(
        json, what, townFields(),
        [this](int position) {
            // Towns are owned in the same way as settings, so they must live as long as the Towns
            // list and the distribution that refers to it.
            towns_.push_back(std::make_unique<TObec>());
            towns_.back()->id = position;
            return towns_.back().get();
        },
        [this](TObec* town) { Towns.Append(town, QString::number(town->id)); }, error);
}

// The engine lives only for this call and works directly on the plan's lists. Nothing is reset
// first, so a second Run starts from what the previous one left.
void EnginePlan::Run(Mode mode, int weekday, TKartoviControl* map)
{
    Distribution.SetMapControl(map);
    TEngine engine;
    engine.CarList = &Cars;
    engine.RouteList = &Distribution.Routes;
    engine.RequestList = &Distribution.Requests;
    engine.SettingItems = &Settings;
    engine.Distribution = &Distribution;
    engine.Weekday = weekday;
    switch (mode) {
    case Mode::Optimal:
        engine.BuildOptimalRoutes();
        break;
    case Mode::Fixed:
        engine.AssignToFixedRoutes();
        break;
    case Mode::Favourite:
        engine.AssignByRouteKey();
        break;
    }
}

// Gives one line per route with nine fields joined by "; ", and then a line such as "open 3" with
// the number of requests still in the list. That last line is present even when there are no
// routes.
QStringList EnginePlan::Report()
{
    using vx::engine::formatDuration;
    QStringList lines;
    for (TRoute* route : Distribution.Routes.Items())
        lines.append(QStringList{route->name, route->car, stopIds(route), QString::number(route->g),
                                 QString::number(route->objem), formatDuration(route->zdrzeni),
                                 QString::number(route->m), formatDuration(route->time1),
                                 vx::engine::formatTimeOfDay(route->timeodjezdu)}
                         .join(QLatin1String("; ")));
    lines.append(QStringLiteral("open %1").arg(Distribution.Requests.Count()));
    return lines;
}

} // namespace vx::vexengine
