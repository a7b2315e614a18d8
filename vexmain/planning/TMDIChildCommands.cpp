// The distribution window's request and route commands (new and deleted routes and requests, the
// weight of a request) and the drag and drop among its three lists: requests onto routes, stops
// between routes and back to the requests, routes merged or dissolved, rows reordered.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/numberedname.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/dropfilter.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

using namespace vx::win;

namespace {

// Caption of both overload questions, and of the follow-up that can widen a Yes to the rest of a
// call, whichever question that Yes answered.
const QString OverloadCaption = QStringLiteral("Přetížení");
const QString AccessCaption = QStringLiteral("Přístupnost");
// Ends without a question mark because the callers complete it: too much weight appends the
// excess, as in " o 150 kg?", too much volume appends just "?".
const QString OverloadQuestion = QStringLiteral("Opravdu si přejete přetížit vozidlo");
constexpr unsigned Warning = MB_YESNO | MB_ICONEXCLAMATION;
// Same Yes and No buttons as Warning, with a different icon, so Ask can test for IDYES with either
// set of flags.
constexpr unsigned Question = MB_YESNO | MB_ICONQUESTION;

bool Ask(const QString& Text, const QString& Caption, unsigned Flags)
{
    // Any result other than a plain Yes counts as a refusal, so a caller that gets false must
    // leave the data as it is.
    return messageBox(Text, Caption, Flags) == IDYES;
}

// A decimal text truncated to a whole number; false when it is no number of that range.
bool ReadWhole(const QString& Text, int& Value)
{
    bool ok = false;
    const double number = vx::text::parseNumber(Text, &ok);
    // The limits lie one beyond the int range and are exclusive because the fraction is cut off
    // afterwards: 2147483647.9 passes and becomes 2147483647, while 2147483648 is refused. Writing
    // the tests negated also refuses NaN, for which each comparison is false. Value keeps its old
    // content on failure.
    if (!ok || !(number > double(std::numeric_limits<int>::min()) - 1.0) ||
        !(number < double(std::numeric_limits<int>::max()) + 1.0))
        return false;
    Value = int(number);
    return true;
}

void ReportNotNumber(const QString& Text, const QString& Setting)
{
    // An empty Setting means that the number came from the caller's own text; otherwise the
    // message names the setting that has to be corrected.
    const QString value = QStringLiteral("\"%1\"").arg(Text);
    messageBox(Setting.isEmpty() ? QStringLiteral("%1 není platné číslo.").arg(value)
                                 : QStringLiteral("Nastavení %1: %2 není platné číslo.").arg(Setting, value),
               CaptionError, MB_OK | MB_ICONERROR);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

QList<QTreeWidgetItem*> TMDIChild::SelectedRows(const QTreeWidget* List)
{
    // The selection model gives no promise about order, so the indexes are sorted by row. Callers
    // that move or append several rows depend on getting them from top to bottom. The returned
    // pointers hold only until the list is filled again.
    QModelIndexList indexes = List->selectionModel()->selectedRows();
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<QTreeWidgetItem*> rows;
    for (const QModelIndex& index : indexes)
        if (QTreeWidgetItem* row = List->topLevelItem(index.row()))
            rows.append(row);
    return rows;
}

void TMDIChild::ConnectListDrops()
{
    using TOver = void (TMDIChild::*)(QObject*, QObject*, int, int, int, bool&);
    using TDrop = void (TMDIChild::*)(QObject*, QObject*, int, int);
    // Wires one list: the filter turns drag events into calls of the window's over and drop
    // handlers, with the list itself as Sender. It sits on the viewport because item views receive
    // their drag events there, which also gives the handlers coordinates that itemAt understands.
    const auto connectList = [this](QTreeWidget* List, TOver Over, TDrop Drop, std::function<void()> Press) {
        List->setAcceptDrops(true);
        new vx::planning::TDropFilter(
            List->viewport(),
            [this, List, Over](QObject* Source, QPoint At) {
                // Refused unless the handler says otherwise. The handlers take a State argument
                // but do not read it, so a constant 0 is passed.
                bool accept = false;
                (this->*Over)(List, Source, At.x(), At.y(), 0, accept);
                return accept;
            },
            [this, List, Drop](QObject* Source, QPoint At) { (this->*Drop)(List, Source, At.x(), At.y()); },
            std::move(Press));
    };
    connectList(ListView1, &TMDIChild::ListView1DragOver, &TMDIChild::ListView1DragDrop, {});
    connectList(ListView2, &TMDIChild::ListView2DragOver, &TMDIChild::ListView2DragDrop,
                [this] { ListView2MouseDown(ListView2); });
    connectList(ListView3, &TMDIChild::ListView3DragOver, &TMDIChild::ListView3DragDrop, {});
}

bool TMDIChild::IsOwnList(const QObject* Source) const
{
    // Compares pointers, so a drag from any other widget, or one without a source object, is
    // turned away. DragSource alone could not tell, since it keeps the name from an earlier drag.
    return Source && (Source == ListView1 || Source == ListView2 || Source == ListView3);
}

void TMDIChild::ForgetMapRoute(TRoute* Route)
{
    // A maproute of 0 means that nothing is drawn for the route, which makes a second call for the
    // same route harmless.
    if (!Route || Route->maproute == 0)
        return;
    if (KartoviControl1)
        KartoviControl1->RoutingDeleteRoute(Route->maproute);
    // Cleared even when there is no map control, so that the old number is not used again later.
    Route->maproute = 0;
}

void TMDIChild::RouteListRebuilt()
{
    // Counts the rows of the widget, so this must run after FillRouteList. With no route left, the
    // panel and the commands of the current route are switched off too; with rows present, those
    // two are left as they are.
    const bool rows = ListView2->topLevelItemCount() > 0;
    EnableCommandGroup(AllRoutesCommands, rows);
    if (!rows) {
        ClearRouteLists();
        EnableRoutePanel(false);
        EnableCommandGroup(CurrentRouteCommands, false);
    }
}

void TMDIChild::RedrawMarkers()
{
    ShowRequestsOnMap();
    ShowRoutesOnMap(false, true);
}

bool TMDIChild::RouteNameExists(const QString& Name) const
{
    if (!Distribution)
        return false;
    // The comparison is exact, including case, so names differing only in case count as different
    // and both may exist.
    for (const TRoute* route : Distribution->Routes.Items())
        if (route && route->name == Name)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// New routes and requests

void TMDIChild::NewRoute()
{
    TInOutManager* io = InOut();
    if (!Distribution || !io)
        return;
    TRoute* route = Distribution->CreateRoute();
    const QString pattern = io->GetCalcSetting(QStringLiteral("VychoziNazev"));
    // Takes the lowest free number, not the count plus one: if the names for 1 and 3 are in use,
    // the new route gets 2.
    int n = 1;
    while (RouteNameExists(FormatNumberedName(pattern, n)))
        ++n;
    route->name = FormatNumberedName(pattern, n);
    route->car = io->GetCalcSetting(QStringLiteral("VychoziVozidlo"));
    route->driver.clear();
    route->idcar = 0;
    // Fills a label and its two coordinates from one setting. The last argument of
    // FormatMunicipality picks the part wanted, 2 for X and 3 for Y. An unset place leaves both
    // coordinates empty.
    const auto place = [this, io](const char* Setting, QString& Label, QString& X, QString& Y) {
        Label = io->GetCalcSetting(QString::fromLatin1(Setting));
        X.clear();
        Y.clear();
        if (!Label.isEmpty()) {
            X = Distribution->FormatMunicipality(Label, QString(), 2);
            Y = Distribution->FormatMunicipality(Label, QString(), 3);
        }
    };
    place("MistoOdjezdu", route->mistood, route->idxod, route->idyod);
    place("MistoDojezdu", route->mistodo, route->idxdo, route->idydo);
    route->g = 0;
    // Pairs each setting with the field it fills, so both capacities share the same check and the
    // same error message.
    const std::pair<const char*, int*> capacities[] = {{"VychoziNosnost", &route->carg},
                                                       {"VychoziObjem", &route->caro}};
    for (const auto& [setting, target] : capacities) {
        const QString name = QString::fromLatin1(setting);
        const QString text = io->GetCalcSetting(name);
        if (!ReadWhole(text, *target)) {
            ReportNotNumber(text, name);
            return;
        }
    }
    // Appended only after both capacities were read, so a setting that is no number reports its
    // error and leaves the list of routes unchanged.
    Distribution->Routes.Append(route, QString::number(route->id));
    // The drop handler of ListView2 calls NewRoute and then looks for the new route in the first
    // selected row, so this refill has to leave that row selected.
    FillRouteList(1, route->id, 1);
    EnableCommandGroup(AllRoutesCommands, true);
}

int TMDIChild::AddRequest(const QString& Town, const QString& MapName, const QString& Street,
                          const QString& Firm, const QString& X, const QString& Y, const QString& PostalCode,
                          const QString& WeightText, const QString& VolumeText, TRouteStopList* Target)
{
    TInOutManager* io = InOut();
    // Returns the id of the new request, or -1 when there is no distribution or a number cannot be
    // read; callers test for a value below 0.
    if (!Distribution)
        return -1;
    const auto setting = [io](const char* Name) {
        return io ? io->GetCalcSetting(QString::fromLatin1(Name)) : QString();
    };
    // Both numbers are read before the stop is created, so bad input leaves no trace. The text
    // "-1" asks for the default from the settings; any other text is taken as the value itself.
    int weight = 0, volume = 0;
    const QString weightText = WeightText == QLatin1String("-1") ? setting("VychoziGPozadavku") : WeightText;
    if (!ReadWhole(weightText, weight)) {
        // The setting is named only if the bad text came from it. For a text passed in by the
        // caller an empty name is given, and the message shows just the value.
        ReportNotNumber(weightText,
                        WeightText == QLatin1String("-1") ? QStringLiteral("VychoziGPozadavku") : QString());
        return -1;
    }
    const QString volumeText = VolumeText == QLatin1String("-1") ? setting("VychoziOPozadavku") : VolumeText;
    if (!ReadWhole(volumeText, volume)) {
        ReportNotNumber(volumeText,
                        VolumeText == QLatin1String("-1") ? QStringLiteral("VychoziOPozadavku") : QString());
        return -1;
    }

    TRouteStop* request = Distribution->CreateStop();
    request->idx = X;
    request->idy = Y;
    request->namemap = MapName;
    request->ulice = Street;
    request->firma = Firm;
    request->psc = PostalCode;
    request->name = Town;
    // The date is kept as a count of days from 30 December 1899, so 1 January 1900 becomes 2.
    // Without the main form or its date picker the field keeps what CreateStop gave it.
    if (TMainForm* form = TMainForm::Application(); form && form->DateTimePicker1)
        request->datrozvozu = double(QDate(1899, 12, 30).daysTo(form->DateTimePicker1->date()));
    const QString service = setting("VychoziZdrzeni");
    // The service time is stored as a fraction of a day: 0:15 is 900000 ms, divided by 86400000
    // about 0.0104. An empty or unreadable setting leaves the field untouched.
    const QTime time = service.isEmpty() ? QTime() : vx::text::parseTime(service);
    if (time.isValid())
        request->zdrzeni = time.msecsSinceStartOfDay() / 86400000.0;
    request->g = weight;
    request->objem = volume;
    (Target ? Target : &Distribution->Requests)->Append(request, QString::number(request->id));
    return request->id;
}

void TMDIChild::Novatrasa1Click(QObject* Sender)
{
    NewRoute();
}

void TMDIChild::Novtrasa1Click(QObject* Sender)
{
    Novatrasa1Click(Sender);
}

void TMDIChild::SpeedButton2Click(QObject* Sender)
{
    Novatrasa1Click(Sender);
}

void TMDIChild::Vloit2Click(QObject* Sender)
{
    Novatrasa1Click(Sender);
}

void TMDIChild::Vloitpoadavek1Click(QObject* Sender)
{
    // The two "-1" texts request the default weight and volume. On failure AddRequest has already
    // told the user, so the handler just leaves without refilling the list.
    if (AddRequest(QStringLiteral(" "), QStringLiteral(" "), QString(), QStringLiteral("nová firma"),
                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(" "), QStringLiteral("-1"),
                   QStringLiteral("-1"), nullptr) < 0)
        return;
    FillRequestList(1);
    RedrawMarkers();
}

void TMDIChild::Vloit1Click(QObject* Sender)
{
    if (AddRequest(QStringLiteral(" "), QStringLiteral(" "), QString(), QStringLiteral("nová firma"),
                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(" "), QStringLiteral("-1"),
                   QStringLiteral("-1"), nullptr) < 0)
        return;
    FillRequestList(0);
    RedrawMarkers();
}

// ---------------------------------------------------------------------------------------------
// Deleting requests and routes, the weight of a request

void TMDIChild::DeleteSelectedRequests()
{
    if (!Distribution)
        return;
    // The rows are collected before the first deletion and only their ids are handed on; the list
    // itself is refilled by the callers afterwards.
    for (QTreeWidgetItem* row : SelectedRows(ListView1))
        if (RowHasData(row))
            Distribution->Requests.Delete(RowId(row));
}

void TMDIChild::Smazatpoadavek1Click(QObject* Sender)
{
    if (!Ask(QStringLiteral("Opravdu si přejete smazat aktuální požadavek?"), CaptionQuestion, Question))
        return;
    DeleteSelectedRequests();
    FillRequestList(1);
    RedrawMarkers();
}

void TMDIChild::Smazat1Click(QObject* Sender)
{
    if (!Ask(QStringLiteral("Opravdu si přejete smazat aktuální požadavek?"), CaptionQuestion, Question))
        return;
    DeleteSelectedRequests();
    FillRequestList(0);
    RedrawMarkers();
}

void TMDIChild::Zmnakg1Click(QObject* Sender)
{
    const QList<QTreeWidgetItem*> rows = SelectedRows(ListView1);
    if (rows.isEmpty() || !Distribution)
        return;
    // With several rows selected, the lowest one in the list is changed, because SelectedRows
    // sorts from top to bottom.
    if (TRouteStop* request = Distribution->Requests.FindById(RowId(rows.last()))) {
        TMainForm* form = TMainForm::Application();
        // The weight is held in thousandths of a kilogram and edited in kilograms: 250000 is
        // offered as 250.
        const QString current = vx::text::formatNumber(request->g * 0.001);
        const QString prompt = QStringLiteral("Zadejte hmotnost nákladu:");
        const QString text =
            form && form->InputBox ? form->InputBox(QStringLiteral("Změna"), prompt, current) : current;
        bool whole = false;
        const qint64 number = text.toLongLong(&whole);
        // Only whole kilograms are taken over; an empty text or one like "12.5" leaves the weight
        // alone. The limit keeps the product within int: 2147483 times 1000 still fits, 2147484
        // times 1000 would not.
        if (!text.isEmpty() && whole && std::abs(number) <= std::numeric_limits<int>::max() / 1000)
            request->g = int(number * 1000);
    }
    FillRequestList(0);
    RedrawMarkers();
}

void TMDIChild::ReturnRouteStops(int RouteId)
{
    TRoute* route = Distribution ? Distribution->Routes.FindById(RouteId) : nullptr;
    if (!route)
        return;
    // Each pass takes the first stop off the route, which both ends the loop and keeps the stops
    // in their order at the end of the requests. The route's sums are not reduced; the callers in
    // this file delete the route right afterwards.
    while (TRouteStop* stop = route->stops->First()) {
        Distribution->Requests.Append(stop, QString::number(stop->id));
        route->stops->Remove(stop->id);
    }
    ForgetMapRoute(route);
}

void TMDIChild::DeleteSelectedRoutes()
{
    if (!Distribution)
        return;
    for (QTreeWidgetItem* row : SelectedRows(ListView2)) {
        TRoute* route = RowHasData(row) ? Distribution->Routes.FindById(RowId(row)) : nullptr;
        if (!route)
            continue;
        // The stops are handed back before the route is deleted, so they live on as requests. This
        // call also clears maproute, after which the next one finds nothing to do.
        ReturnRouteStops(route->id);
        ForgetMapRoute(route);
        Distribution->Routes.Delete(route->id);
    }
}

void TMDIChild::Smayattrasu1Click(QObject* Sender)
{
    // Leaves before the question when no route is selected, so the user is not asked about
    // nothing.
    if (SelectedRows(ListView2).isEmpty())
        return;
    if (!Ask(QStringLiteral("Opravdu si přejete smazat aktuální trasu?"), CaptionQuestion, Question))
        return;
    DeleteSelectedRoutes();
    FillRouteList(0, 0, 0);
    FillRequestList(0);
    // Must follow FillRouteList, because it judges by the rows now in the list whether the route
    // commands stay enabled.
    RouteListRebuilt();
    RedrawMarkers();
}

void TMDIChild::SpeedButton3Click(QObject* Sender)
{
    Smayattrasu1Click(Sender);
}

void TMDIChild::Smazat2Click(QObject* Sender)
{
    Smayattrasu1Click(Sender);
}

void TMDIChild::Objezd1Click(QObject* Sender)
{
    ShowRoutePlacePicker(0);
}

// ---------------------------------------------------------------------------------------------
// Requests onto a route, stops back to the requests

void TMDIChild::AssignRequestToRoute(int RouteId)
{
    if (!Distribution)
        return;
    TInOutManager* io = InOut();
    // Set by a Yes to the follow-up question. From then on the weight, volume and access questions
    // are skipped for the remaining requests of this call; the next call starts asking again.
    bool all = false;
    bool assigned = false;
    // A Yes is followed by the question whether it holds for the rest of this call.
    const auto ask = [&all](const QString& Text, const QString& Caption) {
        const bool yes = Ask(Text, Caption, Warning);
        if (yes && Ask(QStringLiteral("Platí pro všechny požadavky?"), OverloadCaption, Warning))
            all = true;
        return yes;
    };
    for (QTreeWidgetItem* row : SelectedRows(ListView1)) {
        // Request and route are looked up by id on each pass, and a row whose request cannot be
        // found is skipped without a message.
        TRouteStop* request = RowHasData(row) ? Distribution->Requests.FindById(RowId(row)) : nullptr;
        TRoute* route = Distribution->Routes.FindById(RouteId);
        if (!request || !route)
            continue;
        bool answer = true;
        // Whole kilograms above the capacity: 900000 on the route plus 250000 for the request less
        // 1000000 gives 150000, hence 150. An excess below 1000 divides to 0 and raises no
        // question. The 64-bit sum cannot overflow as an int sum could.
        const qint64 excess = (qint64(route->g) + request->g - route->carg) / 1000;
        if (excess > 0 && !all)
            answer = ask(OverloadQuestion + QStringLiteral(" o ") + QString::number(excess) +
                             QStringLiteral(" kg?"),
                         OverloadCaption);
        // A capacity caro of 0 turns the volume check off. The sum is formed in double for the
        // same reason as the wide type above.
        if (double(request->objem) + double(route->objem) - double(route->caro) > 0 && route->caro != 0 &&
            !all)
            answer = ask(OverloadQuestion + QStringLiteral("?"), OverloadCaption);
        if (!TDistribution::RouteMeetsRestrictions(request, route)) {
            QStringList names;
            // The codes come one per line; the first line that is no number, such as the empty one
            // after a final line break, ends the list.
            for (const QString& line :
                 TDistribution::MissingRestrictionCodes(request, route).split(QLatin1Char('\n'))) {
                bool whole = false;
                const int code = line.toInt(&whole);
                if (!whole)
                    break;
                names << (io ? io->GetRestrictionName(code) : QString::number(code));
            }
            const QString text =
                QStringLiteral("Trasa nemá vhodnou přístupnost! Přesto si přejete pokračovat?") +
                QStringLiteral("\n\nFirma: ") + request->firma + QStringLiteral("\nNutné požadavky: ") +
                names.join(QStringLiteral(", "));
            if (!all)
                answer = ask(text, AccessCaption);
        }
        if (answer || all) {
            // The drawn line does not include the new stop, so it is dropped before the stop joins
            // the route.
            ForgetMapRoute(route);
            Distribution->AssignStop(RouteId, request->id);
            assigned = true;
        }
    }
    // Measured once after the loop, however many requests were added, and not at all when each was
    // refused.
    if (assigned)
        MeasureChangedRoutes({RouteId});
    // Measured anew, the stops' arrivals changed: their rows are written again.
    for (QTreeWidgetItem* row : SelectedRows(ListView2))
        ShowRoute(row, assigned ? 0 : 1);
    FillRequestList(1);
}

void TMDIChild::DeleteSelectedStops()
{
    if (!Distribution)
        return;
    // Despite the wording of the question the stops are not destroyed: they go to the end of the
    // request list. The rows below are rewritten even after a No.
    if (Ask(QStringLiteral("Opravdu si přejete smazat zastávku?"), CaptionQuestion, Question))
        ReturnSelectedStops(false);
    for (QTreeWidgetItem* row : SelectedRows(ListView2))
        ShowRoute(row, 0);
    FillRequestList(1);
}

bool TMDIChild::ReturnSelectedStops(bool ToFront)
{
    // Works on the first selected route only, even when several are selected. Distribution must be
    // set, which the caller checks. False means that no route was found; true does not promise
    // that a stop was moved.
    QTreeWidgetItem* routeRow = FirstSelectedRow(ListView2);
    TRoute* route = RowHasData(routeRow) ? Distribution->Routes.FindById(RowId(routeRow)) : nullptr;
    if (!route)
        return false;
    bool changed = false;
    for (QTreeWidgetItem* row : SelectedRows(ListView3)) {
        TRouteStop* stop = RowHasData(row) ? route->stops->FindById(RowId(row)) : nullptr;
        if (!stop)
            continue;
        if (ToFront)
            Distribution->Requests.Add(stop, QString::number(stop->id));
        else
            Distribution->Requests.Append(stop, QString::number(stop->id));
        // The stop is entered among the requests before it leaves the route, and is then still
        // used to take its weight and volume off the route's sums.
        route->stops->Remove(stop->id);
        TDistribution::SubtractSums(route, stop);
        changed = true;
    }
    // The drawn road route no longer visits the stops: measured anew.
    if (changed)
        MeasureChangedRoutes({route->id});
    RefreshRouteRow(route->id);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

void TMDIChild::ListView2MouseDown(QObject* Sender)
{
    // The drop handlers choose their action by this name, so it has to be set when the mouse goes
    // down, before the drag begins.
    DragSource = QStringLiteral("ListView2");
}

void TMDIChild::ListView1DragOver(QObject* Sender, QObject* Source, int X, int Y, int State, bool& Accept)
{
    Accept = IsOwnList(Source) &&
             (DragSource == QLatin1String("ListView1") || DragSource == QLatin1String("ListView2") ||
              DragSource == QLatin1String("ListView3"));
}

void TMDIChild::ListView2DragOver(QObject* Sender, QObject* Source, int X, int Y, int State, bool& Accept)
{
    ListView1DragOver(Sender, Source, X, Y, State, Accept);
}

void TMDIChild::ListView3DragOver(QObject* Sender, QObject* Source, int X, int Y, int State, bool& Accept)
{
    // Stops may be reordered at any time, but requests need a selected route to receive them.
    // Routes cannot be dropped on the stop list.
    Accept = IsOwnList(Source) && (DragSource == QLatin1String("ListView3") ||
                                   (DragSource == QLatin1String("ListView1") && FirstSelectedRow(ListView2)));
}

// Moves the selected rows of List, in list order, right before the row at the point; stops at
// once when a selected row is that row or there is none. Whether anything moved.
static bool MoveSelectedBefore(TDistribution* Distribution, TRouteStopList* Items, QTreeWidget* List,
                               QTreeWidgetItem* Target)
{
    // The widget is not changed during the walk, only the data, so row numbers stay valid. The
    // first selected row goes before the target and each further one after its predecessor: with A
    // B C D, A and C selected and D as target, the data becomes B C A D and then B A C D.
    bool moved = false;
    int previous = -1;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = List->topLevelItem(i);
        if (!row->isSelected())
            continue;
        if (!Target || row == Target)
            break;
        if (previous < 0)
            Distribution->MoveStopBefore(Items, TMDIChild::RowId(row), TMDIChild::RowId(Target));
        else
            Distribution->MoveStopAfter(Items, TMDIChild::RowId(row), previous);
        previous = TMDIChild::RowId(row);
        moved = true;
    }
    return moved;
}

void TMDIChild::ListView3DragDrop(QObject* Sender, QObject* Source, int X, int Y)
{
    if (!Distribution || !IsOwnList(Source))
        return;
    QTreeWidgetItem* routeRow = FirstSelectedRow(ListView2);
    TRoute* route = RowHasData(routeRow) ? Distribution->Routes.FindById(RowId(routeRow)) : nullptr;
    if (DragSource == QLatin1String("ListView1")) {
        if (!route)
            return;
        AssignRequestToRoute(route->id);
        RefreshRouteRow(route->id);
    } else if (DragSource == QLatin1String("ListView3")) {
        if (!route)
            return;
        // Dropping on empty space or on the first selected row moves nothing, and the route is
        // then neither measured nor shown again.
        if (MoveSelectedBefore(Distribution, route->stops.get(), ListView3, ListView3->itemAt(X, Y))) {
            MeasureChangedRoutes({route->id});
            ShowRoute(routeRow, 0);
        }
    } else {
        return;
    }
    RedrawMarkers();
}

void TMDIChild::ListView2DragDrop(QObject* Sender, QObject* Source, int X, int Y)
{
    if (!Distribution || !IsOwnList(Source))
        return;
    QTreeWidgetItem* target = ListView2->itemAt(X, Y);
    QTreeWidgetItem* selected = FirstSelectedRow(ListView2);
    if (DragSource == QLatin1String("ListView1")) {
        // A request dropped on a route goes to that route, one dropped on empty space to the
        // selected route. With neither, a new route is made, and the drop is given up if that
        // fails.
        QTreeWidgetItem* row = RowHasData(target) ? target : selected;
        if (!RowHasData(row)) {
            NewRoute();
            row = FirstSelectedRow(ListView2);
            if (!RowHasData(row))
                return;
        }
        // The id is kept instead of the row, since it stays good even if the rows are written anew
        // while assigning.
        const int routeId = RowId(row);
        AssignRequestToRoute(routeId);
        RefreshRouteRow(routeId);
    } else if (DragSource == QLatin1String("ListView3")) {
        TRoute* source = RowHasData(selected) ? Distribution->Routes.FindById(RowId(selected)) : nullptr;
        TRoute* into = RowHasData(target) ? Distribution->Routes.FindById(RowId(target)) : nullptr;
        if (!source || !into)
            return;
        bool moved = false;
        for (QTreeWidgetItem* row : SelectedRows(ListView3)) {
            // Only stops that really belong to the source route are moved; leftover rows are
            // passed over.
            if (!RowHasData(row) || !source->stops->FindById(RowId(row)))
                continue;
            Distribution->MoveStop(source->id, into->id, RowId(row));
            RefreshRouteRow(source->id);
            RefreshRouteRow(into->id);
            moved = true;
        }
        // Both routes are measured anew: their figures were for the stops they had.
        if (moved)
            MeasureChangedRoutes({source->id, into->id});
        for (QTreeWidgetItem* row : SelectedRows(ListView2))
            ShowRoute(row, 0);
    } else if (DragSource == QLatin1String("ListView2")) {
        if (!RowHasData(target) || target == selected)
            return;
        TRoute* into = Distribution->Routes.FindById(RowId(target));
        if (!into)
            return;
        bool merged = false;
        for (QTreeWidgetItem* row : SelectedRows(ListView2)) {
            // The target is left out even when it is among the selected rows, so it is not merged
            // into itself and its pointer stays valid through the loop.
            TRoute* from =
                RowHasData(row) && row != target ? Distribution->Routes.FindById(RowId(row)) : nullptr;
            if (!from)
                continue;
            // The stops move before their old route is deleted. Both drawn lines are dropped,
            // since the target's no longer matches its longer list of stops.
            Distribution->MoveAllStops(from->id, into->id);
            ForgetMapRoute(from);
            ForgetMapRoute(into);
            Distribution->Routes.Delete(from->id);
            merged = true;
        }
        if (merged)
            MeasureChangedRoutes({into->id});
        // The rows of the deleted routes are still in the widget at this point, so the list is
        // rebuilt before the command groups are set.
        FillRouteList(0, 0, 0);
        RouteListRebuilt();
    } else {
        return;
    }
    RedrawMarkers();
}

void TMDIChild::ListView1DragDrop(QObject* Sender, QObject* Source, int X, int Y)
{
    if (!Distribution || !IsOwnList(Source))
        return;
    if (DragSource == QLatin1String("ListView3")) {
        // Asks its own question, so none is put here as for the routes below.
        DeleteSelectedStops();
    } else if (DragSource == QLatin1String("ListView2")) {
        if (!Ask(QStringLiteral("Opravdu si přejete smazat označené trasy?"), CaptionQuestion, Question))
            return;
        for (QTreeWidgetItem* row : SelectedRows(ListView2)) {
            if (!RowHasData(row) || !Distribution->Routes.FindById(RowId(row)))
                continue;
            // As in DeleteSelectedRoutes, the stops return to the requests first and only then is
            // the route deleted.
            ReturnRouteStops(RowId(row));
            Distribution->Routes.Delete(RowId(row));
        }
        FillRouteList(0, 0, 0);
        RouteListRebuilt();
        FillRequestList(1);
    } else if (DragSource == QLatin1String("ListView1")) {
        // Reordering requests touches no route, so a refill is enough; if nothing moved, the
        // markers are not redrawn either.
        if (MoveSelectedBefore(Distribution, &Distribution->Requests, ListView1, ListView1->itemAt(X, Y)))
            FillRequestList(0);
        else
            return;
    } else {
        return;
    }
    RedrawMarkers();
}
