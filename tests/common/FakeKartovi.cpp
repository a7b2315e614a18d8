/*
 * Keeps a transcript of the calls that act on a pretend map and plays just enough of the map's
 * behaviour for callers to go on. The public routing members record themselves and pass the work
 * to the virtual Router... members, which are reached only while atlas_ is not empty. A route
 * needs its waypoints first; the calculation then stores it in routes_ under a positive id, which
 * length, time and description look up until the route is deleted or the atlas is set again. The
 * Fire... members run a handler only if one is set, and the scoped factory at the end hands such
 * controls to code that asks TKartoviControl for one.
 */
#include "common/FakeKartovi.h"

#include <QComboBox>
#include <QWidget>

#include <cmath>

namespace {

// A coordinate text read as a whole number; false when it is none.
bool readCoordinate(const QString& text, double* value)
{
    // On failure toInt returns 0, so for "12.5" or an empty text *value becomes 0 as well as the
    // result being false.
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

FakeKartovi::FakeKartovi(const QString& atlas) : atlas_(atlas) {}

FakeKartovi::~FakeKartovi()
{
    // A parent window may have freed the widget already; the QPointer is then null and the delete
    // does nothing.
    delete widget_.data();
}

void FakeKartovi::FailLeg(const QString& x1, const QString& y1, const QString& x2, const QString& y2,
                          int result)
{
    FailingLeg leg;
    leg.result = result;
    // The results are not checked, so a text that is no whole number counts as 0 here, whereas
    // RoutingAddWaypoint drops such a point. Legs are only appended and the first match wins, so a
    // second result for the same pair has no effect.
    readCoordinate(x1, &leg.a.x);
    readCoordinate(y1, &leg.a.y);
    readCoordinate(x2, &leg.b.x);
    readCoordinate(y2, &leg.b.y);
    failingLegs_.push_back(leg);
}

QStringList FakeKartovi::RoutingCalls() const
{
    QStringList lines;
    for (const QString& line : Calls)
        if (line.startsWith(QLatin1String("Routing")))
            lines.append(line);
    return lines;
}

void FakeKartovi::FireMapLButtonDown(const QString& x, const QString& y)
{
    if (OnMapLButtonDown)
        OnMapLButtonDown(x, y);
}

QString FakeKartovi::FireGetBubbleHelpText(const QString& x, const QString& y, const QString& layer, int code)
{
    if (OnGetBubbleHelpText)
        OnGetBubbleHelpText(x, y, layer, code);
    // The handler answers through SetBubbleHelpText. If it sets nothing, the text from an earlier
    // call is still there and is returned again.
    return bubbleHelpText_.left(255);
}

void FakeKartovi::FireUserObjectClick(short code, short order)
{
    if (OnUserObjectClick)
        OnUserObjectClick(code, order);
}

void FakeKartovi::FireObjectDoubleClick(int code, const QString& layer)
{
    if (OnObjectDoubleClick)
        OnObjectDoubleClick(code, layer);
}

void FakeKartovi::FirePosChanged()
{
    if (OnPosChanged)
        OnPosChanged();
}

bool FakeKartovi::FireDragOver(QObject* source, int x, int y)
{
    // Without a handler, or with one that leaves the flag alone, the drop is refused.
    bool accept = false;
    if (OnDragOver)
        OnDragOver(source, x, y, &accept);
    return accept;
}

void FakeKartovi::FireDragDrop(QObject* source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(source, x, y);
}

void FakeKartovi::RoutingDeleteWaypoints(short departure, short through, short destination)
{
    Record(QStringLiteral("RoutingDeleteWaypoints(%1, %2, %3)").arg(departure).arg(through).arg(destination));
    if (!atlas_.isEmpty())
        RouterDeleteWaypoints(departure == 1, through == 1, destination == 1);
}

void FakeKartovi::RoutingAddWaypoint(short type, const QString& x, const QString& y)
{
    Record(QStringLiteral("RoutingAddWaypoint(%1, %2, %3)").arg(type).arg(x, y));
    bool xOk = false, yOk = false;
    const std::int32_t px = x.trimmed().toInt(&xOk);
    const std::int32_t py = y.trimmed().toInt(&yOk);
    // a text that is no whole number gives no point
    if (!atlas_.isEmpty() && xOk && yOk)
        RouterAddWaypoint(type, px, py);
}

int FakeKartovi::RoutingCalculateRoute()
{
    // Routing runs before the line is written because the line holds the result. With no atlas the
    // answer is 0 and FailNext keeps its entries.
    const int result = atlas_.isEmpty() ? 0 : RouterCalculate();
    Record(QStringLiteral("RoutingCalculateRoute() = %1").arg(result));
    return result;
}

int FakeKartovi::RoutingGetLength(int routeId)
{
    const int length = atlas_.isEmpty() ? 0 : RouterLength(routeId);
    Record(QStringLiteral("RoutingGetLength(%1) = %2").arg(routeId).arg(length));
    return length;
}

int FakeKartovi::RoutingGetTime(int routeId)
{
    const int time = atlas_.isEmpty() ? 0 : RouterTime(routeId);
    Record(QStringLiteral("RoutingGetTime(%1) = %2").arg(routeId).arg(time));
    return time;
}

void FakeKartovi::RoutingDeleteRoute(int routeId)
{
    Record(QStringLiteral("RoutingDeleteRoute(%1)").arg(routeId));
    if (!atlas_.isEmpty())
        RouterDeleteRoute(routeId);
}

void FakeKartovi::RouterDeleteWaypoints(bool departure, bool through, bool destination)
{
    if (departure)
        hasDeparture_ = false;
    if (through)
        through_.clear();
    if (destination)
        hasDestination_ = false;
}

void FakeKartovi::RouterAddWaypoint(short type, std::int32_t x, std::int32_t y)
{
    const Point p{double(x), double(y)};
    switch (type) {
    case 0:
        departure_ = p;
        hasDeparture_ = true;
        break;
    case 1:
        through_.push_back(p);
        break;
    case 2:
        destination_ = p;
        hasDestination_ = true;
        break;
    default:
        // An unknown type adds no point; the transcript shows "beep" right after the
        // RoutingAddWaypoint line.
        Record(QStringLiteral("beep"));
        break;
    }
}

int FakeKartovi::RouterCalculate()
{
    // Scripted results come before the waypoint check, so they are given even when no waypoints
    // are set. No route is stored and no id is used up; a positive scripted result therefore names
    // a route whose length and time read as 0, unless that id already exists.
    if (!FailNext.empty()) {
        const int result = FailNext.front();
        FailNext.pop_front();
        return result;
    }
    if (!hasDeparture_ || !hasDestination_)
        return -4;
    std::vector<Point> points{departure_};
    points.insert(points.end(), through_.begin(), through_.end());
    points.push_back(destination_);
    // The sum stays fractional and is rounded once at the end. For example (0,0), (30,40),
    // (30,100) gives 50 + 60 = 110 metres, and at Speed 10 a time of 11 seconds.
    double length = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1];
        for (const FailingLeg& leg : failingLegs_)
            if ((samePoint(a, leg.a) && samePoint(b, leg.b)) || (samePoint(a, leg.b) && samePoint(b, leg.a)))
                return leg.result;
        length += std::hypot(a.x - b.x, a.y - b.y);
    }
    Route found;
    found.length = int(std::llround(length));
    // Time comes from the rounded length; a Speed of zero or less gives 0 instead of a division by
    // zero.
    found.time = Speed > 0 ? int(std::llround(found.length / Speed)) : 0;
    // The counter starts at 0 for a new atlas, so the first id is 1. It is not reset when the
    // atlas is left: after routes 1 and 2, coming back to that atlas continues with 3.
    const int id = ++lastRouteId_[atlas_];
    routes_.insert(id, found);
    return id;
}

