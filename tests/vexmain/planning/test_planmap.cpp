// The distribution window's map view on the test map control: marker labels, kinds and codes,
// the route flag pairs, the map opening with stored layers, clearing, and the map panel's boxes.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/TNastaveniMapy.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using vx::planning::TMarkerObject;

namespace {

// A route end whose place is this text gets a marker with an empty label, while another end shows
// its place name; MarkerKindsAndRouteEnds checks both.
const QString FromMap = QStringLiteral("Zadáno z mapy");

// Records, at the first route deletion, what the user could reach during the clearing loop.
class WatchedKartovi : public FakeKartovi {
public:
    explicit WatchedKartovi(const QString& atlas) : FakeKartovi(atlas) {}
    // Watch runs while route 1 is being deleted, before anything is counted, so it sees the
    // windows as they are inside the loop. Deleted counts the calls and LastDeleted keeps the
    // latest handle; together they show how far the loop went.
    void RoutingDeleteRoute(int routeId) override
    {
        if (routeId == 1 && Watch)
            Watch();
        ++Deleted;
        LastDeleted = routeId;
        FakeKartovi::RoutingDeleteRoute(routeId);
    }
    std::function<void()> Watch;
    int Deleted = 0;
    int LastDeleted = 0;
    int NextRouteId = 0;

protected:
    // A non-zero NextRouteId forces the handle of a calculated route, which lets a test reach
    // numbers beyond the usual range; 0 leaves the choice to FakeKartovi.
    int RouterCalculate() override { return NextRouteId ? NextRouteId : FakeKartovi::RouterCalculate(); }
};

// Runs the distribution window against a recording map control, with no firm opened. Helpers build
// requests, stops and routes directly in the distribution, and checks read the control's Markers
// and Calls afterwards.
class MapView : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = std::make_unique<vx::test::PlanningProgram>(QString(), true);
        w = program->OpenWindow();
        ASSERT_NE(w, nullptr);
        d = w->Distribution;
        ASSERT_NE(d, nullptr);
        w->PlaceMapControl(&map, nullptr);
    }
    // The program has to end here: map is declared after program and would be destroyed first,
    // while the window still holds its address.
    void TearDown() override { program.reset(); }

    TRouteStop* request(const char* firm, const char* x, const char* y, int grams, int kind)
    {
        TRouteStop* r = stop(firm, x, y, grams, kind);
        d->Requests.Append(r, QString::number(r->id));
        return r;
    }
    // Creates the object without filing it, so it belongs to neither the requests nor a route
    // until request() or assign() adds it. kind goes into roz, where 1 is a collection and 0 a
    // delivery; the marker icon depends on it.
    TRouteStop* stop(const char* firm, const char* x, const char* y, int grams, int kind)
    {
        TRouteStop* s = d->CreateStop();
        s->firma = QString::fromUtf8(firm);
        s->name = QStringLiteral("Brno");
        s->idx = QString::fromLatin1(x);
        s->idy = QString::fromLatin1(y);
        s->g = grams;
        s->roz = kind;
        return s;
    }
    // Both ends get a position, because an end without one is not drawn; a test that needs such an
    // end clears the coordinate afterwards. checked is stored on the route itself, and the
    // window's rows follow once FillRouteList has run.
    TRoute* route(const char* name, bool checked, const QString& from = QStringLiteral("Brno"),
                  const QString& to = QStringLiteral("Blansko"))
    {
        TRoute* r = d->CreateRoute();
        r->name = QString::fromUtf8(name);
        r->mistood = from;
        r->idxod = QStringLiteral("10");
        r->idyod = QStringLiteral("20");
        r->mistodo = to;
        r->idxdo = QStringLiteral("30");
        r->idydo = QStringLiteral("40");
        r->idchecked = checked;
        d->Routes.Append(r, QString::number(r->id));
        return r;
    }
    void assign(TRoute* r, TRouteStop* s) { r->stops->Append(s, QString::number(s->id)); }
    QTreeWidgetItem* routeRow(const TRoute* r)
    {
        for (int i = 0; i < w->ListView2->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(w->ListView2->topLevelItem(i)) == r->id)
                return w->ListView2->topLevelItem(i);
        return nullptr;
    }
    void selectOnly(const TRoute* r)
    {
        w->ListView2->clearSelection();
        if (QTreeWidgetItem* row = routeRow(r))
            row->setSelected(true);
    }
    // The marker of an object of the window, or null.
    const FakeKartovi::Marker* marker(TMarkerObject object, int id)
    {
        // Existing looks up the code without giving out a new one, so asking for a marker does not
        // change the table. It is -1 for an object that has no code. The pointer leads into
        // map.Markers and holds until the markers next change.
        const short code = w->MarkerCodes.Existing(object, id);
        const auto found = map.Markers.constFind(code);
        return code >= 0 && found != map.Markers.cend() ? &found.value() : nullptr;
    }
    static QString iconName(const FakeKartovi::Marker* m)
    {
        return m ? m->iconFile.section(u'/', -1) : QString();
    }
    // Requests come first, because ShowRequestsOnMap also takes the route markers off the map; the
    // other order would leave the routes missing. The pair (false, true) then draws the ticked
    // routes.
    void redraw()
    {
        w->ShowRequestsOnMap();
        w->ShowRoutesOnMap(false, true);
    }

    vx::test::ScopedSettingsFolder settings;
    std::unique_ptr<vx::test::PlanningProgram> program;
    WatchedKartovi map{QStringLiteral("CzRep")};
    TMDIChild* w = nullptr;
    TDistribution* d = nullptr;
};

