// User objects: the store, the exports, painting, blinking, hit test and stepping.
#include "mapengine/mapview/users.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/messages.h"
#include "mapengine/mapview/zoom.h"
#include "platform/text/Cp1250.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// What the code keeps per map window: the object set, the blink timer made on first need, and the
// client area waiting to be fetched by MapUserTakeInvalid. The timer's callback holds a bare
// MapWin pointer, so the entry must be released before the window record goes away.
struct Entry {
    MapUserSet Set;
    std::unique_ptr<QTimer> Timer;
    QRect Invalid;
};

// A std::map keeps its nodes in place, so references to one window's entry stay valid while other
// windows come and go.
std::map<const MapWin*, Entry>& entries()
{
    static std::map<const MapWin*, Entry> all;
    return all;
}

// Creates an empty entry on first use, even for a caller that only reads. A call after
// MapUsersRelease therefore brings the entry back.
Entry& entryOf(const MapWin& win)
{
    return entries()[&win];
}

// Linear search. The result points into the Objects vector, so adding or erasing an object makes
// it invalid.
MapUserObject* find(MapUserSet& set, std::int32_t code)
{
    for (MapUserObject& o : set.Objects)
        if (o.Code == code)
            return &o;
    return nullptr;
}

// The record of a window or null with error 3.
MapWin* record(HWND window)
{
    MapWin* win = MapWinOf(window);
    if (!win)
        MapSetLastError(3);
    return win;
}

// The object of a code, or null with error 3 (no record) or 4 (unknown code).
MapUserObject* objectOf(HWND window, std::int32_t code, MapWin*& win)
{
    win = record(window);
    if (!win)
        return nullptr;
    MapUserObject* o = find(MapUsersOf(*win), code);
    if (!o)
        MapSetLastError(4);
    return o;
}

// A null label becomes an empty one, which is drawn without a box; longer text is cut to
// MapUserLabelMax.
QString labelOf(const char* label)
{
    if (!label)
        return {};
    return vx::text::fromCp1250(QByteArray(label)).left(MapUserLabelMax);
}

// Loads an icon file once per window; false when it cannot be read.
bool loadIcon(MapUserSet& set, const char* file, int& list, int& image)
{
    // A name already loaded, compared without case, gives its old indices and the file isn't read
    // again. The outputs are written only on success, so callers may pass live values.
    const QString name = vx::text::fromCp1250(QByteArray(file));
    for (std::size_t l = 0; l < set.Lists.size(); ++l)
        for (const auto& [f, i] : set.Lists[l].Files)
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                list = int(l);
                image = i;
                return true;
            }
    QImageReader reader(name);
    QImage icon = reader.read();
    if (icon.isNull())
        return false;
    // blended paints on copies of this image and relies on its alpha channel, so every icon is
    // stored in this one format.
    icon = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Images of equal size share a list: after a 16×16 and a 32×32 icon, another 16×16 one goes to
    // list 0 as image 1. Nothing here removes lists or images, which keeps the indices held by
    // objects valid.
    std::size_t l = 0;
    while (l < set.Lists.size() &&
           (set.Lists[l].Width != icon.width() || set.Lists[l].Height != icon.height()))
        ++l;
    if (l == set.Lists.size()) {
        MapUserImageList fresh;
        fresh.Width = icon.width();
        fresh.Height = icon.height();
        set.Lists.push_back(std::move(fresh));
    }
    MapUserImageList& target = set.Lists[l];
    target.Images.push_back(icon);
    list = int(l);
    image = int(target.Images.size()) - 1;
    target.Files.emplace_back(name, image);
    return true;
}

// Converts a copy of the map position to client pixels; on failure the output is untouched and
// callers treat the object as having no place on the screen.
bool clientOf(MapWin& win, const MapUserObject& o, QPoint& at)
{
    POINT p{o.X, o.Y};
    if (!CalcMapCoord(win.Self, &p, 1, 1))
        return false;
    at = QPoint(p.x, p.y);
    return true;
}

// Tests only the object's point against the view, in map coordinates with all four edges included;
// the size of the icon plays no part.
bool inView(const MapWin& win, const MapUserObject& o)
{
    if (!MapHasAtlas(win) || win.Gf.Zoom < 0)
        return false;
    const RECT v = MapViewRect(win);
    return o.X >= v.left && o.X <= v.right && o.Y >= v.top && o.Y <= v.bottom;
}

// State 1 is the hidden state.
bool visible(const MapWin& win, const MapUserObject& o)
{
    return o.State != 1 && inView(win, o);
}

