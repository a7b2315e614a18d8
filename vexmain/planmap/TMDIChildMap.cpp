// The distribution window's map view: opening the map with the stored layer visibility, the
// markers of requests, stops and routes, clearing the router's map routes, the layer menu's
// check marks and the map panel's boxes.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/mapmenus.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/planning/plantexts.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

using namespace vx::planning;

namespace {

// Route handles that ClearMap deletes at least.
constexpr int ClearedRouteHandles = 5999;

// Keeps windows disabled for its life.
class DisabledWindows {
public:
    // Null entries are skipped, so a caller may pass a window that does not exist. Only the
    // windows kept in windows_ are enabled again.
    explicit DisabledWindows(std::initializer_list<QWidget*> windows)
    {
        for (QWidget* w : windows)
            if (w) {
                w->setEnabled(false);
                windows_.push_back(w);
            }
    }
    // Enables in the reverse of the order of disabling, as nested guards would.
    ~DisabledWindows()
    {
        for (auto w = windows_.rbegin(); w != windows_.rend(); ++w)
            (*w)->setEnabled(true);
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    std::vector<QWidget*> windows_;
};

// The controller's progress window, shown for its life.
class ShownProgress {
public:
    // A null controller makes the guard do nothing, here and in the destructor, so callers need
    // not test for it.
    ShownProgress(TInOutManager* io, const QString& message, const QString& caption) : io_(io)
    {
        if (io_) {
            window_ = io_->CreateProgressWindow(message, caption);
            io_->ShowProgressWindow(window_);
        }
    }
    ~ShownProgress()
    {
        if (io_)
            io_->CloseProgressWindow(window_);
    }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    TInOutManager* io_;
    TPrubehDlg* window_ = nullptr;
};

// The control's coordinate type, restored when the guard goes.
class KeptCoordinatesType {
public:
    // The control must not be null, because its type is read at once; both users check
    // KartoviControl1 first.
    explicit KeptCoordinatesType(TKartoviControl* control)
        : control_(control), type_(control->CoordinatesType())
    {
    }
    ~KeptCoordinatesType() { control_->SetCoordinatesType(type_); }
    KeptCoordinatesType(const KeptCoordinatesType&) = delete;
    KeptCoordinatesType& operator=(const KeptCoordinatesType&) = delete;

private:
    TKartoviControl* control_;
    short type_;
};

} // namespace

void TMDIChild::ConnectMapView()
{
    // The clicked signal comes from the user and not from setChecked, so code may set these boxes
    // without setting off a redraw.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(CheckBox1); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(CheckBox2); });
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(CheckBox3); });
    connect(CheckBox10, &QCheckBox::clicked, this, [this] { CheckBox10Click(CheckBox10); });
    // OpenMap flips the pages itself and raises MapPagesQuiet meanwhile, so that its page changes
    // do not reach PageControl2Change.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (!MapPagesQuiet)
            PageControl2Change(PageControl2);
    });
    // Changes of the list's selection; a click takes the rows' check marks into the routes, and
    // the markers follow once the click is handled.
    connect(ListView2, &QTreeWidget::itemSelectionChanged, this, [this] { ListView2Change(ListView2); });
    connect(ListView2, &QTreeWidget::itemClicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { ListView2Change(ListView2); }, Qt::QueuedConnection);
    });
}

// Takes over the control. Assigning deletes a control held before, without the unregistering done
// in ReleaseMapControl, so that has to run first when one is already owned.
void TMDIChild::OwnMapControl(std::unique_ptr<TKartoviControl> Control)
{
    OwnedMapControl = std::move(Control);
}

// Destroys the owned control, if there is one; a second call does nothing.
void TMDIChild::ReleaseMapControl()
{
    if (!OwnedMapControl)
        return;
    // The distribution is looked up by name in the manager and may be gone already. Its pointer is
    // cleared only if it still names this control, and before the control is deleted, so it is not
    // left pointing at freed memory; a different control set there stays.
    TDistribution* registered = MainManager ? MainManager->FindDistribution(DistributionName) : nullptr;
    if (registered && registered->GetMapControl() == OwnedMapControl.get())
        registered->SetMapControl(nullptr);
    OwnedMapControl.reset();
}