TEST_F(MapView, LabelsFollowTheThreeBoxes)
{
    // 2500 g appear as 2 kg in the labels: the half kilo is dropped, not rounded up.
    const TRouteStop* r = request("Pekárna", "100", "200", 2500, 0);
    struct Row {
        bool firm, town, kg;
        const char* label;
    } const rows[] = {
        {true, false, false, "Pekárna"},
        {false, true, true, "Brno, 2 kg"},
        {false, false, false, ""},
        {true, true, true, "Pekárna, Brno, 2 kg"},
        {true, false, true, "Pekárna, 2 kg"},
        {false, false, true, "2 kg"},
    };
    for (const Row& row : rows) {
        w->CheckBox1->setChecked(row.firm);
        w->CheckBox2->setChecked(row.town);
        w->CheckBox3->setChecked(row.kg);
        w->ShowRequestsOnMap();
        const FakeKartovi::Marker* m = marker(TMarkerObject::Stop, r->id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->label, QString::fromUtf8(row.label)) << row.firm << row.town << row.kg;
        EXPECT_EQ(m->x, QStringLiteral("100"));
        EXPECT_EQ(m->y, QStringLiteral("200"));
    }
    // Clicking a box redraws with the new labels.
    w->CheckBox2->click();
    EXPECT_EQ(marker(TMarkerObject::Stop, r->id)->label, QStringLiteral("Brno, 2 kg"));
}

TEST_F(MapView, MarkerKindsAndRouteEnds)
{
    TRouteStop* collection = request("Sběr", "1", "2", 1000, 1);
    const TRouteStop* delivery = request("Dodávka", "3", "4", 1000, 0);
    // A marker needs both coordinates: this request has a y but an empty x and gets none. noStart
    // loses its departure x in the same way and so misses the start marker, while its end is still
    // drawn.
    const TRouteStop* unplaced = request("Bez polohy", "", "4", 1000, 0);
    TRoute* fromMap = route("Trasa 1", true, FromMap, QStringLiteral("Blansko"));
    TRoute* noStart = route("Trasa 2", true);
    noStart->idxod.clear();
    TRouteStop* s1 = stop("Zastávka", "5", "6", 1000, 0);
    assign(fromMap, s1);
    w->FillRouteList(0, 0, 0);
    redraw();

    EXPECT_EQ(iconName(marker(TMarkerObject::Stop, collection->id)), QStringLiteral("KVS32S.ICO"));
    EXPECT_EQ(iconName(marker(TMarkerObject::Stop, delivery->id)), QStringLiteral("KVS32R.ICO"));
    EXPECT_EQ(marker(TMarkerObject::Stop, unplaced->id), nullptr);
    EXPECT_EQ(iconName(marker(TMarkerObject::Stop, s1->id)), QStringLiteral("KVSZ32R.ICO"));
    const FakeKartovi::Marker* start = marker(TMarkerObject::RouteStart, fromMap->id);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(iconName(start), QStringLiteral("ZacT.ICO"));
    EXPECT_EQ(start->label, QString());
    const FakeKartovi::Marker* end = marker(TMarkerObject::RouteEnd, fromMap->id);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(iconName(end), QStringLiteral("KonT.ICO"));
    EXPECT_EQ(end->label, QStringLiteral("Blansko"));
    EXPECT_EQ(marker(TMarkerObject::RouteStart, noStart->id), nullptr);
    EXPECT_NE(marker(TMarkerObject::RouteEnd, noStart->id), nullptr);
    // Icons lie in the program folder.
    EXPECT_EQ(start->iconFile, QDir(GetProgramDirectory()).filePath(QStringLiteral("ZacT.ICO")));

    // The collection request, once on a route, shows the route's collection icon.
    d->Requests.Remove(collection->id);
    // Remove only took the object out of the requests, so the same one can be added to the route.
    // Its icon then changes from KVS32S.ICO to KVSZ32S.ICO, because the icon depends on roz and on
    // where the object is filed.
    assign(fromMap, collection);
    redraw();
    EXPECT_EQ(iconName(marker(TMarkerObject::Stop, collection->id)), QStringLiteral("KVSZ32S.ICO"));
}

