// Loading a stored plan into the distribution window and starting a new, empty plan. The load
// reads the plan's routes (roztrasy), stops and unassigned requests (rozstop) and goods lines
// (fapol) with their restriction links; requests whose document has vanished are dropped when
// the planning settings ask for it. Objects the load or a new plan discards are freed.
//
// The stop and goods-line rows are walked once and grouped by route and by stop; each route
// then reads only its own rows. Ids follow the reading order: a route, each of its stops
// followed by that stop's goods lines, the next route, and the requests last.

#include "vexmain/planning/TMDIChild.h"

#include "platform/ado/Error.h"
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
#include "vexmain/planning/eventpump.h"
#include "vexmain/planmap/planreplace.h"
#include "vexmain/shell/TInOutManager.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTabWidget>

#include <deque>
#include <optional>
#include <vector>

namespace {

const QString FirmConnection = QStringLiteral("Con");
const QString RoutesHandle = QStringLiteral("Trasy");
const QString LinesHandle = QStringLiteral("Polozky");
// The columns the readers below take, and the keys the rows are grouped by.
const QString RouteColumns = QStringLiteral(
    "klic, name, car, mistood, idxod, idyod, pscod, mistodo, idxdo, idydo, pscdo, driver, driver1, itinerar, "
    "m, "
    "skutm, g, carg, caro, idcar, iddriver, iddriver1, objem, time1, timeodjezdu, zdrzeni, idchecked");
const QString StopColumns = QStringLiteral(
    "klic, idtrasa, firma, name, namemap, idx, idy, psc, ulice, exadf, otpo, otut, otst, otct, otpa, otso, "
    "otne, "
    "cislo, pasmo, pozn, cisloobjednavky, cislosmlouvy, namemapod, idxod, idyod, g, objem, roz, idadf, "
    "iddoklad, "
    "zplatby, zdrzeni, time2, timeod, timedo, timevlozka, datporizeni, datrozvozu, datdokonceni, kccelkem");
const QString LineColumns =
    QStringLiteral("klic, idstop, idfa, text1, mn, mj, g, gjednotka, objem, mjo, idtypo");

TADODataSet* DataSet(const QString& Handle)
{
    return MainManager->DataVexlor->DataSetsList->GetDataSet(Handle);
}

// Reads columns of the current row of one dataset as the data layer gives them, each column
// looked up once.
class TRowReader {
public:
    explicit TRowReader(const QString& Handle) : Handle(Handle), Rows(DataSet(Handle)) {}