// Loads the atlas only while the control has none. With an atlas in place, a call just brings the
// status bar in line with CheckBox10, and the given code and version are ignored.
void TMDIChild::OpenMap(const QString& AtlasCode, int MapVersion)
{
    if (!KartoviControl1)
        return;
    if (KartoviControl1->Atlas().isEmpty()) {
        // Showing the map page once gives the control its window.
        MapPagesQuiet = true;
        // setCurrentIndex signals at once. Without the quiet flag PageControl2Change would run
        // here, find the atlas empty and load the controller's atlas ahead of the one passed in.
        PageControl2->setCurrentIndex(1);
        PageControl2->setCurrentIndex(0);
        MapPagesQuiet = false;
        KartoviControl1->SetZoom(1000);
        repaint();
        // The data version is set before the atlas, and the stored layers are applied after it;
        // PageControl2Change keeps the same order of zoom, version and atlas.
        KartoviControl1->SetDataVersion(short(MapVersion));
        KartoviControl1->SetAtlas(AtlasCode);
        ApplyStoredLayers(AtlasCode);
    }
    KartoviControl1->SetShowStatusBar(CheckBox10->isChecked());
}

// Puts one marker on the map under Code, replacing the one that had it. CoordinateFlag 0 selects
// coordinate type 1 and flag 1 selects type 2; another value keeps the control's current type.
// State is applied only from 0 to 3, so -1 leaves it alone.
void TMDIChild::PlaceMapObject(const QString& X, const QString& Y, short Code, const QString& Label, int Kind,
                               int State, int CoordinateFlag)
{
    if (!KartoviControl1)
        return;
    const QString icon = QDir(GetProgramDirectory()).filePath(MarkerIconFile(Kind));
    // Deleting first lets the redraw routines place the same code again without a second marker
    // under it.
    KartoviControl1->ObjectDelete(Code);
    {
        // The block ends right after ObjectAdd, so the control has its former coordinate type back
        // before the state is set.
        const KeptCoordinatesType kept(KartoviControl1);
        if (CoordinateFlag == 0)
            KartoviControl1->SetCoordinatesType(1);
        else if (CoordinateFlag == 1)
            KartoviControl1->SetCoordinatesType(2);
        KartoviControl1->ObjectAdd(Code, X, Y, Label, icon);
    }
    if (State >= 0 && State < 4)
        KartoviControl1->ObjectSetState(Code, short(State));
}

QString TMDIChild::FindNearestTown(const QString& X, const QString& Y)
{
    if (!KartoviControl1)
        return {};
    // The guard outlives the search in the return statement, so the type changes back only after
    // the result is there. Without a control the result is an empty string.
    const KeptCoordinatesType kept(KartoviControl1);
    KartoviControl1->SetCoordinatesType(2);
    return KartoviControl1->FindNearestObject(QStringLiteral("sidla"), X, Y, QString());
}

namespace {

TMarkerLabelParts LabelParts(const QCheckBox* firm, const QCheckBox* town, const QCheckBox* weight)
{
    return {firm->isChecked(), town->isChecked(), weight->isChecked()};
}

} // namespace

// Rebuilds the map from nothing: every marker goes, those of routes too, and the codes start
// afresh. Callers that want the route markers kept therefore call ShowRoutesOnMap afterwards, not
// before.
void TMDIChild::ShowRequestsOnMap()
{
    if (KartoviControl1)
        KartoviControl1->ObjectDeleteAll();
    // The codes are cleared even if CheckBox7 is off or no distribution is set, since the markers
    // they stood for have just been deleted.
    MarkerCodes.Clear();
    if (!Distribution || !KartoviControl1 || !CheckBox7->isChecked())
        return;
    const TMarkerLabelParts parts = LabelParts(CheckBox1, CheckBox2, CheckBox3);
    // The request's id is the key of its marker code, which is how KartoviControl1UserObjectClick
    // gets from a clicked marker back to the request. A nonzero roz picks the collection icon.
    for (const TRouteStop* request : Distribution->Requests.Items())
        PlaceMapObject(request->idx, request->idy, MarkerCodes.Code(TMarkerObject::Stop, request->id),
                       MarkerLabel(parts, request->firma, request->name, request->g),
                       request->roz ? RequestCollectionMarker : RequestDeliveryMarker, 0, 0);
}

