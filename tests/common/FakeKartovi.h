#pragma once
// A map control for tests and tools. Its router measures straight lines between the waypoints
// (one map unit is one metre) and drives at a set speed (a subclass may route otherwise); failures are
// scripted per leg or per calculation; every call that acts is written into a transcript. The map, layer and
// marker members keep what they are given, and the events are fired by the Fire... calls.

#include "vexmain/database/TKartoviControl.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <vector>

class FakeKartovi : public TKartoviControl {
public:
    explicit FakeKartovi(const QString& atlas = QStringLiteral("CZ"));
    ~FakeKartovi() override;

    // Metres per second: a route's driving time is its length divided by it, rounded.
    double Speed = 10;
    // The next calculations answer these results in turn, without routing.
    std::deque<int> FailNext;
    // Every calculation whose route has a leg between the two points (either way) answers the
    // result.
    void FailLeg(const QString& x1, const QString& y1, const QString& x2, const QString& y2, int result = -4);

    // One line per call that acts, for example "RoutingAddWaypoint(2, 100, 40)",
    // "RoutingCalculateRoute() = 1", "RoutingGetLength(1) = 130"; getters are not written.
    QStringList Calls;
    // The lines of Calls that begin with "Routing".
    QStringList RoutingCalls() const;
    // Routes the router holds, by id.
    int RouteCount() const { return int(routes_.size()); }

    struct Marker {
        QString x, y, label, iconFile;
        short state = 0;
    };
    QMap<short, Marker> Markers;
    // The layers of the atlas, each with whether it is drawn.
    QMap<QString, bool> Layers;
    // The entries GetInstalledMapsCombo puts into a combo box.
    QStringList InstalledMaps;
    // What FindNearestObject answers for a given layer and point.
    QString NearestObject;
    QString CursorX, CursorY;

    // Events as the map fires them.
    void FireMapLButtonDown(const QString& x, const QString& y);
    // The text the map then shows: the first 255 characters of BubbleHelpText, after the event.
    QString FireGetBubbleHelpText(const QString& x, const QString& y, const QString& layer, int code);
    void FireUserObjectClick(short code, short order);
    void FireObjectDoubleClick(int code, const QString& layer);
    void FirePosChanged();
    bool FireDragOver(QObject* source, int x, int y);
    void FireDragDrop(QObject* source, int x, int y);

    void RoutingDeleteWaypoints(short departure, short through, short destination) override;
    void RoutingAddWaypoint(short type, const QString& x, const QString& y) override;
    int RoutingCalculateRoute() override;
    int RoutingGetLength(int routeId) override;
    int RoutingGetTime(int routeId) override;
    void RoutingDeleteRoute(int routeId) override;
    int RoutingHighlightRoute(int routeId) override;

    QString Atlas() override { return atlas_; }
    void SetAtlas(const QString& atlas) override;
    short DataVersion() override { return dataVersion_; }
    void SetDataVersion(short version) override;
    short Zoom() override { return atlas_.isEmpty() ? short(-1) : zoom_; }
    void SetZoom(short zoom) override;
    QString XPos() override { return x_; }
    void SetXPos(const QString& x) override;
    QString Ypos() override { return y_; }
    void SetYpos(const QString& y) override;
    bool ShowScrollBars() override { return scrollBars_; }
    void SetShowScrollBars(bool show) override;
    bool SwitchLayer(const QString& layer, short draw, short redraw) override;

    void ObjectAdd(short code, const QString& x, const QString& y, const QString& label,
                   const QString& iconFile) override;
    void ObjectDelete(short code) override;
    QString BubbleHelpText() override { return bubbleHelpText_; }
    void SetBubbleHelpText(const QString& text) override { bubbleHelpText_ = text; }

    bool Enabled() override { return enabled_; }
    void SetEnabled(bool enabled) override;

    void GetInstalledMapsCombo(QObject* combo) override;
    short CoordinatesType() override { return coordinatesType_; }
    void SetCoordinatesType(short type) override;
    QString FindNearestObject(const QString& layer, const QString& x, const QString& y,
                              const QString& condition) override;
    QString GetCursorXPos() override { return CursorX; }
    QString GetCursorYPos() override { return CursorY; }
    void ObjectDeleteAll() override;
    void ObjectSetState(short code, short state) override;
    QString RoutingGetDescription(int routeId) override;
    bool ShowStatusBar() override { return statusBar_; }
    void SetShowStatusBar(bool show) override;

    // A plain widget made at the first call; the window that places it may free it.
    QWidget* Widget() override;

protected:
    void Record(const QString& line) { Calls.append(line); }

    // The router behind the routing members, called only while an atlas is shown; coordinates
    // are whole map numbers (a text that is none gives no waypoint). The fake's own measures
    // straight lines.
    virtual void RouterDeleteWaypoints(bool departure, bool through, bool destination);
    virtual void RouterAddWaypoint(short type, std::int32_t x, std::int32_t y);
    virtual int RouterCalculate();
    virtual int RouterLength(int routeId);
    virtual int RouterTime(int routeId);
    virtual void RouterDeleteRoute(int routeId);
    // The atlas is about to change: its waypoints and routes go.
    virtual void RouterLeaveAtlas(const QString& atlas);

private:
    struct Point {
        double x = 0, y = 0;
    };
    struct Route {
        int length = 0;
        int time = 0;
    };
    struct FailingLeg {
        Point a, b;
        int result;
    };
    static bool samePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    void setCentre(QString* field, const char* name, const QString& value);

    QString atlas_;
    short dataVersion_ = 90;
    short zoom_ = 1000;
    QString x_, y_;
    bool scrollBars_ = true;
    bool statusBar_ = true;
    short coordinatesType_ = 1;
    QString bubbleHelpText_;
    bool enabled_ = true;
    QPointer<QWidget> widget_;

    bool hasDeparture_ = false, hasDestination_ = false;
    Point departure_, destination_;
    std::vector<Point> through_;
    std::vector<FailingLeg> failingLegs_;
    QMap<int, Route> routes_;
    QMap<QString, int> lastRouteId_; // per atlas
};

// Makes TKartoviControl::Create give FakeKartovi controls for its lifetime; afterwards the
// program has no map control again.
class ScopedFakeKartoviFactory {
public:
    explicit ScopedFakeKartoviFactory(const QString& atlas = QStringLiteral("CZ"));
    ~ScopedFakeKartoviFactory();
    ScopedFakeKartoviFactory(const ScopedFakeKartoviFactory&) = delete;
    ScopedFakeKartoviFactory& operator=(const ScopedFakeKartoviFactory&) = delete;

    // The controls made, in order; each lives as long as the window that asked for it keeps it.
    std::vector<FakeKartovi*> Made;
};