// The second flag sets the scope: all routes when true, the selected rows when false. With the
// first flag true the routes in scope are drawn whatever their tick; with it false, the unticked
// route loses its stop markers but keeps its ends.
TEST_F(MapView, RouteFlagPairs)
{
    TRoute* ticked = route("Trasa 1", true);
    TRoute* unticked = route("Trasa 2", false);
    TRouteStop* a = stop("A", "1", "1", 0, 0);
    TRouteStop* b = stop("B", "2", "2", 0, 0);
    assign(ticked, a);
    assign(unticked, b);
    w->FillRouteList(0, 0, 0);
    // The selected route is the unticked one, so a call that goes by the tick and a call that goes
    // by the selection give different pictures.
    selectOnly(unticked);

    const auto shown = [this](TMarkerObject object, const TRoute* r) {
        return marker(object, r->id) != nullptr;
    };
    // (0, 1): the ticked routes.
    redraw();
    EXPECT_TRUE(shown(TMarkerObject::RouteStart, ticked));
    EXPECT_NE(marker(TMarkerObject::Stop, a->id), nullptr);
    EXPECT_FALSE(shown(TMarkerObject::RouteStart, unticked));
    EXPECT_EQ(marker(TMarkerObject::Stop, b->id), nullptr);
    // (1, 1): every route.
    w->ShowRoutesOnMap(true, true);
    EXPECT_TRUE(shown(TMarkerObject::RouteEnd, unticked));
    EXPECT_NE(marker(TMarkerObject::Stop, b->id), nullptr);
    // (0, 1) on the unticked route removes its stops, not its ends.
    w->ShowRoutesOnMap(false, true);
    EXPECT_EQ(marker(TMarkerObject::Stop, b->id), nullptr);
    EXPECT_TRUE(shown(TMarkerObject::RouteStart, unticked));
    EXPECT_TRUE(shown(TMarkerObject::RouteEnd, unticked));
    EXPECT_NE(marker(TMarkerObject::Stop, a->id), nullptr);
    // (1, 0): the selected rows only; (0, 0): their stops removed.
    w->ShowRequestsOnMap();
    // ShowRequestsOnMap just before has emptied the map of route markers, so stop B can come only
    // from this call and route 1 has to be absent.
    w->ShowRoutesOnMap(true, false);
    EXPECT_NE(marker(TMarkerObject::Stop, b->id), nullptr);
    EXPECT_EQ(marker(TMarkerObject::Stop, a->id), nullptr);
    EXPECT_FALSE(shown(TMarkerObject::RouteStart, ticked));
    w->ShowRoutesOnMap(false, false);
    EXPECT_EQ(marker(TMarkerObject::Stop, b->id), nullptr);
    EXPECT_TRUE(shown(TMarkerObject::RouteStart, unticked));
    // The hidden route pop-up items are the last two pairs.
    auto* showStops = w->PopupMenu2->findChild<QAction*>(QStringLiteral("Zobrazitzastvky1"));
    auto* hideStops = w->PopupMenu2->findChild<QAction*>(QStringLiteral("Schovatzastvky1"));
    ASSERT_TRUE(showStops && hideStops);
    EXPECT_FALSE(showStops->isVisible());
    // The item is hidden from the menu, yet trigger() still runs its handler. Route 2 is still the
    // selected row, so the two items act on stop B.
    showStops->trigger();
    EXPECT_NE(marker(TMarkerObject::Stop, b->id), nullptr);
    hideStops->trigger();
    EXPECT_EQ(marker(TMarkerObject::Stop, b->id), nullptr);
}

TEST_F(MapView, UnassignedBoxOffRemovesEveryMarker)
{
    request("R", "1", "1", 0, 0);
    TRoute* r = route("Trasa 1", true);
    assign(r, stop("S", "2", "2", 0, 0));
    w->FillRouteList(0, 0, 0);
    redraw();
    ASSERT_EQ(map.Markers.size(), 4);
    w->CheckBox7->setChecked(false);
    map.Calls.clear();
    w->ShowRequestsOnMap();
    // The one call deletes the route's stop and ends along with the request. Routes have to be
    // drawn again afterwards, as redraw() does.
    EXPECT_EQ(map.Calls, QStringList{QStringLiteral("ObjectDeleteAll")});
    EXPECT_TRUE(map.Markers.isEmpty());
}

