// Follow-up edits of the distribution window's routes and stops.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TKartoviControl.h"
#include "vexmain/database/utilities.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/routetexts.h"

#include <QAction>
#include <QLineEdit>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>
#include <QTreeWidget>

#include <utility>

namespace {

// The input box "Změna" with the current value as its default (Cancel gives it back).
QString AskChange(const QString& Prompt, const QString& Current)
{
    TMainForm* form = TMainForm::Application();
    return form && form->InputBox ? form->InputBox(QStringLiteral("Změna"), Prompt, Current) : Current;
}

} // namespace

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
    if (route->maproute != 0 && KartoviControl1)
        KartoviControl1->RoutingDeleteRoute(route->maproute);
    route->maproute = 0;
    ShowRoute(FirstSelectedRow(ListView2), 0);
}

void TMDIChild::DateTimePicker1Change(QObject*)
{
    if (!DateTimePicker1 || !Edit2 || !Edit4)
        return;
    // "čas celkem" is a duration: its hours may pass 23.
    qint64 total = 0;
    const QStringList parts = Edit4->text().trimmed().split(QLatin1Char(':'));
    if (parts.size() == 3) {
        bool okH = false, okM = false, okS = false;
        const qint64 h = parts[0].toLongLong(&okH), m = parts[1].toLongLong(&okM),
                     s = parts[2].toLongLong(&okS);
        if (okH && okM && okS)
            total = h * 3600 + (h < 0 ? -1 : 1) * (m * 60 + s);
    }
    const qint64 start = DateTimePicker1->time().msecsSinceStartOfDay() / 1000;
    Edit2->setText(vx::planning::TimeOfDayText(vx::planning::SecondsValue(start + total)));
}

void TMDIChild::WireEditItems()
{
    const auto wire = [this](QAction* Item, void (TMDIChild::*Handler)(QObject*)) {
        if (!Item)
            return;
        Item->disconnect(this);
        connect(Item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(this); });
    };
    wire(Koprovat1, &TMDIChild::Koprovat1Click);
    if (PopupMenu2)
        AddItem(PopupMenu2, "Kop9rovat1", QStringLiteral("Kopírovat"), &TMDIChild::Kop9rovat1Click);
    wire(Zmnaobce3, &TMDIChild::Zmnaobce3Click);
    wire(ZmnaPS1, &TMDIChild::ZmnaPS1Click);
    wire(Poadovslo1, &TMDIChild::Poadovslo1Click);
    wire(Zmnaobce4, &TMDIChild::Zmnaobce4Click);
    wire(ZmnaPS2, &TMDIChild::ZmnaPS2Click);
    wire(Poadovslo2, &TMDIChild::Poadovslo2Click);
}

TRouteStop* TMDIChild::LastSelectedRequest()
{
    if (!Distribution || !ListView1)
        return nullptr;
    const QList<QTreeWidgetItem*> rows = SelectedRows(ListView1);
    return rows.isEmpty() || !RowHasData(rows.last()) ? nullptr
                                                      : Distribution->Requests.FindById(RowId(rows.last()));
}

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
        if (!text.isEmpty() && IsIntegerText(text))
            request->objem = text.toInt();
    }
    FillRequestList(0);
}

void TMDIChild::Poadovslo1Click(QObject*)
{
    QTreeWidgetItem* row = ListView1 ? FirstSelectedRow(ListView1) : nullptr;
    TRouteStop* request =
        row && Distribution && RowHasData(row) ? Distribution->Requests.FindById(RowId(row)) : nullptr;
    if (request)
        request->pozn = AskChange(QStringLiteral("Zadejte pořadové číslo:"), request->pozn);
}

void TMDIChild::Zmnaobce4Click(QObject*)
{
    if (TRouteStop* stop = FirstSelectedStop(false)) {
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

TRouteStop* TMDIChild::CopyRequest(const TRouteStop* Source, TRouteStopList* Target)
{
    const int id =
        AddRequest(Source->name, Source->name, Source->ulice, Source->firma, Source->idx, Source->idy,
                   Source->psc, QString::number(Source->g), QString::number(Source->objem), Target);
    if (id < 0)
        return nullptr;
    TRouteStop* copy = (Target ? Target : &Distribution->Requests)->FindById(id);
    CopyStopAttributes(Source, copy);
    return copy;
}

void TMDIChild::Koprovat1Click(QObject*)
{
    if (!Distribution || !ListView1)
        return;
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
        copy->m = source->m;
        copy->g = source->g;
        copy->objem = source->objem;
        copy->time1 = source->time1;
        copy->timeodjezdu = source->timeodjezdu;
        copy->zdrzeni = source->zdrzeni;
        Distribution->Routes.Append(copy, QString::number(copy->id));
        for (const TRouteStop* stop : source->stops->Items())
            CopyRequest(stop, copy->stops.get());
    }
    if (FirstSelectedRow(ListView2)) {
        FillRouteList(0, 0, 0);
        ShowRoute(FirstSelectedRow(ListView2), 0);
    }
}