int FakeKartovi::RouterLength(int routeId)
{
    // value() gives an empty Route for an unknown id, so the length is 0 and nothing is inserted.
    return routes_.value(routeId).length;
}

int FakeKartovi::RouterTime(int routeId)
{
    return routes_.value(routeId).time;
}

void FakeKartovi::RouterDeleteRoute(int routeId)
{
    routes_.remove(routeId);
}

void FakeKartovi::RouterLeaveAtlas(const QString&)
{
    // Failing legs and the id counters are kept; only waypoints and routes belong to the atlas
    // being left.
    hasDeparture_ = hasDestination_ = false;
    through_.clear();
    routes_.clear();
}

int FakeKartovi::RoutingHighlightRoute(int routeId)
{
    // Three answers: -1 without an atlas, 0 for an unknown route, otherwise the id itself.
    const int result = atlas_.isEmpty() ? -1 : (routes_.contains(routeId) ? routeId : 0);
    Record(QStringLiteral("RoutingHighlightRoute(%1) = %2").arg(routeId).arg(result));
    return result;
}

QString FakeKartovi::RoutingGetDescription(int routeId)
{
    Record(QStringLiteral("RoutingGetDescription(%1)").arg(routeId));
    if (atlas_.isEmpty() || !routes_.contains(routeId))
        return {};
    return QStringLiteral("\t%1 m\t%2 s\t\r\n").arg(routes_[routeId].length).arg(routes_[routeId].time);
}

void FakeKartovi::SetAtlas(const QString& atlas)
{
    Record(QStringLiteral("Atlas = %1").arg(atlas));
    // This must run before atlas_ is replaced, so that the router gets the old name. Setting the
    // same name again also clears its waypoints and routes.
    if (!atlas_.isEmpty())
        RouterLeaveAtlas(atlas_);
    atlas_ = atlas;
}

void FakeKartovi::SetDataVersion(short version)
{
    Record(QStringLiteral("DataVersion = %1").arg(version));
    // Other versions are recorded but leave the current one in force.
    if (version == 80 || version == 90)
        dataVersion_ = version;
}