QSize imageSize(const MapUserSet& set, const MapUserObject& o)
{
    const MapUserImageList& l = set.Lists[std::size_t(o.List)];
    return QSize(l.Width, l.Height);
}

// Centres the icon on the point with whole-number halves: a 16×16 icon at (100, 100) covers 92 to
// 107 both ways.
QRect imageRect(const MapUserSet& set, const MapUserObject& o, QPoint at)
{
    const QSize s = imageSize(set, o);
    return QRect(at.x() - s.width() / 2, at.y() - s.height() / 2, s.width(), s.height());
}

QFont labelFont()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

// The label box (text rectangle grown by 2 px) of an object at a client point.
QRect labelBox(const MapUserObject& o, QPoint at)
{
    const QFontMetrics fm(labelFont());
    // Text wraps at 150 px; the height of 10000 only keeps it from limiting the measurement. With
    // the point at (100, 100) and a text of 60×15, the box starts at (108, 112) and measures
    // 64×19.
    const QRect text = fm.boundingRect(QRect(at.x() + 10, at.y() + 14, 150, 10000),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, o.Label);
    return QRect(at.x() + 10, at.y() + 14, text.width(), text.height()).adjusted(-2, -2, 2, 2);
}

// SourceAtop keeps the image's own alpha, so transparent pixels stay transparent and the others
// move halfway to the colour. Painting detaches the copy, leaving the stored icon unchanged.
QImage blended(const QImage& image, const QColor& colour)
{
    QImage out = image;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.setOpacity(0.5);
    p.fillRect(out.rect(), colour);
    return out;
}

void drawObject(MapWin& win, QPainter& painter, const MapUserSet& set, const MapUserObject& o, bool labels)
{
    QPoint at;
    if (!clientOf(win, o, at))
        return;
    const QImage& image = set.Lists[std::size_t(o.List)].Images[std::size_t(o.Image)];
    const QRect r = imageRect(set, o, at);
    // State 2 is tinted green all the time; state 3 alternates between red and the plain icon as
    // BlinkOff flips.
    if (o.State == 2)
        painter.drawImage(r.topLeft(), blended(image, Qt::green));
    else if (o.State == 3 && set.BlinkOff)
        painter.drawImage(r.topLeft(), blended(image, Qt::red));
    else
        painter.drawImage(r.topLeft(), image);
    if (!labels || o.Label.isEmpty())
        return;
    const QRect box = labelBox(o, at);
    painter.save();
    painter.setPen(QPen(Qt::black, 2));
    // The connecting line goes first so that the filled box covers its end.
    painter.drawLine(at + QPoint(0, 4), box.topLeft());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::yellow);
    // drawRect with a 1 px pen reaches one pixel past the given size, hence the reduction that
    // keeps the frame inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(labelFont());
    painter.drawText(box.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, o.Label);
    painter.restore();
}

void invalidate(MapWin& win, const QRect& area)
{
    if (area.isEmpty())
        return;
    // The area is collected in the entry as well as passed to the paint widget, so it is recorded
    // even when that widget doesn't exist.
    Entry& e = entryOf(win);
    e.Invalid = e.Invalid.united(area);
    if (QWidget* surface = MapChildWidget(win, MapIdPaint))
        surface->update(area);
}

// Uses the object's present state, place and label, so a change needs one call before it for the
// old area and one after it for the new.
void invalidateObject(MapWin& win, const MapUserObject& o)
{
    if (visible(win, o))
        invalidate(win, MapUserArea(win, o));
}

void repaint(MapWin& win)
{
    SetMapWindow(win.Self, MapRepaint, 0, 0, 0);
}

// Applies a state with the blink-list rules.
void setState(MapWin& win, MapUserObject& o, std::uint16_t state)
{
    Entry& e = entryOf(win);
    MapUserSet& set = e.Set;
    if (o.State == 3 && state != 3) {
        std::erase(set.Blinking, o.Code);
        if (set.Blinking.empty() && e.Timer) {
            e.Timer->stop();
            set.TimerRunning = false;
        }
    } else if (o.State != 3 && state == 3) {
        set.Blinking.push_back(o.Code);
        // Only the first blinking object starts the timer; restarting it for later ones would
        // delay the running tick.
        if (set.Blinking.size() == 1) {
            if (!e.Timer) {
                e.Timer = std::make_unique<QTimer>();
                e.Timer->setInterval(MapUserBlinkMs);
                MapWin* w = &win;
                QObject::connect(e.Timer.get(), &QTimer::timeout, [w] { MapUserBlinkTick(*w); });
            }
            e.Timer->start();
            set.TimerRunning = true;
        }
    }
    o.State = state;
}

