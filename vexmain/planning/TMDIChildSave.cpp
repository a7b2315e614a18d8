// Saving a distribution as a stored plan: the plan's rows of roztrasy, rozstop and fapol are
// marked, the routes, stops and goods lines rewritten in place (found by their stored keys) or
// inserted, and the rows nobody claimed swept away. Everything runs in one transaction on "Con":
// a failure rolls the plan back and leaves the model's keys and lists as they were. Each table
// is written through one kept update of all its columns and multi-row inserts of rows whose keys
// were taken beforehand; the restriction links of all routes and stops follow them. The plan's change
// mark (rozvoz.datzmen, caszmen) is checked and moved on first: a plan that another program
// saved since this window read it is not saved over.

#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/plandelivery.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"
#include "platform/ado/RecordsetField.h"
#include "platform/ado/TableWriter.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/goodsunits.h"
#include "vexmain/planning/eventpump.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/firmconnection.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A failure of the data layer while saving; its text is shown to the user.
struct TSaveFailure {
    QString Text;
};

// The plan may not be saved over: changed or deleted since this window read it.
struct TPlanRefused {
    QString Text;
};

const QString PlanChangedText =
    QStringLiteral("Rozvoz mezitím uložil jiný uživatel. Uložte jej jako nový, nebo jej otevřete znovu.");
const QString PlanGoneText = QStringLiteral("Otevřený rozvoz již v databázi není. Uložte jej jako nový.");

// One column's value of a row; an empty text is stored as an empty text, not as NULL.
struct TColumn {
    TColumn(const char* Name, const QVariant& Value) : Name(Name), Value(Value) {}
    TColumn(const char* Name, const QString& Value)
        : Name(Name), Value(Value.isNull() ? QStringLiteral("") : Value)
    {
    }
    const char* Name;
    QVariant Value;
};

// One table of the plan: its writer, made with the columns of the first row written, the keys
// of the plan's rows in it and the keys taken for its new rows.
struct TPlanTable {
    explicit TPlanTable(const QString& Table) : Table(Table) {}

    QString Table;
    std::optional<vx::ado::TableWriter> Writer;
    QSet<int> Keys;
    std::vector<qint64> NewKeys;
    size_t NextNew = 0;
    // The number of new rows the save will write, counted before it writes.
    int NewRows = 0;

    bool IsStored(int Key) const { return Key != 0 && Keys.contains(Key); }
    // The key of the next new row; should the rows counted run out, more keys are taken.
    qint64 NewKey(vx::ado::Connection& Connection)
    {
        if (NextNew == NewKeys.size()) {
            NewKeys = vx::ado::reserveTableKeys(Connection, Table, std::max(NewRows, 16));
            NextNew = 0;
            NewRows = 0;
        }
        return NewKeys[NextNew++];
    }
};

// The restriction codes of one stored route or stop, written after all rows.
struct TLinkSet {
    int Type;
    int Key;
    std::vector<int> Codes;
};

} // namespace

struct TMDIChild::TSaveState {
    // Ids of stops and requests whose document is known gone (only with the check on).
    QSet<int> Gone;
    // Keys given to objects once the transaction is committed.
    std::vector<std::pair<int*, int>> Keys;
    std::shared_ptr<vx::ado::Connection> Connection;
    TPlanTable Routes{QStringLiteral("roztrasy")};
    TPlanTable Stops{QStringLiteral("rozstop")};
    TPlanTable Lines{QStringLiteral("fapol")};
    // Date-times of the day counts written.
    QHash<double, QVariant> Moments;
    // The links of every route and stop written; a source written twice keeps its last codes.
    std::vector<TLinkSet> Links;
    QHash<qint64, size_t> LinkOf;

    void Link(int Type, int Key, const std::array<int, vx::engine::MaxCodes>& Codes, int Count)
    {
        const qint64 source = (qint64(Type) << 32) | quint32(Key);
        auto it = LinkOf.constFind(source);
        if (it == LinkOf.constEnd()) {
            it = LinkOf.insert(source, Links.size());
            Links.push_back({Type, Key, {}});
        }
        std::vector<int>& codes = Links[*it].Codes;
        codes.assign(Codes.begin(), Codes.begin() + std::clamp(Count, 0, vx::engine::MaxCodes));
    }

