/*
 * Fills a layout form with sample data from a firm's database for a preview. PreviewData checks
 * the firm file, picks sample keys and the firm record over a short-lived connection, fills the
 * form's placeholders, and then opens the form's data objects with the query that ReportQuery
 * returns for the report kind. When the data cannot be had, the result carries a Czech explanation
 * in Why.
 */
#include "layoutor/previewdata.h"

#include "vexmain/printing/layoutprint.h"
#include "vexmain/printing/reportquery.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"
#include "platform/registry/Registry.h"
#include "platform/report/DataObjects.h"
#include "platform/report/LayoutForm.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

using namespace vx::report;
using vx::printing::ReportQuery;
using vx::printing::TQueryAction;
using vx::printing::TReportInputs;

namespace vx::layoutor {

namespace {

// The first value of a one-column query, as text; empty without a row.
QString First(vx::ado::Connection& firm, const QString& sql)
{
    QSqlQuery q = firm.select(sql);
    return q.next() ? q.value(0).toString() : QString();
}

// Tells whether the report kind is in the given list.
bool Needs(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Empty inputs, with the first keys of the firm where the kind needs one.
TReportInputs PreviewInputs(vx::ado::Connection& firm, int kind)
{
    TReportInputs in;
    // A range wide enough that the dates practically exclude nothing.
    in.From = QDate(1900, 1, 1);
    in.To = QDate(2100, 12, 31);
    in.T5 = QStringLiteral("rozdil");
    in.IsWaybillColumn = [](const QString& column) { return column == QLatin1String("rozdil"); };
    // Starting value for the keys, kept by kinds that look up no key of their own.
    in.RouteKey = in.UnassignedKey = in.AssignedKey = QStringLiteral("-1");
    // A route with stops, where there is one.
    QString route = First(
        firm, QStringLiteral("SELECT idtrasa FROM rozstop WHERE idtrasa <> 0 ORDER BY idrozvoz, idtrasa"));
    if (route.isEmpty())
        route = First(firm, QStringLiteral("SELECT klic FROM roztrasy ORDER BY idrozvoz, klic"));
    // The distribution is taken from the chosen route so that the two belong together. If route 12
    // lies in distribution 5, kind 30 gets the restriction "klic=5" and the route key "12".
    // Without a route, or without a value for it, the first distribution is used.
    QString distribution =
        route.isEmpty() ? QString()
                        : First(firm, QStringLiteral("SELECT idrozvoz FROM roztrasy WHERE klic = ") + route);
    if (distribution.isEmpty())
        distribution = First(firm, QStringLiteral("SELECT klic FROM rozvoz ORDER BY klic"));
    if (Needs(kind, {19, 20, 21, 22, 25, 26, 27, 28, 29, 30, 31, 32, 35}) && !distribution.isEmpty())
        in.Restriction = QStringLiteral("klic=") + distribution;
    if (Needs(kind, {17, 24, 30}) && !route.isEmpty())
        in.RouteKey = route;
    if (kind == 8)
        in.RouteKey = First(firm, QStringLiteral("SELECT klic FROM putovky ORDER BY klic"));
    // The restriction is set only when a vehicle exists; with an empty table the condition would
    // end after the equals sign. Kind 12 gets this restriction and also the customer below.
    if (Needs(kind, {11, 12, 13, 14, 15, 16})) {
        const QString vehicle = First(firm, QStringLiteral("SELECT klic FROM cars ORDER BY klic"));
        if (!vehicle.isEmpty())
            in.Restriction = QStringLiteral("(putovky.idcar=") + vehicle + QStringLiteral(")");
    }
    if (Needs(kind, {4, 7, 12}))
        in.Customer = First(firm, QStringLiteral("SELECT zakaznik FROM putovky ORDER BY klic"));
    if (kind == 33)
        in.Vehicle = First(firm, QStringLiteral("SELECT car FROM roztrasy ORDER BY klic"));
    if (kind == 34)
        in.Driver = First(firm, QStringLiteral("SELECT driver FROM roztrasy ORDER BY klic"));
    if (kind == 36)
        in.UnassignedKey =
            First(firm, QStringLiteral("SELECT klic FROM rozstop WHERE idtrasa = 0 ORDER BY klic"));
    if (kind == 37)
        in.AssignedKey =
            First(firm, QStringLiteral("SELECT klic FROM rozstop WHERE idtrasa <> 0 ORDER BY klic"));
    if (kind == 38)
        in.Restriction = First(firm, QStringLiteral("SELECT klic FROM fa ORDER BY klic"));
    // First returns an empty text when there is no row, which would overwrite the starting value.
    // For kind 36 without an unassigned stop, the key becomes empty above and "-1" again here.
    for (QString* key : {&in.UnassignedKey, &in.AssignedKey})
        if (key->isEmpty())
            *key = QStringLiteral("-1");
    return in;
}

} // namespace

// Empty when the key cannot be opened; PreviewData reports an empty path as no firm opened yet.
QString LastOpenedFirm()
{
    vx::registry::Accessor settings(vx::registry::Root::LocalMachine);
    if (!settings.openKey(QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting"), false))
        return {};
    const QString path = settings.readString(QStringLiteral("LastFullFileNameOpen"));
    settings.closeKey();
    return path;
}

TPreviewData PreviewData(LayoutForm& form, int kind, const QString& firmPath, const QString& reportName)
{
    TPreviewData out;
    if (firmPath.isEmpty()) {
        out.Why = QStringLiteral("Náhled je bez dat: program Vexlor zatím neotevřel žádnou firmu.");
        return out;
    }
    const QString connection = vx::ado::firmConnectionText(firmPath, true);
    // The path must name an existing file; a folder is refused as well.
    if (!QFileInfo(firmPath).isFile() || connection.isEmpty()) {
        out.Why = QStringLiteral("Náhled je bez dat: databáze firmy %1 naposledy otevřené programem Vexlor "
                                 "není k dispozici.")
                      .arg(firmPath);
        return out;
    }
    // Declared outside the try block because they are needed after the connection in it is gone.
    // The data objects later connect by themselves with the same connection text.
    TReportInputs inputs;
    QVariantMap firmRecord;
    try {
        vx::ado::Connection firm;
        firm.setConnectionString(connection);
        firm.open();
        inputs = PreviewInputs(firm, kind);
        QSqlQuery q = firm.select(QStringLiteral("SELECT * FROM firma"));
        // Only the first row is used. Column names are stored in lower case and looked up the same
        // way, so a placeholder finds its column in any spelling of case.
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                firmRecord.insert(q.record().fieldName(i).toLower(), q.value(i));
    } catch (const vx::ado::Error& e) {
        out.Why = QStringLiteral("Náhled je bez dat: databázi firmy %1 nelze otevřít: %2")
                      .arg(firmPath, e.message());
        return out;
    }
    // The form is changed from here on. All returns for a missing or unreadable firm lie above, so
    // they leave the form as it was.
    vx::printing::RemoveMarkerLabels(form);
    vx::printing::TPlaceholderValues values;
    // Reads firmRecord by reference, so the map has to live until FillPlaceholders is done. An
    // unknown column gives an empty text.
    values.FirmField = [&firmRecord](const QString& column) {
        return firmRecord.value(column.toLower()).toString();
    };
    values.ReportName = reportName;
    values.From = inputs.From;
    values.To = inputs.To;
    vx::printing::FillPlaceholders(form, values);

    const vx::printing::TReportQuery query = ReportQuery(kind, inputs);
    // A refusal does not end the preview: Why gets the message, table objects are still opened,
    // and query objects stay closed.
    if (query.Action == TQueryAction::Refused)
        out.Why = query.Message;
    out.Data = std::make_unique<ReportData>(form, form.Name());
    for (const std::unique_ptr<ReportDataSet>& dataSet : out.Data->DataSets()) {
        ReportDataSet& ds = *dataSet;
        // Closed first, so that the firm's connection text is set on a closed object.
        ds.Close();
        ds.SetConnectionText(connection);
        // A table needs no query and is opened whatever the action is. An object that is neither a
        // table nor a query object stays closed.
        if (dynamic_cast<TADOTable*>(&ds.Component())) {
            ds.Open();
            continue;
        }
        if (!dynamic_cast<TADODataSet*>(&ds.Component()))
            continue;
        switch (query.Action) {
        case TQueryAction::LeaveClosed:
        case TQueryAction::Refused:
            break;
        // Opens with the command text the object already has; only its connection was replaced.
        case TQueryAction::OwnQuery:
            ds.Open();
            break;
        // Each query object of the form gets the same text and parameters, both set before
        // opening.
        case TQueryAction::Open:
        case TQueryAction::Composite:
            ds.SetCommandText(query.Sql);
            ds.SetParameters(query.Params);
            ds.Open();
            break;
        }
    }
    return out;
}

} // namespace vx::layoutor
