// Layer switches, object zoom ranges, the nearest record of a layer's table and the rebuild of
// a layer's graphic files from a table; the dBase engine record of the map windows.

#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/lxuseful/dbfgrf.h"
#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/waitcursor.h"
#include "mapengine/mapview/atlas.h"
#include "platform/text/Cp1250.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace cb = vx::codebase;

namespace {

// Changes the layers of an open map window and works with the dBase tables behind them. Each
// exported call finds the window's record and then the layer's index by name, and returns early
// when either is absent. The switches edit the layer's entries in place, while the table calls
// open a table on one shared engine and close it again before returning. Folders and file names
// come from fixed-size fields of the atlas record, and names are matched against the folder
// ignoring case.
QString folderOf(const char* field, std::size_t size)
{
    return QFile::decodeName(QByteArray(field, qsizetype(strnlen(field, size))));
}

// The length is bounded by the field size, since a name that fills the field need not end in a
// zero. Names are decoded as code page 1250, unlike folders, which use the system's file name
// encoding.
QString bareName(const char* field, std::size_t size)
{
    return vx::text::fromCp1250(QByteArray(field, qsizetype(strnlen(field, size))));
}

// A file to write in the folder: an existing one matched ignoring case, else the name as given;
// empty for a name that is not a bare file name.
QString fileToWrite(const QString& folder, const QString& name, const QString& extension)
{
    // Separators, embedded zeros and the dot names are refused, so that a name from the atlas
    // cannot lead the write out of the folder.
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return QString();
    const QString found = FindInFolder(folder, name, extension);
    return found.isEmpty() ? QDir(folder).filePath(name + extension) : found;
}

// One buffer for all windows: the text NearestObject returns lasts until its next call, so a
// caller that needs it longer must copy it.
char nearestText[512];

} // namespace

// The engine is made on the first call and shared by all windows, so settings and errors left on
// it carry over to later calls.
vx::codebase::Engine& MapCodeBase()
{
    static cb::Engine engine;
    return engine;
}

void MapRedrawIf(HWND window, BOOL redraw)
{
    if (redraw)
        SetMapWindow(window, MapRecompute, 0, 0, 0);
}

