// Active objects: the table of named highlights and the active-colour table.
#include "mapengine/mapview/active.h"

#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace reg = vx::registry;

namespace {

// Keeps named highlight entries whose codes, points and lines lie in arrays shared between the
// entries, and holds the active-colour table kept in the registry. MapApplyActive finds or creates
// the entry for a request and passes it to the function for its item kind. That function cuts the
// entry's range out of the shared array, edits a copy and appends it again, so the ranges of the
// other entries are shifted after a cut. The colour table is loaded on first use, and a change
// reported while the application object exists leads to a write when that object goes.
bool sameText(const char* a, const char* b, std::size_t size)
{
    return QByteArray(a, int(qstrnlen(a, uint(size))))
               .compare(QByteArray(b, int(qstrnlen(b, uint(size)))), Qt::CaseInsensitive) == 0;
}

// Group and name together identify an entry, whatever their letter case. The comparison stops at
// the field size, so a text that fills its field needs no closing zero.
bool sameEntry(const GfAct& entry, const ActRequest& request)
{
    return sameText(entry.Group, request.Group, sizeof entry.Group) &&
           sameText(entry.Name, request.Name, sizeof entry.Name);
}

// Removes the entry and its items from the shared arrays.
template <typename T>
void dropRange(std::vector<T>& items, GFs& set, ActRange GfAct::*range, std::uint32_t index)
{
    const ActRange r = set.Act[index].*range;
    if (r.Count == 0)
        return;
    items.erase(items.begin() + r.First, items.begin() + r.First + r.Count);
    // Ranges behind the gap slide down by the number of items cut. With ranges {0,3} and {3,2},
    // dropping the first erases three items and turns the second into {0,2}.
    for (std::uint32_t i = 0; i < set.ActNum; ++i) {
        ActRange& o = set.Act[i].*range;
        if (i != index && o.Count && o.First > r.First)
            o.First -= r.Count;
    }
    (set.Act[index].*range) = {std::uint32_t(items.size()), 0};
}

// The vertices are cut while the entry's line range still describes them, then the lines
// themselves go. The record is closed up last, because dropRange finds the range through the
// entry's index.
void removeEntry(GFs& set, MapActiveArrays& a, std::uint32_t index)
{
    dropRange(a.Codes, set, &GfAct::Codes, index);
    dropRange(a.Points, set, &GfAct::Points, index);
    // Vertices of the lines go with them.
    const ActRange lines = set.Act[index].Lines;
    for (std::uint32_t k = 0; k < lines.Count; ++k) {
        // Read again on each pass, since the cut for the previous line may have moved this line's
        // First.
        const ActLine l = a.Lines[lines.First + k];
        a.Vertices.erase(a.Vertices.begin() + l.First, a.Vertices.begin() + l.First + l.Count);
        for (ActLine& o : a.Lines)
            if (o.First > l.First)
                o.First -= l.Count;
    }
    dropRange(a.Lines, set, &GfAct::Lines, index);
    std::memmove(set.Act + index, set.Act + index + 1, (set.ActNum - index - 1) * sizeof(GfAct));
    --set.ActNum;
    // The slot freed at the end is cleared, so no stale copy of the last entry stays behind
    // ActNum.
    std::memset(set.Act + set.ActNum, 0, sizeof(GfAct));
}

// Moves the entry's items to the end of the shared array so that they can grow.
template <typename T>
std::vector<T> takeItems(std::vector<T>& items, GFs& set, ActRange GfAct::*range, std::uint32_t index)
{
    const ActRange r = set.Act[index].*range;
    std::vector<T> own(items.begin() + r.First, items.begin() + r.First + r.Count);
    dropRange(items, set, range, index);
    return own;
}

// Appends the edited items and points the entry at them. Call it after takeItems has cut the old
// range, or the old items would stay in the array without an owner.
template <typename T>
void putItems(std::vector<T>& items, GFs& set, ActRange GfAct::*range, std::uint32_t index,
              const std::vector<T>& own)
{
    (set.Act[index].*range) = {std::uint32_t(items.size()), std::uint32_t(own.size())};
    items.insert(items.end(), own.begin(), own.end());
}

// Orders points by X, then Y, then icon. It compares the same three fields as pointSame, so the
// position found by lower_bound in applyPoints is the one place to look for an equal point.
bool pointLess(const ActPoint& a, const ActPoint& b)
{
    if (a.X != b.X)
        return a.X < b.X;
    if (a.Y != b.Y)
        return a.Y < b.Y;
    // The built-in < gives no dependable order for pointers to unrelated objects; std::less does.
    return std::less<void*>()(a.Icon, b.Icon);
}

bool pointSame(const ActPoint& a, const ActPoint& b)
{
    return a.X == b.X && a.Y == b.Y && a.Icon == b.Icon;
}

// An entry's codes are kept ascending, without duplicates and without 0. The binary searches and
// set_union below depend on that order.
int applyCodes(GFs& set, MapActiveArrays& a, std::uint32_t index, std::uint32_t op, const ActRequest& r)
{
    const auto* in = static_cast<const std::uint32_t*>(r.Items);
    const std::uint32_t n = in ? r.Count : 0;
    // Refused before the range is taken out, so the entry keeps its codes. A replace without items
    // goes on and empties the set.
    if ((op == ActAdd || op == ActRemove) && n == 0)
        return 0;
    std::vector<std::uint32_t> own = takeItems(a.Codes, set, &GfAct::Codes, index);
    // The cap covers the codes of all entries together, and this entry's own are already out of
    // the array. With 196600 codes left in it, room is 8.
    const std::size_t room = ActMaxCodes - std::min<std::size_t>(ActMaxCodes, a.Codes.size());
    if (op == ActReplace) {
        own.assign(in, in + n);
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        if (!own.empty() && own.front() == 0)
            own.erase(own.begin());
        if (own.size() > room)
            own.resize(room);
    } else if (op == ActAdd) {
        std::vector<std::uint32_t> add(in, in + n);
        std::sort(add.begin(), add.end());
        std::vector<std::uint32_t> merged;
        merged.reserve(own.size() + add.size());
        std::set_union(own.begin(), own.end(), add.begin(), add.end(), std::back_inserter(merged));
        // set_union keeps repeats found within one input: own {5} and add {5, 5} give {5, 5},
        // which is cut to {5} here.
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        merged.erase(std::remove(merged.begin(), merged.end(), 0u), merged.end());
        if (merged.size() > room) {
            // Codes beyond the cap are dropped; the ones already in the set stay.
            std::vector<std::uint32_t> kept = own;
            // The additions are in ascending order, so the lowest new codes get the remaining
            // places.
            for (std::uint32_t c : add) {
                if (kept.size() >= room)
                    break;
                if (c && !std::binary_search(kept.begin(), kept.end(), c))
                    kept.insert(std::lower_bound(kept.begin(), kept.end(), c), c);
            }
            merged.swap(kept);
        }
        own.swap(merged);
    } else if (op == ActRemove) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const auto it = std::lower_bound(own.begin(), own.end(), in[i]);
            if (it != own.end() && *it == in[i])
                own.erase(it);
        }
    }
    // Capacity grows in whole steps, so that small additions seldom move the array: 20000 codes
    // need two steps of 16384, or 32768.
    if (a.Codes.capacity() < a.Codes.size() + own.size())
        a.Codes.reserve((a.Codes.size() + own.size() + ActCodeStep - 1) / ActCodeStep * ActCodeStep);
    putItems(a.Codes, set, &GfAct::Codes, index, own);
    return 1;
}

