// Follow-up edits of the distribution window's routes and stops.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/database/utilities.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/mainformservices.h"
#include "vexmain/planmap/requestedits.h"
#include "vexmain/planning/routetexts.h"
#include "vexmain/shell/TInOutManager.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>
#include <QTreeWidget>

#include <utility>

namespace {

// The input box "Změna" with the current value as its default (Cancel gives it back).
QString AskChange(const QString& Prompt, const QString& Current)
{
    // Without a main form or an input box the current value comes back too, so callers see the
    // same as after Cancel.
    TMainForm* form = TMainForm::Application();
    return form && form->InputBox ? form->InputBox(QStringLiteral("Změna"), Prompt, Current) : Current;
}

} // namespace

// Turns the current route round. The stops are reversed, and the start and the end swap name, both
// coordinates and post code together; leaving one out would mix the data of two places.
void TMDIChild::Obrtitsmrjzdy1Click(QObject*)
{
    TRoute* route = CurrentRoute();
    if (!route)
        return;
    Distribution->ReverseStops(route);
    std::swap(route->mistood, route->mistodo);
    std::swap(route->idxod, route->idxdo);
    std::swap(route->idyod, route->idydo);
    std::swap(route->pscod, route->pscdo);
    // The drawn route runs the old way: it goes, so that the next itinerary pass routes anew.
    ForgetMapRoute(route);
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

// Writes the start time plus the total duration into Edit2. A start of 22:30:00 and a total of
// 26:15:00 give 81000 + 94500 = 175500 seconds, passed on without being cut to one day.
void TMDIChild::DateTimePicker1Change(QObject*)
{
    if (!DateTimePicker1 || !Edit2 || !Edit4)
        return;
    // "čas celkem" is a duration: its hours may pass 23.
    qint64 total = 0;
    const QStringList parts = Edit4->text().trimmed().split(QLatin1Char(':'));
    // A text that is not three whole numbers leaves total at 0, and Edit2 then shows the start
    // time itself.
    if (parts.size() == 3) {
        bool okH = false, okM = false, okS = false;
        const qint64 h = parts[0].toLongLong(&okH), m = parts[1].toLongLong(&okM),
                     s = parts[2].toLongLong(&okS);
        // A minus before the hours counts for the whole duration: "-1:30:00" gives -3600 - 1800 =
        // -5400 seconds.
        if (okH && okM && okS)
            total = h * 3600 + (h < 0 ? -1 : 1) * (m * 60 + s);
    }
    const qint64 start = DateTimePicker1->time().msecsSinceStartOfDay() / 1000;
    Edit2->setText(vx::planning::TimeOfDayText(vx::planning::SecondsValue(start + total)));
}

// Connects the menu items that exist already to their handlers and adds the further edit commands
// to the pop-up menus. Call it once for a window: a second call would add the new items and the
// double-click connections again.
void TMDIChild::WireEditItems()
{
    const auto wire = [this](QAction* Item, void (TMDIChild::*Handler)(QObject*)) {
        if (!Item)
            return;
        // Drops earlier connections from the item to this window, so that one click does not run
        // two handlers.
        Item->disconnect(this);
        connect(Item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(this); });
    };
    wire(Koprovat1, &TMDIChild::Koprovat1Click);
    if (PopupMenu2)
        AddItem(PopupMenu2, "Kop9rovat1", QStringLiteral("Kopírovat"), &TMDIChild::Kop9rovat1Click);
    wire(Zmnaobce3, &TMDIChild::Zmnaobce3Click);
    wire(ZmnaPS1, &TMDIChild::ZmnaPS1Click);
    wire(Poadovslo1, &TMDIChild::Poadovslo1Click);
    wire(Piazendodacpoty1, &TMDIChild::Piazendodacpoty1Click);
    wire(Zmnaobce4, &TMDIChild::Zmnaobce4Click);
    wire(ZmnaPS2, &TMDIChild::ZmnaPS2Click);
    wire(Poadovslo2, &TMDIChild::Poadovslo2Click);
    wire(Piazendodacpoty2, &TMDIChild::Piazendodacpoty2Click);
    wire(Pstupnost1, &TMDIChild::Pstupnost1Click);

    // Before: null appends.
    const auto insert = [this](QMenu* Menu, QAction* Before, const char* Name, const QString& Caption,
                               void (TMDIChild::*Handler)(QObject*)) {
        if (!Menu)
            return;
        // AddItem gets no menu, because the place in the menu matters and insertAction sets it
        // below. insertAction does not take ownership, so the menu is made the parent and deletes
        // the item with itself.
        QAction* item = AddItem(nullptr, Name, Caption, Handler);
        item->setParent(Menu);
        Menu->insertAction(Before, item);
    };
    if (PopupMenu3) {
        const QList<QAction*> items = PopupMenu3->actions();
        const qsizetype order = items.indexOf(Poadovslo1);
        // Found before anything is inserted. With the items A, Poadovslo1, B the order is 1 and
        // afterOrder is B; the three items put before B then stand in the order of their calls. If
        // Poadovslo1 is last or not in the menu, afterOrder is null and they are appended.
        QAction* afterOrder = order >= 0 && order + 1 < items.size() ? items[order + 1] : nullptr;
        insert(PopupMenu3, Piazendodacpoty1, "Zmnaulice1", QStringLiteral("Změna ulice"),
               &TMDIChild::Zmnaulice1Click);
        insert(PopupMenu3, Piazendodacpoty1, "Zmnaobjemu1", QStringLiteral("Změna objemu"),
               &TMDIChild::Zmnaobjemu1Click);
        insert(PopupMenu3, afterOrder, "Zdren1", QStringLiteral("Zdržení"), &TMDIChild::Zdren1Click);
        insert(PopupMenu3, afterOrder, "Datumroyvoyu1", QStringLiteral("Datum rozvozu"),
               &TMDIChild::Datumroyvoyu1Click);
        insert(PopupMenu3, afterOrder, "P59stupnost1", QStringLiteral("Přístupnost"),
               &TMDIChild::P59stupnost1Click);
    }
    if (PopupMenu4) {
        const QList<QAction*> items = PopupMenu4->actions();
        // value(0) gives null for an empty menu, so the item is appended there.
        insert(PopupMenu4, items.value(0), "Vloit3", QStringLiteral("Vložit"), &TMDIChild::Vloit3Click);
        insert(PopupMenu4, Zmnaobce4, "Zmnaulice2", QStringLiteral("Změna ulice"),
               &TMDIChild::Zmnaulice2Click);
        insert(PopupMenu4, nullptr, "Zdren2", QStringLiteral("Zdržení"), &TMDIChild::Zdren2Click);
        insert(PopupMenu4, nullptr, "Pstupnost2", QStringLiteral("Přístupnost"), &TMDIChild::Pstupnost2Click);
    }
    // The arguments are evaluated before insert can test the menu, so findChild needs a null check
    // of its own.
    insert(PopupMenu1, PopupMenu1 ? PopupMenu1->findChild<QAction*>(QStringLiteral("Nastaven3")) : nullptr,
           "PehrvaGPS1", QStringLiteral("Přehrávač GPS..."), &TMDIChild::PehrvaGPS1Click);

    if (ListView1)
        connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(ListView1); });
    if (ListView3)
        connect(ListView3, &QTreeWidget::itemDoubleClicked, this, [this] { ListView3DblClick(ListView3); });
}