void FakeKartovi::SetZoom(short zoom)
{
    Record(QStringLiteral("Zoom = %1").arg(zoom));
    zoom_ = zoom;
    if (!atlas_.isEmpty())
        FirePosChanged();
}

void FakeKartovi::setCentre(QString* field, const char* name, const QString& value)
{
    Record(QStringLiteral("%1 = %2").arg(QLatin1String(name), value));
    // An empty text keeps the old centre and fires no event. Since each axis fires by itself, a
    // handler called after SetXPos still sees the previous Ypos.
    if (value.isEmpty())
        return;
    *field = value;
    if (!atlas_.isEmpty())
        FirePosChanged();
}

void FakeKartovi::SetXPos(const QString& x)
{
    setCentre(&x_, "XPos", x);
}

void FakeKartovi::SetYpos(const QString& y)
{
    setCentre(&y_, "Ypos", y);
}

void FakeKartovi::SetShowScrollBars(bool show)
{
    Record(QStringLiteral("ShowScrollBars = %1").arg(show));
    scrollBars_ = show;
}

bool FakeKartovi::SwitchLayer(const QString& layer, short draw, short redraw)
{
    Record(QStringLiteral("SwitchLayer(%1, %2, %3)").arg(layer).arg(draw).arg(redraw));
    // The contains check keeps the [] below from adding a layer the atlas does not have. Any draw
    // value other than 1 hides the layer, and redraw is only recorded.
    if (layer.isEmpty() || !Layers.contains(layer))
        return false;
    Layers[layer] = draw == 1;
    return true;
}

void FakeKartovi::ObjectAdd(short code, const QString& x, const QString& y, const QString& label,
                            const QString& iconFile)
{
    Record(QStringLiteral("ObjectAdd(%1, %2, %3, %4, %5)").arg(code).arg(x, y, label, iconFile));
    // A code already in use keeps its first marker; to change one, delete it before adding it
    // again.
    if (code < 0 || x.isEmpty() || y.isEmpty() || iconFile.isEmpty() || Markers.contains(code))
        return;
    Markers.insert(code, Marker{x, y, label.left(128), iconFile, 0});
}

void FakeKartovi::ObjectDelete(short code)
{
    Record(QStringLiteral("ObjectDelete(%1)").arg(code));
    Markers.remove(code);
}

void FakeKartovi::SetEnabled(bool enabled)
{
    Record(QStringLiteral("Enabled = %1").arg(enabled));
    enabled_ = enabled;
    // The widget may not exist yet; enabled_ holds the state and Widget() applies it on creation.
    if (widget_)
        widget_->setEnabled(enabled);
}

void FakeKartovi::GetInstalledMapsCombo(QObject* combo)
{
    Record(QStringLiteral("GetInstalledMapsCombo"));
    // An object that is no combo box is left untouched. Clearing first keeps repeated calls from
    // doubling the entries.
    if (auto* box = qobject_cast<QComboBox*>(combo)) {
        box->clear();
        box->addItems(InstalledMaps);
    }
}

void FakeKartovi::SetCoordinatesType(short type)
{
    Record(QStringLiteral("CoordinatesType = %1").arg(type));
    if (type >= 1 && type <= 6)
        coordinatesType_ = type;
}

QString FakeKartovi::FindNearestObject(const QString& layer, const QString& x, const QString& y,
                                       const QString& condition)
{
    Record(QStringLiteral("FindNearestObject(%1, %2, %3, %4)").arg(layer, x, y, condition));
    if (layer.isEmpty() || x.isEmpty() || y.isEmpty())
        return {};
    return NearestObject;
}

void FakeKartovi::ObjectDeleteAll()
{
    Record(QStringLiteral("ObjectDeleteAll"));
    Markers.clear();
}

void FakeKartovi::ObjectSetState(short code, short state)
{
    Record(QStringLiteral("ObjectSetState(%1, %2)").arg(code).arg(state));
    if (Markers.contains(code))
        Markers[code].state = state;
}

void FakeKartovi::SetShowStatusBar(bool show)
{
    Record(QStringLiteral("ShowStatusBar = %1").arg(show));
    statusBar_ = show;
}

QWidget* FakeKartovi::Widget()
{
    // Also true after a window has freed the earlier widget, in which case a new one is made.
    if (!widget_) {
        widget_ = new QWidget;
        widget_->setEnabled(enabled_);
    }
    return widget_;
}

ScopedFakeKartoviFactory::ScopedFakeKartoviFactory(const QString& atlas)
{
    // The lambda holds this, so the factory object must stay in place while installed; the
    // destructor removes the lambda.
    TKartoviControl::SetFactory([this, atlas](QWidget*) {
        auto control = std::make_unique<FakeKartovi>(atlas);
        // The raw pointer is taken before ownership moves to the caller, so an entry in Made
        // dangles once its control is destroyed.
        Made.push_back(control.get());
        return std::unique_ptr<TKartoviControl>(std::move(control));
    });
}

ScopedFakeKartoviFactory::~ScopedFakeKartoviFactory()
{
    TKartoviControl::SetFactory(nullptr);
}