int applyPoints(GFs& set, MapActiveArrays& a, std::uint32_t index, std::uint32_t op, const ActRequest& r)
{
    const auto* in = static_cast<const ActPointItem*>(r.Items);
    const std::uint32_t n = in ? r.Count : 0;
    std::vector<ActPoint> own = takeItems(a.Points, set, &GfAct::Points, index);
    std::vector<ActPoint> given(n);
    for (std::uint32_t i = 0; i < n; ++i)
        given[i] = {in[i].Icon, in[i].X, in[i].Y};
    if (op == ActReplace) {
        own = given;
        std::sort(own.begin(), own.end(), pointLess);
    } else {
        // The sorted order is kept by inserting at the position found. Adding a point already
        // there and removing an absent one change nothing.
        for (const ActPoint& p : given) {
            const auto it = std::lower_bound(own.begin(), own.end(), p, pointLess);
            const bool present = it != own.end() && pointSame(*it, p);
            if (op == ActAdd && !present)
                own.insert(it, p);
            else if (op == ActRemove && present)
                own.erase(it);
        }
    }
    putItems(a.Points, set, &GfAct::Points, index, own);
    return 1;
}

// Lines can be replaced or added to, but a removal is refused because they have no comparison to
// find one by.
int applyLines(GFs& set, MapActiveArrays& a, std::uint32_t index, std::uint32_t op, const ActRequest& r)
{
    if (op == ActRemove)
        return 0;
    const auto* in = static_cast<const ActLineItem*>(r.Items);
    const std::uint32_t n = in ? r.Count : 0;
    if (op == ActReplace) {
        // Drop the entry's lines with their vertices.
        const ActRange lines = set.Act[index].Lines;
        for (std::uint32_t k = lines.Count; k-- > 0;) {
            const ActLine l = a.Lines[lines.First + k];
            a.Vertices.erase(a.Vertices.begin() + l.First, a.Vertices.begin() + l.First + l.Count);
            for (ActLine& o : a.Lines)
                if (o.First > l.First)
                    o.First -= l.Count;
        }
        dropRange(a.Lines, set, &GfAct::Lines, index);
    }
    std::vector<ActLine> own = takeItems(a.Lines, set, &GfAct::Lines, index);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t count = in[i].Count;
        if (!r.Vertices)
            count = 0;
        // First is the vertex array's size before the insertion below, which is where this line's
        // vertices will start.
        own.push_back({in[i].Pen, std::uint32_t(a.Vertices.size()), count});
        a.Vertices.insert(a.Vertices.end(), r.Vertices + in[i].First, r.Vertices + in[i].First + count);
    }
    putItems(a.Lines, set, &GfAct::Lines, index, own);
    return 1;
}

} // namespace