// Looks the request up by the id in the last selected row. Null comes back when nothing is
// selected or the row carries no data, so callers must test the result.
TRouteStop* TMDIChild::LastSelectedRequest()
{
    if (!Distribution || !ListView1)
        return nullptr;
    const QList<QTreeWidgetItem*> rows = SelectedRows(ListView1);
    return rows.isEmpty() || !RowHasData(rows.last()) ? nullptr
                                                      : Distribution->Requests.FindById(RowId(rows.last()));
}

// Returns the stop behind the first selected row, or behind the last one when Last is set. The id
// is searched among the current route's stops, so without a current route the result is null.
TRouteStop* TMDIChild::FirstSelectedStop(bool Last)
{
    TRoute* route = CurrentRoute();
    if (!route || !ListView3)
        return nullptr;
    const QList<QTreeWidgetItem*> rows = SelectedRows(ListView3);
    if (rows.isEmpty())
        return nullptr;
    QTreeWidgetItem* row = Last ? rows.last() : rows.first();
    return RowHasData(row) ? route->stops->FindById(RowId(row)) : nullptr;
}

// Field points to a text member, so one method serves street, town and post code. Cancel gives the
// old text back and storing it changes nothing; an empty answer keeps the old text as well. The
// list is refilled in each case, even with no request selected.
void TMDIChild::ChangeRequestText(QString TRouteStop::*Field, const QString& Prompt)
{
    if (TRouteStop* request = LastSelectedRequest()) {
        const QString text = AskChange(Prompt, request->*Field);
        if (!text.isEmpty())
            request->*Field = text;
    }
    FillRequestList(0);
}

