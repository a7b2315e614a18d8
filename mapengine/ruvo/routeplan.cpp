/*
 * Edits the route input held in an atlas state, puts its through points into the shortest order
 * and keeps named plans as favourites in the registry. The editing functions set m_InputChanged
 * when they accept a change; only RoutingSetWaypoint also redraws the marks, so after the others
 * the caller sees to the map. A favourite is a numbered key under the atlas's key, holding a name
 * and the waypoints as raw structures, and is found by reading the names of all keys. The registry
 * store has one current path, which has to be set before each group of reads or writes.
 */
#include "mapengine/ruvo/routeplan.h"

#include "mapengine/lxapp/CRegistry.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/routedrawing.h"
#include "platform/win/MessageBox.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

// These names are the storage format: renaming one makes favourites already stored unreadable.
// Through points append their index, as in "RouteThrough0".
const QString FavoritesKey = QStringLiteral("Favorites");
const QString NameValue = QStringLiteral("Name");
const QString StartValue = QStringLiteral("RouteStart");
const QString EndValue = QStringLiteral("RouteEnd");
const QString ThroughValue = QStringLiteral("RouteThrough");

void Unset(RoutingWaypoint* point)
{
    *point = RoutingWaypoint();
}

// Straight-line distance cut to whole units: (0,0) to (3,4) is 5, (0,0) to (1,1) is 1. The
// differences are taken as doubles, as integer ones could overflow.
std::uint32_t Distance(const POINT& a, const POINT& b)
{
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::uint32_t(std::sqrt(dx * dx + dy * dy));
}

POINT PointOf(const RoutingWaypoint& w)
{
    return POINT{w.m_X, w.m_Y};
}

// Writes *point only on success. A value whose size differs from the structure is refused, so
// changing the layout of RoutingWaypoint's size makes stored points unreadable.
bool ReadWaypoint(CRegistry& store, const QString& value, RoutingWaypoint* point)
{
    RoutingWaypoint read;
    std::uint32_t size = sizeof read;
    if (!store.GetValue(value, &read, &size) || size != sizeof read)
        return false;
    // The texts are terminated whatever was stored.
    read.m_Name[sizeof read.m_Name - 1] = 0;
    read.m_Note[sizeof read.m_Note - 1] = 0;
    read.m_AtlasName[sizeof read.m_AtlasName - 1] = 0;
    *point = read;
    return true;
}

// Clears the whole field, then copies at most size - 1 bytes, so the text is always terminated: a
// field of 8 bytes keeps 7 of a longer text. The clearing also keeps stale bytes out of the stored
// structure.
void SetField(char* field, std::size_t size, const QByteArray& bytes)
{
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), std::min(std::size_t(bytes.size()), size - 1));
}

} // namespace

// Type 0 sets the start, 1 appends a through point, 2 sets the end; any other type beeps and
// leaves the state alone. An empty or null name is replaced by the note.
void RoutingSetWaypoint(RoutingAtlasState* state, std::int32_t type, std::int32_t x, std::int32_t y,
                        const char* name, const QString& note)
{
    RoutingWaypoint w;
    w.m_Used = 1;
    const QByteArray noteBytes = vx::text::toCp1250(note);
    SetField(w.m_Name, sizeof w.m_Name,
             name && *name ? QByteArray(name, qsizetype(strnlen(name, 255))) : noteBytes);
    SetField(w.m_Note, sizeof w.m_Note, noteBytes);
    SetField(w.m_AtlasName, sizeof w.m_AtlasName, vx::text::toCp1250(RoutingApp().m_CurrentAtlas));
    w.m_X = x;
    w.m_Y = y;
    switch (type) {
    case 0:
        state->m_Start = w;
        break;
    case 1:
        state->m_Through.push_back(w);
        break;
    case 2:
        state->m_End = w;
        break;
    default:
        vx::win::messageBeep(0);
        return;
    }
    state->m_InputChanged = 1;
    // The marks are drawn from the application's current atlas state, not from the state passed
    // in, so the new point appears only when the two are the same.
    RoutingDrawRouteInput(1, RECT{});
}