// The pointer goes into the shared vector, so a later request that changes the codes can make it
// stale. It covers entry.Codes.Count values.
const std::uint32_t* MapActCodes(const MapActiveArrays& arrays, const GfAct& entry)
{
    return arrays.Codes.data() + entry.Codes.First;
}

// The low four bits of Operation choose the action, the next four the item kind, and ActNewEntry
// skips the search for an existing entry. Returns 1 also for a delete that matches nothing.
int MapApplyActive(GFs& set, MapActiveArrays& arrays, const ActRequest& request, int configured)
{
    if (!set.Act)
        return 0;
    configured = std::clamp(configured, 1, int(GfActCount));
    const std::uint32_t op = request.Operation & 0xF;
    if (op == ActDelete) {
        // Runs backwards because removeEntry closes the gap: entries still to be visited keep
        // their index. The search goes on after a hit, since ActNewEntry can produce several
        // entries with the same group and name.
        for (std::uint32_t i = set.ActNum; i-- > 0;)
            if (sameEntry(set.Act[i], request))
                removeEntry(set, arrays, i);
        return 1;
    }
    if (op == ActNoChange)
        return 1;
    if (op < ActReplace || op > ActRemove)
        return 0;
    try {
        std::uint32_t index = set.ActNum;
        if (!(request.Operation & ActNewEntry))
            for (std::uint32_t i = 0; i < set.ActNum; ++i)
                if (sameEntry(set.Act[i], request)) {
                    index = i;
                    break;
                }
        if (index == set.ActNum) {
            // Entries are appended, so index 0 is the oldest. Evicting until one place is free
            // also shortens the table when the configured number has been lowered.
            while (set.ActNum >= std::uint32_t(configured))
                removeEntry(set, arrays, 0);
            // Takes the lowest colour index not held by an entry: with 0 and 2 in use, the new
            // entry gets 1.
            std::uint32_t colour = 0;
            for (; colour < std::uint32_t(configured); ++colour) {
                bool used = false;
                for (std::uint32_t i = 0; i < set.ActNum && !used; ++i)
                    used = set.Act[i].Colour == colour;
                if (!used)
                    break;
            }
            if (colour == std::uint32_t(configured))
                colour = 64;
            index = set.ActNum++;
            GfAct& e = set.Act[index];
            std::memset(&e, 0, sizeof e);
            e.Colour = colour;
            e.Codes.First = std::uint32_t(arrays.Codes.size());
            e.Points.First = std::uint32_t(arrays.Points.size());
            e.Lines.First = std::uint32_t(arrays.Lines.size());
        }
        GfAct& e = set.Act[index];
        // Flags accumulate over requests; a request cannot clear one set earlier.
        e.Flags |= request.Flags;
        // For an entry that was found, this takes over the letter case of the latest request.
        std::memcpy(e.Group, request.Group, sizeof e.Group);
        std::memcpy(e.Name, request.Name, sizeof e.Name);
        switch (request.Operation & 0xF0) {
        case ActCodes:
            return applyCodes(set, arrays, index, op, request);
        case ActPoints:
            return applyPoints(set, arrays, index, op, request);
        case ActLines:
            return applyLines(set, arrays, index, op, request);
        default:
            return 1;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Colour table

namespace {

QString startupKey(std::uint16_t version = 90)
{
    return version == 80 ? QStringLiteral("Software\\Lomaxa\\Kartovia 8.0\\Startup")
                         : QStringLiteral("Software\\Lomaxa\\Kartovia 9.0\\Startup");
}

QColor rgb(std::uint32_t v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Red goes into the lowest byte, the reverse of rgb(): (51, 255, 255) becomes 0xFFFF33, or
// 16777011.
std::uint32_t windowsColour(const QColor& c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

} // namespace

// The table is loaded during the first call and lives until the program ends. ActiveLoadColours
// must not call back here, as the static would still be under construction.
ActiveColours& MapActiveColours()
{
    static ActiveColours table = [] {
        ActiveColours t;
        ActiveLoadColours(t);
        return t;
    }();
    return table;
}

QColor ActiveDefaultColour(int index)
{
    static const int parts[8][3] = {{51, 255, 255}, {255, 51, 51}, {255, 255, 51}, {51, 255, 51},
                                    {255, 51, 255}, {51, 51, 255}, {255, 153, 51}, {204, 255, 0}};
    if (index >= 64)
        return QColor(51, 255, 153);
    const int* p = parts[std::max(index, 0) % 8];
    return QColor(p[0], p[1], p[2]);
}

// Recomputes the border and picture from the colour, so the three agree as long as colours are set
// through here. The border is half the colour, rounded up: 51 gives 26 and 255 gives 128.
void ActiveRebuild(ActiveColour& entry, const QColor& colour)
{
    entry.Colour = colour;
    entry.Border = QColor((colour.red() + 1) / 2, (colour.green() + 1) / 2, (colour.blue() + 1) / 2);
    // A disc in the colour, ringed in the border colour; the mask is white outside it.
    QImage brush(24, 48, QImage::Format_Indexed8);
    QList<QRgb> table(16, qRgb(0, 0, 0));
    table[4] = entry.Border.rgb();
    table[9] = entry.Colour.rgb();
    table[15] = qRgb(255, 255, 255);
    brush.setColorTable(table);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Distances are doubled, so the centre between pixels 11 and 12 stays a whole number.
            // Pixel (1, 11) has dx -21, dy -1 and d 442: within 484 but beyond 289, hence ring.
            const int dx = 2 * x - 23, dy = 2 * y - 23, d = dx * dx + dy * dy;
            const bool inside = d <= 22 * 22, core = d <= 17 * 17;
            brush.setPixel(x, y, core ? 9 : inside ? 4 : 0);
            brush.setPixel(x, y + 24, inside ? 0 : 15);
        }
    entry.Brush = brush;
}

std::vector<std::int64_t> ActiveParseColours(const QByteArray& text, int count)
{
    std::vector<std::int64_t> out(std::size_t(std::max(count, 0)), -1);
    // Enough for a full table: 64 numbers of up to 8 digits, each with its comma, take 576
    // characters.
    const QByteArray bounded = text.left(577);
    int at = 0;
    for (int i = 0; i < count && at < bounded.size(); ++i) {
        const int comma = bounded.indexOf(',', at);
        // A last number without its comma is not taken. An unusable one still uses up its place:
        // "255,,16711680," gives 255, -1, 16711680.
        if (comma < 0)
            break;
        bool ok = false;
        const qint64 v = bounded.mid(at, comma - at).trimmed().toLongLong(&ok);
        // The palette-relative byte 0x02 is dropped; anything else above 24 bits is no colour.
        if (ok && v >= 0 && (v >> 24) <= 2 && (v >> 24) != 1)
            out[std::size_t(i)] = v & 0xFFFFFF;
        at = comma + 1;
    }
    return out;
}

void ActiveLoadColours(ActiveColours& t)
{
    const QString key = startupKey();
    const auto num = reg::readValue(reg::Root::CurrentUser, key, QStringLiteral("ActiveNum"));
    const auto swt = reg::readValue(reg::Root::CurrentUser, key, QStringLiteral("ActiveSwt"));
    const auto col = reg::readValue(reg::Root::CurrentUser, key, QStringLiteral("ActiveCol"));
    // Every entry gets a valid picture first; those from Number up to 63 stay black.
    for (ActiveColour& e : t.Entry)
        ActiveRebuild(e, QColor(0, 0, 0));
    const auto number = [](const std::optional<reg::Value>& v, std::uint32_t& out) {
        if (!v)
            return false;
        if (v->type == reg::ValueType::DWord) {
            out = v->number;
            return true;
        }
        bool ok = false;
        out = v->text.trimmed().toUInt(&ok);
        return v->type == reg::ValueType::String && ok;
    };
    std::uint32_t n = 0, s = 0;
    if (!number(num, n) || !number(swt, s) || !col || col->type != reg::ValueType::String) {
        t.Number = 1;
        t.Switch = 1;
        ActiveRebuild(t.Entry[0], ActiveDefaultColour(0));
    } else {
        // Clamped while still unsigned, so 0 becomes 1 and a huge value becomes 64 instead of
        // turning negative.
        t.Number = int(std::clamp<std::uint32_t>(n, 1, 64));
        t.Switch = std::uint16_t(s);
        const auto colours = ActiveParseColours(col->text.toLatin1(), t.Number);
        for (int i = 0; i < t.Number; ++i)
            ActiveRebuild(t.Entry[i], colours[std::size_t(i)] < 0
                                          ? ActiveDefaultColour(i)
                                          : rgb(std::uint32_t(colours[std::size_t(i)])));
    }
    ActiveRebuild(t.Entry[64], ActiveDefaultColour(64));
}

bool ActiveStoreColours(const ActiveColours& t, std::uint16_t version)
{
    const QString key = startupKey(version);
    if (!reg::createKey(reg::Root::CurrentUser, key))
        return false;
    QString text;
    for (int i = 0; i < t.Number; ++i)
        text += QString::number(windowsColour(t.Entry[i].Colour) | 0x02000000u) + QLatin1Char(',');
    // Each write stands before "&& ok", so one failure does not keep the remaining values from
    // being written.
    bool ok =
        reg::writeDWord(reg::Root::CurrentUser, key, QStringLiteral("ActiveNum"), std::uint32_t(t.Number));
    ok = reg::writeDWord(reg::Root::CurrentUser, key, QStringLiteral("ActiveSwt"), t.Switch) && ok;
    ok = reg::writeString(reg::Root::CurrentUser, key, QStringLiteral("ActiveCol"), text) && ok;
    return ok;
}

const ActiveColour& ActiveColourOf(std::uint32_t index)
{
    const ActiveColours& t = MapActiveColours();
    return t.Entry[std::min<std::uint32_t>(index, 64)];
}

namespace {
bool g_changed = false;
bool g_routine = false;
} // namespace

// The store at unload runs when the application object goes: the settings store and the other
// libraries' state are gone by the time the library itself is unloaded.
void ActiveColoursChanged()
{
    g_changed = true;
    // Registered once. Without an application object the flag alone is set, and a later call tries
    // the registration again.
    if (!g_routine && QCoreApplication::instance()) {
        g_routine = true;
        qAddPostRoutine(ActiveStoreAtUnload);
    }
}

void ActiveStoreAtUnload()
{
    // The mark is cleared after a complete store, so a failed one leaves the table marked as
    // changed.
    if (g_changed && ActiveStoreColours(MapActiveColours()))
        g_changed = false;
}