// The two flags decide which rows are visited and what happens to them. Show alone places the
// selected routes; neither flag removes the stop markers of the selected ones. Ticked alone visits
// every row, placing checked routes and removing the stops of unchecked ones; both flags place
// every route whatever its check mark.
void TMDIChild::ShowRoutesOnMap(bool Show, bool Ticked)
{
    if (!Distribution || !KartoviControl1)
        return;
    const TMarkerLabelParts parts = LabelParts(CheckBox1, CheckBox2, CheckBox3);
    const auto placeEnd = [this](const QString& x, const QString& y, TMarkerObject end, int routeId,
                                 const QString& place, int kind) {
        // A route end without both coordinates gets no marker. One entered by a click on the map
        // carries only the FromMap text as its place, which is left out of the label.
        if (x.isEmpty() || y.isEmpty())
            return;
        PlaceMapObject(x, y, MarkerCodes.Code(end, routeId), place == FromMap ? QString() : place, kind, 0,
                       0);
    };
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView2->topLevelItem(i);
        if (!(row->isSelected() || Ticked) || !RowHasData(row))
            continue;
        TRoute* route = Distribution->Routes.FindById(RowId(row));
        if (!route)
            continue;
        // With Ticked alone this is decided row by row: a checked row is placed, and an unchecked
        // one falls through to the deletion of its stop markers below.
        const bool placing = Show || (Ticked && row->checkState(0) == Qt::Checked);
        if (placing) {
            placeEnd(route->idxod, route->idyod, TMarkerObject::RouteStart, route->id, route->mistood,
                     RouteStartMarker);
            placeEnd(route->idxdo, route->idydo, TMarkerObject::RouteEnd, route->id, route->mistodo,
                     RouteEndMarker);
        }
        for (const TRouteStop* stop : route->stops->Items()) {
            // Looks up a code without asking for a new one; a negative result means this stop has
            // no marker to delete. Stops and requests share the Stop kind, so this also removes
            // the marker a stop had while it was a request.
            const short placed = MarkerCodes.Existing(TMarkerObject::Stop, stop->id);
            if (placed >= 0)
                KartoviControl1->ObjectDelete(placed);
            if (placing)
                PlaceMapObject(stop->idx, stop->idy, MarkerCodes.Code(TMarkerObject::Stop, stop->id),
                               MarkerLabel(parts, stop->firma, stop->name, stop->g),
                               stop->roz ? StopCollectionMarker : StopDeliveryMarker, 0, 0);
        }
    }
}

// Deletes the router's routes by running through the handle numbers, then calls OpenMap. Quiet
// leaves out the progress window, but the windows are disabled in both cases.
void TMDIChild::ClearMap(bool Quiet)
{
    TInOutManager* io = InOut();
    {
        // Events are processed inside the loop, so the windows stay disabled to keep the user from
        // starting something else meanwhile. The progress guard is declared later and therefore
        // goes first: its window closes, then the others are enabled.
        const DisabledWindows disabled{this, TMainForm::Application()};
        std::unique_ptr<ShownProgress> progress;
        if (!Quiet)
            progress = std::make_unique<ShownProgress>(io, QStringLiteral("Čištění mapy..."),
                                                       QStringLiteral("Průběh..."));
        if (KartoviControl1) {
            // Handles count up per atlas with every measured route, so the highest one given
            // out may lie above the usual range.
            const int last = std::max(ClearedRouteHandles, KartoviControl1->HighestRouteId());
            for (int handle = 1; handle <= last; ++handle) {
                KartoviControl1->RoutingDeleteRoute(handle);
                // Lets the progress window paint during several thousand deletions.
                QCoreApplication::processEvents();
            }
        }
        const int version = io ? io->MapVersion : 0;
        OpenMap(QString(), version);
        OpenMap(io ? io->AtlasCode : QString(), version);
    }
}