bool PlanGroupHasItems(const RoutingAtlasState& state, TPlanGroup group)
{
    switch (group) {
    case TPlanGroup::Start:
        return state.m_Start.m_Used != 0;
    case TPlanGroup::End:
        return state.m_End.m_Used != 0;
    case TPlanGroup::Through:
        return !state.m_Through.empty();
    case TPlanGroup::Forbidden:
        return !state.m_Forbidden.empty();
    }
    return false;
}

// A root selection empties its group, otherwise m_Data is the index of the item to remove. False
// means nothing was removed and the change flag was left as it was. Start and end hold one point
// each, so for them root and item act alike.
bool RemovePlanSelection(RoutingAtlasState* state, const TPlanSelection& selection)
{
    if (!selection.m_Root && selection.m_Data < 0)
        return false;
    // With a root selection m_Data may be negative and this value is meaningless; it is used only
    // in the branches for single items.
    const auto index = std::size_t(selection.m_Data);
    switch (selection.m_Group) {
    case TPlanGroup::Start:
        Unset(&state->m_Start);
        break;
    case TPlanGroup::End:
        Unset(&state->m_End);
        break;
    case TPlanGroup::Through:
        if (selection.m_Root)
            state->m_Through.clear();
        else if (index < state->m_Through.size())
            state->m_Through.erase(state->m_Through.begin() + std::ptrdiff_t(index));
        else
            return false;
        break;
    case TPlanGroup::Forbidden:
        if (selection.m_Root)
            state->m_Forbidden.clear();
        else if (index < state->m_Forbidden.size())
            state->m_Forbidden.erase(state->m_Forbidden.begin() + std::ptrdiff_t(index));
        else
            return false;
        break;
    }
    state->m_InputChanged = 1;
    return true;
}

// Marks the input as changed even when the plan was already empty.
void RemoveWholePlan(RoutingAtlasState* state)
{
    Unset(&state->m_Start);
    Unset(&state->m_End);
    state->m_Through.clear();
    state->m_Forbidden.clear();
    state->m_InputChanged = 1;
}

// Swaps the point with its neighbour. With three points, moving index 0 up or index 2 down finds
// no neighbour and gives false without a change.
bool MoveThroughPoint(RoutingAtlasState* state, std::int32_t index, bool up)
{
    const auto count = std::int32_t(state->m_Through.size());
    if (index < 0 || index >= count)
        return false;
    const std::int32_t other = up ? index - 1 : index + 1;
    if (other < 0 || other >= count)
        return false;
    std::swap(state->m_Through[std::size_t(index)], state->m_Through[std::size_t(other)]);
    state->m_InputChanged = 1;
    return true;
}

// A plan A, 1, 2, B becomes B, 2, 1, A. An unset start or end is swapped too, so a plan with only
// a start turns into one with only an end; forbidden sections keep their order.
void ReverseRouteInput(RoutingAtlasState* state)
{
    std::swap(state->m_Start, state->m_End);
    std::reverse(state->m_Through.begin(), state->m_Through.end());
    state->m_InputChanged = 1;
}

