// Saving a distribution as a stored plan: the plan's rows of roztrasy, rozstop and fapol are
// marked, the routes, stops and goods lines rewritten in place (found by their stored keys) or
// inserted, and the rows nobody claimed swept away. Everything runs in one transaction on "Con":
// a failure rolls the plan back and leaves the model's keys and lists as they were.

#include "vexmain/planning/TMDIChild.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"
#include "platform/ado/RecordsetField.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/exchange/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planmap/goodsunits.h"
#include "vexmain/shell/TInOutManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSet>

#include <utility>
#include <vector>

namespace {

const QString FirmConnection = QStringLiteral("Con");
const QString RoutesHandle = QStringLiteral("Trasy");
const QString LinesHandle = QStringLiteral("Polozky");

// A failure of the data layer while saving; its text is shown to the user.
struct TSaveFailure {
    QString Text;
};

QVariant Moment(double Value)
{
    return vx::ado::dateTimeFromSerial(Value);
}

void Pump()
{
    QCoreApplication::processEvents();
}

} // namespace

struct TMDIChild::TSaveState {
    // Ids of stops and requests whose document is known gone (only with the check on).
    QSet<int> Gone;
    // Keys given to objects once the transaction is committed.
    std::vector<std::pair<int*, int>> Keys;
};

namespace {

TADODataSetsList* DataSets()
{
    return MainManager->DataVexlor->DataSetsList;
}

// The data layer reports quietly during a save; its first failure ends the save.
void CheckDataLayer()
{
    TADODataSetsList* sets = DataSets();
    if (sets->ErrorFlag) {
        sets->ErrorFlag = false;
        throw TSaveFailure{sets->LastMessage};
    }
}

void OpenPlanRows(const QString& Handle, const QString& Table, int PlanKey, const QString& Order = {})
{
    MainManager->DeleteDataSet(Handle);
    MainManager->CreateDataSet(Handle);
    MainManager->SetDataSetConnection(Handle, FirmConnection, 1);
    MainManager->SetDataSetProperty(
        Handle, QStringLiteral("CommandText"),
        QStringLiteral("select * from %1 where idrozvoz=%2%3").arg(Table, QString::number(PlanKey), Order));
    MainManager->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
    CheckDataLayer();
}

// Puts the dataset on the plan's row of the stored key (edit) or on a new row (insert).
void LocateRow(const QString& Handle, int StoredKey)
{
    if (StoredKey != 0) {
        const QString filter = QStringLiteral("klic=") + QString::number(StoredKey);
        MainManager->SetDataSetProperty(Handle, QStringLiteral("Filter"), filter);
        MainManager->SetDataSetProperty(Handle, QStringLiteral("Filtered"), QStringLiteral("1"));
        const int n = MainManager->RecordCount(Handle).toInt();
        MainManager->SetDataSetProperty(Handle, QStringLiteral("Filtered"), QStringLiteral("0"));
        CheckDataLayer();
        if (n > 0) {
            MainManager->Edit(Handle, filter);
            CheckDataLayer();
            return;
        }
    }
    MainManager->Insert(Handle);
    CheckDataLayer();
}

void Put(const QString& Handle, const char* Column, const QVariant& Value)
{
    MainManager->SetFieldValue(Handle, QString::fromLatin1(Column), Value);
}

// An empty text is stored as an empty text, not as NULL.
void Put(const QString& Handle, const char* Column, const QString& Value)
{
    Put(Handle, Column, QVariant(Value.isNull() ? QStringLiteral("") : Value));
}

// Posts the current row and gives the key it was written under.
int PostRow(const QString& Handle)
{
    MainManager->Post(Handle);
    CheckDataLayer();
    const int key = MainManager->GetFieldValue(Handle, QStringLiteral("klic")).toInt();
    CheckDataLayer();
    if (key == 0)
        throw TSaveFailure{QStringLiteral("Databáze nevrátila klíč zapsaného řádku.")};
    return key;
}

void ExecutePlanCommand(TADOConnection* Connection, const QString& Sql, int PlanKey)
{
    Connection->execute(Sql, {{QStringLiteral("plan"), PlanKey}});
}

} // namespace