void TMDIChild::SwitchMapLayer(const QString& LayerId, int Visible, int Redraw)
{
    if (KartoviControl1)
        KartoviControl1->SwitchLayer(LayerId, short(Visible), short(Redraw));
}

void TMDIChild::CheckLayerMenu(const QString& LayerId, int Visible)
{
    // The loop does not stop at the first match, so several menu items with the same layer id are
    // all updated. A layer whose action is not in the menu is passed over.
    for (const TLayerItem& layer : LayerItems())
        if (LayerId == QLatin1String(layer.layerId))
            if (auto* item = Zobrazit2->findChild<QAction*>(QLatin1String(layer.name)))
                item->setChecked(Visible != 0);
}

// Redraws the markers whenever the map page comes up, requests first because that step wipes the
// map. The atlas is loaded here if OpenMap has not done it yet.
void TMDIChild::PageControl2Change(QObject*)
{
    if (PageControl2->currentWidget() == TabSheet5) {
        ShowRequestsOnMap();
        ShowRoutesOnMap(false, true);
    }
    const TInOutManager* io = InOut();
    if (KartoviControl1 && io && KartoviControl1->Atlas().isEmpty()) {
        KartoviControl1->SetZoom(1000);
        KartoviControl1->SetDataVersion(short(io->MapVersion));
        KartoviControl1->SetAtlas(io->AtlasCode);
    }
}

// Writes Flag into roz of the selected requests: 1 for collection, 0 for delivery. Only the data
// changes, so the two callers refill the request list afterwards.
void TMDIChild::SetRequestsCollection(int Flag)
{
    if (!Distribution)
        return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        if (!row->isSelected() || !RowHasData(row))
            continue;
        if (TRouteStop* request = Distribution->Requests.FindById(RowId(row)))
            request->roz = Flag;
    }
}

void TMDIChild::Nastavitnasvoz1Click(QObject*)
{
    SetRequestsCollection(1);
    FillRequestList(0);
}

void TMDIChild::Nastavitnarozvoz1Click(QObject*)
{
    SetRequestsCollection(0);
    FillRequestList(0);
}

void TMDIChild::Zobrazitzastvky1Click(QObject*)
{
    ShowRoutesOnMap(true, false);
}

void TMDIChild::Schovatzastvky1Click(QObject*)
{
    ShowRoutesOnMap(false, false);
}

void TMDIChild::Smazatvechnytrasy1Click(QObject*)
{
    ClearMap(false);
}

// Orders the route's stops and highlights the resulting map route. The highlight call's result is
// returned when there was a positive handle and a control, otherwise the handle itself; -1 means
// no distribution is set.
int TMDIChild::RouteAndHighlight(int RouteId)
{
    if (!Distribution)
        return -1;
    const int handle = Distribution->OrderNearestNeighbour(RouteId);
    if (handle > 0 && KartoviControl1)
        return KartoviControl1->RoutingHighlightRoute(handle);
    return handle;
}

// The label parts are read from the boxes when a marker is placed, so a change of CheckBox1,
// CheckBox2 or CheckBox3 needs all markers placed again. The other two handlers come through here.
void TMDIChild::CheckBox1Click(QObject*)
{
    ShowRequestsOnMap();
    ShowRoutesOnMap(false, true);
}

void TMDIChild::CheckBox2Click(QObject* Sender)
{
    CheckBox1Click(Sender);
}

void TMDIChild::CheckBox3Click(QObject* Sender)
{
    CheckBox1Click(Sender);
}

void TMDIChild::CheckBox10Click(QObject*)
{
    if (KartoviControl1)
        KartoviControl1->SetShowStatusBar(CheckBox10->isChecked());
}

void TMDIChild::ListView2Change(QObject*)
{
    // Selection changes and clicks both end up here, often without a change of check marks. The
    // flag limits the redraw of all ticked routes to real changes and is cleared once the markers
    // are up.
    if (!RouteChecksChanged)
        return;
    ShowRoutesOnMap(false, true);
    RouteChecksChanged = false;
}