void TMDIChild::Zmnaulice1Click(QObject*)
{
    // The picker takes the place of the input box here, and the text is not asked for.
    if (PragueAtlas()) {
        ShowTownPicker();
        return;
    }
    ChangeRequestText(&TRouteStop::ulice, QStringLiteral("Zadejte název ulice:"));
}

void TMDIChild::Zmnaobce3Click(QObject*)
{
    ChangeRequestText(&TRouteStop::name, QStringLiteral("Zadejte název obce:"));
}

void TMDIChild::ZmnaPS1Click(QObject*)
{
    ChangeRequestText(&TRouteStop::psc, QStringLiteral("Zadejte PSČ obce:"));
}

void TMDIChild::Zmnaobjemu1Click(QObject*)
{
    if (TRouteStop* request = LastSelectedRequest()) {
        const QString text =
            AskChange(QStringLiteral("Zadejte objem nákladu:"), QString::number(qint64(request->objem)));
        // toInt turns a text that is no number into 0, which would wipe the volume, so such an
        // answer is dropped.
        if (!text.isEmpty() && IsIntegerText(text))
            request->objem = text.toInt();
    }
    FillRequestList(0);
}

void TMDIChild::Poadovslo1Click(QObject*)
{
    // An empty answer is stored here, unlike in ChangeRequestText, so the text can be cleared.
    if (TRouteStop* request = SelectedRequest())
        request->pozn = AskChange(QStringLiteral("Zadejte pořadové číslo:"), request->pozn);
}

void TMDIChild::Zmnaobce4Click(QObject*)
{
    if (TRouteStop* stop = FirstSelectedStop(false)) {
        // An empty answer replaces the name, while Cancel keeps it.
        stop->name = AskChange(QStringLiteral("Změna obce:"), stop->name);
        ShowRoute(FirstSelectedRow(ListView2), 0);
    }
}

void TMDIChild::ZmnaPS2Click(QObject*)
{
    if (TRouteStop* stop = FirstSelectedStop(false)) {
        stop->psc = AskChange(QStringLiteral("Změna PSČ:"), stop->psc);
        ShowRoute(FirstSelectedRow(ListView2), 0);
    }
}

void TMDIChild::Poadovslo2Click(QObject*)
{
    if (TRouteStop* stop = FirstSelectedStop(false))
        stop->pozn = AskChange(QStringLiteral("Zadejte pořadové číslo:"), stop->pozn);
}

