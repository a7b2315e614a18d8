// Points of a map window as texts of its coordinate type, through the coordinate library.

#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/mapview/MapWin.h"

#include <QComboBox>
#include <QCursor>
#include <QWidget>

namespace {

// Turns the view centre, the mouse position or given points into coordinate texts and back. Each
// entry looks up the MapWin of the window handle and reports failure or empty texts when there is
// none. CalcMapCoord converts between client pixels and internal coordinates; the coordinate
// library converts between those and texts, given the window's atlas name and CoordType.
// SetCoordType changes that shared CoordType, and the other entries use it as it stands.
constexpr std::uint32_t TypeKartovia = 1;
constexpr std::uint32_t TypeFiLambda = 2;
constexpr std::uint32_t TypeFiLambdaDecimal = 6;

std::uint32_t conversion(std::uint32_t source, std::uint32_t target)
{
    // The source type sits from bit 22 up and the target type below it: from 1 to 2 gives 4194304
    // + 2 = 4194306.
    return source << 22 | target;
}

void clearText(char* text)
{
    if (text)
        text[0] = '\0';
}

BOOL display(const MapWin& win, std::int32_t x, std::int32_t y, char* xText, char* yText)
{
    const std::int32_t point[2] = {x, y};
    return DisplayKartovia(MapAtlasName(win), win.CoordType, point, xText, yText, 0) ? 1 : 0;
}

} // namespace

extern "C" {

// Returns the zoom, or -1 without a map window; the texts are then left as they were, whereas
// MapNumToString clears them.
int GetCurrentPosition(HWND window, char* xText, char* yText)
{
    const MapWin* win = MapWinOf(window);
    if (!win)
        return -1;
    display(*win, win->Gf.CenterX, win->Gf.CenterY, xText, yText);
    return win->Gf.Zoom;
}

void MapNumToString(HWND window, std::int32_t x, std::int32_t y, char* xText, char* yText)
{
    const MapWin* win = MapWinOf(window);
    if (!win) {
        clearText(xText);
        clearText(yText);
        return;
    }
    display(*win, x, y, xText, yText);
}

std::uint16_t GetCoordType(HWND window)
{
    const MapWin* win = MapWinOf(window);
    return win ? win->CoordType : 0;
}

// A refused type leaves the window's type unchanged; types outside 1 to 6 are refused before the
// library is asked.
BOOL SetCoordType(HWND window, std::uint16_t type)
{
    MapWin* win = MapWinOf(window);
    if (!win || type < TypeKartovia || type > TypeFiLambdaDecimal)
        return 0;
    // The internal coordinates need no chain; another type needs chains both ways.
    if (type != TypeKartovia) {
        // Type 6 is tested through type 2: the relations 1 to 2 and 2 to 1 must both exist.
        const std::uint32_t chained = type == TypeFiLambdaDecimal ? TypeFiLambda : type;
        if (IsRelation(MapAtlasName(*win), conversion(TypeKartovia, chained)) <= 0 ||
            IsRelation(MapAtlasName(*win), conversion(chained, TypeKartovia)) <= 0)
            return 0;
    }
    win->CoordType = type;
    return 1;
}

int GetCoordTypeString(HWND window, char* buffer, int size)
{
    const MapWin* win = MapWinOf(window);
    return win ? LoadCoordString(win->CoordType, buffer, size) : 0;
}

BOOL StringCoordToKartovia(HWND window, const char* xText, const char* yText, std::int32_t* x,
                           std::int32_t* y)
{
    const MapWin* win = MapWinOf(window);
    if (!win || !x || !y)
        return 0;
    // The result goes to a local pair first, so x and y change only when the conversion succeeded.
    std::int32_t point[2] = {0, 0};
    if (!CoordToKartovia(MapAtlasName(*win), win->CoordType, xText, yText, point))
        return 0;
    *x = point[0];
    *y = point[1];
    return 1;
}

BOOL KartoviaCoordToString(HWND window, std::int32_t x, std::int32_t y, char* xText, char* yText)
{
    const MapWin* win = MapWinOf(window);
    return win ? display(*win, x, y, xText, yText) : 0;
}

BOOL FillCoordinatesCombo(HWND window, QComboBox* combo)
{
    const MapWin* win = MapWinOf(window);
    if (!win || !combo)
        return 0;
    return FillCoordCombo(combo, 0xFFFF, MapAtlasName(*win), 1) ? 1 : 0;
}

BOOL GetCursorCoordinates(HWND window, POINT* point)
{
    const MapWin* win = MapWinOf(window);
    const QWidget* surface = win ? vx::win::windowWidget(win->Paint) : nullptr;
    if (!surface || !point)
        return 0;
    // CalcMapCoord converts p in place, here from pixels of the paint widget to map coordinates;
    // the caller's point is written only after that worked.
    const QPoint client = surface->mapFromGlobal(QCursor::pos());
    POINT p;
    p.x = client.x();
    p.y = client.y();
    if (!CalcMapCoord(window, &p, 1, 2))
        return 0;
    *point = p;
    return 1;
}

void ScrToMap(HWND window, int clientX, int clientY, char* xText, char* yText)
{
    // Cleared before anything can fail, so a missing window or a failed conversion leaves empty
    // texts.
    clearText(xText);
    clearText(yText);
    const MapWin* win = MapWinOf(window);
    POINT p;
    p.x = clientX;
    p.y = clientY;
    if (win && CalcMapCoord(window, &p, 1, 2))
        display(*win, p.x, p.y, xText, yText);
}

BOOL MapToScr(HWND window, POINT* point, const char* xText, const char* yText)
{
    const MapWin* win = MapWinOf(window);
    if (!win || !point)
        return 0;
    std::int32_t map[2] = {0, 0};
    if (!CoordToKartovia(MapAtlasName(*win), win->CoordType, xText, yText, map))
        return 0;
    // The way back from ScrToMap: the last argument 1 turns map coordinates into pixels, where 2
    // turns pixels into map coordinates.
    POINT p;
    p.x = map[0];
    p.y = map[1];
    if (!CalcMapCoord(window, &p, 1, 1))
        return 0;
    *point = p;
    return 1;
}

} // extern "C"
