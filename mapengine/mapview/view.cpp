// The view of a map window: zoom model, SetMapWindow, FitMapWindow and CalcMapCoord.

#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/pending.h"
#include "mapengine/mapview/zoom.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

// Callers get -1 instead of an exception for a denominator of 0, which happens when a surface or
// view has no size, so the coordinate code needs no check of its own.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t(number) * numerator;
    std::int64_t quotient = product / denominator;
    // Integer division cuts toward zero, so the rest decides the rounding: twice its size against
    // the denominator. 5 / 3 gives 1 rest 2, and 4 >= 3 makes it 2; -7 / 2 gives -3 rest -1, and 2
    // >= 2 makes it -4.
    const std::int64_t rest = product % denominator;
    if (2 * (rest < 0 ? -rest : rest) >= (denominator < 0 ? -std::int64_t(denominator) : denominator))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return std::int32_t(quotient);
}

double WholeMapFactor(std::int32_t extentWidth, std::int32_t extentHeight, int surfaceWidth,
                      int surfaceHeight)
{
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || extentWidth <= 0 || extentHeight <= 0)
        return 1;
    // The larger ratio wins, so that both sides of the extent fit. An extent of 84000 × 42000 on
    // 840 × 600 pixels needs 100 across and 70 down, hence 100.
    return std::max(double(extentHeight) / surfaceHeight, double(extentWidth) / surfaceWidth);
}

// Zoom 0 shows one unit per pixel and 1000 the whole map. Between them the span grows
// geometrically, as pixels × factor^(zoom / 1000), so equal zoom steps change the scale by equal
// ratios. With factor 100, zoom 500 and 840 pixels the result is 840 × 10 = 8400. Pixels and
// factor must be positive for the logarithms.
std::int32_t ZoomSpan(double factor, std::int32_t zoom, std::int32_t pixels)
{
    if (zoom <= 0)
        return pixels;
    if (zoom >= 1000)
        return std::int32_t(factor * pixels + 0.5);
    return std::int32_t(
        pixels * std::exp((std::log(factor * pixels) - std::log(double(pixels))) * zoom * 0.001) + 0.5);
}

MapZoomModel MapZoomAt(const MapWin& win, std::int32_t zoom)
{
    MapZoomModel m;
    MapSurfaceSize(win, m.Width, m.Height);
    const LfCom& c = win.Lf.Com;
    m.F = MapIsMinimised(win) ? 1 : WholeMapFactor(c.Right - c.Left, c.Bottom - c.Top, m.Width, m.Height);
    m.S = ZoomSpan(m.F, zoom, 840);
    // S covers 840 pixels, so dividing by 1680 gives half of what the surface shows. S = 8400 on a
    // width of 800 makes HW 4000, a view of 8000 units at 10 per pixel.
    m.HW = MulDiv(m.S, m.Width, 1680);
    m.HH = MulDiv(m.S, m.Height, 1680);
    return m;
}

RECT MapViewRect(const MapWin& win)
{
    const MapZoomModel m = MapZoomAt(win, win.Gf.Zoom);
    RECT r;
    r.left = win.Gf.CenterX - m.HW;
    r.top = win.Gf.CenterY - m.HH;
    r.right = win.Gf.CenterX + m.HW;
    r.bottom = win.Gf.CenterY + m.HH;
    return r;
}

namespace {

// Keeps a centre coordinate inside [low + half, high - half], or in the middle when the view is
// wider than the extent.
std::int32_t keepInside(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t half)
{
    if (value < low + half && value > high - half)
        return (low + high) / 2;
    value = std::max(value, low + half);
    return std::min(value, high - half);
}

} // namespace

