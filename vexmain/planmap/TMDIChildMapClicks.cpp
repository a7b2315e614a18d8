// The distribution window's work on the map: a left click enters a request, a route's departure
// or arrival place, a new position of a request or stop, or a pending traffic restriction; a
// click on a request marker assigns it to the selected route; in post mode a double click on a
// bus stop or settlement enters a request for the nearest town and the bubble help names the
// bus stop's town; stops dragged from the stop list onto the map return to the requests. Every
// click that acts starts the one-shot timer, which redraws the markers once it runs out.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/database/TObec.h"
#include "vexmain/engine/ui/TOmezeni.h"
#include "vexmain/planmap/TLeftKeys.h"
#include "vexmain/planning/dropfilter.h"
#include "vexmain/planmap/postweight.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/planning/plantexts.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <utility>

using namespace vx::win;

namespace {

const QString NewFirm = QStringLiteral("nová firma");
// Layer ids as the map control reports them with its events; the double click and the bubble help
// compare against them, so the spelling must match exactly.
const QString BusStopLayer = QStringLiteral("autobusy");
const QString SettlementLayer = QStringLiteral("sidla");

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring

void TMDIChild::ConnectMapInteraction()
{
    // The entry modes' flags, never shown.
    CheckBox4->setText(QStringLiteral("Vkládání požadavků"));
    CheckBox5->setText(QStringLiteral("Misto odjezdu"));
    CheckBox6->setText(QStringLiteral("Mista dojezdu"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    // The entry-mode items join the map pop-up ahead of its settings item.
    QAction* settings = PopupMenu1->findChild<QAction*>(QStringLiteral("Nastaven3"));
    // AddItem gets no menu here because the position matters: the action is inserted ahead of the
    // settings item. The menu is made its parent, so it owns the action and findChild can find it.
    // Should the settings item be absent, Qt's insertAction appends at the end.
    const auto mapItem = [this, settings](const char* Name, const QString& Caption,
                                          void (TMDIChild::*Handler)(QObject*)) {
        QAction* item = AddItem(nullptr, Name, Caption, Handler);
        item->setParent(PopupMenu1);
        PopupMenu1->insertAction(settings, item);
        return item;
    };
    Zadvatpoadavky1 =
        mapItem("Zadvatpoadavky1", QStringLiteral("Zadávat požadavky"), &TMDIChild::Zadvatpoadavky1Click);
    Zadnmstaodjezdu1 = mapItem("Zadnmstaodjezdu1", QStringLiteral("Zadání místa odjezdu"),
                               &TMDIChild::Zadnmstaodjezdu1Click);
    Zadnmstadojezdu1 = mapItem("Zadnmstadojezdu1", QStringLiteral("Zadání místa dojezdu"),
                               &TMDIChild::Zadnmstadojezdu1Click);
    for (QAction* item : {Zadvatpoadavky1, Zadnmstaodjezdu1, Zadnmstadojezdu1})
        item->setCheckable(true);
    Zobrazittrasy1 =
        mapItem("Zobrazittrasy1", QStringLiteral("Zobrazit trasy"), &TMDIChild::Zobrazittrasy1Click);
    Vytvoitpoadavek1 =
        mapItem("Vytvoitpoadavek1", QStringLiteral("Vytvořit požadavek"), &TMDIChild::Vytvoitpoadavek1Click);
    Vytvoitpoadavek1->setVisible(false);
    PopupMenu1->insertSeparator(settings);

    Zmnapolohynamap3 = AddItem(PopupMenu3, "Zmnapolohynamap3", QStringLiteral("Změna polohy na mapě"),
                               &TMDIChild::Zmnapolohynamap1Click);
    Zmnapolohynamap2 = AddItem(PopupMenu4, "Zmnapolohynamap2", QStringLiteral("Změna polohy na mapě"),
                               &TMDIChild::Zmnapolohynamap2Click);
    // Followed from now on, so a key held when the first click comes counts.
    TLeftKeys::Instance();
}

// May be called again for another view or control. The drop filter is installed once per view,
// recognised by its object name, while the control's callbacks are simply assigned anew.
void TMDIChild::ConnectMapEvents(QWidget* View)
{
    if (View && !View->findChild<QObject*>(QStringLiteral("MapDropFilter"), Qt::FindDirectChildrenOnly)) {
        auto* filter = new vx::planning::TDropFilter(
            View,
            [this](QObject* Source, QPoint At) {
                bool accept = false;
                KartoviControl1DragOver(Source, At.x(), At.y(), accept);
                return accept;
            },
            [this](QObject* Source, QPoint At) { KartoviControl1DragDrop(Source, At.x(), At.y()); });
        filter->setObjectName(QStringLiteral("MapDropFilter"));
    }
    TKartoviControl* control = KartoviControl1;
    if (!control)
        return;
    // The control may outlive the window, or the window may take another control.
    const QPointer<TMDIChild> window(this);
    // Run at each event. It gives null once the window is destroyed or has switched to another
    // control, and the callbacks then do nothing.
    const auto self = [window, control]() -> TMDIChild* {
        return window && window->KartoviControl1 == control ? window.data() : nullptr;
    };
    control->OnMapLButtonDown = [self](const QString& x, const QString& y) {
        if (TMDIChild* w = self())
            w->KartoviControl1MapLButtonDown(x, y);
    };
    control->OnUserObjectClick = [self](short code, short order) {
        if (TMDIChild* w = self())
            w->KartoviControl1UserObjectClick(code, order);
    };
    control->OnObjectDoubleClick = [self](int code, const QString& layer) {
        if (TMDIChild* w = self())
            w->KartoviControl1ObjectDoubleClick(code, layer);
    };
    control->OnGetBubbleHelpText = [self](const QString& x, const QString& y, const QString& layer,
                                          int code) {
        if (TMDIChild* w = self())
            w->KartoviControl1GetBubbleHelpText(x, y, layer, code);
    };
    control->OnDragOver = [self](QObject* source, int x, int y, bool* accept) {
        // Starts as false, so a drag is refused when the window is gone. The control may pass no
        // place for the answer, hence the test before writing.
        bool accepted = false;
        if (TMDIChild* w = self())
            w->KartoviControl1DragOver(source, x, y, accepted);
        if (accept)
            *accept = accepted;
    };
    control->OnDragDrop = [self](QObject* source, int x, int y) {
        if (TMDIChild* w = self())
            w->KartoviControl1DragDrop(source, x, y);
    };
}

// ---------------------------------------------------------------------------------------------
// Entry modes and the redraw timer

void TMDIChild::SetEntryMode(int Mode)
{
    CheckBox4->setChecked(Mode == 1);
    CheckBox5->setChecked(Mode == 2);
    CheckBox6->setChecked(Mode == 3);
}

// Common part of the three entry-mode items. Qt flips a checkable action before its handler runs,
// so isChecked already gives the new state, and choosing the active item again switches the mode
// off and empties the caption.
void TMDIChild::ChooseEntryItem(QAction* Item, int Mode, const QString& Caption)
{
    for (QAction* other : {Zadvatpoadavky1, Zadnmstaodjezdu1, Zadnmstadojezdu1})
        if (other != Item)
            other->setChecked(false);
    const bool on = Item->isChecked();
    SetEntryMode(on ? Mode : 0);
    Label46->setText(on ? Caption : QString());
}

void TMDIChild::Zadvatpoadavky1Click(QObject*)
{
    ChooseEntryItem(Zadvatpoadavky1, 1, QStringLiteral("Zadávání požadavků..."));
}

void TMDIChild::Zadnmstaodjezdu1Click(QObject*)
{
    ChooseEntryItem(Zadnmstaodjezdu1, 2, QStringLiteral("Zadávání odjezdu trasy..."));
}

void TMDIChild::Zadnmstadojezdu1Click(QObject*)
{
    ChooseEntryItem(Zadnmstadojezdu1, 3, QStringLiteral("Zadávání dojezdu trasy..."));
}

// Turns the moving of a request (CheckBox8) or a stop (CheckBox9) on or off. Turning it on brings
// up the map page, where the next click gives the new position; the click handler then switches
// the mode off itself.
void TMDIChild::TogglePositionMode(QCheckBox* Mode)
{
    if (Mode->isChecked()) {
        Mode->setChecked(false);
        return;
    }
    PageControl2->setCurrentWidget(TabSheet5);
    Mode->setChecked(true);
}

void TMDIChild::Zmnapolohynamap1Click(QObject*)
{
    TogglePositionMode(CheckBox8);
}

void TMDIChild::Zmnapolohynamap2Click(QObject*)
{
    TogglePositionMode(CheckBox9);
}

// Ends a click that changed something. PressActed makes the marker click belonging to the same
// press be ignored, the list is refreshed at once, and the markers wait for the timer. While it
// runs, the click handler accepts no further entry or move.
void TMDIChild::ArmRedraw()
{
    PressActed = true;
    RedrawPending = true;
    FillRequestList(0);
    Timer1->start();
}

void TMDIChild::Timer1Timer(QObject*)
{
    if (!RedrawPending)
        return;
    // Requests go first, as that call deletes every marker on the map; the ticked routes are then
    // put back.
    ShowRequestsOnMap();
    ShowRoutesOnMap(false, true);
    // Stopping the timer also opens the click handler again, since its branches test isActive.
    Timer1->stop();
}

// ---------------------------------------------------------------------------------------------
// Places and positions from the map

int TMDIChild::AddRequestFromMap(const QString& X, const QString& Y)
{
    return AddRequest(FromMap, FromMap, QString(), NewFirm, X, Y, QStringLiteral(" "), QStringLiteral("-1"),
                      QStringLiteral("-1"), nullptr);
}

// Writes the place and both coordinates into the departure or the arrival of the first selected
// route. Without such a route nothing changes, although the caller still arms the redraw.
void TMDIChild::SetRoutePlaceFromMap(const QString& Place, const QString& X, const QString& Y, bool Departure)
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView2);
    TRoute* route = Distribution && RowHasData(row) ? Distribution->Routes.FindById(RowId(row)) : nullptr;
    if (!route)
        return;
    if (Departure) {
        route->mistood = Place;
        route->idxod = X;
        route->idyod = Y;
    } else {
        route->mistodo = Place;
        route->idxdo = X;
        route->idydo = Y;
    }
    // The route's own row is brought up to date before its details are shown again.
    RefreshRouteRow(route->id);
    ShowRoute(row, 0);
}

void TMDIChild::SetRequestPositionFromMap(const QString& Place, const QString& X, const QString& Y)
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView1);
    TRouteStop* request =
        Distribution && RowHasData(row) ? Distribution->Requests.FindById(RowId(row)) : nullptr;
    if (!request)
        return;
    request->name = Place;
    request->idx = X;
    request->idy = Y;
    // This wipes the route markers as well; they return when the timer armed by the caller runs
    // out.
    ShowRequestsOnMap();
}

