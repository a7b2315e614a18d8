/*
 * Closes both folder names once, in the constructor, so that file paths can be built by plain
 * joining. An empty folder stays empty.
 */
#include "vexmain/exchange/CisRady.h"

namespace {

QString closed(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    // The separator follows the path's own style: "data/a" becomes "data/a/", while "data" gets a
    // backslash.
    return folder + (folder.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\'));
}

} // namespace

CisRady::CisRady(const QString& agendaFolder, const QString& yearFolder)
    : AgendaFolder(closed(agendaFolder)), YearFolder(closed(yearFolder))
{
}
