// Restriction links (table propojeniomezeni): the readers that give requests, stops, routes,
// vehicles and goods lines the codes of their sources, the two writers of the save and the merge
// of goods-line codes into a request. Source keys and types are bound values of the queries.

#include "vexmain/planning/TMDIChild.h"

#include "platform/ado/Error.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/firmconnection.h"

#include <QSqlQuery>

#include <algorithm>

using vx::engine::MaxCodes;

namespace {

// Turns rows of propojeniomezeni, each tying a source (key and type) to one code, into the fixed
// code arrays of the planning objects. The Load methods choose the array and the source type and
// leave the rest to ReadRestrictionCodes, which tries PlanCodes for stored stops and routes, then
// a kept statement, then a named dataset. ReadPlanRestrictionCodes builds a map by the same
// RestrictionLinkKey with one query for a whole plan. Both writers go through WriteLinks.
// CollectItemRestrictions works in memory alone, so the goods lines must have their codes before
// it runs.
const QString ReaderHandle = QStringLiteral("Omez");
const QString LinkQuery =
    QStringLiteral("select * from propojeniomezeni where idkliczdroj=:zdroj and idtypzdroje=:typ");

} // namespace

void TMDIChild::OpenLinkDataSet(const QString& Handle, int SourceKey, int SourceType)
{
    MainManager->DataVexlor->CreateDataSet(Handle);
    MainManager->DataVexlor->SetDataSetConnection(Handle, FirmConnection, 1);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("CommandText"), LinkQuery);
    if (TADODataSet* links = MainManager->DataVexlor->DataSetsList->GetDataSet(Handle))
        links->setParameters({{QStringLiteral("zdroj"), SourceKey}, {QStringLiteral("typ"), SourceType}});
    // Opened last, since the query needs its connection, text and both bound values by then.
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
}

void TMDIChild::ReportCodeLimit()
{
    Errors.ReportError(
        QStringLiteral("Záznam může mít nejvýše %1 omezení, další omezení nebyla převzata.").arg(MaxCodes));
}

// False means the codes could not be read, and Codes is then empty. True with an empty map means
// that the plan's stops and routes have no links, so callers must test the result and not the map.
bool TMDIChild::ReadPlanRestrictionCodes(int PlanId, QHash<qint64, std::vector<int>>& Codes)
{
    Codes.clear();
    TADOConnection* connection =
        MainManager ? MainManager->DataVexlor->ConnectionsList->GetConnection(FirmConnection) : nullptr;
    if (!connection || !connection->isOpen())
        return false;
    try {
        QSqlQuery q = connection->select(
            QStringLiteral(
                "select idkliczdroj, idtypzdroje, idklicomezeni from propojeniomezeni where "
                "(idtypzdroje = :stop and idkliczdroj in (select klic from rozstop where idrozvoz = "
                ":plan)) or (idtypzdroje = :route and idkliczdroj in (select klic from roztrasy "
                "where idrozvoz = :plan)) order by klic"),
            {{QStringLiteral("stop"), int(StoredStopSource)},
             {QStringLiteral("route"), int(StoredRouteSource)},
             {QStringLiteral("plan"), PlanId}});
        // Rows come in the order of the link key, so each source's codes keep that order. No limit
        // is applied here; ReadRestrictionCodes cuts the list when it copies it.
        while (q.next())
            Codes[RestrictionLinkKey(q.value(0).toInt(), q.value(1).toInt())].push_back(q.value(2).toInt());
        return true;
    } catch (const std::exception&) {
        Codes.clear();
        return false;
    }
}

// Codes must have room for MaxCodes entries. Count restarts at zero, so the codes read replace the
// earlier ones, but entries from Count on are not cleared and must not be read.
void TMDIChild::ReadRestrictionCodes(int SourceKey, int SourceType, int* Codes, int& Count)
{
    Count = 0;
    if (!MainManager)
        return;
    // A source absent from PlanCodes is taken to have no codes and no query follows, so the map
    // has to cover every stored stop and route read while it is set.
    if (PlanCodes && (SourceType == StoredStopSource || SourceType == StoredRouteSource)) {
        const auto it = PlanCodes->constFind(RestrictionLinkKey(SourceKey, SourceType));
        if (it == PlanCodes->constEnd())
            return;
        for (const int code : *it) {
            // Tested before storing, so exactly MaxCodes codes pass without a message and only one
            // more triggers it.
            if (Count == MaxCodes) {
                ReportCodeLimit();
                break;
            }
            Codes[Count++] = code;
        }
        return;
    }
    // Through the statement kept for the run; the data layer's dataset when that cannot be.
    const bool kept = ForEachKeptRow(
        ReaderHandle, LinkQuery, {{QStringLiteral("zdroj"), SourceKey}, {QStringLiteral("typ"), SourceType}},
        [&](const QSqlQuery& row) {
            if (Count == MaxCodes) {
                ReportCodeLimit();
                return false;
            }
            Codes[Count++] = row.value(QStringLiteral("idklicomezeni")).toInt();
            return true;
        },
        FirmConnection);
    if (kept)
        return;
    OpenLinkDataSet(ReaderHandle, SourceKey, SourceType);
    MainManager->DataVexlor->First(ReaderHandle);
    // A query that failed counts -1 rows: the target keeps no codes.
    const int n = MainManager->DataVexlor->RecordCount(ReaderHandle).toInt();
    for (int i = 0; i < n; ++i) {
        if (Count == MaxCodes) {
            ReportCodeLimit();
            break;
        }
        Codes[Count++] =
            MainManager->DataVexlor->GetFieldValue(ReaderHandle, QStringLiteral("idklicomezeni")).toInt();
        MainManager->DataVexlor->Next(ReaderHandle);
    }
    // Reached after the limit's break too, so the handle is released on both ways out of the loop.
    MainManager->DataVexlor->DeleteDataSet(ReaderHandle);
}