extern "C" {

// Returns 1 for an unknown or locked window, otherwise a sum of 2 (centre differs) and 4 (zoom
// differs), or 0. The low 16 bits of modeAndFlags choose the movement, the high ones are flags.
int SetMapWindow(HWND window, std::uint32_t modeAndFlags, std::int32_t x, std::int32_t y, std::int32_t zoom)
{
    MapWin* win = MapWinOf(window);
    if (!win || win->Locked)
        return 1;
    const std::uint32_t mode = modeAndFlags & 0xFFFF;
    std::uint32_t flags = modeAndFlags & 0xFFFF0000u;
    GFs& gf = win->Gf;
    if (flags & MapKeepZoom)
        zoom = gf.Zoom;
    if (flags & MapKeepPosition) {
        x = gf.CenterX;
        y = gf.CenterY;
    }
    // Without an atlas there is no extent to clamp to, so mode 15 stores the values as given and
    // returns without repainting or notifying; other modes do nothing.
    if (!MapHasAtlas(*win)) {
        if (mode != 15)
            return 0;
        int result = 0;
        if (!(flags & MapKeepZoom)) {
            gf.Zoom = zoom;
            result |= 4;
        }
        if (!(flags & MapKeepPosition)) {
            gf.CenterX = x;
            gf.CenterY = y;
            result |= 2;
        }
        return result;
    }

    const LfCom& c = win->Lf.Com;
    MapZoomModel m = MapZoomAt(*win, gf.Zoom);
    std::int32_t nx = gf.CenterX, ny = gf.CenterY, nz = gf.Zoom;
    // Steps are measured from the half extent. With HW = 300 the view is 600 wide: a small step
    // moves 100, a page 500, which leaves 100 units of the old view visible.
    const auto third = [](std::int32_t half) { return MulDiv(half, 1, 3); };
    const auto page = [](std::int32_t half) { return MulDiv(half, 5, 3); };
    switch (mode) {
    case 1:
        nx -= third(m.HW);
        break;
    case 2:
        nx -= page(m.HW);
        break;
    case 3:
        nx += third(m.HW);
        break;
    case 4:
        nx += page(m.HW);
        break;
    case 5:
        ny -= third(m.HH);
        break;
    case 6:
        ny -= page(m.HH);
        break;
    case 7:
        ny += third(m.HH);
        break;
    case 8:
        ny += page(m.HH);
        break;
    case 9:
        nx -= page(m.HW);
        ny -= page(m.HH);
        break;
    case 10:
        nx += page(m.HW);
        ny -= page(m.HH);
        break;
    case 11:
        nx -= page(m.HW);
        ny += page(m.HH);
        break;
    case 12:
        nx += page(m.HW);
        ny += page(m.HH);
        break;
    case 13:
        nz -= 100;
        break;
    case 14:
        nz += 100;
        break;
    case 15:
        nx = x;
        ny = y;
        nz = zoom;
        break;
    case 16:
        nx = gf.PrevCenterX;
        ny = gf.PrevCenterY;
        nz = gf.PrevZoom;
        break;
    default:
        break;
    }
    // A new zoom changes the half extents, so the model is computed again before the centre is
    // limited. An axis on which the view covers the whole extent is centred, whatever position was
    // asked for.
    if (mode >= 13 && mode <= 15) {
        nz = std::clamp(nz, 0, 1000);
        m = MapZoomAt(*win, nz);
        if (std::int64_t(2) * m.HW >= std::int64_t(c.Right) - c.Left)
            nx = (c.Left + c.Right) / 2;
        if (std::int64_t(2) * m.HH >= std::int64_t(c.Bottom) - c.Top)
            ny = (c.Top + c.Bottom) / 2;
    }
    nx = keepInside(nx, c.Left, c.Right, m.HW);
    ny = keepInside(ny, c.Top, c.Bottom, m.HH);

    int result = 0;
    if (nx != gf.CenterX || ny != gf.CenterY)
        result |= 2;
    if (nz != gf.Zoom)
        result |= 4;
    if (result)
        flags |= MapRepaint | MapRecompute;
    // With ViewUpdate off the new view is not stored, although the result still reports the
    // difference. The old view is saved before it is overwritten, which is what mode 16 goes back
    // to; a forced recompute without movement therefore makes the previous view equal to the
    // current one.
    if ((flags & MapRecompute) && win->ViewUpdate) {
        gf.PrevZoom = gf.Zoom;
        gf.PrevCenterX = gf.CenterX;
        gf.PrevCenterY = gf.CenterY;
        gf.Zoom = nz;
        gf.CenterX = nx;
        gf.CenterY = ny;
        MapReadViewObjects(*win);
        MapFrameAfterView(*win);
    }
    if (flags & MapRepaint) {
        if (QWidget* surface = vx::win::windowWidget(win->Paint); surface && surface->isVisible())
            surface->update();
    }
    // Sent even when the view did not change and the result is 0.
    MapNotify(*win, 7);
    return result;
}

BOOL FitMapWindow(HWND window, const RECT* rectangle)
{
    MapWin* win = MapWinOf(window);
    if (!win || !rectangle)
        return 0;
    // The rectangle may lie in a byte-packed record (an active-objects request): it is copied
    // out byte for byte, never read through the pointer, which may be misaligned.
    RECT r;
    std::memcpy(&r, static_cast<const void*>(rectangle), sizeof r);
    // Zoom 0 serves just to obtain the factor and the surface size, which do not depend on the
    // zoom.
    const MapZoomModel m = MapZoomAt(*win, 0);
    std::int32_t zoom = 0;
    // A factor of 1 or below has no zoom steps to choose from; a surface without size none either.
    if (m.F > 1 && m.Width > 0 && m.Height > 0) {
        double needed = std::max(double(std::int64_t(r.bottom) - r.top) / m.Height,
                                 double(std::int64_t(r.right) - r.left) / m.Width);
        // The limits keep the logarithm between 0 and log(F), so the zoom falls within 0 to 1000.
        // The formula is the inverse of ZoomSpan: with F = 100 and 10 units per pixel needed, it
        // gives 500.
        needed = std::clamp(needed, 1.0, m.F);
        zoom = std::int32_t(std::lround(std::log(needed) * 1000 / std::log(m.F)));
    }
    // Halving each side first keeps the sum within 32 bits.
    const std::int32_t x = r.left / 2 + r.right / 2;
    const std::int32_t y = r.top / 2 + r.bottom / 2;
    return SetMapWindow(window, 15 | MapRecompute, x, y, zoom) == 1 ? 0 : 1;
}

// Converts the points in place: direction 1 from map units to client pixels, 2 back again. With
// 8000 units on 800 pixels, a point 400 units right of the view's left edge becomes x = 40. An
// empty list succeeds even with a null pointer.
BOOL CalcMapCoord(HWND window, POINT* points, int count, int direction)
{
    const MapWin* win = MapWinOf(window);
    if (!win || MapIsMinimised(*win) || (direction != 1 && direction != 2))
        return 0;
    if (count <= 0)
        return 1;
    if (!points)
        return 0;
    const RECT v = MapViewRect(*win);
    int width = 0, height = 0;
    MapSurfaceSize(*win, width, height);
    const std::int32_t vw = v.right - v.left, vh = v.bottom - v.top;
    for (int i = count - 1; i >= 0; --i) {
        POINT& p = points[i];
        if (direction == 1) {
            p.x = MulDiv(p.x - v.left, width, vw);
            p.y = MulDiv(p.y - v.top, height, vh);
        } else {
            p.x = v.left + MulDiv(p.x, vw, width);
            p.y = v.top + MulDiv(p.y, vh, height);
        }
    }
    return 1;
}

// The size must match the item exactly, otherwise nothing is written. Values are copied bytewise,
// so the output needs no alignment.
BOOL GetMapApiInfo(HWND window, int item, int size, void* output)
{
    const MapWin* win = MapWinOf(window);
    if (!win || !output || !MapHasAtlas(*win))
        return 0;
    if (item == 1 && size == 4) {
        const std::int32_t zoom = win->Gf.Zoom;
        std::memcpy(output, &zoom, 4);
        return 1;
    }
    if (item == 2 && size == 8) {
        // Map units per pixel, taken from the rounded span: S = 8400 gives 10.0.
        const double perPixel = MapZoomAt(*win, win->Gf.Zoom).S / 840.0;
        std::memcpy(output, &perPixel, 8);
        return 1;
    }
    if (item == 3 && size == 8) {
        const double metres = win->Lf.Com.MetresPerUnit;
        std::memcpy(output, &metres, 8);
        return 1;
    }
    return 0;
}

// The lock is a switch, not a counter: one unlock ends any number of locks. While it is on,
// SetMapWindow returns 1 and FitMapWindow 0.
BOOL LockMapWindowUpdate(HWND window, BOOL lock)
{
    MapWin* win = MapWinOf(window);
    if (!win)
        return 0;
    win->Locked = lock ? 1 : 0;
    return 1;
}

} // extern "C"
