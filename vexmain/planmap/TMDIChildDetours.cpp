// The detour sets of the distribution window and the map pop-up's restrictions command.

#include "vexmain/planning/TMDIChild.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/detours.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QFileInfo>

namespace {

void ReportDetourError(const QString& text)
{
    vx::win::messageBox(QStringLiteral("Objížďky nelze načíst.\n%1").arg(text), vx::win::CaptionError,
                        vx::win::MB_OK | vx::win::MB_ICONERROR);
}

} // namespace

void TMDIChild::LoadDetours(int Set)
{
    if (!Distribution)
        return;
    // Set 0 means Detours1, and every other value means Detours2.
    TRouteList& list = Set == 0 ? Distribution->Detours1 : Distribution->Detours2;
    std::vector<vx::planmap::Detour> detours;
    QString error;
    const bool read =
        vx::planmap::readDetours(vx::planmap::detourFiles(Set, GetProgramDirectory()), &detours, &error);
    // The list is filled before the message appears, and after a failed read too, with what the
    // vector holds then.
    vx::planmap::putDetours(*Distribution, list, detours);
    if (!read)
        ReportDetourError(error);
}

void TMDIChild::LoadDetourPoints(TRouteStopList* Stops, int Key, int Set)
{
    if (!Distribution || !Stops)
        return;
    const QString path = vx::planmap::detourFiles(Set, GetProgramDirectory()).points;
    // A set without a points file is no error: Stops stays as it is and no message appears.
    if (!QFileInfo(path).isFile())
        return;
    // The points are collected here first, so a file that fails while being read adds none of them
    // to Stops.
    std::vector<vx::planmap::DetourPoint> points;
    try {
        vx::ado::Recordset rows;
        rows.loadFromFile(path);
        points = vx::planmap::readDetourPoints(rows, Key);
    } catch (const vx::ado::Error& e) {
        // The path goes into the message, since the error text alone need not name the file.
        ReportDetourError(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), e.message()));
        return;
    }
    vx::planmap::appendDetourPoints(*Distribution, Stops, points);
}

void TMDIChild::Dopravnomezen1Click(QObject* Sender)
{
    // Both menu commands share one handler.
    Objky1Click(Sender);
}