void TMDIChild::LoadStopRestrictions(TRouteStop* Stop, int Key)
{
    if (Stop)
        ReadRestrictionCodes(Key, FirmSource, Stop->codes.data(), Stop->codecount);
}

void TMDIChild::LoadItemRestrictions(TPolozkaDokladu* Line, int Key)
{
    if (Line)
        ReadRestrictionCodes(Key, GoodsSource, Line->codes.data(), Line->codecount);
}

void TMDIChild::LoadRouteRestrictions(TRoute* Route, int Key)
{
    if (Route)
        ReadRestrictionCodes(Key, VehicleSource, Route->codes.data(), Route->codecount);
}

void TMDIChild::LoadVehicleRestrictions(TCar* Vehicle)
{
    if (Vehicle)
        ReadRestrictionCodes(Vehicle->klic, VehicleSource, Vehicle->codes.data(), Vehicle->codecount);
}

// The caller names the source type here; with StoredStopSource or StoredRouteSource the codes can
// come from PlanCodes without a query.
void TMDIChild::LoadStoredRestrictions(TRouteStop* Stop, int RowKey, int Kind)
{
    if (Stop)
        ReadRestrictionCodes(RowKey, Kind, Stop->codes.data(), Stop->codecount);
}

void TMDIChild::LoadStoredRestrictions(TRoute* Route, int RowKey, int Kind)
{
    if (Route)
        ReadRestrictionCodes(RowKey, Kind, Route->codes.data(), Route->codecount);
}

namespace {

// Runs one of the link writers' statements on the firm connection; a failure is reported by the
// data layer as its own failures are.
void WriteLinks(const QString& Sql, const vx::ado::Params& Values)
{
    TADOConnection* connection =
        MainManager ? MainManager->DataVexlor->ConnectionsList->GetConnection(FirmConnection) : nullptr;
    if (!connection)
        return;
    // The error ends here and nothing is returned, so callers cannot tell from the call whether
    // the row was written.
    try {
        connection->execute(Sql, Values);
    } catch (const vx::ado::Error& e) {
        MainManager->DataVexlor->DataSetsList->ReportError(e.message());
    }
}

} // namespace

void TMDIChild::DeleteRestrictionLinks(int SourceKey, int SourceType)
{
    WriteLinks(QStringLiteral("delete from propojeniomezeni where idkliczdroj=:zdroj and idtypzdroje=:typ"),
               {{QStringLiteral("zdroj"), SourceKey}, {QStringLiteral("typ"), SourceType}});
}

// Adds a row without looking for an equal one; to replace a source's codes, call
// DeleteRestrictionLinks for it first.
void TMDIChild::InsertRestrictionLink(int SourceKey, int SourceType, int Code)
{
    WriteLinks(QStringLiteral("insert into propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) values "
                              "(:zdroj, :typ, :kod)"),
               {{QStringLiteral("zdroj"), SourceKey},
                {QStringLiteral("typ"), SourceType},
                {QStringLiteral("kod"), Code}});
}

// Appends the codes the request lacks, in line order: a request holding 3, 5 with a line holding
// 5, 8 ends with 3, 5, 8, given room.
void TMDIChild::CollectItemRestrictions(TRouteStop* Request)
{
    if (!Request || !Request->lines)
        return;
    for (TPolozkaDokladu* line = Request->lines->First(); line; line = Request->lines->Next()) {
        for (int i = 0; i < line->codecount && i < MaxCodes; ++i) {
            const int code = line->codes[size_t(i)];
            // Taken anew for each code because codecount grows in the loop; this also catches a
            // code repeated within one line or by a later line.
            const auto held = Request->codes.begin() + Request->codecount;
            if (std::find(Request->codes.begin(), held, code) != held)
                continue;
            // Comes after the duplicate search, so a full request still passes over codes it
            // already holds. The first new code that does not fit ends the whole merge, hence a
            // single message.
            if (Request->codecount >= MaxCodes) {
                ReportCodeLimit();
                return;
            }
            Request->codes[size_t(Request->codecount++)] = code;
        }
    }
}