// The stop is searched for only within the first selected route, whose stops ListView3 shows.
// Nothing is redrawn here; the caller does that.
void TMDIChild::SetStopPositionFromMap(const QString& Place, const QString& X, const QString& Y)
{
    QTreeWidgetItem* routeRow = FirstSelectedRow(ListView2);
    QTreeWidgetItem* stopRow = FirstSelectedRow(ListView3);
    TRoute* route =
        Distribution && RowHasData(routeRow) ? Distribution->Routes.FindById(RowId(routeRow)) : nullptr;
    TRouteStop* stop = route && RowHasData(stopRow) ? route->stops->FindById(RowId(stopRow)) : nullptr;
    if (!stop)
        return;
    stop->name = Place;
    stop->idx = X;
    stop->idy = Y;
}

// ---------------------------------------------------------------------------------------------
// Map events

void TMDIChild::KartoviControl1MapLButtonDown(const QString& X, const QString& Y)
{
    // Cleared first, so that a press which does nothing leaves the following marker click free to
    // act.
    PressActed = false;
    TInOutManager* io = InOut();
    if (RestrictionPoint) {
        // The flag goes first: the restriction's dialog lets further clicks through.
        RestrictionPoint = false;
        if (io && io->IsRestrictionsWindowOpen())
            if (auto* restrictions = qobject_cast<TOmezeni*>(io->RestrictionsWindow))
                restrictions->AddRestriction(X, Y);
        return;
    }
    // Without the key tracker both keys count as released, and only the entry modes apply.
    const TLeftKeys* keys = TLeftKeys::Instance();
    const bool control = keys && keys->LeftControl();
    const bool shift = keys && keys->LeftShift();

    // Left Ctrl enters a request even with the mode off. With left Shift held too, and a route
    // selected, the new request goes straight into that route.
    if ((CheckBox4->isChecked() || control) && !Timer1->isActive()) {
        const int requestId = AddRequestFromMap(X, Y);
        QTreeWidgetItem* routeRow = FirstSelectedRow(ListView2);
        if (RowHasData(routeRow) && control && shift) {
            TRouteStop* request = Distribution ? Distribution->Requests.FindById(requestId) : nullptr;
            TRoute* route = Distribution ? Distribution->Routes.FindById(RowId(routeRow)) : nullptr;
            if (!request || !route)
                return;
            // The drawn map route belongs to the old set of stops, so it is dropped before the
            // stop joins and the route is measured again. KartoviControl1UserObjectClick keeps the
            // same order.
            ForgetMapRoute(route);
            Distribution->AssignStop(route->id, request->id);
            MeasureChangedRoutes({route->id});
            ShowRoute(routeRow, 1);
            FillRequestList(0);
            ShowRoutesOnMap(false, true);
        }
        ArmRedraw();
    }
    if (CheckBox5->isChecked() && !Timer1->isActive()) {
        SetRoutePlaceFromMap(FromMap, X, Y, true);
        ArmRedraw();
    }
    if (CheckBox6->isChecked() && !Timer1->isActive()) {
        SetRoutePlaceFromMap(FromMap, X, Y, false);
        ArmRedraw();
    }
    if (CheckBox8->isChecked() && !Timer1->isActive()) {
        SetRequestPositionFromMap(FromMap, X, Y);
        ArmRedraw();
        // Moving is good for one click, unlike the entry modes, which stay on. If CheckBox9 is on
        // as well, its branch finds the timer running and waits for a later press.
        CheckBox8->setChecked(false);
    }
    if (CheckBox9->isChecked() && !Timer1->isActive()) {
        SetStopPositionFromMap(FromMap, X, Y);
        // Sets the same flags as ArmRedraw but does not refill the request list, because only a
        // stop of a route has moved. The route's details and the markers are refreshed at once,
        // and the timer later redraws by check marks.
        PressActed = true;
        RedrawPending = true;
        ShowRoute(FirstSelectedRow(ListView2), 0);
        ShowRoutesOnMap(true, true);
        Timer1->start();
        CheckBox9->setChecked(false);
    }
}