    QVariant Moment(double Value)
    {
        auto it = Moments.constFind(Value);
        if (it != Moments.constEnd())
            return *it;
        const QVariant moment = vx::ado::dateTimeFromSerial(Value);
        if (Moments.size() < 4096 && Value == Value)
            Moments.insert(Value, moment);
        return moment;
    }
    // Reads the keys of the plan's rows of the table.
    void ReadKeys(TPlanTable& Table, int PlanKey)
    {
        QSqlQuery q =
            Connection->select(QStringLiteral("select klic from %1 where idrozvoz=:plan").arg(Table.Table),
                               {{QStringLiteral("plan"), PlanKey}});
        while (q.next())
            Table.Keys.insert(q.value(0).toInt());
    }
    // Rewrites the plan's row of the stored key, or inserts a new one; the row's key.
    int WriteRow(TPlanTable& Table, int StoredKey, std::initializer_list<TColumn> Row)
    {
        if (!Table.Writer) {
            QStringList columns;
            for (const TColumn& c : Row)
                columns << QString::fromLatin1(c.Name);
            Table.Writer.emplace(Connection, Table.Table, columns);
        }
        int i = 0;
        for (const TColumn& c : Row)
            Table.Writer->set(i++, c.Value);
        if (Table.IsStored(StoredKey)) {
            Table.Writer->update(StoredKey);
            return StoredKey;
        }
        // A new key is no object's stored key before the save ends: Keys need not learn it.
        const qint64 key = Table.NewKey(*Connection);
        Table.Writer->add(key);
        return int(key);
    }
    // The rows kept for multi-row inserts, then the links: the old ones of every source
    // written deleted, the new ones inserted.
    void Flush()
    {
        for (TPlanTable* table : {&Routes, &Stops, &Lines})
            if (table->Writer)
                table->Writer->flush();
        constexpr int KeysPerDelete = 500;
        for (const int type : {StoredRouteSource, StoredStopSource}) {
            std::vector<int> sources;
            for (const TLinkSet& set : Links)
                if (set.Type == type)
                    sources.push_back(set.Key);
            for (size_t from = 0; from < sources.size(); from += KeysPerDelete) {
                const size_t n = std::min(sources.size() - from, size_t(KeysPerDelete));
                QString sql = QStringLiteral(
                    "delete from propojeniomezeni where idtypzdroje=:typ and idkliczdroj in (");
                QVariantList values{type};
                for (size_t i = 0; i < n; ++i) {
                    sql += (i == 0 ? QStringLiteral(":k") : QStringLiteral(",:k")) + QString::number(i);
                    values.push_back(sources[from + i]);
                }
                Connection->executeBound(sql + QLatin1Char(')'), values);
            }
        }
        int count = 0;
        for (const TLinkSet& set : Links)
            count += int(set.Codes.size());
        if (count == 0)
            return;
        vx::ado::TableWriter links(
            Connection, QStringLiteral("propojeniomezeni"),
            {QStringLiteral("idkliczdroj"), QStringLiteral("idtypzdroje"), QStringLiteral("idklicomezeni")});
        const std::vector<qint64> keys =
            vx::ado::reserveTableKeys(*Connection, QStringLiteral("propojeniomezeni"), count);
        size_t next = 0;
        for (const TLinkSet& set : Links)
            for (const int code : set.Codes) {
                links.set(0, set.Key);
                links.set(1, set.Type);
                links.set(2, code);
                links.add(keys[next++]);
            }
        links.flush();
    }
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

void ExecutePlanCommand(TADOConnection* Connection, const QString& Sql, int PlanKey)
{
    Connection->execute(Sql, {{QStringLiteral("plan"), PlanKey}});
}

} // namespace