// The real user objects of the windows, for clicks and the tool bar.
class Overlay : public MapUserObjects {
public:
    // Tests the whole icon rectangle, transparent corners included, but not the label. Codes come
    // in store order, which is also paint order, so the last hit is the topmost.
    std::vector<std::int32_t> Hits(MapWin& win, POINT client) override
    {
        std::vector<std::int32_t> hits;
        MapUserSet& set = MapUsersOf(win);
        for (const MapUserObject& o : set.Objects) {
            QPoint at;
            if (o.State == 1 || !clientOf(win, o, at))
                continue;
            if (imageRect(set, o, at).contains(QPoint(client.x, client.y)))
                hits.push_back(o.Code);
        }
        return hits;
    }
    bool Step(MapWin& win, bool next) override
    {
        MapUserSet& set = MapUsersOf(win);
        if (set.Objects.empty())
            return false;
        const int n = int(set.Objects.size());
        int i = -1;
        for (int k = 0; k < n; ++k)
            if (set.Objects[std::size_t(k)].Code == set.Current)
                i = k;
        // Stepping wraps at both ends: with three objects, next from index 2 gives 0 and previous
        // from index 0 gives (0 + 2) % 3 = 2.
        if (i < 0)
            i = 0; // none current: the first in either direction
        else
            i = next ? (i + 1) % n : (i + n - 1) % n;
        set.Current = set.Objects[std::size_t(i)].Code;
        // This also shows a hidden object, so stepping doesn't skip those in state 1.
        UsrEnsureVisible(win.Self, std::uint16_t(set.Current));
        return true;
    }
};

} // namespace

// One shared instance serves all windows, since the overlay has no data of its own and reads each
// window's entry.
MapUserObjects& MapUserOverlay()
{
    static Overlay overlay;
    return overlay;
}

MapUserSet& MapUsersOf(const MapWin& win)
{
    return entryOf(win).Set;
}

// Erasing the entry also destroys its timer, which ends the ticks that would use the window
// pointer.
void MapUsersRelease(const MapWin& win)
{
    entries().erase(&win);
}

QRect MapUserArea(MapWin& win, const MapUserObject& o)
{
    MapUserSet& set = MapUsersOf(win);
    QPoint at;
    if (!clientOf(win, o, at))
        return {};
    QRect area = imageRect(set, o, at);
    // The union also spans the connecting line, which runs from the icon's point to the box
    // corner; the extra 2 px leave room for its thicker pen.
    if (set.Labels && !o.Label.isEmpty())
        area = area.united(labelBox(o, at).adjusted(-2, -2, 2, 2));
    return area;
}

void MapPaintUsers(MapWin& win, QPainter& painter)
{
    // Looks up instead of calling entryOf, so painting a window without user objects creates no
    // entry.
    auto it = entries().find(&win);
    if (it == entries().end())
        return;
    const MapUserSet& set = it->second.Set;
    for (const MapUserObject& o : set.Objects)
        if (visible(win, o))
            drawObject(win, painter, set, o, set.Labels);
}

// Flips the shared phase, so all blinking objects of a window change together. Only areas are
// invalidated here; the drawing follows in the next paint.
void MapUserBlinkTick(MapWin& win)
{
    MapUserSet& set = MapUsersOf(win);
    set.BlinkOff = !set.BlinkOff;
    for (std::int32_t code : set.Blinking)
        if (MapUserObject* o = find(set, code); o && inView(win, *o))
            invalidate(win, MapUserArea(win, *o));
}

// Hands over the collected area and clears it, so a second call in a row returns an empty
// rectangle.
QRect MapUserTakeInvalid(const MapWin& win)
{
    Entry& e = entryOf(win);
    const QRect r = e.Invalid;
    e.Invalid = QRect();
    return r;
}