// Assigns the clicked request to the first selected route, asking first if that would overload the
// vehicle.
void TMDIChild::KartoviControl1UserObjectClick(short Code, short)
{
    // The release of a press that entered a request or moved one onto this spot: the marker
    // only came with that press.
    if (std::exchange(PressActed, false))
        return;
    // With no route selected there is nothing to assign to, so the click is ignored before the
    // marker is even looked up.
    QTreeWidgetItem* routeRow = FirstSelectedRow(ListView2);
    if (!routeRow || !Distribution)
        return;
    // Turns the marker's code back into its kind and id. Route ends have other kinds, and a
    // route's stop shares the Stop kind with requests, so the search in Requests decides whether
    // the click counts.
    const auto [object, id] = MarkerObject(Code);
    TRouteStop* request =
        object == vx::planning::TMarkerObject::Stop ? Distribution->Requests.FindById(id) : nullptr;
    TRoute* route = RowHasData(routeRow) ? Distribution->Routes.FindById(RowId(routeRow)) : nullptr;
    if (!request || !route)
        return;
    // Weights are divided by 1000 to give the kilograms in the question. A request of 500000 on a
    // route of 800000 with carg 1200000 gives 100 kg; an excess of 999 truncates to 0 and is not
    // asked about. The sum is made in 64 bits to rule out overflow.
    const qint64 excess = (qint64(request->g) + route->g - route->carg) / 1000;
    if (excess > 0 && messageBox(QStringLiteral("Opravdu si přejete přetížit vozidlo o %1 kg?").arg(excess),
                                 QStringLiteral("Přetížení"), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    ForgetMapRoute(route);
    Distribution->AssignStop(route->id, request->id);
    MeasureChangedRoutes({route->id});
    if (KartoviControl1)
        KartoviControl1->ObjectDelete(Code);
    ShowRoute(routeRow, 1);
    FillRequestList(0);
    ShowRoutesOnMap(false, true);
}

// In post mode, creates a request for the municipality nearest to the cursor, then fills in post
// office, zone and weight from the town's data. Double clicks on other layers, or with no town
// found, change nothing.
void TMDIChild::KartoviControl1ObjectDoubleClick(int, const QString& LayerId)
{
    TInOutManager* io = InOut();
    if (!io || !KartoviControl1 || !Distribution || !ReadPostMode() ||
        (LayerId != BusStopLayer && LayerId != SettlementLayer))
        return;
    const QString x = KartoviControl1->GetCursorXPos();
    const QString y = KartoviControl1->GetCursorYPos();
    const TObec* town = io->FindNearestMunicipality(x, y);
    if (!town)
        return;
    QString stopTown, stopStreet;
    io->FindNearestBusStop(x, y, stopTown, stopStreet);
    // The street stays empty when no bus stop name was found, so the prefix never stands alone.
    const QString street = stopStreet.isEmpty() ? QString() : QStringLiteral("aut. st. ") + stopStreet;
    const int requestId = AddRequest(town->Nazev, town->Nazev, street, NewFirm, x, y, town->PSC,
                                     QStringLiteral("-1"), QStringLiteral("-1"), nullptr);
    // AddRequest returns only an id, so the request is fetched again to replace the placeholder
    // firm and set the fields that depend on the postal code.
    if (TRouteStop* request = Distribution->Requests.FindById(requestId)) {
        request->firma = io->GetPostOffice(request->psc);
        request->pasmo = io->GetPostalZone(request->psc);
        // No household at all stays 0 rather than the first step up.
        const double ratio = HouseholdRatio();
        // Inhabitants times 1000 over the ratio, truncated, gives the households. With a ratio of
        // 2400, 2 inhabitants give 0.83, so none and weight 0; 3 give 1.25, so one, and PostWeight
        // decides.
        const bool none = std::trunc(double(town->Obyvatele) * 1000.0 / ratio) == 0;
        request->g = none ? 0 : vx::planning::PostWeight(town->Obyvatele, ratio);
    }
    FillRequestList(0);
}

void TMDIChild::KartoviControl1GetBubbleHelpText(const QString& X, const QString& Y, const QString& LayerId,
                                                 int)
{
    if (!KartoviControl1)
        return;
    QString text;
    TInOutManager* io = InOut();
    if (io && LayerId == BusStopLayer && ReadPostMode()) {
        if (const TObec* town = io->FindNearestMunicipality(X, Y)) {
            QString stopTown, stopStreet;
            io->FindNearestBusStop(X, Y, stopTown, stopStreet);
            text = QStringLiteral("Obec: ") + town->Nazev;
            if (!stopStreet.isEmpty())
                text += QStringLiteral("\nUlice: ") + stopStreet + QStringLiteral(" (") + stopTown +
                        QLatin1Char(')');
            text += QStringLiteral("\nPočet obyvatel: ") + QString::number(town->Obyvatele);
        }
    }
    // Set even when empty, so that a text from an earlier object does not stay in the bubble.
    KartoviControl1->SetBubbleHelpText(text);
}

void TMDIChild::KartoviControl1DragOver(QObject* Source, int, int, bool& Accept)
{
    // Both tests must hold: the drag was marked as coming from ListView3, and its source really is
    // a tree widget. The position plays no part.
    Accept = DragSource == QLatin1String("ListView3") && qobject_cast<QTreeWidget*>(Source);
}

void TMDIChild::KartoviControl1DragDrop(QObject* Source, int X, int Y)
{
    bool accept = false;
    // The drop repeats the test made while dragging, so it does not depend on a drag-over event
    // having come before it.
    KartoviControl1DragOver(Source, X, Y, accept);
    if (!accept || !Distribution)
        return;
    if (messageBox(QStringLiteral("Opravdu si přejete smazat zastávku?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
        if (!ReturnSelectedStops(true))
            return;
    }
    for (QTreeWidgetItem* row : SelectedRows(ListView2))
        ShowRoute(row, 0);
    FillRequestList(0);
    ShowRequestsOnMap();
    ShowRoutesOnMap(false, true);
}

// ---------------------------------------------------------------------------------------------
// Commands of the map pop-up and the main window

void TMDIChild::Zobrazittrasy1Click(QObject*)
{
    CalculateItineraries(true, true);
}

void TMDIChild::Vytvoitpoadavek1Click(QObject*)
{
    // Takes the position from the control's cursor, as a menu command brings no coordinates with
    // it.
    if (!KartoviControl1)
        return;
    AddRequestFromMap(KartoviControl1->GetCursorXPos(), KartoviControl1->GetCursorYPos());
    FillRequestList(0);
}

void TMDIChild::Otevtnavigtor1Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // One route choice window is kept: an open one is shown again, and a new one is made only when
    // there is none.
    if (io->IsRouteChoiceWindowOpen())
        io->ShowRouteChoiceWindow(true);
    else
        io->OpenRouteChoiceWindow(this);
}
