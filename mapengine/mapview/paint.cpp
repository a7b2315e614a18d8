// Exports of the drawing engine and the active objects.
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/pending.h"
#include "mapengine/mapview/zoom.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

// Action 1 is signalled before the read and 0 after it, with no return in between, so a normal
// return from MapReadView is followed by the closing call.
void MapReadViewObjects(MapWin& win)
{
    MapFrameAction(win, 1);
    MapReadView(win);
    MapFrameAction(win, 0);
}

extern "C" {

BOOL PaintToHDC(HWND window, QPainter* painter, int width, int height)
{
    MapWin* win = MapWinOf(window);
    if (!win || !painter || width <= 0 || height <= 0)
        return 0;
    // WID and HEI hold the size of the last paint, so the view is recomputed only when the size
    // differs. They are written before SetMapWindow, so a paint reached from inside that call
    // would find the sizes equal and not recompute again.
    if (width != int(vx::win::windowProperty(window, QStringLiteral("WID"))) ||
        height != int(vx::win::windowProperty(window, QStringLiteral("HEI")))) {
        vx::win::setWindowProperty(window, QStringLiteral("WID"), width);
        vx::win::setWindowProperty(window, QStringLiteral("HEI"), height);
        SetMapWindow(window, MapRecompute, 0, 0, 0);
    }
    MapPaint(*win, *painter, width, height);
    return 1;
}

// Kind 3: a picture of the view (a QImage the caller deletes); with 0x10000 the scale bar is
// drawn into it. Kind 1 (a palette) has no object on this system's displays.
void* CreateHandleWin(HWND window, std::uint32_t what)
{
    MapWin* win = MapWinOf(window);
    if (!win || !MapHasAtlas(*win) || (what & 0xFFFF) != 3)
        return nullptr;
    int width = 0, height = 0;
    MapSurfaceSize(*win, width, height);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* image = new QImage(width, height, QImage::Format_RGB32);
    QPainter painter(image);
    MapPaint(*win, painter, width, height);
    if (what & 0x10000) {
        // At 800 by 600 the bar starts at x 400, y 576 and measures 396 by 20, which leaves four
        // pixels free at the right and bottom.
        const int left = width / 2;
        MapPaintScalePicture(*win, painter, QRect(left, height - 24, width - 4 - left, 20), Qt::white);
    }
    return image;
}

BOOL SendActive(HWND window, BOOL redraw, void* request)
{
    MapWin* win = MapWinOf(window);
    if (!win || !request)
        return 0;
    const auto& r = *static_cast<const ActRequest*>(request);
    const int result = MapApplyActive(win->Gf, MapEngineOf(*win).Active, r, MapActiveColours().Number);
    if (result && redraw) {
        // An empty or inverted rectangle names no area to fit, so the current view is recomputed
        // and repainted instead.
        if (r.Rect.left >= r.Rect.right || r.Rect.top >= r.Rect.bottom)
            SetMapWindow(window, MapRecompute | MapRepaint, 0, 0, 0);
        else
            FitMapWindow(window, &r.Rect);
    }
    return result;
}

} // extern "C"
