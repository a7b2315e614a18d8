// Raster pyramid layers.

#include "mapengine/mapview/raster.h"
#include "mapengine/lxuseful/GFs.h"
#include "mapengine/lxuseful/objtypes.h"
#include "mapengine/mapview/atlas.h"
#include "mapengine/mapview/draw.h"
#include "mapengine/mapview/zoom.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int LevelEntry = 12;

std::uint32_t u32(const char* p)
{
    return qFromLittleEndian<std::uint32_t>(p);
}

// Installs the painter in the drawing engine when the library loads.
const bool installed = [] {
    SetMapRasterPainter(MapPaintRaster);
    return true;
}();

} // namespace

// For span 5000 the limits 1680 and 3360 are too small and 6720 suffices, so the level is 2; a
// file with two levels gives 1 instead.
int MapRasterLevel(std::int64_t span, std::uint32_t levels)
{
    if (levels == 0)
        return -1;
    int level = 0;
    while (level < 62 && (std::int64_t(840) << (level + 1)) < span)
        ++level;
    return int(std::min<std::uint32_t>(std::uint32_t(level), levels - 1));
}

// Width 5 gives 8, and 8 stays 8.
int MapRasterStride(int width)
{
    return (width + 3) / 4 * 4;
}

QRect MapRasterSource(const QRect& r, const QRect& d, int lw, int lh)
{
    const int rw = r.width(), rh = r.height();
    if (rw <= 0 || rh <= 0 || lw <= 0 || lh <= 0)
        return QRect();
    // Offsets inside the raster's rectangle are scaled to level pixels. With the raster at -50,
    // 200 wide, a visible part from 0 to 100 and a level 400 wide, x0 is 100 and x1 is 300.
    int x0 = MulDiv(d.left() - r.left(), lw, rw);
    int y0 = MulDiv(d.top() - r.top(), lh, rh);
    // The sum gives the exclusive edge; QRect::right() would be one pixel less.
    int x1 = MulDiv(d.left() + d.width() - r.left(), lw, rw);
    int y1 = MulDiv(d.top() + d.height() - r.top(), lh, rh);
    if (x0 < 1)
        x0 = 0;
    if (y0 < 1)
        y0 = 0;
    x1 = std::min(x1, lw);
    y1 = std::min(y1, lh);
    if (x1 <= x0 || y1 <= y0)
        return QRect();
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// One object serves all paints. Drawn and Refused keep adding up until a caller resets them.
MapRasterStats& MapRasterCounters()
{
    static MapRasterStats stats;
    return stats;
}

bool MapPaintRasterFile(const QString& path, std::int64_t span, QPainter& painter, const QRect& target,
                        const QRect& client)
{
    MapRasterStats& stats = MapRasterCounters();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 length = file.size();
    const QByteArray head = file.read(MapRasterHead);
    if (head.size() != MapRasterHead)
        return false;
    const std::uint32_t levels = u32(head.constData());
    // The level table, each level's pixels and their sizes must lie inside the file.
    if (qint64(levels) > (length - MapRasterHead) / LevelEntry) {
        ++stats.Refused;
        return false;
    }
    const int level = MapRasterLevel(span, levels);
    if (level < 0)
        return false;
    if (!file.seek(MapRasterHead + qint64(level) * LevelEntry))
        return false;
    const QByteArray entry = file.read(LevelEntry);
    if (entry.size() != LevelEntry)
        return false;
    const std::uint32_t offset = u32(entry.constData()), lw = u32(entry.constData() + 4),
                        lh = u32(entry.constData() + 8);
    // Both sizes are later passed as int, hence the upper limit. It also keeps their product
    // within 64 bits, so the comparison with the file length cannot overflow.
    if (lw == 0 || lh == 0 || lw > 0x7FFFFFFF || lh > 0x7FFFFFFF || offset < std::uint32_t(MapRasterHead) ||
        qint64(offset) + qint64(lw) * qint64(lh) > length) {
        ++stats.Refused;
        return false;
    }
    stats.Level = level;
    const QRect visible = target.intersected(client);
    // Nothing visible is no damage, so Refused stays unchanged.
    if (visible.isEmpty())
        return false;
    const QRect source = MapRasterSource(target, visible, int(lw), int(lh));
    if (source.isEmpty())
        return false;
    const int w = source.width(), h = source.height(), stride = MapRasterStride(w);
    stats.Stride = stride;
    stats.Rows = 0;
    stats.Bytes = 0;
    auto* buffer = static_cast<uchar*>(MapWorkBuffer(std::size_t(stride) * std::size_t(h)));
    if (!buffer)
        return false;
    // Rows come bottom first; the buffer is filled top row first for the picture.
    qint64 at = qint64(offset) + source.left() + (qint64(lh) - (source.top() + h)) * qint64(lw);
    // With 100 level rows and a window of 10 rows from top 20, reading starts at file row 70. That
    // is picture row 29, which goes into buffer row 9. Each pass moves one file row on and one
    // buffer row up.
    for (int k = 0; k < h; ++k, at += qint64(lw)) {
        uchar* row = buffer + std::size_t(h - 1 - k) * std::size_t(stride);
        // Only the w visible bytes of a row are read; the seek skips the rest. A short read
        // returns before anything is painted.
        if (!file.seek(at) || file.read(reinterpret_cast<char*>(row), w) != w)
            return false;
        ++stats.Rows;
        stats.Bytes += std::uint64_t(w);
    }
    QList<QRgb> colours(256);
    for (int i = 0; i < 256; ++i) {
        // The colours start after the 4-byte level count and the 40-byte header. They are stored
        // blue first, so c[2] is the red part.
        const auto* c = reinterpret_cast<const uchar*>(head.constData() + 44 + 4 * i);
        colours[i] = qRgb(c[2], c[1], c[0]);
    }
    // The image uses the buffer in place without owning it, so the buffer must stay unchanged
    // until drawImage has finished.
    QImage image(buffer, w, h, stride, QImage::Format_Indexed8);
    image.setColorTable(colours);
    painter.save();
    // Without smoothing, scaling takes existing pixel colours instead of blending neighbours. The
    // save and restore keep this setting from the caller's later drawing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(visible, image, image.rect());
    painter.restore();
    ++stats.Drawn;
    return true;
}

void MapPaintRaster(MapWin& win, QPainter& painter, const GfRct& r)
{
    if (ObjClass(r.Head.Type) != ObjRect || ObjVariant(r.Head.Type) != 0x300)
        return;
    // The corners may come in either order. QRect includes its second corner, hence the -1: X1 =
    // 10 and X2 = 110 give a width of 100.
    const QRect target(QPoint(std::min(r.X1, r.X2), std::min(r.Y1, r.Y2)),
                       QPoint(std::max(r.X1, r.X2) - 1, std::max(r.Y1, r.Y2) - 1));
    if (target.width() <= 0 || target.height() <= 0 || r.Label == GfNoLabel || r.Label >= win.Gf.TxtFldNum)
        return;
    const char* label = win.Gf.TxtFld + r.Label;
    // The scan for the label's end stops at the end of the text field, even without a closing
    // zero. At most 12 characters are copied, so the last byte of name stays zero.
    const std::size_t room = win.Gf.TxtFldNum - r.Label;
    char name[13] = {};
    std::memcpy(name, label, std::min<std::size_t>(strnlen(label, room), sizeof name - 1));
    const QString path = LocateLayerFile(win.Lf, r.Head.Layer, name, ".pad", win.DataVersion);
    if (path.isEmpty())
        return;
    int width = 0, height = 0;
    MapSurfaceSize(win, width, height);
    MapPaintRasterFile(path, MapZoomAt(win, win.Gf.Zoom).S, painter, target, QRect(0, 0, width, height));
}