extern "C" {

BOOL UsrAddObject(HWND window, std::uint16_t code, std::int32_t x, std::int32_t y, const char* label,
                  const char* iconFile)
{
    MapWin* win = record(window);
    if (!win)
        return 0;
    if (!iconFile) {
        MapSetLastError(3);
        return 0;
    }
    MapUserSet& set = MapUsersOf(*win);
    // Codes are unique within a window; a repeated one gives error 2. An unreadable icon gives
    // error 1, and in both cases no object is added.
    if (find(set, code)) {
        MapSetLastError(2);
        return 0;
    }
    MapUserObject o;
    o.Code = code;
    o.X = x;
    o.Y = y;
    o.Label = labelOf(label);
    if (!loadIcon(set, iconFile, o.List, o.Image)) {
        MapSetLastError(1);
        return 0;
    }
    set.Objects.push_back(o);
    for (const MapUserObject& each : set.Objects)
        invalidateObject(*win, each);
    return 1;
}

// The flag bits choose what changes: 1 position, 2 label, 4 icon, 8 state. Flags 9 thus move the
// object and set its state. A null label or icon file keeps the old one even when its bit is set.
BOOL UsrUpdateObject(HWND window, std::uint16_t code, std::int32_t x, std::int32_t y, const char* label,
                     const char* iconFile, std::uint16_t state, std::uint32_t flags)
{
    MapWin* win = nullptr;
    MapUserObject* o = objectOf(window, code, win);
    if (!o)
        return 0;
    MapUserSet& set = MapUsersOf(*win);
    // The icon is loaded into locals before anything is changed, so a failure leaves the object
    // exactly as it was.
    int list = o->List, image = o->Image;
    if ((flags & 4) && iconFile && !loadIcon(set, iconFile, list, image)) {
        MapSetLastError(1);
        return 0;
    }
    invalidateObject(*win, *o);
    if (flags & 1) {
        o->X = x;
        o->Y = y;
    }
    if ((flags & 2) && label)
        o->Label = labelOf(label);
    o->List = list;
    o->Image = image;
    if (flags & 8)
        setState(*win, *o, state);
    invalidateObject(*win, *o);
    return 1;
}

BOOL UsrDeleteObject(HWND window, std::uint16_t code)
{
    MapWin* win = nullptr;
    MapUserObject* o = objectOf(window, code, win);
    if (!o)
        return 0;
    MapUserSet& set = MapUsersOf(*win);
    invalidateObject(*win, *o);
    // Leaving state 3 takes the code off the blink list and stops the timer if it was the last;
    // erasing the object directly would leave a stale code there.
    setState(*win, *o, 0);
    if (set.Current == o->Code)
        set.Current = -1;
    // The pointer's distance from the start of the vector is the index to erase; o must not be
    // used after this.
    set.Objects.erase(set.Objects.begin() + (o - set.Objects.data()));
    return 1;
}

BOOL UsrDeleteAllObjects(HWND window)
{
    MapWin* win = record(window);
    if (!win)
        return 0;
    MapUserSet& set = MapUsersOf(*win);
    // Empties the blink list and stops the timer before the objects go. Loaded icons stay for
    // later use.
    for (MapUserObject& o : set.Objects)
        setState(*win, o, 0);
    set.Objects.clear();
    set.Current = -1;
    repaint(*win);
    return 1;
}

BOOL UsrEnsureVisible(HWND window, std::uint16_t code)
{
    MapWin* win = nullptr;
    MapUserObject* o = objectOf(window, code, win);
    if (!o)
        return 0;
    if (o->State == 1) {
        // A direct assignment is enough here, because an object in state 1 is never on the blink
        // list.
        o->State = 0;
        invalidateObject(*win, *o);
    }
    // The map moves only when the point lies outside the view, so an object already in sight
    // causes no jump.
    if (!inView(*win, *o))
        SetMapWindow(window, 15 | MapKeepZoom | MapRecompute | MapRepaint, o->X, o->Y, 0);
    return 1;
}

BOOL UsrDrawLabels(HWND window, BOOL draw, BOOL redraw)
{
    MapWin* win = record(window);
    if (!win)
        return 0;
    MapUserSet& set = MapUsersOf(*win);
    // Compared before the assignment, so setting the same value again causes no repaint.
    const bool changed = set.Labels != bool(draw);
    set.Labels = bool(draw);
    if (changed && redraw)
        repaint(*win);
    return 1;
}

// With redraw 0 the new states are stored without invalidating, and show at the next paint.
BOOL UsrAllObjectsStatus(HWND window, std::uint16_t state, BOOL redraw)
{
    MapWin* win = record(window);
    if (!win)
        return 0;
    for (MapUserObject& o : MapUsersOf(*win).Objects)
        setState(*win, o, state);
    if (redraw)
        repaint(*win);
    return 1;
}

BOOL UsrGetObjectPos(HWND window, std::uint16_t code, char* xText, char* yText)
{
    MapWin* win = nullptr;
    const MapUserObject* o = objectOf(window, code, win);
    if (!o) {
        // On failure both texts are emptied, so the caller doesn't read old content; either
        // pointer may be null on this path.
        for (char* text : {xText, yText})
            if (text)
                text[0] = '\0';
        return 0;
    }
    return KartoviaCoordToString(window, o->X, o->Y, xText, yText);
}

} // extern "C"