// Carries over the fields that the AddRequest call in CopyRequest has no argument for. A field
// added to the stops has to be added here or there, or copies lose it.
void TMDIChild::CopyStopAttributes(const TRouteStop* Source, TRouteStop* Target)
{
    if (!Source || !Target)
        return;
    Target->codes = Source->codes;
    Target->codecount = Source->codecount;
    Target->pasmo = Source->pasmo;
    Target->pozn = Source->pozn;
    Target->zdrzeni = Source->zdrzeni;
    Target->time2 = Source->time2;
    Target->timeod = Source->timeod;
    Target->timedo = Source->timedo;
}

// Creates a new stop from Source under an id of its own, in Target or, when that is null, among
// the distribution's requests. Source must not be null. The result is null when AddRequest refuses
// with a negative id.
TRouteStop* TMDIChild::CopyRequest(const TRouteStop* Source, TRouteStopList* Target)
{
    const int id =
        AddRequest(Source->name, Source->name, Source->ulice, Source->firma, Source->idx, Source->idy,
                   Source->psc, QString::number(Source->g), QString::number(Source->objem), Target);
    if (id < 0)
        return nullptr;
    // Searches the list the new stop went into; the id would mean nothing in the other one.
    TRouteStop* copy = (Target ? Target : &Distribution->Requests)->FindById(id);
    CopyStopAttributes(Source, copy);
    return copy;
}

void TMDIChild::Koprovat1Click(QObject*)
{
    if (!Distribution || !ListView1)
        return;
    // The selection is taken once before the first copy, so the new requests are not copied in
    // turn. The list is refilled after the loop, because its rows are still in use here.
    for (QTreeWidgetItem* row : SelectedRows(ListView1))
        if (RowHasData(row))
            if (TRouteStop* request = Distribution->Requests.FindById(RowId(row)))
                CopyRequest(request, nullptr);
    FillRequestList(0);
}

void TMDIChild::Kop9rovat1Click(QObject*)
{
    if (!Distribution || !ListView2)
        return;
    for (QTreeWidgetItem* row : SelectedRows(ListView2)) {
        const TRoute* source = RowHasData(row) ? Distribution->Routes.FindById(RowId(row)) : nullptr;
        if (!source)
            continue;
        // A new route starts without driver keys, actual length, check, map route,
        // itinerary and codes.
        TRoute* copy = Distribution->CreateRoute();
        copy->name = QStringLiteral("kopie - ") + source->name;
        copy->car = source->car;
        copy->idcar = source->idcar;
        copy->carg = source->carg;
        copy->caro = source->caro;
        copy->driver = source->driver;
        copy->driver1 = source->driver1;
        copy->mistood = source->mistood;
        copy->idxod = source->idxod;
        copy->idyod = source->idyod;
        copy->pscod = source->pscod;
        copy->mistodo = source->mistodo;
        copy->idxdo = source->idxdo;
        copy->idydo = source->idydo;
        copy->pscdo = source->pscdo;
        // The sums are taken over and not added up, as the copy gets the same stops below.
        copy->m = source->m;
        copy->g = source->g;
        copy->objem = source->objem;
        copy->time1 = source->time1;
        copy->timeodjezdu = source->timeodjezdu;
        copy->zdrzeni = source->zdrzeni;
        Distribution->Routes.Append(copy, QString::number(copy->id));
        // The stops are copied, not shared, so a later edit in one route leaves the other alone.
        for (const TRouteStop* stop : source->stops->Items())
            CopyRequest(stop, copy->stops.get());
    }
    if (FirstSelectedRow(ListView2)) {
        FillRouteList(0, 0, 0);
        ShowRoute(FirstSelectedRow(ListView2), 0);
    }
}

