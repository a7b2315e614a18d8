// Loading a stored plan into the distribution window and starting a new, empty plan. The load
// reads the plan's routes (roztrasy), stops and unassigned requests (rozstop) and goods lines
// (fapol) with their restriction links; requests whose document has vanished are dropped when
// the planning settings ask for it. Objects the load or a new plan discards are freed.
//
// The stop and goods-line rows are walked once and grouped by route and by stop; each route
// then reads only its own rows. Ids follow the reading order: a route, each of its stops
// followed by that stop's goods lines, the next route, and the requests last.

#include "vexmain/planning/TMDIChild.h"

#include "platform/win/MessageBox.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TKartoviControl.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/requestreading.h"
#include "vexmain/exchange/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/goodsunits.h"
#include "vexmain/planmap/planreplace.h"
#include "vexmain/shell/TInOutManager.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTabWidget>

#include <vector>

namespace {

const QString FirmConnection = QStringLiteral("Con");
const QString RoutesHandle = QStringLiteral("Trasy");
const QString LinesHandle = QStringLiteral("Polozky");

void Pump()
{
    QCoreApplication::processEvents();
}

QVariant Value(const QString& Handle, const char* Column)
{
    return MainManager->GetFieldValue(Handle, QString::fromLatin1(Column));
}

QString Text(const QString& Handle, const char* Column)
{
    return Value(Handle, Column).toString();
}

int Whole(const QString& Handle, const char* Column)
{
    return Value(Handle, Column).toInt();
}

double Real(const QString& Handle, const char* Column)
{
    return Value(Handle, Column).toDouble();
}

// A date-time column as a day count with the time as the fraction; whole days are kept.
double Moment(const QString& Handle, const char* Column)
{
    const QVariant value = Value(Handle, Column);
    if (value.typeId() == QMetaType::QDateTime)
        return vx::engine::dayCount(value.toDateTime()).value_or(0.0);
    return value.toDouble();
}

// No position on the map is written "0".
QString Coordinate(const QString& Handle, const char* Column)
{
    const QString text = Text(Handle, Column);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

void OpenDataSet(const QString& Handle, const QString& Sql)
{
    MainManager->DeleteDataSet(Handle);
    MainManager->CreateDataSet(Handle);
    MainManager->SetDataSetConnection(Handle, FirmConnection, 1);
    MainManager->SetDataSetProperty(Handle, QStringLiteral("CommandText"), Sql);
    MainManager->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
}

TADODataSet* DataSet(const QString& Handle)
{
    return MainManager->DataVexlor->DataSetsList->GetDataSet(Handle);
}

// The rows of the open dataset by the whole number of one column, in the dataset's order.
QHash<int, std::vector<vx::ado::Bookmark>> GroupRows(const QString& Handle, const char* Column,
                                                     std::vector<int>* Order = nullptr)
{
    QHash<int, std::vector<vx::ado::Bookmark>> groups;
    TADODataSet* rows = DataSet(Handle);
    if (!rows || !rows->active())
        return groups;
    const int n = MainManager->RecordCount(Handle).toInt();
    MainManager->First(Handle);
    for (int i = 0; i < n; ++i) {
        const int key = Whole(Handle, Column);
        auto it = groups.find(key);
        if (it == groups.end()) {
            it = groups.insert(key, {});
            if (Order)
                Order->push_back(key);
        }
        it->push_back(rows->bookmark());
        MainManager->Next(Handle);
    }
    return groups;
}

void ReadRouteRow(const QString& H, TRoute* Route)
{
    Route->name = Text(H, "name");
    Route->car = Text(H, "car");
    Route->mistood = Text(H, "mistood");
    Route->idxod = Text(H, "idxod");
    Route->idyod = Text(H, "idyod");
    Route->pscod = Text(H, "pscod");
    Route->mistodo = Text(H, "mistodo");
    Route->idxdo = Text(H, "idxdo");
    Route->idydo = Text(H, "idydo");
    Route->pscdo = Text(H, "pscdo");
    Route->driver = Text(H, "driver");
    Route->driver1 = Text(H, "driver1");
    Route->itinerar = Text(H, "itinerar");
    // The save stores a lone blank for no itinerary.
    if (Route->itinerar == QLatin1String(" "))
        Route->itinerar.clear();
    Route->m = Whole(H, "m");
    Route->skutm = Whole(H, "skutm");
    Route->g = Whole(H, "g");
    Route->carg = Whole(H, "carg");
    Route->caro = Whole(H, "caro");
    Route->idcar = Whole(H, "idcar");
    Route->iddriver = Whole(H, "iddriver");
    Route->iddriver1 = Whole(H, "iddriver1");
    Route->objem = float(Real(H, "objem"));
    Route->time1 = Moment(H, "time1");
    Route->timeodjezdu = Moment(H, "timeodjezdu");
    Route->zdrzeni = Moment(H, "zdrzeni");
    Route->idchecked = Value(H, "idchecked").toBool();
    Route->klic = Whole(H, "klic");
}

void ReadStopRow(const QString& H, TRouteStop* Stop)
{
    Stop->firma = Text(H, "firma");
    Stop->name = Text(H, "name");
    Stop->namemap = Text(H, "namemap");
    Stop->idx = Coordinate(H, "idx");
    Stop->idy = Coordinate(H, "idy");
    Stop->psc = Text(H, "psc");
    Stop->ulice = Text(H, "ulice");
    Stop->exadf = Text(H, "exadf");
    Stop->otpo = Text(H, "otpo");
    Stop->otut = Text(H, "otut");
    Stop->otst = Text(H, "otst");
    Stop->otct = Text(H, "otct");
    Stop->otpa = Text(H, "otpa");
    Stop->otso = Text(H, "otso");
    Stop->otne = Text(H, "otne");
    Stop->cislo = Text(H, "cislo");
    Stop->pasmo = Text(H, "pasmo");
    Stop->pozn = Text(H, "pozn");
    Stop->cisloobjednavky = Text(H, "cisloobjednavky");
    Stop->cislosmlouvy = Text(H, "cislosmlouvy");
    Stop->namemapod = Text(H, "namemapod");
    Stop->idxod = Text(H, "idxod");
    Stop->idyod = Text(H, "idyod");
    Stop->g = Whole(H, "g");
    Stop->objem = Whole(H, "objem");
    Stop->roz = Whole(H, "roz");
    Stop->idadf = Whole(H, "idadf");
    Stop->iddoklad = Whole(H, "iddoklad");
    Stop->zplatby = Whole(H, "zplatby");
    Stop->zdrzeni = Moment(H, "zdrzeni");
    Stop->time2 = Moment(H, "time2");
    Stop->timeod = Moment(H, "timeod");
    Stop->timedo = Moment(H, "timedo");
    Stop->timevlozka = Moment(H, "timevlozka");
    Stop->datporizeni = Moment(H, "datporizeni");
    Stop->datrozvozu = Moment(H, "datrozvozu");
    Stop->datdokonceni = Moment(H, "datdokonceni");
    Stop->kccelkem = Real(H, "kccelkem");
    Stop->klic = Whole(H, "klic");
}

void ReadLineRow(const QString& H, TPolozkaDokladu* Line)
{
    Line->idfa = Whole(H, "idfa");
    Line->idzbozi = 0;
    Line->text1 = Text(H, "text1");
    Line->mn = float(Real(H, "mn"));
    Line->mj = Text(H, "mj");
    // Stored in grams as they are; held in the line's own unit.
    Line->g = float(Real(H, "g") / vx::planning::WeightGramsFactor(Line->mj));
    Line->gjednotka = float(Real(H, "gjednotka"));
    Line->objem = float(Real(H, "objem"));
    Line->objemcelkem = Line->mn * Line->objem;
    Line->mjo = Text(H, "mjo");
    Line->idtypo = Whole(H, "idtypo");
    Line->klic = Whole(H, "klic");
}

} // namespace

struct TMDIChild::TLoadState {
    // Stop rows by idtrasa and goods-line rows by idstop, each in the dataset's order.
    QHash<int, std::vector<vx::ado::Bookmark>> Stops;
    QHash<int, std::vector<vx::ado::Bookmark>> Lines;
    // The idtrasa values in the order they first occur.
    std::vector<int> RouteKeys;
    // Stops the document check took out in the last ReadStops.
    std::vector<TRouteStop*> Dropped;
    // A document check could not run: the check is off for the rest of the load.
    bool Unverified = false;
};

// ---------------------------------------------------------------------------------------------
// Commands

// The question before the plan is replaced; false when the command is to end.
bool ConfirmPlanReplace(TMDIChild& Window)
{
    if (!Window.HasUnsavedChanges())
        return true;
    const int answer =
        vx::win::messageBox(QStringLiteral("Přejete si uložit změny v rozvozu?"), vx::win::CaptionQuestion,
                            vx::win::MB_YESNOCANCEL | vx::win::MB_ICONQUESTION);
    if (answer == vx::win::IDNO)
        return true;
    if (answer != vx::win::IDYES)
        return false;
    // A save that failed or stored nothing keeps the plan: nothing is lost.
    Window.SaveFailed = false;
    Window.Uloit1Click(&Window);
    return !Window.SaveFailed;
}

void TMDIChild::NactizDB1Click(QObject*)
{
    if (!ConfirmPlanReplace(*this))
        return;
    TInOutManager* io = InOut();
    const int key = io ? io->ShowOpenDistributionDialog() : 0;
    if (key == 0)
        return;
    OpenPlanId = key;
    LoadDistribution(key);
}

void TMDIChild::Nov1Click(QObject*)
{
    if (!ConfirmPlanReplace(*this) || !Distribution)
        return;
    if (TInOutManager* io = InOut())
        io->CloseRestrictionsWindow();
    Distribution->ClearPlan();
    Distribution->ImportDate.clear();
    Distribution->ImportOperator.clear();
    Distribution->ImportField.clear();
    Distribution->NumberCounter = 0;
    MarkPlanSaved();
    ShowReplacedPlan(*this);
}

void ShowReplacedPlan(TMDIChild& Window)
{
    Window.OpenPlanId = 0;
    Window.FillRequestList(0);
    Window.FillRouteList(0, 0, 0);
    if (Window.KartoviControl1)
        Window.KartoviControl1->ObjectDeleteAll();
    Window.MarkerCodes.Clear();
    Window.ClearMap(false);
}

// ---------------------------------------------------------------------------------------------
// The load

void TMDIChild::LoadDistribution(int PlanId)
{
    TInOutManager* io = InOut();
    if (!MainManager || !io || !Distribution || Loading || Saving)
        return;
    // 1.
    DroppedRequests = 0;
    DocumentCheck = io->GetCalcSetting(QStringLiteral("SmazatNeexistujiciPozdavky")) != QLatin1String("0");

    // 2.
    TPrubehDlg* progress =
        io->CreateProgressWindow(QStringLiteral("Probíhá načtení rozvozu..."), QStringLiteral("Průběh..."));
    io->ShowProgressWindow(progress);
    Pump();
    QWidget* mainWindow = io->MainForm ? io->MainForm->Window() : nullptr;
    if (mainWindow)
        mainWindow->setEnabled(false);
    QLabel* counter = progress ? progress->Label3 : nullptr;

    // 3. and 4.
    Distribution->ImportDate = io->GetImportDate(PlanId);
    Distribution->ImportOperator = io->GetImportOperator(PlanId);
    Distribution->ImportField = io->GetImportField(PlanId);
    OpenPlanId = PlanId;
    io->CloseRestrictionsWindow();

    // 5.
    const QString plan = QString::number(PlanId);
    const QString stopsHandle = DistributionName;
    OpenDataSet(RoutesHandle, QStringLiteral("select * from roztrasy where idrozvoz=") + plan);
    OpenDataSet(stopsHandle, QStringLiteral("select * from rozstop where idrozvoz=") + plan +
                                 QStringLiteral(" order by poradi"));
    OpenDataSet(LinesHandle, QStringLiteral("select * from fapol where idrozvoz=") + plan);
    TLoadState state;
    state.Stops = GroupRows(stopsHandle, "idtrasa", &state.RouteKeys);
    state.Lines = GroupRows(LinesHandle, "idstop");
    QHash<qint64, std::vector<int>> codes;
    if (ReadPlanRestrictionCodes(PlanId, codes))
        PlanCodes = &codes;
    Loading = &state;

    // 6. and 7.
    MainManager->First(RoutesHandle);
    const int n = MainManager->RecordCount(RoutesHandle).toInt();
    Distribution->ClearPlan();
    Distribution->NumberCounter = 0;

    // 8.
    QSet<int> routeKeys;
    for (int i = 1; i <= n; ++i) {
        Pump();
        if (counter)
            counter->setText(QStringLiteral("%1/%2").arg(i).arg(n));
        TRoute* route = Distribution->CreateRoute();
        ReadRouteRow(RoutesHandle, route);
        Distribution->Routes.Append(route, QString::number(route->id));
        if (route->klic != 0 && !routeKeys.contains(route->klic)) {
            routeKeys.insert(route->klic);
            state.Dropped.clear();
            ReadStops(route->stops.get(), stopsHandle, route->klic, nullptr);
            for (TRouteStop* stop : state.Dropped) {
                TDistribution::SubtractSums(route, stop);
                Distribution->FreeStop(stop);
            }
        }
        LoadStoredRestrictions(route, route->klic, StoredRouteSource);
        MainManager->Next(RoutesHandle);
    }

    // 9. The requests, then the rows of routes that are not in the plan, as requests too.
    MainManager->DeleteDataSet(RoutesHandle);
    state.Dropped.clear();
    ReadStops(&Distribution->Requests, stopsHandle, 0, counter);
    const int requests = Distribution->Requests.Count();
    for (int key : state.RouteKeys)
        if (key != 0 && !routeKeys.contains(key))
            ReadStops(&Distribution->Requests, stopsHandle, key, counter);
    const int orphans = Distribution->Requests.Count() - requests;
    for (TRouteStop* stop : state.Dropped)
        Distribution->FreeStop(stop);
    const bool unverified = state.Unverified;
    Loading = nullptr;
    PlanCodes = nullptr;
    MarkPlanSaved();

    // 10.
    FillRequestList(0);
    FillRouteList(0, 0, 0);

    // 11.
    MainManager->DeleteDataSet(LinesHandle);
    MainManager->DeleteDataSet(stopsHandle);
    io->CloseProgressWindow(progress);
    if (mainWindow)
        mainWindow->setEnabled(true);

    // 12.
    if (KartoviControl1)
        KartoviControl1->ObjectDeleteAll();
    MarkerCodes.Clear();
    ClearMap(false);

    // 13.
    if (PageControl2 && PageControl2->currentWidget() == TabSheet5)
        ShowRequestsOnMap();
    if (PageControl3 && PageControl3->currentWidget() == TabSheet6)
        ShowStatistics();
    ShowRoutesOnMap(false, true);

    // 14.
    if (DroppedRequests > 0 && DocumentCheck)
        vx::win::messageBox(QStringLiteral("Pro neexistenci byly smazány některé požadavky. (") +
                                QString::number(DroppedRequests) + QLatin1Char(')'),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    if (unverified)
        vx::win::messageBox(QStringLiteral("Existenci dokladů se nepodařilo ověřit, požadavky s neověřenými "
                                           "doklady zůstaly zachovány."),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONWARNING);
    if (orphans > 0)
        vx::win::messageBox(
            QStringLiteral("Některé zastávky rozvozu nepatřily k žádné jeho trase, byly načteny "
                           "mezi nepřiřazené požadavky. (") +
                QString::number(orphans) + QLatin1Char(')'),
            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
}

void TMDIChild::ReadStops(TRouteStopList* List, const QString& Handle, int RouteKey, QLabel* Label)
{
    if (!MainManager || !Distribution || !List)
        return;
    TADODataSet* rows = DataSet(Handle);
    // Inside a load only the rows of the route are visited; otherwise the whole set.
    const std::vector<vx::ado::Bookmark> own =
        Loading ? Loading->Stops.value(RouteKey) : std::vector<vx::ado::Bookmark>{};
    const int n = Loading ? int(own.size()) : MainManager->RecordCount(Handle).toInt();
    if (!Loading)
        MainManager->First(Handle);
    for (int i = 0; i < n; ++i) {
        Pump();
        if (Label)
            Label->setText(QStringLiteral("%1/%2").arg(i + 1).arg(n));
        if (Loading) {
            if (!rows)
                break;
            rows->gotoBookmark(own[size_t(i)]);
        } else if (Whole(Handle, "idtrasa") != RouteKey) {
            MainManager->Next(Handle);
            continue;
        }
        TRouteStop* stop = Distribution->CreateStop();
        ReadStopRow(Handle, stop);
        List->Append(stop, QString::number(stop->id));
        ReadRequestItems(stop->lines.get(), stop->klic);
        LoadStoredRestrictions(stop, stop->klic, StoredStopSource);
        // A document known gone drops the stop; a check that cannot run keeps it.
        if (DocumentCheck && stop->iddoklad != 0 && !(Loading && Loading->Unverified)) {
            const TRowState document =
                StoredRowState(QStringLiteral("fa"), QStringLiteral("klic"), QString::number(stop->iddoklad));
            if (document == TRowState::Gone) {
                List->Delete(stop->id);
                ++DroppedRequests;
                if (Loading)
                    Loading->Dropped.push_back(stop);
            } else if (document == TRowState::Unknown && Loading) {
                Loading->Unverified = true;
            }
        }
        if (!Loading)
            MainManager->Next(Handle);
    }
}

void TMDIChild::ReadRequestItems(TPolozkaDokladuList* List, int StopKey)
{
    if (!MainManager || !Distribution || !List)
        return;
    TADODataSet* rows = DataSet(LinesHandle);
    const std::vector<vx::ado::Bookmark> own =
        Loading ? Loading->Lines.value(StopKey) : std::vector<vx::ado::Bookmark>{};
    int n = int(own.size());
    if (!Loading) {
        MainManager->SetDataSetProperty(LinesHandle, QStringLiteral("Filter"),
                                        QStringLiteral("idstop=") + QString::number(StopKey));
        MainManager->SetDataSetProperty(LinesHandle, QStringLiteral("Filtered"), QStringLiteral("1"));
        MainManager->First(LinesHandle);
        n = MainManager->RecordCount(LinesHandle).toInt();
    }
    for (int i = 0; i < n; ++i) {
        if (Loading) {
            if (!rows)
                break;
            rows->gotoBookmark(own[size_t(i)]);
        }
        TPolozkaDokladu* line = Distribution->CreateLine();
        ReadLineRow(LinesHandle, line);
        List->Add(line, QString::number(line->id));
        if (!Loading)
            MainManager->Next(LinesHandle);
    }
}