TEST_F(MapView, PlaceMapObjectStatesAndCoordinateTypes)
{
    // Type 3 is a value that the calls below do not choose themselves, so finding it again
    // afterwards proves the restore.
    map.SetCoordinatesType(3);
    struct Row {
        int state, flag;
        short expectedState;
        QStringList types; // coordinate types set around ObjectAdd
    } const rows[] = {
        {0, 0, 0, {"CoordinatesType = 1", "CoordinatesType = 3"}},
        {3, 1, 3, {"CoordinatesType = 2", "CoordinatesType = 3"}},
        {4, 7, 0, {"CoordinatesType = 3"}},
        {-1, 0, 0, {"CoordinatesType = 1", "CoordinatesType = 3"}},
    };
    // Flag 0 switches the coordinate type to 1, flag 1 to 2, and 7 switches nothing, though the
    // old type is still written back. States 0 to 3 reach ObjectSetState; 4 and -1 are out of
    // range, so that call is left out and the marker keeps state 0.
    for (const Row& row : rows) {
        map.Calls.clear();
        w->PlaceMapObject(QStringLiteral("49°12'"), QStringLiteral("16°36'"), vx::planning::GpsVehicleCode,
                          QStringLiteral("Auto"), vx::planning::GpsVehicleMarker, row.state, row.flag);
        ASSERT_TRUE(map.Markers.contains(vx::planning::GpsVehicleCode));
        const FakeKartovi::Marker& m = map.Markers[vx::planning::GpsVehicleCode];
        EXPECT_EQ(m.state, row.expectedState) << row.state;
        EXPECT_EQ(iconName(&m), QStringLiteral("CAR.ICO"));
        EXPECT_EQ(map.CoordinatesType(), 3);
        EXPECT_EQ(map.Calls.first(), QStringLiteral("ObjectDelete(20000)"));
        QStringList types;
        for (const QString& call : map.Calls)
            if (call.startsWith(QLatin1String("CoordinatesType")))
                types << call;
        EXPECT_EQ(types, row.types) << row.flag;
        // The marker is added between the switch and the restore.
        qsizetype add = -1;
        for (qsizetype i = 0; i < map.Calls.size() && add < 0; ++i)
            if (map.Calls[i].startsWith(QLatin1String("ObjectAdd")))
                add = i;
        // The position is passed in while the switched type is active, and the old type returns in
        // the very next call.
        EXPECT_EQ(map.Calls.indexOf(row.types.last()), add + 1);
        EXPECT_EQ(map.Calls.contains(QStringLiteral("ObjectSetState(20000, %1)").arg(row.state)),
                  row.state >= 0 && row.state < 4);
    }

    map.NearestObject = QStringLiteral("17 49°12'00\" 16°36'00\"");
    map.Calls.clear();
    EXPECT_EQ(w->FindNearestTown(QStringLiteral("49°12'"), QStringLiteral("16°36'")), map.NearestObject);
    EXPECT_EQ(map.Calls, (QStringList{QStringLiteral("CoordinatesType = 2"),
                                      QStringLiteral("FindNearestObject(sidla, 49°12', 16°36', )"),
                                      QStringLiteral("CoordinatesType = 3")}));
}

TEST_F(MapView, CodesOfManyObjectsAreDistinctAndMapBack)
{
    // 100 routes (ids 0-99) with their ends, 2000 requests and 2000 stops (ids to 4100).
    std::vector<TRoute*> routes;
    for (int i = 0; i < 100; ++i)
        routes.push_back(route("Trasa", true));
    std::vector<const TRouteStop*> objects;
    for (int i = 0; i < 2000; ++i)
        objects.push_back(request("R", "1", "1", 0, 0));
    for (int i = 0; i < 2000; ++i) {
        TRouteStop* s = stop("S", "2", "2", 0, 0);
        assign(routes[size_t(i % 100)], s);
        objects.push_back(s);
    }
    ASSERT_GE(objects.back()->id, 4099);
    w->FillRouteList(0, 0, 0);
    redraw();

    EXPECT_EQ(map.Markers.size(), 4000 + 200);
    QSet<short> codes;
    for (const TRouteStop* o : objects) {
        const short code = w->MarkerCodes.Existing(TMarkerObject::Stop, o->id);
        ASSERT_TRUE(map.Markers.contains(code)) << o->id;
        codes.insert(code);
        EXPECT_EQ(w->MarkerObject(code), std::make_pair(TMarkerObject::Stop, o->id));
    }
    for (const TRoute* r : routes)
        for (TMarkerObject end : {TMarkerObject::RouteStart, TMarkerObject::RouteEnd}) {
            // A route's start and end share one id, so the kind of object has to be part of what a
            // code stands for; without it both ends would get the same code.
            const short code = w->MarkerCodes.Existing(end, r->id);
            ASSERT_TRUE(map.Markers.contains(code));
            codes.insert(code);
            EXPECT_EQ(w->MarkerObject(code), std::make_pair(end, r->id));
        }
    EXPECT_EQ(codes.size(), 4200);
    // Codes of other windows stand for nothing of this one.
    EXPECT_EQ(w->MarkerObject(vx::planning::SearchTownCode).first, TMarkerObject::None);
    EXPECT_EQ(w->MarkerObject(vx::planning::RestrictionCode(5)).first, TMarkerObject::None);
}

TEST(MarkerCodes, SkipTheFixedCodesAndRunOut)
{
    vx::planning::TMarkerCodes table;
    QSet<short> given;
    // Codes run from 0 to 29999, and two of them are fixed for other markers, which leaves 30000 -
    // 2 = 29998 to give out. The loop takes all of them.
    for (int id = 0; id < 29998; ++id)
        given.insert(table.Code(TMarkerObject::Stop, id));
    EXPECT_EQ(given.size(), 29998);
    EXPECT_FALSE(given.contains(vx::planning::SearchTownCode));
    EXPECT_FALSE(given.contains(vx::planning::GpsVehicleCode));
    EXPECT_EQ(*std::max_element(given.begin(), given.end()), 29999);
    EXPECT_EQ(table.Code(TMarkerObject::Stop, 5), table.Existing(TMarkerObject::Stop, 5));
    // The table is full, so a new object gets -1 instead of a code, and nothing is remembered for
    // it.
    EXPECT_EQ(table.Code(TMarkerObject::RouteEnd, 1), -1);
    EXPECT_EQ(table.Existing(TMarkerObject::RouteEnd, 1), -1);
    table.Clear();
    EXPECT_EQ(table.Existing(TMarkerObject::Stop, 5), -1);
    // After Clear the numbering starts at 0 again, so codes kept from before the call no longer
    // stand for the same objects.
    EXPECT_EQ(table.Code(TMarkerObject::RouteEnd, 1), 0);
    EXPECT_EQ(vx::planning::RestrictionCode(0), 30000);
    // Restriction codes start above the marker range at 30000. 30000 + 2767 = 32767 is the largest
    // 16-bit short, so number 2768 has no code and gives -1.
    EXPECT_EQ(vx::planning::RestrictionCode(2767), 32767);
    EXPECT_EQ(vx::planning::RestrictionCode(2768), -1);
    EXPECT_EQ(vx::planning::MarkerIconFile(8), QStringLiteral("Omez16.ICO"));
    EXPECT_EQ(vx::planning::MarkerIconFile(1), QStringLiteral("KVS.ICO"));
    EXPECT_EQ(vx::planning::MarkerIconFile(12), QStringLiteral("KVS32.ICO"));
}