// Tries every order and gives indices into through. On a line with start 0, end 10 and points 7
// and 3, the order 0, 1 measures 7 + 4 + 7 = 18 and 1, 0 measures 3 + 4 + 3 = 10, so the result is
// 1, 0. The work grows with the factorial: 8 points already mean 40320 orders.
std::vector<std::uint32_t> ShortestThroughOrder(const POINT& start, const POINT& end,
                                                const std::vector<POINT>& through)
{
    const std::size_t n = through.size();
    std::vector<std::uint32_t> order(n);
    // Ascending order is required: next_permutation stops on returning to it, so starting
    // elsewhere would skip orders.
    std::iota(order.begin(), order.end(), 0u);
    if (n < 2)
        return order;
    // Distances are worked out once, d being a table of n rows, so that each order costs only
    // additions.
    std::vector<std::uint32_t> d(n * n), s(n), e(n);
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = Distance(start, through[i]);
        e[i] = Distance(through[i], end);
        for (std::size_t j = 0; j < n; ++j)
            d[i * n + j] = Distance(through[i], through[j]);
    }
    std::vector<std::uint32_t> best = order;
    std::uint32_t bestLength = std::numeric_limits<std::uint32_t>::max();
    do {
        std::uint32_t length = s[order[0]];
        for (std::size_t k = 1; k < n; ++k)
            length += d[order[k - 1] * n + order[k]];
        length += e[order[n - 1]];
        // A strict comparison keeps the earliest of equally long orders, so points already in a
        // shortest order are not shuffled.
        if (length < bestLength) {
            bestLength = length;
            best = order;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

// Needs both ends and at least two through points. True means the order was computed, and the
// input counts as changed even if it came out the same.
bool OptimizeThroughOrder(RoutingAtlasState* state)
{
    if (state->m_Through.size() < 2 || !state->m_Start.m_Used || !state->m_End.m_Used)
        return false;
    std::vector<POINT> points;
    for (const RoutingWaypoint& w : state->m_Through)
        points.push_back(PointOf(w));
    const std::vector<std::uint32_t> order =
        ShortestThroughOrder(PointOf(state->m_Start), PointOf(state->m_End), points);
    std::vector<RoutingWaypoint> through;
    through.reserve(order.size());
    // Order holds old indices by new position, so the points are copied into a second list while
    // the old one is still being read.
    for (std::uint32_t i : order)
        through.push_back(state->m_Through[i]);
    state->m_Through = std::move(through);
    state->m_InputChanged = 1;
    return true;
}

QString CRouteFavorites::Key() const
{
    return FavoritesKey + QLatin1Char('\\') + m_Atlas;
}

// Collects all names before returning, because callers move the store's current path while they go
// through them.
QStringList CRouteFavorites::SubKeys()
{
    QStringList names;
    if (!m_Store.SetCurrentPath(Key(), CRegistry::Base))
        return names;
    char name[256];
    for (int ok = m_Store.GetFirstSubKey(name, sizeof name); ok;
         ok = m_Store.GetNextSubKey(name, sizeof name))
        names.append(vx::text::fromCp1250(name, qsizetype(strnlen(name, sizeof name))));
    return names;
}

namespace {

// The "Name" of the current key, terminated here (it is stored without a terminator).
bool ReadName(CRegistry& store, std::uint32_t bufferSize, QString* name)
{
    // The size goes in as the room available and comes back as the stored length. bufferSize must
    // be at least 1, since one byte is kept back below.
    QByteArray buffer(int(bufferSize), '\0');
    std::uint32_t size = bufferSize;
    if (!store.GetValue(NameValue, buffer.data(), &size) || size > bufferSize)
        return false;
    // Stops at a zero byte or at the stored length, whichever comes first, so a name stored as 5
    // bytes without a terminator reads as 5 characters.
    const std::size_t length = strnlen(buffer.constData(), std::min(size, bufferSize - 1));
    *name = vx::text::fromCp1250(buffer.constData(), qsizetype(length));
    return true;
}

} // namespace

// Keys without a readable name are skipped, so positions in this list need not match the key
// numbers.
QStringList CRouteFavorites::Names(std::uint32_t bufferSize)
{
    QStringList names;
    for (const QString& key : SubKeys()) {
        QString name;
        if (m_Store.SetCurrentPath(Key() + QLatin1Char('\\') + key, CRegistry::Base) &&
            ReadName(m_Store, bufferSize, &name))
            names.append(name);
    }
    return names;
}

// Gives the number of the first key whose name matches without regard to case, or an empty string
// when there is none.
QString CRouteFavorites::FindKey(const QString& name, std::uint32_t bufferSize)
{
    for (const QString& key : SubKeys()) {
        QString stored;
        if (m_Store.SetCurrentPath(Key() + QLatin1Char('\\') + key, CRegistry::Base) &&
            ReadName(m_Store, bufferSize, &stored) && vx::text::equalsNoCase(stored, name))
            return key;
    }
    return QString();
}

// Refuses a plan without start, end and through points; forbidden sections alone are not enough,
// and they are not stored. A favourite of the same name is not looked for, so the plan gets a key
// of its own.
bool CRouteFavorites::Save(const QString& name, const RoutingAtlasState& state)
{
    if (!state.m_Start.m_Used && !state.m_End.m_Used && state.m_Through.empty())
        return false;
    // The lowest number whose key holds no name.
    QString key;
    // With names in keys 1 and 3 the loop stops at 2. It leaves that key as the current path, and
    // the writes below rely on it.
    for (int n = 1;; ++n) {
        key = Key() + QLatin1Char('\\') + QString::number(n);
        QString stored;
        if (!m_Store.SetCurrentPath(key, CRegistry::Base) || !ReadName(m_Store, 256, &stored))
            break;
        if (n == INT_MAX)
            return false;
    }
    if (!m_Store.IsKeyOpen())
        return true; // registry failures are not reported
    const QByteArray bytes = vx::text::toCp1250(name);
    // Stored without a terminator, which ReadName allows for.
    m_Store.SetValue(NameValue, REG_SZ, bytes.constData(), std::uint32_t(bytes.size()));
    if (state.m_Start.m_Used)
        m_Store.SetValue(StartValue, REG_BINARY, &state.m_Start, sizeof state.m_Start);
    if (state.m_End.m_Used)
        m_Store.SetValue(EndValue, REG_BINARY, &state.m_End, sizeof state.m_End);
    // Numbered from 0 without gaps, because Load stops at the first number it can't read.
    for (std::size_t i = 0; i < state.m_Through.size(); ++i)
        m_Store.SetValue(ThroughValue + QString::number(i), REG_BINARY, &state.m_Through[i],
                         sizeof(RoutingWaypoint));
    return true;
}

// The start, end and through points are cleared before the search, so an unknown name leaves them
// empty and the input marked as changed. Forbidden sections are kept.
bool CRouteFavorites::Load(const QString& name, RoutingAtlasState* state)
{
    Unset(&state->m_Start);
    Unset(&state->m_End);
    state->m_Through.clear();
    state->m_InputChanged = 1;
    const QString key = FindKey(name, 255);
    if (key.isEmpty() || !m_Store.SetCurrentPath(Key() + QLatin1Char('\\') + key, CRegistry::Base))
        return false;
    // Presence of the value decides that the point is used, whatever its stored flag says.
    if (ReadWaypoint(m_Store, StartValue, &state->m_Start))
        state->m_Start.m_Used = 1;
    if (ReadWaypoint(m_Store, EndValue, &state->m_End))
        state->m_End.m_Used = 1;
    // Ends at the first missing or unreadable number: values 0, 1 and 3 give two through points.
    for (int i = 0;; ++i) {
        RoutingWaypoint point;
        if (!ReadWaypoint(m_Store, ThroughValue + QString::number(i), &point))
            break;
        state->m_Through.push_back(point);
    }
    return true;
}

bool CRouteFavorites::Delete(const QString& name)
{
    const QString key = FindKey(name, 255);
    if (key.isEmpty())
        return false;
    // DeleteKey works on the current path, so it runs only once that path has been set to the
    // favourite's own key.
    return m_Store.SetCurrentPath(Key() + QLatin1Char('\\') + key, CRegistry::Base) && m_Store.DeleteKey();
}