// Adds a placeholder stop to the current route, with a blank name and post code and zero
// coordinates, for the user to fill in.
void TMDIChild::Vloit3Click(QObject*)
{
    TRoute* route = CurrentRoute();
    if (!route)
        return;
    const QString blank = QStringLiteral(" ");
    const QString none = QStringLiteral("0");
    const int id = AddRequest(blank, blank, QString(), QStringLiteral("nová firma"), none, none, blank,
                              QStringLiteral("-1"), QStringLiteral("-1"), route->stops.get());
    const TRouteStop* stop = id < 0 ? nullptr : route->stops->FindById(id);
    if (!stop)
        return;
    // The sums take what the stop holds after AddRequest, not the texts handed in, so route and
    // stop agree.
    route->g += stop->g;
    route->objem += stop->objem;
    route->zdrzeni += stop->zdrzeni;
    // The drawn route misses the new stop: it goes with its handle.
    ForgetMapRoute(route);
    FillRouteList(0, route->id, 2);
}

void TMDIChild::Zmnaulice2Click(QObject*)
{
    if (PragueAtlas()) {
        ShowStopTownPicker();
        return;
    }
    // The last selected stop is changed here, where the other stop edits take the first. An empty
    // answer keeps the old street.
    if (TRouteStop* stop = FirstSelectedStop(true)) {
        const QString text = AskChange(QStringLiteral("Zadejte název ulice:"), stop->ulice);
        if (!text.isEmpty())
            stop->ulice = text;
        ShowRoute(FirstSelectedRow(ListView2), 0);
    }
}

void TMDIChild::Zdren1Click(QObject*)
{
    TRouteStop* request = SelectedRequest();
    TInOutManager* io = InOut();
    if (!request || !io)
        return;
    // The dialog works on a copy, so Cancel leaves the request unchanged.
    double duration = request->zdrzeni;
    if (!io->ShowDelayChangeDialog(duration))
        return;
    request->zdrzeni = duration;
    FillRequestList(0);
}

void TMDIChild::Zdren2Click(QObject*)
{
    TRoute* route = CurrentRoute();
    TRouteStop* stop = FirstSelectedStop(false);
    TInOutManager* io = InOut();
    if (!route || !stop || !io)
        return;
    double duration = stop->zdrzeni;
    if (!io->ShowDelayChangeDialog(duration))
        return;
    stop->zdrzeni = duration;
    // The route keeps a total of its stops' service times, which must be renewed before the route
    // is shown again.
    route->zdrzeni = SumRouteServiceTime(route);
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::P59stupnost1Click(QObject*)
{
    TRouteStop* request = SelectedRequest();
    TInOutManager* io = InOut();
    if (!request || !io)
        return;
    // The first argument is 0 for a request or a stop and 1 for a route, and must fit the object
    // passed last. The dialog gets the object itself, so the list is refilled without asking how
    // it ended.
    io->ShowExtraConstraintsDialog(0, 0, request);
    FillRequestList(0);
}

void TMDIChild::Pstupnost1Click(QObject*)
{
    TRoute* route = CurrentRoute();
    if (TInOutManager* io = InOut(); route && io)
        io->ShowExtraConstraintsDialog(1, 0, route);
}

void TMDIChild::Pstupnost2Click(QObject*)
{
    TRouteStop* stop = FirstSelectedStop(false);
    TInOutManager* io = InOut();
    if (!stop || !io)
        return;
    io->ShowExtraConstraintsDialog(0, 0, stop);
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::Datumroyvoyu1Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!Distribution || !ListView1 || !io)
        return;
    // The ids are taken before the dialog: the requests are looked up again after it.
    QList<int> ids;
    for (QTreeWidgetItem* row : SelectedRows(ListView1))
        if (RowHasData(row))
            ids << RowId(row);
    // Without a selected request there is nothing to date, and no dialog opens.
    if (ids.isEmpty())
        return;
    // Without the date dialog in this program the command says so instead of doing nothing.
    if (!io->DialogFactory().CreateChDatumDlg()) {
        ShowNotAvailable();
        return;
    }
    QDate date = QDate::currentDate();
    // datrozvozu counts days from 30 December 1899, the zero day of OLE dates, so 1 January 2000
    // is stored as 36526. An id that is no longer found is passed over.
    if (io->ShowDateChangeDialog(QStringLiteral("Datum"), QStringLiteral("Zvolte datum rozvozu:"), date))
        for (int id : ids)
            if (TRouteStop* request = Distribution->Requests.FindById(id))
                request->datrozvozu = double(QDate(1899, 12, 30).daysTo(date));
    FillRequestList(0);
}