    QVariant Value(const char* Column) { return ValueOf(Find(Column)); }
    QString Text(const char* Column)
    {
        const TColumn& c = Find(Column);
        if (c.Kind == vx::ado::ValueKind::Text)
            if (const QVariant* v = Stored(c); v && v->typeId() == QMetaType::QString)
                return *static_cast<const QString*>(v->constData());
        return ValueOf(c).toString();
    }
    int Whole(const char* Column)
    {
        const TColumn& c = Find(Column);
        if (c.Kind == vx::ado::ValueKind::Integer)
            if (const QVariant* v = Stored(c); v && v->typeId() == QMetaType::Int)
                return *static_cast<const int*>(v->constData());
        return ValueOf(c).toInt();
    }
    double Real(const char* Column) { return Value(Column).toDouble(); }
    // A date-time column as a day count with the time as the fraction; whole days are kept.
    double Moment(const char* Column)
    {
        const QVariant value = Value(Column);
        if (value.typeId() == QMetaType::QDateTime)
            return vx::engine::dayCount(value.toDateTime()).value_or(0.0);
        return value.toDouble();
    }
    // No position on the map is written "0".
    QString Coordinate(const char* Column)
    {
        const QString text = Text(Column);
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    TADODataSet* Set() const { return Rows; }

private:
    struct TColumn {
        const char* Name = nullptr;
        // The column's number, or -1 where the data layer is to answer.
        int Index = -1;
        vx::ado::FieldType Type = vx::ado::FieldType::Unknown;
        vx::ado::ValueKind Kind = vx::ado::ValueKind::Other;
        // What the data layer gives for NULL.
        QVariant Empty;
    };

    QVariant ValueOf(const TColumn& c)
    {
        if (const QVariant* v = Stored(c))
            return TADODataSetsList::FieldVariant(*v, c.Type);
        if (c.Index >= 0) {
            try {
                return TADODataSetsList::FieldVariant(*Rows, c.Index);
            } catch (const vx::ado::Error&) {
            }
        }
        // What the direct read does not serve, the data layer reads (and reports).
        return MainManager->GetFieldValue(Handle, QString::fromLatin1(c.Name));
    }

    // The columns are read in the same order row after row: the one after the last found is
    // tried first.
    const TColumn& Find(const char* Column)
    {
        if (Next < Columns.size() && Columns[Next].Name == Column)
            return Columns[Next++];
        size_t at = 0;
        while (at < Columns.size() && Columns[at].Name != Column)
            ++at;
        if (at == Columns.size())
            Columns.push_back(Describe(Column));
        Next = at + 1;
        return Columns[at];
    }
    TColumn Describe(const char* Column) const
    {
        TColumn c;
        c.Name = Column;
        const int index = Rows && Rows->active() ? Rows->fieldIndex(QString::fromLatin1(Column)) : -1;
        if (index < 0)
            return c;
        const vx::ado::FieldType type = Rows->field(index).type;
        if (TADODataSetsList::ReadableType(type)) {
            c.Index = index;
            c.Type = type;
            c.Kind = vx::ado::valueKindOf(type);
            c.Empty = vx::ado::emptyValue(type);
        }
        return c;
    }
    // The stored value of the column in the current row, its empty value for NULL; null when the
    // rows are not being browsed.
    const QVariant* Stored(const TColumn& c) const
    {
        if (c.Index < 0)
            return nullptr;
        const std::vector<QVariant>* row = Rows->currentValues();
        if (!row || size_t(c.Index) >= row->size())
            return nullptr;
        const QVariant& v = (*row)[size_t(c.Index)];
        return !v.isValid() || v.isNull() ? &c.Empty : &v;
    }

    QString Handle;
    TADODataSet* Rows;
    // Kept in a deque: a column found stays where it is while others are added.
    std::deque<TColumn> Columns;
    size_t Next = 0;
};

void OpenDataSet(const QString& Handle, const QString& Sql)
{
    MainManager->DeleteDataSet(Handle);
    MainManager->CreateDataSet(Handle);
    MainManager->SetDataSetConnection(Handle, FirmConnection, 1);
    MainManager->SetDataSetProperty(Handle, QStringLiteral("CommandText"), Sql);
    MainManager->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
}

// The rows of the open dataset by the whole number of one column, in the dataset's order.
QHash<int, std::vector<vx::ado::Bookmark>> GroupRows(const QString& Handle, const char* Column,
                                                     std::vector<int>* Order = nullptr)
{
    QHash<int, std::vector<vx::ado::Bookmark>> groups;
    TRowReader reader(Handle);
    TADODataSet* rows = reader.Set();
    if (!rows || !rows->active())
        return groups;
    const int n = MainManager->RecordCount(Handle).toInt();
    MainManager->First(Handle);
    for (int i = 0; i < n; ++i) {
        const int key = reader.Whole(Column);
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

// The rows of a group; none for a key without rows.
const std::vector<vx::ado::Bookmark>* RowsOf(const QHash<int, std::vector<vx::ado::Bookmark>>& Groups,
                                             int Key)
{
    static const std::vector<vx::ado::Bookmark> none;
    const auto it = Groups.constFind(Key);
    return it == Groups.constEnd() ? &none : &*it;
}

void ReadRouteRow(TRowReader& H, TRoute* Route)
{
    Route->name = H.Text("name");
    Route->car = H.Text("car");
    Route->mistood = H.Text("mistood");
    Route->idxod = H.Text("idxod");
    Route->idyod = H.Text("idyod");
    Route->pscod = H.Text("pscod");
    Route->mistodo = H.Text("mistodo");
    Route->idxdo = H.Text("idxdo");
    Route->idydo = H.Text("idydo");
    Route->pscdo = H.Text("pscdo");
    Route->driver = H.Text("driver");
    Route->driver1 = H.Text("driver1");
    Route->itinerar = H.Text("itinerar");
    // The save stores a lone blank for no itinerary.
    if (Route->itinerar == QLatin1String(" "))
        Route->itinerar.clear();
    Route->m = H.Whole("m");
    Route->skutm = H.Whole("skutm");
    Route->g = H.Whole("g");
    Route->carg = H.Whole("carg");
    Route->caro = H.Whole("caro");
    Route->idcar = H.Whole("idcar");
    Route->iddriver = H.Whole("iddriver");
    Route->iddriver1 = H.Whole("iddriver1");
    Route->objem = float(H.Real("objem"));
    Route->time1 = H.Moment("time1");
    Route->timeodjezdu = H.Moment("timeodjezdu");
    Route->zdrzeni = H.Moment("zdrzeni");
    Route->idchecked = H.Value("idchecked").toBool();
    Route->klic = H.Whole("klic");
}

void ReadStopRow(TRowReader& H, TRouteStop* Stop)
{
    Stop->firma = H.Text("firma");
    Stop->name = H.Text("name");
    Stop->namemap = H.Text("namemap");
    Stop->idx = H.Coordinate("idx");
    Stop->idy = H.Coordinate("idy");
    Stop->psc = H.Text("psc");
    Stop->ulice = H.Text("ulice");
    Stop->exadf = H.Text("exadf");
    Stop->otpo = H.Text("otpo");
    Stop->otut = H.Text("otut");
    Stop->otst = H.Text("otst");
    Stop->otct = H.Text("otct");
    Stop->otpa = H.Text("otpa");
    Stop->otso = H.Text("otso");
    Stop->otne = H.Text("otne");
    Stop->cislo = H.Text("cislo");
    Stop->pasmo = H.Text("pasmo");
    Stop->pozn = H.Text("pozn");
    Stop->cisloobjednavky = H.Text("cisloobjednavky");
    Stop->cislosmlouvy = H.Text("cislosmlouvy");
    Stop->namemapod = H.Text("namemapod");
    Stop->idxod = H.Text("idxod");
    Stop->idyod = H.Text("idyod");
    Stop->g = H.Whole("g");
    Stop->objem = H.Whole("objem");
    Stop->roz = H.Whole("roz");
    Stop->idadf = H.Whole("idadf");
    Stop->iddoklad = H.Whole("iddoklad");
    Stop->zplatby = H.Whole("zplatby");
    Stop->zdrzeni = H.Moment("zdrzeni");
    Stop->time2 = H.Moment("time2");
    Stop->timeod = H.Moment("timeod");
    Stop->timedo = H.Moment("timedo");
    Stop->timevlozka = H.Moment("timevlozka");
    Stop->datporizeni = H.Moment("datporizeni");
    Stop->datrozvozu = H.Moment("datrozvozu");
    Stop->datdokonceni = H.Moment("datdokonceni");
    Stop->kccelkem = H.Real("kccelkem");
    Stop->klic = H.Whole("klic");
}

void ReadLineRow(TRowReader& H, TPolozkaDokladu* Line)
{
    Line->idfa = H.Whole("idfa");
    Line->idzbozi = 0;
    Line->text1 = H.Text("text1");
    Line->mn = float(H.Real("mn"));
    Line->mj = H.Text("mj");
    // Stored in grams as they are; held in the line's own unit.
    Line->g = float(H.Real("g") / vx::planning::WeightGramsFactor(Line->mj));
    Line->gjednotka = float(H.Real("gjednotka"));
    Line->objem = float(H.Real("objem"));
    Line->objemcelkem = Line->mn * Line->objem;
    Line->mjo = H.Text("mjo");
    Line->idtypo = H.Whole("idtypo");
    Line->klic = H.Whole("klic");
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
    // The readers of the stop and goods-line rows.
    std::optional<TRowReader> StopRows, LineRows;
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
    vx::planning::PumpEvents(true);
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
    OpenDataSet(RoutesHandle,
                QStringLiteral("select %1 from roztrasy where idrozvoz=%2").arg(RouteColumns, plan));
    OpenDataSet(
        stopsHandle,
        QStringLiteral("select %1 from rozstop where idrozvoz=%2 order by poradi").arg(StopColumns, plan));
    OpenDataSet(LinesHandle, QStringLiteral("select %1 from fapol where idrozvoz=%2").arg(LineColumns, plan));
    TLoadState state;
    state.Stops = GroupRows(stopsHandle, "idtrasa", &state.RouteKeys);
    state.Lines = GroupRows(LinesHandle, "idstop");
    QHash<qint64, std::vector<int>> codes;
    if (ReadPlanRestrictionCodes(PlanId, codes))
        PlanCodes = &codes;
    state.StopRows.emplace(stopsHandle);
    state.LineRows.emplace(LinesHandle);
    Loading = &state;

    // 6. and 7.
    MainManager->First(RoutesHandle);
    const int n = MainManager->RecordCount(RoutesHandle).toInt();
    Distribution->ClearPlan();
    Distribution->NumberCounter = 0;

    // 8.
    QSet<int> routeKeys;
    TRowReader routeRows(RoutesHandle);
    for (int i = 1; i <= n; ++i) {
        if (vx::planning::PumpEvents() && counter)
            counter->setText(QStringLiteral("%1/%2").arg(i).arg(n));
        TRoute* route = Distribution->CreateRoute();
        ReadRouteRow(routeRows, route);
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
    std::optional<TRowReader> own;
    TRowReader& reader = Loading && Loading->StopRows ? *Loading->StopRows : own.emplace(Handle);
    TADODataSet* rows = reader.Set();
    // Inside a load only the rows of the route are visited; otherwise the whole set.
    const std::vector<vx::ado::Bookmark>* marks = Loading ? RowsOf(Loading->Stops, RouteKey) : nullptr;
    const int n = Loading ? int(marks->size()) : MainManager->RecordCount(Handle).toInt();
    if (!Loading)
        MainManager->First(Handle);
    for (int i = 0; i < n; ++i) {
        if (vx::planning::PumpEvents() && Label)
            Label->setText(QStringLiteral("%1/%2").arg(i + 1).arg(n));
        if (Loading) {
            if (!rows)
                break;
            rows->gotoBookmark((*marks)[size_t(i)]);
        } else if (reader.Whole("idtrasa") != RouteKey) {
            MainManager->Next(Handle);
            continue;
        }
        TRouteStop* stop = Distribution->CreateStop();
        ReadStopRow(reader, stop);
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
    std::optional<TRowReader> local;
    TRowReader& reader = Loading && Loading->LineRows ? *Loading->LineRows : local.emplace(LinesHandle);
    TADODataSet* rows = reader.Set();
    const std::vector<vx::ado::Bookmark>* own = Loading ? RowsOf(Loading->Lines, StopKey) : nullptr;
    int n = own ? int(own->size()) : 0;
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
            rows->gotoBookmark((*own)[size_t(i)]);
        }
        TPolozkaDokladu* line = Distribution->CreateLine();
        ReadLineRow(reader, line);
        List->Add(line, QString::number(line->id));
        if (!Loading)
            MainManager->Next(LinesHandle);
    }
}