// The icons beside the program are the tool's drawings, one of its own for each kind, and load.
TEST(MarkerCodes, ShippedIconsLoad)
{
    QTemporaryDir made;
    QProcess tool;
    // Draws the icons afresh into a temporary folder. It needs python3 on the path and
    // VEXLOR_SOURCE_DIR pointing to the source tree.
    tool.start(QStringLiteral("python3"), {qEnvironmentVariable("VEXLOR_SOURCE_DIR") +
                                               QStringLiteral("/tools/markericons/markericons.py"),
                                           made.path()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QSet<QByteArray> pictures;
    for (int kind = 0; kind < 10; ++kind) {
        const QString name = vx::planning::MarkerIconFile(kind);
        const QByteArray shipped = vx::test::readFileBytes(qEnvironmentVariable("VEXLOR_SOURCE_DIR") +
                                                           QStringLiteral("/data/") + name);
        // The files are compared byte for byte, so a change to the drawing tool has to come with
        // newly written icons in data.
        EXPECT_EQ(shipped, vx::test::readFileBytes(made.filePath(name))) << name.toStdString();
        QImage icon;
        ASSERT_TRUE(icon.loadFromData(shipped, "ICO")) << name.toStdString();
        EXPECT_EQ(icon.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        pictures.insert(shipped);
    }
    EXPECT_EQ(pictures.size(), 10);
}

TEST_F(MapView, ClearMapDeletesEveryHandleWithTheWindowsDisabled)
{
    // The starting values for the two windows are the opposite of what is expected inside the
    // loop, so their checks fail if Watch never runs.
    struct Seen {
        bool window = true, main = true, progress = false;
        QString text, caption;
    };
    for (bool quiet : {true, false}) {
        Seen seen;
        // Called from within the deletion of route 1, this looks at the windows while ClearMap is
        // still working; afterwards they are enabled again. The lambda refers to seen of this loop
        // pass, so Watch must be replaced or cleared before a later ClearMap.
        map.Watch = [&] {
            seen.window = w->isEnabled();
            seen.main = program->Form->isEnabled();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<TPrubehDlg*>(top); progress && progress->isVisible()) {
                    seen.progress = true;
                    seen.text = progress->Label1->text();
                    seen.caption = progress->windowTitle();
                }
        };
        map.Deleted = 0;
        map.Calls.clear();
        w->ClearMap(quiet);
        EXPECT_FALSE(seen.window);
        EXPECT_FALSE(seen.main);
        EXPECT_EQ(seen.progress, !quiet);
        if (!quiet) {
            EXPECT_EQ(seen.text, QStringLiteral("Čištění mapy..."));
            EXPECT_EQ(seen.caption, QStringLiteral("Průběh..."));
        }
        // Handles 1 to 5999 are deleted one by one, although no route has been calculated here.
        EXPECT_EQ(map.Deleted, 5999);
        EXPECT_EQ(map.LastDeleted, 5999);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(program->Form->isEnabled());
        // An atlas is shown: both openings only apply the status-bar switch again.
        EXPECT_EQ(map.Calls.filter(QStringLiteral("ShowStatusBar")).size(), 2);
        EXPECT_TRUE(map.Calls.filter(QStringLiteral("Atlas =")).isEmpty());
    }

    // Route handles above 5999 are deleted too.
    map.NextRouteId = 7000;
    map.RoutingAddWaypoint(0, QStringLiteral("1"), QStringLiteral("1"));
    map.RoutingAddWaypoint(2, QStringLiteral("5"), QStringLiteral("1"));
    ASSERT_EQ(map.RoutingCalculateRoute(), 7000);
    map.Deleted = 0;
    map.Watch = nullptr;
    w->ClearMap(true);
    // The higher handle raises the upper bound: 7000 is above 5999, so the loop runs from 1 to
    // 7000.
    EXPECT_EQ(map.Deleted, 7000);
    EXPECT_EQ(map.LastDeleted, 7000);
}

TEST_F(MapView, ClearMapOnAControlWithoutAtlasOpensTheMap)
{
    WatchedKartovi empty{QString()};
    w->PlaceMapControl(&empty, nullptr);
    w->ClearMap(true);
    // Two openings in a row: the first with an empty atlas name, the second with CzRep, each with
    // its data version set beforehand. On a control without an atlas both are carried out; with
    // one shown, as in the test above, they come down to the status-bar switch.
    const QStringList atlas =
        empty.Calls.filter(QRegularExpression(QStringLiteral("^(Atlas|DataVersion) =")));
    EXPECT_EQ(atlas, (QStringList{QStringLiteral("DataVersion = 80"), QStringLiteral("Atlas = "),
                                  QStringLiteral("DataVersion = 80"), QStringLiteral("Atlas = CzRep")}));
    EXPECT_EQ(empty.Atlas(), QStringLiteral("CzRep"));
    EXPECT_EQ(empty.Calls.filter(QStringLiteral("SwitchLayer")).size(), 9);
    // empty lives in this body, so the window has to let go of it before the body ends.
    w->PlaceMapControl(nullptr, nullptr);
}

TEST_F(MapView, MenuCommandClearsWithProgress)
{
    bool progress = false;
    map.Watch = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            progress = progress || (qobject_cast<TPrubehDlg*>(top) && top->isVisible());
    };
    QAction* item = program->Form->Item(QStringLiteral("Smazatvechnytrasy1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(progress);
    EXPECT_EQ(map.Deleted, 5999);
}

TEST_F(MapView, PanelBoxesPageChangeAndRouteChecks)
{
    const TRouteStop* r = request("R", "1", "1", 0, 0);
    TRoute* route1 = route("Trasa 1", false);
    TRouteStop* s = stop("S", "2", "2", 0, 0);
    assign(route1, s);
    w->FillRouteList(0, 0, 0);

    // Showing the map page draws the markers.
    w->PageControl2->setCurrentIndex(1);
    EXPECT_NE(marker(TMarkerObject::Stop, r->id), nullptr);
    EXPECT_EQ(marker(TMarkerObject::Stop, s->id), nullptr);

    // A route row's check mark: the checked route's markers appear once, then the flag is
    // cleared.
    QTreeWidgetItem* row = routeRow(route1);
    ASSERT_NE(row, nullptr);
    row->setSelected(true);
    row->setCheckState(0, Qt::Checked);
    // The click handler notes the changed tick in RouteChecksChanged, and ListView2Change does the
    // redraw and clears the note. A second change without a new tick must not touch the map, which
    // the empty Calls show.
    w->ListView2Click(w->ListView2);
    EXPECT_TRUE(w->RouteChecksChanged);
    w->ListView2Change(w->ListView2);
    EXPECT_FALSE(w->RouteChecksChanged);
    EXPECT_NE(marker(TMarkerObject::Stop, s->id), nullptr);
    map.Calls.clear();
    w->ListView2Change(w->ListView2);
    EXPECT_TRUE(map.Calls.isEmpty());
    // A click in the list: the markers follow once the click is handled.
    row->setCheckState(0, Qt::Unchecked);
    emit w->ListView2->itemClicked(row, 0);
    // The signal only queues the redraw: right after it the old marker is still there, and it goes
    // once the event loop has run.
    EXPECT_NE(marker(TMarkerObject::Stop, s->id), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(marker(TMarkerObject::Stop, s->id), nullptr);
    EXPECT_FALSE(w->RouteChecksChanged);

    // "Zobrazovat měřítko" switches the status bar.
    w->CheckBox10->click();
    // Clicked twice, so that both positions of the box are compared whatever its starting state.
    EXPECT_EQ(map.ShowStatusBar(), w->CheckBox10->isChecked());
    w->CheckBox10->click();
    EXPECT_EQ(map.ShowStatusBar(), w->CheckBox10->isChecked());

    // A page change opens an empty control's atlas, without layers.
    WatchedKartovi empty{QString()};
    w->PlaceMapControl(&empty, nullptr);
    w->PageControl2->setCurrentIndex(0);
    // Zoom, data version and atlas are set in this order and no SwitchLayer follows, unlike the
    // full opening in ProgramMap, which applies the layers.
    EXPECT_EQ(empty.Calls, (QStringList{QStringLiteral("Zoom = 1000"), QStringLiteral("DataVersion = 80"),
                                        QStringLiteral("Atlas = CzRep")}));
    w->PlaceMapControl(nullptr, nullptr);
}

TEST_F(MapView, CollectionCommandsSetTheSelectedRequests)
{
    TRouteStop* first = request("A", "1", "1", 0, 0);
    TRouteStop* second = request("B", "1", "1", 0, 0);
    w->FillRequestList(0);
    w->ListView1->clearSelection();
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
        if (TMDIChild::RowId(w->ListView1->topLevelItem(i)) == second->id)
            w->ListView1->topLevelItem(i)->setSelected(true);
    auto* collect = w->PopupMenu3->findChild<QAction*>(QStringLiteral("Nastavitnasvoz1"));
    auto* deliver = w->PopupMenu3->findChild<QAction*>(QStringLiteral("Nastavitnarozvoz1"));
    ASSERT_TRUE(collect && deliver);
    EXPECT_EQ(collect->text(), QStringLiteral("Nastavit na svoz"));
    collect->trigger();
    EXPECT_EQ(second->roz, 1);
    EXPECT_EQ(first->roz, 0);
    // The list was refilled (its first row is selected again).
    w->ListView1->selectAll();
    deliver->trigger();
    EXPECT_EQ(second->roz, 0);
}

TEST_F(MapView, RouteAndHighlight)
{
    TRoute* r = route("Trasa 1", true);
    assign(r, stop("S1", "100", "0", 0, 0));
    assign(r, stop("S2", "50", "0", 0, 0));
    // The return value is the route handle, the same number that is highlighted. An unknown id and
    // a route without stops both give -1 and reach no highlight call, so a caller can tell failure
    // by the sign.
    const int result = w->RouteAndHighlight(r->id);
    EXPECT_GT(result, 0);
    EXPECT_TRUE(map.Calls.contains(QStringLiteral("RoutingHighlightRoute(%1) = %1").arg(result)));
    map.Calls.clear();
    EXPECT_EQ(w->RouteAndHighlight(9999), -1);
    EXPECT_EQ(w->RouteAndHighlight(route("Bez zastávek", true)->id), -1);
    EXPECT_TRUE(map.Calls.filter(QStringLiteral("RoutingHighlightRoute")).isEmpty());
}

// ---- Layer settings and the map's first opening ----

using KeyValues = std::map<QString, QString>;

// The values of one key as `regtool dump` shows them, with the key's name as written.
KeyValues DumpKey(const QString& key, QString* shownKey)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"),
            {QStringLiteral("dump"), QStringLiteral("HKEY_CURRENT_USER\\") + key});
    // On a failed or slow run the map comes back empty and shownKey keeps its old text, so the
    // size check in the caller fails.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    KeyValues out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u'['))
            *shownKey = line.mid(1, line.size() - 2);
        else if (line.startsWith(u'"')) {
            // A value line has the form "name"=data. For "Komun"=x the search finds the closing
            // quote at 6, so the name is the 5 characters from 1 and the data starts at 8.
            const qsizetype eq = line.indexOf(QStringLiteral("\"="));
            out[line.mid(1, eq - 1)] = line.mid(eq + 2);
        }
    }
    return out;
}

TEST(MapLayers, TablesByMapCode)
{
    struct Row {
        const char* code;
        int count;
    } const rows[] = {{"CzRep", 9}, {"czrep", 9}, {"Cz", 45}, {"EUROPE", 15},
                      {"sr", 31},   {"C1", 0},    {"PH", 0}};
    // The map code is matched without regard to letter case, and a code that has no table gives 0
    // layers rather than an error.
    for (const Row& row : rows)
        EXPECT_EQ(TNastaveniMapy(QString::fromLatin1(row.code)).Count, row.count) << row.code;
    const TNastaveniMapy czrep(QStringLiteral("CZREP"));
    const int roads = czrep.FindLayer(QStringLiteral("Komunikace"));
    ASSERT_EQ(roads, 1);
    EXPECT_EQ(czrep.Layers[1].ValueName, QStringLiteral("Komun"));
    EXPECT_EQ(czrep.Layers[1].LayerId, QStringLiteral("Cr_komun"));
    EXPECT_EQ(czrep.Layers[1].Description, QStringLiteral("Komunikace ČR"));
    // Layer names, in contrast to map codes, must match in case; -1 means not found.
    EXPECT_EQ(czrep.FindLayer(QStringLiteral("komunikace")), -1);
    int hidden = 0;
    for (int i = 0; i < czrep.Count; ++i)
        hidden += czrep.Layers[size_t(i)].Visible ? 0 : 1;
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(czrep.Layers[7].Visible, 0);
    const TNastaveniMapy cz(QStringLiteral("CZ"));
    EXPECT_EQ(cz.Layers[22].Name, QStringLiteral("Úřady"));
    EXPECT_EQ(cz.Layers[22].Description, QStringLiteral("Úrady"));
    EXPECT_EQ(cz.Layers[22].ValueName, QStringLiteral("urady"));
    EXPECT_EQ(cz.Layers[44].LayerId, QStringLiteral("vojsp"));
    EXPECT_EQ(cz.Layers[19].Visible, 1); // Pohoří
    EXPECT_EQ(TNastaveniMapy(QStringLiteral("SR")).Layers[30].LayerId, QStringLiteral("SR_hbd"));
    EXPECT_EQ(TNastaveniMapy(QStringLiteral("Europe")).Layers[9].LayerId, QStringLiteral("Drt_l"));
}

TEST(MapLayers, StoredUnderTheCodeAsGiven)
{
    vx::test::ScopedSettingsFolder settings;
    TNastaveniMapy saved(QStringLiteral("czrep"));
    // Layer 1 is Komunikace, whose ValueName is Komun. Save writes a value for all 9 layers,
    // changed or not, and uses ValueName for the value and the code as typed for the key.
    saved.Layers[1].Visible = 0;
    saved.Save();
    QString shown;
    const KeyValues values =
        DumpKey(QStringLiteral("software\\Korvana Software\\Vexlor\\MapSeting\\czrep"), &shown);
    EXPECT_EQ(values.size(), 9u);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\\MapSeting\\czrep"))) << shown.toStdString();
    EXPECT_EQ(values.count(QStringLiteral("Komun")), 1u);
    EXPECT_EQ(values.count(QStringLiteral("Cr_komun")), 0u);

    // A stored 0 hides the layer; a missing value keeps the default.
    TSetingManager(QStringLiteral("\\MapSeting\\czrep"), 0).WriteBool(QStringLiteral("Cr_uzemc"), 1);
    TNastaveniMapy loaded(QStringLiteral("CZREP"));
    // The key's name compares without regard to letter case.
    loaded.Load();
    EXPECT_EQ(loaded.Layers[1].Visible, 0);
    // Layer 7 is hidden by default, so a 1 here can come only from the stored Cr_uzemc.
    EXPECT_EQ(loaded.Layers[7].Visible, 1);
    EXPECT_EQ(loaded.Layers[0].Visible, 1);
    TNastaveniMapy fresh(QStringLiteral("SR"));
    fresh.Load();
    // Nothing was saved under SR, so Load has to keep the table's defaults, for a shown layer as
    // for a hidden one.
    EXPECT_EQ(fresh.Layers[0].Visible, 1);
    EXPECT_EQ(fresh.Layers[10].Visible, 0);
}

// The program opens the distribution window with its map control and opens the map.
class ProgramMap : public ::testing::Test {
protected:
    vx::test::ScopedSettingsFolder settings;
    // The factory is in place before program is built, because members are initialised in the
    // order of declaration; the program then gets fake controls that start without an atlas.
    ScopedFakeKartoviFactory controls{QString()};
    std::unique_ptr<vx::test::PlanningProgram> program =
        std::make_unique<vx::test::PlanningProgram>(QString(), true);
};

TEST_F(ProgramMap, OpenMapWithStoredLayers)
{
    // Stored before the window opens, since opening is what applies the layers. The roads are on
    // by default, so the 0 for Cr_komun below comes from here.
    TSetingManager(QStringLiteral("\\MapSeting\\CzRep"), 0).WriteBool(QStringLiteral("Komun"), 0);
    // The main window's "Rozvoz" (its item waits for an open firm).
    QAction* open = program->Form->Item(QStringLiteral("Rozvoz1"));
    ASSERT_NE(open, nullptr);
    // trigger() does nothing on a disabled action, so the item is enabled by hand; no firm is open
    // here.
    open->setEnabled(true);
    open->trigger();
    ASSERT_EQ(controls.Made.size(), 1u);
    FakeKartovi& map = *controls.Made[0];
    auto* w = qobject_cast<TMDIChild*>(program->Form->findChild<TMDIChild*>());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->KartoviControl1, &map);
    EXPECT_EQ(w->Distribution->GetMapControl(), &map);
    EXPECT_EQ(map.Widget()->parentWidget(), w->MapArea);

    const QStringList expected = {
        QStringLiteral("Zoom = 1000"),
        QStringLiteral("DataVersion = 80"),
        QStringLiteral("Atlas = CzRep"),
        QStringLiteral("SwitchLayer(Hranice, 1, 0)"),
        QStringLiteral("SwitchLayer(Cr_komun, 0, 0)"),
        QStringLiteral("SwitchLayer(Sidla, 1, 0)"),
        QStringLiteral("SwitchLayer(Cr_zelez, 1, 0)"),
        QStringLiteral("SwitchLayer(Cr_ekolo, 1, 0)"),
        QStringLiteral("SwitchLayer(Cr_vodst, 1, 0)"),
        QStringLiteral("SwitchLayer(Cr_hrani, 1, 0)"),
        QStringLiteral("SwitchLayer(Cr_uzemc, 0, 0)"),
        QStringLiteral("SwitchLayer(Cr_lesni, 1, 1)"),
        QStringLiteral("ShowStatusBar = %1").arg(w->CheckBox10->isChecked()),
    };
    // The whole call order is fixed: zoom, version and atlas, the nine layers in table order, then
    // the status bar. Cr_komun is off through the stored value, Cr_uzemc by default, and the last
    // argument is 1 for the final layer alone.
    EXPECT_EQ(map.Calls, expected);
    // OpenMap's own page switch is no page change: no markers were drawn, and it ends on the
    // requests.
    EXPECT_EQ(w->PageControl2->currentIndex(), 0);
    const auto checked = [w](const char* name) {
        auto* item = w->Zobrazit2->findChild<QAction*>(QLatin1String(name));
        return item && item->isChecked();
    };
    EXPECT_TRUE(checked("Sdla1"));
    EXPECT_FALSE(checked("Komunikace1"));
    EXPECT_FALSE(checked("zemnlenn1"));
    EXPECT_TRUE(checked("Lesy1"));

    // Again: only the status-bar switch.
    map.Calls.clear();
    w->OpenMap(QStringLiteral("CzRep"), 80);
    EXPECT_EQ(map.Calls, QStringList{QStringLiteral("ShowStatusBar = %1").arg(w->CheckBox10->isChecked())});
    // A layer id of no menu item changes no check mark.
    w->CheckLayerMenu(QStringLiteral("cr_komun"), 1);
    EXPECT_FALSE(checked("Komunikace1"));
    w->CheckLayerMenu(QStringLiteral("Cr_komun"), 1);
    // The id has to match in case: cr_komun left the tick off, Cr_komun sets it.
    EXPECT_TRUE(checked("Komunikace1"));
}

} // namespace