// Lends the post office and postal zone lookups of io to AssignPostOffice. The result is false
// without a stop or without io, and callers then leave their row as it is.
bool TMDIChild::AssignStopPostOffice(TRouteStop* Stop, const QString& PostCode)
{
    TInOutManager* io = InOut();
    return Stop && io &&
           vx::planning::AssignPostOffice(
               *Stop, PostCode, [io](const QString& Code) { return io->GetPostOffice(Code); },
               [io](const QString& Code) { return io->GetPostalZone(Code); });
}

void TMDIChild::Piazendodacpoty1Click(QObject*)
{
    QTreeWidgetItem* row = ListView1 ? FirstSelectedRow(ListView1) : nullptr;
    TRouteStop* request = SelectedRequest();
    // The post code comes from column 3 of the row, not from the request. Just column 0 is
    // rewritten on success, which saves refilling the list and keeps the selection.
    if (row && request && AssignStopPostOffice(request, row->text(3)))
        row->setText(0, request->firma);
}

void TMDIChild::Piazendodacpoty2Click(QObject*)
{
    QTreeWidgetItem* row = ListView3 ? FirstSelectedRow(ListView3) : nullptr;
    TRouteStop* stop = FirstSelectedStop(false);
    // Here the post code is the stop's own, not the text of a column.
    if (row && stop && AssignStopPostOffice(stop, stop->psc))
        row->setText(0, stop->firma);
}

bool TMDIChild::EditRequestInDialog(TRouteStop* Request)
{
    TInOutManager* io = InOut();
    if (!Request || !io)
        return false;
    // The dialog edits args, and the request is written only after it is confirmed.
    TRequestArgs args = vx::planning::RequestDialogArgs(*Request);
    if (!io->ShowRequestDialog(args))
        return false;
    vx::planning::ApplyRequestDialogArgs(args, *Request);
    return true;
}

void TMDIChild::ListView1DblClick(QObject*)
{
    if (TRouteStop* request = SelectedRequest(); request && EditRequestInDialog(request))
        FillRequestList(0);
}

void TMDIChild::ListView3DblClick(QObject*)
{
    TRoute* route = CurrentRoute();
    TRouteStop* stop = FirstSelectedStop(false);
    if (!route || !stop)
        return;
    // Noted before the dialog, which overwrites both values. A weight changed from 100 to 130 then
    // adds 30 to the route's sum.
    const int weight = stop->g;
    const int volume = stop->objem;
    // The route's sums follow the stop's new weight and volume.
    if (EditRequestInDialog(stop)) {
        route->g += stop->g - weight;
        route->objem += stop->objem - volume;
        RefreshRouteRow(route->id);
    }
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::PehrvaGPS1Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // A player that is already open is brought forward instead of opening a second one.
    if (io->IsGpsPlayerOpen()) {
        io->ActivateGpsPlayer();
        return;
    }
    io->OpenGpsPlayer(this);
    QWidget* player = io->GpsPlayer;
    // A null player after opening means that there is none to place, and the user is told.
    if (!player) {
        ShowNotAvailable();
        return;
    }
    // Beside the window: its right edge 10 pixels inside the window's, 100 pixels below its top.
    QWidget* frame = SubWindow ? static_cast<QWidget*>(SubWindow) : this;
    const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
    // With the window at (200, 50) and 1000 wide, a player 300 wide goes to x = 200 + 1000 - 300 -
    // 10 = 890 and y = 150.
    player->move(corner.x() + frame->width() - player->width() - 10, corner.y() + 100);
}
