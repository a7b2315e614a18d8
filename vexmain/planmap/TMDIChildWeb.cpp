// The web export of the distribution window: the options dialog, then "exptemp.html" in the
// program folder from the chosen template of the folder "web", opened when asked.

#include "vexmain/planning/TMDIChild.h"

#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/webpage.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QTreeWidget>

// A RouteKey of -1 stands for all routes. The dialog fills in the options through its reference
// arguments, and a false result ends the export before anything is written.
void TMDIChild::ExportWeb(int RouteKey)
{
    TInOutManager* io = InOut();
    if (!io || !Distribution)
        return;
    bool preview = true;
    QString target;
    QString style;
    bool allRoutes = true;
    vx::planning::TWebColumns columns;
    if (!io->ShowWebExportDialog(preview, target, style, allRoutes, columns.Firma, columns.Ulice,
                                 columns.Obec, columns.Psc, columns.Hmotnost))
        return;
    int routeId = RouteKey;
    // The -1 survives when all routes are wanted or no row with data is selected. Otherwise the
    // selected row decides: key -1, allRoutes false and row id 7 give 7, and the loop below then
    // skips all other routes.
    if (!(allRoutes && routeId == -1))
        if (QTreeWidgetItem* row = FirstSelectedRow(ListView2); row && RowHasData(row))
            routeId = RowId(row);

    QList<vx::planning::TWebRoute> routes;
    for (TRoute* route : Distribution->Routes.Items()) {
        if (routeId != -1 && route->id != routeId)
            continue;
        // Route and stop fields are gathered into plain records first, so the page writer needs no
        // access to the plan.
        vx::planning::TWebRoute web{route->name, route->driver, route->car, {}};
        for (TRouteStop* stop : route->stops->Items())
            web.Stops.append({stop->firma, stop->ulice, stop->name, stop->psc, stop->g});
        routes.append(web);
    }

    const QString program = GetProgramDirectory();
    const QString page = QDir(program).filePath(QStringLiteral("exptemp.html"));
    const QString templatePath = vx::planning::WebTemplatePath(program, style);
    QString error;
    if (!vx::planning::WriteWebPage(templatePath, page, routes, columns, &error)) {
        vx::win::messageBox(this, error, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    // Reached only after the page was written; an empty template path leaves it unopened.
    if (preview && !templatePath.isEmpty())
        io->ShellOpen(page);
}