extern "C" {

BOOL SetLayer(HWND window, const char* layer, BOOL draw, BOOL redraw)
{
    MapWin* win = MapWinOf(window);
    if (!win || !layer)
        return 0;
    const std::uint16_t i = LdSFromChId(&win->Lf, layer);
    if (i == LfNone)
        return 0;
    LfLdS& l = win->Lf.LdS[i];
    // The two lowest bits hold the switch, 2 for drawn and 1 for hidden, and the rest is kept:
    // 0x0D becomes 0x0E when switched on.
    l.Flags = (l.Flags & ~3u) | (draw ? 2u : 1u);
    MapRedrawIf(window, redraw);
    return 1;
}

BOOL SetObjectZoomRange(HWND window, const char* layer, std::uint16_t type, std::uint16_t lowest,
                        std::uint16_t highest, BOOL redraw)
{
    MapWin* win = MapWinOf(window);
    if (!win || !layer)
        return 0;
    const std::uint16_t i = LdSFromChId(&win->Lf, layer);
    if (i == LfNone)
        return 0;
    const LfLdS& l = win->Lf.LdS[i];
    // The layer's objects are a half-open range of the shared Obj array. The first one of the type
    // is changed and the search ends there.
    for (std::uint16_t o = l.FirstObj; o < l.EndObj; ++o) {
        LfObj& obj = win->Lf.Obj[o];
        if (obj.Type != type)
            continue;
        obj.ShowLow = lowest;
        obj.ShowEnd = highest;
        MapRedrawIf(window, redraw);
        return 1;
    }
    return 0;
}

// Scans the whole table for the record closest to the point that passes the filter, then returns
// its code and coordinates as text. Failures and an empty result give an empty string, not null.
const char* NearestObject(HWND window, const char* layer, std::int32_t x, std::int32_t y, const char* filter)
{
    nearestText[0] = '\0';
    MapWin* win = MapWinOf(window);
    if (!win || !layer)
        return nearestText;
    cb::Engine& engine = MapCodeBase();
    // Set on each call before the table is opened, because windows with different data versions
    // share the engine.
    engine.compatibility = engine.collating = win->DataVersion == 80 ? 0 : 1;
    const std::uint16_t i = LdSFromChId(&win->Lf, layer);
    if (i == LfNone)
        return nearestText;
    const LfLdS& l = win->Lf.LdS[i];
    const QString path = FindInFolder(folderOf(win->Lf.Com.DatPath, sizeof win->Lf.Com.DatPath),
                                      bareName(l.Table, sizeof l.Table), QStringLiteral(".dbf"));
    cb::Table* table = path.isEmpty() ? nullptr : cb::openTable(&engine, QFile::encodeName(path).constData());
    if (!table) {
        cb::clearError(&engine);
        return nearestText;
    }
    cb::Field* fx = cb::fieldOf(table, "x");
    cb::Field* fy = cb::fieldOf(table, "y");
    cb::Field* fkod = cb::fieldOf(table, "kod");
    cb::Expression* expression = nullptr;
    // The filter is parsed only once all three fields are found, so on this path there is no
    // expression to free.
    if (!fx || !fy || !fkod ||
        (filter && *filter && !(expression = cb::parseExpression(table, filter, nullptr)))) {
        cb::clearError(&engine);
        cb::closeTable(table);
        return nearestText;
    }
    MapWaitCursor wait;
    long best = 0;
    long bestDistance = 0;
    for (int r = cb::goTop(table); r == cb::r4success; r = cb::skip(table, 1)) {
        // A negative result skips the record just as a false one does.
        if (expression && cb::expressionTrue(expression) <= 0)
            continue;
        const double dx = double(cb::fieldLong(fx)) - x, dy = double(cb::fieldLong(fy)) - y;
        // The squares are summed as doubles, which avoids integer overflow, and the root is cut to
        // whole units: offsets 3 and 4 give 5. A later record at 5.9 also counts as 5 and does not
        // replace it, since a tie keeps the earlier one.
        const long distance = long(std::sqrt(dx * dx + dy * dy));
        // Record numbers start at 1, so 0 can mean that nothing has been found yet.
        if (best == 0 || distance < bestDistance) {
            best = cb::recordNumber(table);
            bestDistance = distance;
        }
    }
    // The scan has moved past the best record, so the table must return to it before its fields
    // are read.
    if (best && cb::goRecord(table, best) == cb::r4success) {
        const std::int32_t point[2] = {std::int32_t(cb::fieldLong(fx)), std::int32_t(cb::fieldLong(fy))};
        char xText[128] = {}, yText[128] = {};
        DisplayKartovia(MapAtlasName(*win), win->CoordType, point, xText, yText, 0);
        std::snprintf(nearestText, sizeof nearestText, "%d %s %s", int(cb::fieldLong(fkod)), xText, yText);
    }
    // The expression was parsed against this table, so it is released while the table is still
    // open.
    cb::freeExpression(expression);
    cb::closeTable(table);
    return nearestText;
}

BOOL UpdateDatabase(HWND window, const char* layer, const char* field, const char* table, BOOL redraw)
{
    MapWin* win = MapWinOf(window);
    if (!win || !layer || !table)
        return 0;
    const std::uint16_t i = LdSFromChId(&win->Lf, layer);
    if (i == LfNone)
        return 0;
    cb::Engine& engine = MapCodeBase();
    cb::Table* t = cb::openTable(&engine, table);
    if (!t) {
        cb::clearError(&engine);
        return 0;
    }
    const LfLdS& l = win->Lf.LdS[i];
    const QString folder = folderOf(win->Lf.Com.ExtPath, sizeof win->Lf.Com.ExtPath);
    // Writes one graphic file of the layer from the open table; a name that fileToWrite refuses is
    // passed over.
    const auto rebuild = [&](std::uint16_t grf, const DbfFieldMap* map) {
        const LfGrF& g = win->Lf.GrF[grf];
        const QString path = fileToWrite(folder, bareName(g.Name, sizeof g.Name), QStringLiteral(".grf"));
        if (!path.isEmpty())
            GrfFromDbf(t, QFile::encodeName(path).constData(), map, nullptr, nullptr, nullptr);
    };
    // The layer's first graphic file is made without a field map; an empty range has none to make.
    if (l.FirstGrF < l.EndGrF)
        rebuild(l.FirstGrF, nullptr);
    // The second file takes its texts from the given field, so it needs both a field name and a
    // range of at least two files.
    if (field && *field && l.FirstGrF + 1 < l.EndGrF) {
        const DbfFieldMap map = DbfTextMap(field);
        rebuild(std::uint16_t(l.FirstGrF + 1), &map);
        MapRedrawIf(window, redraw);
    }
    cb::closeTable(t);
    return 0;
}

} // extern "C"