void TMDIChild::Uloit1Click(QObject*)
{
    if (OpenPlanId != 0 && MainManager &&
        !RowExists(QStringLiteral("rozvoz"), QStringLiteral("klic"), QString::number(OpenPlanId))) {
        vx::win::messageBox(PlanGoneText, vx::win::CaptionInformation,
                            vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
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
    OpenPlanId = io ? io->ShowSaveDistributionDialog(
                          Distribution ? vx::planning::PlanDeliveryDay(*Distribution) : QDate())
                    : 0;
    // The plan chosen is saved over as it stands now.
    PlanMark = vx::planning::TPlanMark();
    if (OpenPlanId != 0)
        SaveDistribution(OpenPlanId);
    else
        SaveFailed = true; // nothing was stored
}

bool TMDIChild::WriteStopRow(TRouteStop* Stop, int PlanKey, int RouteKey, int Position)
{
    if (!Saving)
        return false;
    if (DocumentCheck && Stop->iddoklad != 0 && Saving->Gone.contains(Stop->id)) {
        ++DroppedRequests;
        return false;
    }
    TSaveState& s = *Saving;
    const int key = s.WriteRow(s.Stops, Stop->klic,
                               {{"idrozvoz", PlanKey},
                                {"idtrasa", RouteKey},
                                {"poradi", Position},
                                {"firma", Stop->firma},
                                {"name", Stop->name},
                                {"namemap", Stop->namemap},
                                {"idx", Stop->idx},
                                {"idy", Stop->idy},
                                {"g", Stop->g},
                                {"objem", Stop->objem},
                                {"psc", Stop->psc},
                                {"roz", Stop->roz},
                                {"ulice", Stop->ulice},
                                {"idadf", Stop->idadf},
                                {"exadf", Stop->exadf},
                                {"iddoklad", Stop->iddoklad},
                                {"cislo", Stop->cislo},
                                {"zdrzeni", s.Moment(Stop->zdrzeni)},
                                {"otpo", Stop->otpo},
                                {"otut", Stop->otut},
                                {"otst", Stop->otst},
                                {"otct", Stop->otct},
                                {"otpa", Stop->otpa},
                                {"otso", Stop->otso},
                                {"otne", Stop->otne},
                                {"time2", s.Moment(Stop->time2)},
                                {"timeod", s.Moment(Stop->timeod)},
                                {"timedo", s.Moment(Stop->timedo)},
                                {"timevlozka", s.Moment(Stop->timevlozka)},
                                {"pasmo", Stop->pasmo},
                                {"pozn", Stop->pozn},
                                {"datporizeni", s.Moment(Stop->datporizeni)},
                                {"datrozvozu", s.Moment(Stop->datrozvozu)},
                                {"datdokonceni", s.Moment(Stop->datdokonceni)},
                                {"cisloobjednavky", Stop->cisloobjednavky},
                                {"cislosmlouvy", Stop->cislosmlouvy},
                                {"namemapod", Stop->namemapod},
                                {"idxod", Stop->idxod},
                                {"idyod", Stop->idyod},
                                {"kccelkem", Stop->kccelkem},
                                {"zplatby", Stop->zplatby},
                                {"kesmazani", QVariant(0)}});
    s.Keys.emplace_back(&Stop->klic, key);

    for (TPolozkaDokladu* line : Stop->lines->Items())
        if (line)
            WriteGoodsLineRow(line, PlanKey, key, RouteKey);

    s.Link(StoredStopSource, key, Stop->codes, Stop->codecount);
    return true;
}

void TMDIChild::WriteGoodsLineRow(TPolozkaDokladu* Line, int PlanKey, int StopKey, int RouteKey)
{
    if (!Saving)
        return;
    TSaveState& s = *Saving;
    const int key = s.WriteRow(s.Lines, Line->klic,
                               {{"idrozvoz", PlanKey},
                                {"idstop", StopKey},
                                {"idtrasa", RouteKey},
                                {"text1", Line->text1},
                                {"mn", double(Line->mn)},
                                // The grams as they are, not cut to whole grams.
                                {"g", double(Line->g) * vx::planning::WeightGramsFactor(Line->mj)},
                                {"mj", Line->mj},
                                {"gjednotka", double(Line->gjednotka)},
                                {"idfa", Line->idfa},
                                {"objem", double(Line->objem)},
                                {"mjo", Line->mjo},
                                {"idtypo", Line->idtypo},
                                {"kesmazani", QVariant(0)}});
    s.Keys.emplace_back(&Line->klic, key);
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
    // The progress text changes when events are handled (at most every 20 ms).
    const auto step = [progress](const QString& Text, bool Now = false) {
        if (!Now && !vx::planning::EventsDue())
            return;
        if (progress && progress->Label3)
            progress->Label3->setText(Text);
        vx::planning::PumpEvents(true);
    };
    QWidget* mainWindow = io->MainForm ? io->MainForm->Window() : nullptr;
    if (mainWindow)
        mainWindow->setEnabled(false);
    step(QStringLiteral("Příprava..."), true);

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
    bool refused = false;
    std::optional<vx::planning::TPlanMark> mark;
    Saving = &state;
    bool begun = false;
    try {
        connection->beginTransaction();
        begun = true;
        // The plan's change mark. Its row is locked first: a save of another program waits for
        // this one and then finds the mark moved on.
        if (connection->execute(QStringLiteral("update rozvoz set datzmen=datzmen where klic=:plan"),
                                {{QStringLiteral("plan"), PlanKey}}) > 0)
            mark = vx::planning::ReadPlanMark(*connection, PlanKey);
        if (!mark)
            throw TPlanRefused{PlanGoneText};
        if (PlanMark.Plan == PlanKey && !(*mark == PlanMark))
            throw TPlanRefused{PlanChangedText};
        vx::planning::WritePlanMark(*connection, PlanKey,
                                    vx::planning::NextPlanMark(*mark, vx::clock::now()));
        mark = vx::planning::ReadPlanMark(*connection, PlanKey);
        if (!mark)
            throw TPlanRefused{PlanGoneText};
        io->SetImportDate(PlanKey, Distribution->ImportDate);
        io->SetImportOperator(PlanKey, Distribution->ImportOperator);
        io->SetImportField(PlanKey, Distribution->ImportField);
        CheckDataLayer();

        for (const char* table : {"roztrasy", "rozstop", "fapol"})
            ExecutePlanCommand(
                connection,
                QStringLiteral("update %1 set kesmazani=1 where idrozvoz=:plan").arg(QLatin1String(table)),
                PlanKey);
        state.Connection = connection->shared_from_this();
        for (TPlanTable* table : {&state.Routes, &state.Stops, &state.Lines})
            state.ReadKeys(*table, PlanKey);
        // The new rows of each table, so that their keys are taken at once.
        const auto countStop = [&state](TRouteStop* Stop) {
            if (!Stop || state.Gone.contains(Stop->id))
                return;
            state.Stops.NewRows += !state.Stops.IsStored(Stop->klic);
            for (TPolozkaDokladu* line : Stop->lines->Items())
                state.Lines.NewRows += line && !state.Lines.IsStored(line->klic);
        };
        for (TRoute* route : Distribution->Routes.Items()) {
            if (!route)
                continue;
            state.Routes.NewRows += !state.Routes.IsStored(route->klic);
            for (TRouteStop* stop : route->stops->Items())
                countStop(stop);
        }
        for (TRouteStop* request : Distribution->Requests.Items())
            countStop(request);
        for (TPlanTable* table : {&state.Routes, &state.Stops, &state.Lines})
            if (table->NewRows > 0) {
                table->NewKeys = vx::ado::reserveTableKeys(*connection, table->Table, table->NewRows);
                table->NewRows = 0;
            }
        vx::planning::PumpEvents();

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
            const int routeKey = state.WriteRow(
                state.Routes, route->klic,
                {{"idrozvoz", PlanKey},
                 {"name", route->name},
                 {"car", route->car},
                 {"mistood", route->mistood},
                 {"idxod", route->idxod},
                 {"idyod", route->idyod},
                 {"pscod", route->pscod},
                 {"mistodo", route->mistodo},
                 {"idxdo", route->idxdo},
                 {"idydo", route->idydo},
                 {"pscdo", route->pscdo},
                 {"driver", route->driver},
                 {"driver1", route->driver1},
                 {"iddriver", route->iddriver},
                 {"iddriver1", route->iddriver1},
                 {"m", route->m},
                 {"skutm", route->skutm},
                 {"g", grams},
                 {"objem", double(volume)},
                 {"time1", state.Moment(route->time1)},
                 {"timeodjezdu", state.Moment(route->timeodjezdu)},
                 {"carg", route->carg},
                 {"caro", route->caro},
                 {"idchecked", route->idchecked ? 1 : 0},
                 {"idcar", route->idcar},
                 {"zdrzeni", state.Moment(service)},
                 {"itinerar", route->itinerar.isEmpty() ? QStringLiteral(" ") : route->itinerar},
                 {"kesmazani", QVariant(0)}});
            state.Keys.emplace_back(&route->klic, routeKey);

            state.Link(StoredRouteSource, routeKey, route->codes, route->codecount);

            int position = 0;
            for (TRouteStop* stop : route->stops->Items()) {
                if (stop && WriteStopRow(stop, PlanKey, routeKey, position)) {
                    ++position;
                    vx::planning::PumpEvents();
                }
            }
        }

        const int requestCount = Distribution->Requests.Count();
        i = 1;
        int position = 0;
        for (TRouteStop* request : Distribution->Requests.Items()) {
            if (!request)
                continue;
            step(QStringLiteral("%1/%2").arg(i++).arg(requestCount));
            if (WriteStopRow(request, PlanKey, 0, position))
                ++position;
        }

        state.Flush();
        for (const char* table : {"roztrasy", "rozstop", "fapol"})
            ExecutePlanCommand(connection,
                               QStringLiteral("delete from %1 where idrozvoz=:plan and kesmazani=1")
                                   .arg(QLatin1String(table)),
                               PlanKey);
        connection->commitTransaction();
        begun = false;
    } catch (const TSaveFailure& e) {
        failure = e.Text;
    } catch (const TPlanRefused& e) {
        failure = e.Text;
        refused = true;
    } catch (const vx::ado::Error& e) {
        failure = e.message();
    }
    if (begun) {
        try {
            connection->rollbackTransaction();
        } catch (const vx::ado::Error&) {
        }
    }
    sets->ErrorFlag = false;
    sets->ReportMode = reportMode;
    Saving = nullptr;

    if (failure.isEmpty()) {
        PlanMark = *mark;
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

    if (refused) {
        vx::win::messageBox(failure, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONWARNING);
        return;
    }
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