void TMDIChild::Uloit1Click(QObject*)
{
    if (OpenPlanId != 0 && MainManager &&
        !RowExists(QStringLiteral("rozvoz"), QStringLiteral("klic"), QString::number(OpenPlanId))) {
        vx::win::messageBox(QStringLiteral("Otevřený rozvoz již v databázi není. Uložte jej jako nový."),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
        OpenPlanId = 0;
    }
    if (OpenPlanId != 0)
        SaveDistribution(OpenPlanId);
    else
        UlozdoDB1Click(this);
}

void TMDIChild::UlozdoDB1Click(QObject*)
{
    TInOutManager* io = InOut();
    OpenPlanId = io ? io->ShowSaveDistributionDialog() : 0;
    if (OpenPlanId != 0)
        SaveDistribution(OpenPlanId);
    else
        SaveFailed = true; // nothing was stored
}

bool TMDIChild::WriteStopRow(TRouteStop* Stop, const QString& Handle, int PlanKey, int RouteKey, int Position)
{
    if (DocumentCheck && Stop->iddoklad != 0) {
        const bool gone = Saving ? Saving->Gone.contains(Stop->id)
                                 : !RowExists(QStringLiteral("fa"), QStringLiteral("klic"),
                                              QString::number(Stop->iddoklad));
        if (gone) {
            ++DroppedRequests;
            return false;
        }
    }
    LocateRow(Handle, Stop->klic);
    Put(Handle, "idrozvoz", PlanKey);
    Put(Handle, "idtrasa", RouteKey);
    Put(Handle, "poradi", Position);
    Put(Handle, "firma", Stop->firma);
    Put(Handle, "name", Stop->name);
    Put(Handle, "namemap", Stop->namemap);
    Put(Handle, "idx", Stop->idx);
    Put(Handle, "idy", Stop->idy);
    Put(Handle, "g", Stop->g);
    Put(Handle, "objem", Stop->objem);
    Put(Handle, "psc", Stop->psc);
    Put(Handle, "roz", Stop->roz);
    Put(Handle, "ulice", Stop->ulice);
    Put(Handle, "idadf", Stop->idadf);
    Put(Handle, "exadf", Stop->exadf);
    Put(Handle, "iddoklad", Stop->iddoklad);
    Put(Handle, "cislo", Stop->cislo);
    Put(Handle, "zdrzeni", Moment(Stop->zdrzeni));
    Put(Handle, "otpo", Stop->otpo);
    Put(Handle, "otut", Stop->otut);
    Put(Handle, "otst", Stop->otst);
    Put(Handle, "otct", Stop->otct);
    Put(Handle, "otpa", Stop->otpa);
    Put(Handle, "otso", Stop->otso);
    Put(Handle, "otne", Stop->otne);
    Put(Handle, "time2", Moment(Stop->time2));
    Put(Handle, "timeod", Moment(Stop->timeod));
    Put(Handle, "timedo", Moment(Stop->timedo));
    Put(Handle, "timevlozka", Moment(Stop->timevlozka));
    Put(Handle, "pasmo", Stop->pasmo);
    Put(Handle, "pozn", Stop->pozn);
    Put(Handle, "datporizeni", Moment(Stop->datporizeni));
    Put(Handle, "datrozvozu", Moment(Stop->datrozvozu));
    Put(Handle, "datdokonceni", Moment(Stop->datdokonceni));
    Put(Handle, "cisloobjednavky", Stop->cisloobjednavky);
    Put(Handle, "cislosmlouvy", Stop->cislosmlouvy);
    Put(Handle, "namemapod", Stop->namemapod);
    Put(Handle, "idxod", Stop->idxod);
    Put(Handle, "idyod", Stop->idyod);
    Put(Handle, "kccelkem", Stop->kccelkem);
    Put(Handle, "zplatby", Stop->zplatby);
    Put(Handle, "kesmazani", QVariant(0));
    CheckDataLayer();
    const int key = PostRow(Handle);
    if (Saving)
        Saving->Keys.emplace_back(&Stop->klic, key);
    else
        Stop->klic = key;

    for (TPolozkaDokladu* line : Stop->lines->Items())
        if (line)
            WriteGoodsLineRow(line, PlanKey, key, RouteKey);

    DeleteRestrictionLinks(key, StoredStopSource);
    for (int i = 0; i < Stop->codecount && i < vx::engine::MaxCodes; ++i)
        InsertRestrictionLink(key, StoredStopSource, Stop->codes[size_t(i)]);
    CheckDataLayer();
    return true;
}

void TMDIChild::WriteGoodsLineRow(TPolozkaDokladu* Line, int PlanKey, int StopKey, int RouteKey)
{
    LocateRow(LinesHandle, Line->klic);
    Put(LinesHandle, "idrozvoz", PlanKey);
    Put(LinesHandle, "idstop", StopKey);
    Put(LinesHandle, "idtrasa", RouteKey);
    Put(LinesHandle, "text1", Line->text1);
    Put(LinesHandle, "mn", double(Line->mn));
    // The grams as they are, not cut to whole grams.
    Put(LinesHandle, "g", double(Line->g) * vx::planning::WeightGramsFactor(Line->mj));
    Put(LinesHandle, "mj", Line->mj);
    Put(LinesHandle, "gjednotka", double(Line->gjednotka));
    Put(LinesHandle, "idfa", Line->idfa);
    Put(LinesHandle, "objem", double(Line->objem));
    Put(LinesHandle, "mjo", Line->mjo);
    Put(LinesHandle, "idtypo", Line->idtypo);
    Put(LinesHandle, "kesmazani", QVariant(0));
    CheckDataLayer();
    const int key = PostRow(LinesHandle);
    if (Saving)
        Saving->Keys.emplace_back(&Line->klic, key);
    else
        Line->klic = key;
}

void TMDIChild::SaveDistribution(int PlanKey)
{
    TInOutManager* io = InOut();
    if (!MainManager || !io || !Distribution || PlanKey == 0 || Saving)
        return;
    TADOConnection* connection = MainManager->DataVexlor->ConnectionsList->GetConnection(FirmConnection);
    if (!connection) {
        vx::win::messageBox(QStringLiteral("Rozvoz nelze uložit: firemní databáze není otevřena."),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        SaveFailed = true;
        return;
    }
    DocumentCheck = io->GetCalcSetting(QStringLiteral("SmazatNeexistujiciPozdavky")) != QLatin1String("0");
    DroppedRequests = 0;

    TPrubehDlg* progress =
        io->CreateProgressWindow(QStringLiteral("Probíhá ukládání rozvozu..."), QStringLiteral("Průběh..."));
    io->ShowProgressWindow(progress);
    const auto step = [progress](const QString& Text) {
        if (progress && progress->Label3)
            progress->Label3->setText(Text);
        Pump();
    };
    QWidget* mainWindow = io->MainForm ? io->MainForm->Window() : nullptr;
    if (mainWindow)
        mainWindow->setEnabled(false);
    step(QStringLiteral("Příprava..."));

    TSaveState state;
    TADODataSetsList* sets = DataSets();
    const int reportMode = sets->ReportMode;
    sets->ReportMode = 0;
    sets->ErrorFlag = false;

    // The document check runs before the transaction: a check that cannot run keeps the stop.
    const auto checkDocument = [&](TRouteStop* Stop) {
        if (!DocumentCheck || !Stop || Stop->iddoklad == 0)
            return;
        const bool exists =
            RowExists(QStringLiteral("fa"), QStringLiteral("klic"), QString::number(Stop->iddoklad));
        if (!exists && !sets->ErrorFlag)
            state.Gone.insert(Stop->id);
        sets->ErrorFlag = false;
    };
    for (TRoute* route : Distribution->Routes.Items())
        if (route)
            for (TRouteStop* stop : route->stops->Items())
                checkDocument(stop);
    for (TRouteStop* request : Distribution->Requests.Items())
        checkDocument(request);

    QString failure;
    Saving = &state;
    const QString stopsHandle = DistributionName;
    bool begun = false;
    try {
        connection->beginTransaction();
        begun = true;
        io->SetImportDate(PlanKey, Distribution->ImportDate);
        io->SetImportOperator(PlanKey, Distribution->ImportOperator);
        io->SetImportField(PlanKey, Distribution->ImportField);
        CheckDataLayer();

        for (const char* table : {"roztrasy", "rozstop", "fapol"})
            ExecutePlanCommand(
                connection,
                QStringLiteral("update %1 set kesmazani=1 where idrozvoz=:plan").arg(QLatin1String(table)),
                PlanKey);
        OpenPlanRows(RoutesHandle, QStringLiteral("roztrasy"), PlanKey);
        OpenPlanRows(stopsHandle, QStringLiteral("rozstop"), PlanKey, QStringLiteral(" order by poradi"));
        OpenPlanRows(LinesHandle, QStringLiteral("fapol"), PlanKey);
        Pump();

        const int routeCount = Distribution->Routes.Count();
        int i = 1;
        for (TRoute* route : Distribution->Routes.Items()) {
            if (!route)
                continue;
            step(QStringLiteral("%1/%2").arg(i++).arg(routeCount));
            // The stored sums leave out the stops that are not stored.
            int grams = route->g;
            float volume = route->objem;
            double service = route->zdrzeni;
            for (TRouteStop* stop : route->stops->Items())
                if (stop && state.Gone.contains(stop->id)) {
                    grams -= stop->g;
                    volume -= float(stop->objem);
                    service -= stop->zdrzeni;
                }
            LocateRow(RoutesHandle, route->klic);
            Put(RoutesHandle, "idrozvoz", PlanKey);
            Put(RoutesHandle, "name", route->name);
            Put(RoutesHandle, "car", route->car);
            Put(RoutesHandle, "mistood", route->mistood);
            Put(RoutesHandle, "idxod", route->idxod);
            Put(RoutesHandle, "idyod", route->idyod);
            Put(RoutesHandle, "pscod", route->pscod);
            Put(RoutesHandle, "mistodo", route->mistodo);
            Put(RoutesHandle, "idxdo", route->idxdo);
            Put(RoutesHandle, "idydo", route->idydo);
            Put(RoutesHandle, "pscdo", route->pscdo);
            Put(RoutesHandle, "driver", route->driver);
            Put(RoutesHandle, "driver1", route->driver1);
            Put(RoutesHandle, "iddriver", route->iddriver);
            Put(RoutesHandle, "iddriver1", route->iddriver1);
            Put(RoutesHandle, "m", route->m);
            Put(RoutesHandle, "skutm", route->skutm);
            Put(RoutesHandle, "g", grams);
            Put(RoutesHandle, "objem", double(volume));
            Put(RoutesHandle, "time1", Moment(route->time1));
            Put(RoutesHandle, "timeodjezdu", Moment(route->timeodjezdu));
            Put(RoutesHandle, "carg", route->carg);
            Put(RoutesHandle, "caro", route->caro);
            Put(RoutesHandle, "idchecked", route->idchecked ? 1 : 0);
            Put(RoutesHandle, "idcar", route->idcar);
            Put(RoutesHandle, "zdrzeni", Moment(service));
            Put(RoutesHandle, "itinerar", route->itinerar.isEmpty() ? QStringLiteral(" ") : route->itinerar);
            Put(RoutesHandle, "kesmazani", QVariant(0));
            CheckDataLayer();
            const int routeKey = PostRow(RoutesHandle);
            state.Keys.emplace_back(&route->klic, routeKey);

            DeleteRestrictionLinks(routeKey, StoredRouteSource);
            for (int c = 0; c < route->codecount && c < vx::engine::MaxCodes; ++c)
                InsertRestrictionLink(routeKey, StoredRouteSource, route->codes[size_t(c)]);
            CheckDataLayer();

            int position = 0;
            for (TRouteStop* stop : route->stops->Items()) {
                if (stop && WriteStopRow(stop, stopsHandle, PlanKey, routeKey, position)) {
                    ++position;
                    Pump();
                }
            }
        }
        MainManager->DeleteDataSet(RoutesHandle);

        const int requestCount = Distribution->Requests.Count();
        i = 1;
        int position = 0;
        for (TRouteStop* request : Distribution->Requests.Items()) {
            if (!request)
                continue;
            step(QStringLiteral("%1/%2").arg(i++).arg(requestCount));
            if (WriteStopRow(request, stopsHandle, PlanKey, 0, position))
                ++position;
        }

        MainManager->DeleteDataSet(LinesHandle);
        MainManager->DeleteDataSet(stopsHandle);
        for (const char* table : {"roztrasy", "rozstop", "fapol"})
            ExecutePlanCommand(connection,
                               QStringLiteral("delete from %1 where idrozvoz=:plan and kesmazani=1")
                                   .arg(QLatin1String(table)),
                               PlanKey);
        connection->commitTransaction();
        begun = false;
    } catch (const TSaveFailure& e) {
        failure = e.Text;
    } catch (const vx::ado::Error& e) {
        failure = e.message();
    }
    if (begun) {
        try {
            connection->rollbackTransaction();
        } catch (const vx::ado::Error&) {
        }
    }
    for (const QString& handle : {RoutesHandle, stopsHandle, LinesHandle})
        MainManager->DeleteDataSet(handle);
    sets->ErrorFlag = false;
    sets->ReportMode = reportMode;
    Saving = nullptr;

    if (failure.isEmpty()) {
        for (const auto& [target, key] : state.Keys)
            *target = key;
        // Stops whose document is gone leave the model now that the plan is stored without them.
        for (TRoute* route : Distribution->Routes.Items()) {
            if (!route)
                continue;
            std::vector<TRouteStop*> dropped;
            for (TRouteStop* stop : route->stops->Items())
                if (stop && state.Gone.contains(stop->id))
                    dropped.push_back(stop);
            for (TRouteStop* stop : dropped) {
                route->g -= stop->g;
                route->objem -= float(stop->objem);
                route->zdrzeni -= stop->zdrzeni;
                route->stops->Remove(stop->id);
            }
        }
        std::vector<int> droppedRequests;
        for (TRouteStop* request : Distribution->Requests.Items())
            if (request && state.Gone.contains(request->id))
                droppedRequests.push_back(request->id);
        for (int id : droppedRequests)
            Distribution->Requests.Remove(id);
        MarkPlanSaved();
    } else {
        DroppedRequests = 0;
        SaveFailed = true;
    }

    io->CloseProgressWindow(progress);
    if (mainWindow)
        mainWindow->setEnabled(true);

    if (!failure.isEmpty()) {
        vx::win::messageBox(QStringLiteral("Rozvoz se nepodařilo uložit, nic nebylo změněno.\n") + failure,
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    if (DroppedRequests > 0 && DocumentCheck) {
        FillRouteList(0, 0, 0);
        FillRequestList(0);
        vx::win::messageBox(QStringLiteral("Pro neexistenci nebyly uloženy některé požadavky. (") +
                                QString::number(DroppedRequests) + QStringLiteral(")"),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    }
}
