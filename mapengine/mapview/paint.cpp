// Exports of the drawing engine and the active objects.
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/pending.h"
#include "mapengine/mapview/zoom.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

void MapReadViewObjects(MapWin& win)
{
    MapReadView(win);
}

namespace {

void paintScaleBar(MapWin& win, QPainter& painter, int width, int height)
{
    const QRect box(width / 2, 0, width - 4 - width / 2, 20);
    const QRect r(box.left(), height - 4 - 20, box.width(), 20);
    if (r.width() <= 0)
        return;
    painter.fillRect(r, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(-1, -1, 0, 0));
    // The bar: a tenth of the width's map length in metres, rounded down to 1, 2 or 5 × 10^n.
    const double perPixel = MapZoomAt(win, win.Gf.Zoom).S / 840.0 * win.Lf.Com.MetresPerUnit;
    if (perPixel <= 0)
        return;
    const double wanted = perPixel * (r.width() - 16);
    double step = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double k : {5.0, 2.0, 1.0})
        if (k * step <= wanted) {
            step *= k;
            break;
        }
    const int bar = int(step / perPixel);
    painter.fillRect(QRect(r.left() + 8, r.bottom() - 6, bar, 3), Qt::black);
    const QString text =
        step >= 1000 ? QStringLiteral("%1 km").arg(step / 1000) : QStringLiteral("%1 m").arg(step);
    painter.drawText(QRect(r.left() + 8, r.top(), r.width() - 16, 12), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
}

} // namespace

extern "C" {

BOOL PaintToHDC(HWND window, QPainter* painter, int width, int height)
{
    MapWin* win = MapWinOf(window);
    if (!win || !painter || width <= 0 || height <= 0)
        return 0;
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
    if (what & 0x10000)
        paintScaleBar(*win, painter, width, height);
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
        if (r.Rect.left >= r.Rect.right || r.Rect.top >= r.Rect.bottom)
            SetMapWindow(window, MapRecompute | MapRepaint, 0, 0, 0);
        else
            FitMapWindow(window, &r.Rect);
    }
    return result;
}

} // extern "C"
