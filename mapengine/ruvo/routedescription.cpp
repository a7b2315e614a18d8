/*
 * Turns a found route's records into the rows of the description tree. DescriptionBuild walks the
 * records once in order; each edge, whole or in part, ends up in AddEdge, which compares its name
 * and flags with the previous ones to decide whether a new section begins, adds the rows and then
 * advances the totals counter. The rows take their clock and distance from that counter and the
 * route, so rows must be added before the edge is counted. Item records point into the route's own
 * data, so the route must outlive the rows. The text form is read from the same tree.
 */
#include "mapengine/ruvo/routedescription.h"

#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/CDbfEngine.h"
#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingMessages.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/routetotals.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace {

using Row = CDescriptionTree::Row;

constexpr std::uint32_t NoEdgeCode = 0xFFFFFFFF;
constexpr std::uint32_t NoObject = 0xFFFFFFFF;
// Marks an edge without a turn from its predecessor; AddManoeuvreRow adds no row for it.
constexpr std::int16_t NoAngle = 32767;
// Flags of the edges that the description reads.
constexpr std::uint32_t FlagNoSection = 0x1;
constexpr std::uint32_t FlagRoundabout = 0x2;
constexpr std::uint32_t FlagBridge = 0x20;
constexpr std::uint32_t FlagTunnel = 0x40;
constexpr std::uint32_t FlagLinkRoad = 0x80;
constexpr std::uint32_t FlagFerry = 0x100;
constexpr std::uint32_t FlagRailFerry = 0x200;
// The kinds of road that make a section of their own.
constexpr std::uint32_t KindMask = 0x2E2;
// Never a road's name.
const QString NoRoadName = QStringLiteral("@@@");

constexpr COLORREF RowRed = CDescriptionTree::Colour(255, 0, 0);
constexpr COLORREF RowDarkRed = CDescriptionTree::Colour(128, 0, 0);
constexpr COLORREF RowGreen = CDescriptionTree::Colour(0, 128, 0);
constexpr COLORREF RowDarkGrey = CDescriptionTree::Colour(64, 64, 64);

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool DigitsOnly(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty name must not count as a number, or an unnamed link road would be shown as a
    // numbered junction.
    return !text.isEmpty();
}

// What the engine tells of one edge, reached from its predecessor.
struct TEdgeInfo {
    QString m_Name; // as stored; empty when it is blank
    std::uint32_t m_Length = 0;
    std::uint32_t m_Flags = 0;
    std::int16_t m_Angle = NoAngle;
    std::uint32_t m_Nearest = NoObject;
    TJunctionDelay m_Delay = 0;
    std::uint32_t m_HasNearest = 0;
};

// Where an edge of the route lies: its description record and its place in it.
struct TEdgePlace {
    std::uint32_t m_Record = 0;
    std::uint32_t m_Element = 0;
};

class DescriptionBuild {
public:
    DescriptionBuild(CRoutingModuleApp& app, CRoutesEngine& engine, const RoutingAtlasState& state,
                     RoutingFoundRoute& route)
        : m_App(app), m_Engine(engine), m_Settings(app.m_Settings), m_State(state), m_Route(route),
          m_Tree(app.m_DescriptionTree), m_Counter(app.m_Settings, &route)
    {
    }

    void Run()
    {
        OpenSettlements();
        // The counter has to be started before the start row, which prints its clock.
        m_Counter.Start();
        AddStartRow();
        std::uint32_t leg = 0;
        const RouteDescriptionArray& records = m_Route.m_Description;
        for (std::uint32_t i = 0; i < records.Count(); ++i) {
            const TRouteDescription& r = records[i];
            // The legs count from 0, so the change to leg 1 is the stop at through point 0. Flush
            // comes before CloseGroup because it still needs the group row to write its length.
            if (r.m_Leg != leg) {
                leg = r.m_Leg;
                Flush();
                // The rows after the stop are not the group's.
                CloseGroup();
                AddThroughRow(leg - 1);
                // The name that no road has keeps an ordinary road from simply running on across
                // the stop: its next edge gets a row of its own.
                m_PrevName = NoRoadName;
                m_GroupLength = m_RowLength = 0;
            }
            if (r.m_IsPoints)
                AddEdgePart(i);
            else
                AddEdges(i);
        }
        // The last section has no successor to write its length, so it is done here.
        Flush();
        AddEndRow();
        m_Settlements.reset();
    }

private:
    QString Distance(std::uint32_t metres) const
    {
        return RoutingDistanceText(metres, m_Settings.m_UnitsFormat);
    }

    // The name of an unnamed edge: its road type in brackets.
    QString UnnamedEdge(std::uint32_t ecode)
    {
        const QString type = m_Engine.GetEdgeType(ecode).trimmed();
        return type.isEmpty() ? RoutingString(IDS_UNNAMED_SECTION) : QStringLiteral("(%1)").arg(type);
    }

    void OpenSettlements()
    {
        // The map window writes the table's path into this buffer. The last byte is forced to
        // zero, so the text ends inside the buffer even if all of it was filled.
        char file[260] = {};
        vx::win::sendMessage(m_App.m_MapWindow, WM_MAP_SETTLEMENTSTABLE,
                             reinterpret_cast<vx::win::WPARAM>(file),
                             reinterpret_cast<vx::win::LPARAM>("sidla"));
        file[sizeof file - 1] = 0;
        CDbfEngine* dbf = m_App.m_pDbfEngine;
        if (!file[0] || !dbf)
            return;
        try {
            m_Settlements = dbf->Open(QByteArray(file));
        } catch (const std::exception&) {
            // A table that cannot be read gives the plain turn texts.
            m_Settlements.reset();
            // The engine is shared through the application object, so the error is cleared there
            // and the description goes on without settlement names.
            dbf->ClearError();
            return;
        }
        if (!m_Settlements)
            return;
        if (!m_Settlements->OpenProductionIndex()) {
            m_Settlements.reset();
            dbf->ClearError();
            return;
        }
        // Settlement seeks by number, so the tag has to be chosen before the first lookup.
        m_Settlements->SelectTag("KOD");
    }

    // The settlement's name, when the table holds it.
    bool Settlement(std::uint32_t code, QString* name)
    {
        // On failure the name is left as it was and the caller falls back to the plain turn text.
        if (!m_Settlements || m_Settlements->Seek(double(code)) != 0)
            return false;
        const std::optional<QByteArray> value = m_Settlements->FieldText("NAZEV");
        if (!value)
            return false;
        *name = vx::text::fromCp1250(*value).trimmed();
        return true;
    }

    Row* AddTopRow(COLORREF colour, bool bold)
    {
        Row* row = m_Tree.InsertItem();
        CDescriptionTree::SetItemColor(row, colour);
        CDescriptionTree::SetItemBold(row, bold);
        return row;
    }

    void SetPosition(Row* row, const RoutingWaypoint* w, std::int32_t icon)
    {
        // A through point that the input no longer holds leaves its row without a record, and so
        // without a position.
        if (!w)
            return;
        auto data = std::make_unique<TDescriptionItemData>();
        data->m_Flags = DescriptionHasPosition;
        data->m_X = w->m_X;
        data->m_Y = w->m_Y;
        data->m_Icon = icon;
        CDescriptionTree::SetItemData(row, std::move(data));
    }

    void AddStartRow()
    {
        Row* row = AddTopRow(RowRed, true);
        CDescriptionTree::SetItemText(row, 0, RoutingClockText(m_Counter.Clock()));
        CDescriptionTree::SetItemText(row, 2, RoutingFormat(IDS_ROUTE_START, {m_Route.m_StartName}));
        SetPosition(row, &m_State.m_Start, IconRouteStart);
    }

    void AddEndRow()
    {
        Row* row = AddTopRow(RowRed, true);
        CDescriptionTree::SetItemText(row, 0, RoutingClockText(m_Counter.Clock()));
        CDescriptionTree::SetItemText(row, 1, Distance(m_Route.m_Length));
        CDescriptionTree::SetItemText(row, 2, RoutingFormat(IDS_ROUTE_END, {m_Route.m_EndName}));
        SetPosition(row, &m_State.m_End, IconRouteEnd);
    }

    void AddThroughRow(std::uint32_t index)
    {
        // The waypoint as the route input holds it now; the name kept with the route when the
        // input has lost it.
        const RoutingWaypoint* w = m_State.Through(index);
        const QString name = w                                       ? w->Name()
                             : index < m_Route.m_ThroughNames.size() ? m_Route.m_ThroughNames[index]
                                                                     : QString();
        Row* row = AddTopRow(RowRed, true);
        CDescriptionTree::SetItemText(row, 0, RoutingClockText(m_Counter.Clock()));
        CDescriptionTree::SetItemText(row, 1, Distance(m_Route.m_Length));
        if (w && w->m_StopUsed && w->m_StopMinutes != 0) {
            CDescriptionTree::SetItemText(
                row, 2, RoutingFormat(IDS_THROUGH_WAYPOINT_STOP, {QString::number(w->m_StopMinutes), name}));
            // Added after the clock was printed: the row shows the arrival, and the minutes of the
            // stop appear in the rows that follow.
            m_Counter.AddStop(w->m_StopMinutes);
        } else {
            CDescriptionTree::SetItemText(row, 2, RoutingFormat(IDS_THROUGH_WAYPOINT, {name}));
        }
        SetPosition(row, w, IconThroughWaypoint);
    }

    void AddDayRows()
    {
        // Read before the next day starts, so that the closing row shows the time at which the day
        // ended.
        const double clock = m_Counter.Clock();
        m_Counter.StartNextDay();
        const QString day = QString::number(m_Route.m_CompletedDays);
        const QString distance = Distance(m_Route.m_Length);
        Row* end = AddTopRow(RowDarkRed, true);
        CDescriptionTree::SetItemText(end, 0, RoutingClockText(clock));
        CDescriptionTree::SetItemText(end, 1, distance);
        CDescriptionTree::SetItemText(end, 2, RoutingFormat(IDS_DAY_END, {day}));
        AddTopRow(RowDarkRed, true);
        // Without these rows the next ones are placed at the top level. m_pRowData stays, because
        // a road that goes on the next day without a new row still extends its old record.
        m_GroupRow = m_RoadRow = nullptr;
        m_GroupLength = m_RowLength = 0;
        Row* start = AddTopRow(RowDarkRed, true);
        CDescriptionTree::SetItemText(start, 0, RoutingClockText(m_Counter.Clock()));
        CDescriptionTree::SetItemText(start, 1, distance);
        CDescriptionTree::SetItemText(start, 2, RoutingFormat(IDS_DAY_START, {day}));
    }

    void AddBreakRow()
    {
        Row* row = AddTopRow(RowGreen, false);
        CDescriptionTree::SetItemText(row, 0, RoutingClockText(m_Counter.Clock()));
        CDescriptionTree::SetItemText(row, 1, Distance(m_Route.m_Length));
        CDescriptionTree::SetItemText(
            row, 2,
            m_Settings.m_UseRoutePauseFor == 1
                ? RoutingFormat(IDS_BREAK_FOR, {QString::number(m_Settings.m_RoutePauseFor)})
                : RoutingString(IDS_BREAK));
        // Taken after the clock was printed, so the row shows when the break begins.
        m_Counter.TakeBreak();
        m_GroupLength = m_RowLength = 0;
        m_GroupRow = m_RoadRow = nullptr;
    }

    void Flush()
    {
        // Only the row length is reset below; the group length runs on over all its children. If a
        // road of 1200 m continues as a 300 m bridge, the children show 1200 m and 300 m and the
        // group 1500 m.
        if (m_GroupRow && m_GroupLength != 0)
            CDescriptionTree::SetItemText(m_GroupRow, 3, Distance(m_GroupLength));
        if (m_RoadRow && m_RowLength != 0)
            CDescriptionTree::SetItemText(m_RoadRow, 3, Distance(m_RowLength));
        // What a road drove after a break or a new day, without a row of its own, is not the
        // next road's.
        m_RowLength = 0;
    }

    // The road row becomes the group row; its first child takes over its texts and record.
    void OpenGroup()
    {
        // Happens when a road keeps its name but changes its kind, for example from open road to
        // bridge. Until then it was a single top row, so the length it has so far becomes the
        // start of the group's length.
        m_GroupRow = m_RoadRow;
        m_GroupLength = m_RowLength;
        Row* child = m_Tree.InsertItem(m_GroupRow);
        child->m_Texts = m_GroupRow->m_Texts;
        // The record moves to the child without changing its address, so m_pRowData remains valid.
        CDescriptionTree::SetItemData(child, CDescriptionTree::TakeItemData(m_GroupRow));
        CDescriptionTree::SetItemColor(child, RowDarkGrey);
        m_RoadRow = child;
        // The road's name without the kind words.
        QString& text = m_GroupRow->m_Texts[2];
        // "E50 (bridge)" has its bracket at 4 and is cut to "E50". A name that is itself a road
        // type in brackets has it at 0 and is kept whole.
        const qsizetype bracket = text.lastIndexOf(QLatin1Char('('));
        if (bracket >= 2)
            text.truncate(bracket);
        text = text.trimmed();
    }

    // The group row gets a record of all its children's parts.
    void CloseGroup()
    {
        if (!m_GroupRow)
            return;
        // The children's flags are joined, so the record has a shape or an edge range if any child
        // has one. Of several shapes the last one stays; the range runs from the first child's
        // first edge to the last child's last edge.
        auto merged = std::make_unique<TDescriptionItemData>();
        bool firstRange = true;
        for (const auto& child : m_GroupRow->m_Children) {
            const TDescriptionItemData* d = child->m_pData.get();
            if (!d)
                continue;
            merged->m_Flags |= d->m_Flags;
            if (d->m_Flags & DescriptionHasShapeA) {
                merged->m_ShapeACount = d->m_ShapeACount;
                merged->m_pShapeA = d->m_pShapeA;
            }
            if (d->m_Flags & DescriptionHasShapeB) {
                merged->m_ShapeBCount = d->m_ShapeBCount;
                merged->m_pShapeB = d->m_pShapeB;
            }
            if (d->m_Flags & DescriptionHasEdgeRange) {
                if (firstRange)
                    merged->m_pFirstEdge = d->m_pFirstEdge;
                firstRange = false;
                merged->m_pLastEdge = d->m_pLastEdge;
            }
        }
        // The children's coordinates are not copied, so the flag that announces a position must
        // not be passed on.
        merged->m_Flags &= ~DescriptionHasPosition;
        CDescriptionTree::SetItemData(m_GroupRow, std::move(merged));
        m_GroupRow = nullptr;
        m_GroupLength = 0;
    }

    const TRouteDescription& Record(TEdgePlace place) const { return m_Route.m_Description[place.m_Record]; }
    // Only for records of whole edges: in a points record the same pointer leads to POINTs.
    static const std::uint32_t* EdgeCodeAt(const TRouteDescription& r, std::uint32_t element)
    {
        return static_cast<const std::uint32_t*>(r.m_pData) + element;
    }

    // Nothing is copied; the item points at the record's own points.
    static void SetShape(TDescriptionItemData* d, std::uint32_t flag, const TRouteDescription& r)
    {
        d->m_Flags |= flag;
        if (flag == DescriptionHasShapeA) {
            d->m_ShapeACount = r.m_Count;
            d->m_pShapeA = static_cast<const POINT*>(r.m_pData);
        } else {
            d->m_ShapeBCount = r.m_Count;
            d->m_pShapeB = static_cast<const POINT*>(r.m_pData);
        }
    }

    static QString TurnText(std::int16_t angle, int straight, int keepLeft, int keepRight, int turnLeft,
                            int turnRight, const QString& towards = QString(), bool withTowards = false)
    {
        // Below 35 counts as straight, 35 to 59 as keeping to a side, 60 and more as a turn;
        // negative angles go left. So -45 gives the keep-left text and 60 the turn-right one.
        const int magnitude = std::abs(int(angle));
        const int id = magnitude < 35   ? straight
                       : magnitude < 60 ? (angle < 0 ? keepLeft : keepRight)
                                        : (angle < 0 ? turnLeft : turnRight);
        return withTowards ? RoutingFormat(id, {towards}) : RoutingString(id);
    }

    QString ManoeuvreText(std::int16_t a, std::uint32_t f, std::uint32_t k)
    {
        // The first match wins, and leaving comes before entering: from a ferry straight onto a
        // bridge the text is about leaving the ferry. m_PrevFlags must still be those of the old
        // section, which is why AddRoadRow runs only after this.
        const std::uint32_t p = m_PrevFlags;
        if ((p & FlagRoundabout) && !(f & FlagRoundabout))
            return RoutingFormat(IDS_LEAVE_ROUNDABOUT, {QString::number(m_ExitCounter),
                                                        CRoutingModuleApp::OrdinalSuffix(m_ExitCounter)});
        if ((p & FlagFerry) && !(f & FlagFerry))
            return RoutingString(IDS_LEAVE_FERRY);
        if ((p & FlagRailFerry) && !(f & FlagRailFerry))
            return RoutingString(IDS_LEAVE_RAIL_FERRY);
        if (f & FlagRoundabout)
            return RoutingString(IDS_ENTER_ROUNDABOUT);
        if (f & FlagBridge)
            return TurnText(a, IDS_BRIDGE_STRAIGHT, IDS_BRIDGE_KEEP_LEFT, IDS_BRIDGE_KEEP_RIGHT,
                            IDS_BRIDGE_TURN_LEFT, IDS_BRIDGE_TURN_RIGHT);
        if (f & FlagTunnel)
            return TurnText(a, IDS_TUNNEL_STRAIGHT, IDS_TUNNEL_KEEP_LEFT, IDS_TUNNEL_KEEP_RIGHT,
                            IDS_TUNNEL_TURN_LEFT, IDS_TUNNEL_TURN_RIGHT);
        if (f & FlagFerry)
            return RoutingString(IDS_BOARD_FERRY);
        if (f & FlagRailFerry)
            return RoutingString(IDS_BOARD_RAIL_FERRY);
        QString settlement;
        // The table is searched only when no special kind of road has decided the text.
        if (k != NoObject && Settlement(k, &settlement))
            return TurnText(a, IDS_TOWARDS_STRAIGHT, IDS_TOWARDS_KEEP_LEFT, IDS_TOWARDS_KEEP_RIGHT,
                            IDS_TOWARDS_TURN_LEFT, IDS_TOWARDS_TURN_RIGHT, settlement, true);
        return TurnText(a, IDS_STRAIGHT_ON, IDS_KEEP_LEFT, IDS_KEEP_RIGHT, IDS_TURN_LEFT, IDS_TURN_RIGHT);
    }

    // The row of the manoeuvre from the current section into the new one; none at the first.
    void AddManoeuvreRow(std::int16_t angle, std::uint32_t flags, std::uint32_t nearest)
    {
        if (angle == NoAngle)
            return;
        auto d = std::make_unique<TDescriptionItemData>();
        d->m_Flags = DescriptionHasPosition;
        d->m_Icon = IconManoeuvre;
        // The record covers the last edge of the old section and the first of the new one. AddEdge
        // therefore moves m_LastEdge on only after the rows are added.
        const TRouteDescription& last = Record(m_LastEdge);
        if (last.m_IsPoints) {
            SetShape(d.get(), DescriptionHasShapeA, last);
        } else {
            d->m_Flags |= DescriptionHasEdgeRange;
            d->m_pFirstEdge = d->m_pLastEdge = EdgeCodeAt(last, m_LastEdge.m_Element);
        }
        // The new section takes whatever place is free: its points go to shape A, or to B when the
        // old section already holds A. If the old side was points, a whole edge here becomes both
        // ends of the range.
        const TRouteDescription& first = Record(m_FirstEdge);
        if (first.m_IsPoints) {
            SetShape(d.get(),
                     (d->m_Flags & DescriptionHasShapeA) ? DescriptionHasShapeB : DescriptionHasShapeA,
                     first);
        } else {
            const std::uint32_t* code = EdgeCodeAt(first, m_FirstEdge.m_Element);
            if (!(d->m_Flags & DescriptionHasEdgeRange)) {
                d->m_Flags |= DescriptionHasEdgeRange;
                d->m_pFirstEdge = code;
            }
            d->m_pLastEdge = code;
        }
        POINT position;
        const bool a = d->m_Flags & DescriptionHasShapeA, b = d->m_Flags & DescriptionHasShapeB;
        if (a && b) {
            if (d->m_ShapeACount && d->m_ShapeBCount)
                position = CRoutesEngine::GetJunctionPosition(d->m_ShapeACount, d->m_pShapeA,
                                                              d->m_ShapeBCount, d->m_pShapeB);
            else
                d->m_Flags &= ~DescriptionHasPosition;
        } else if (a) {
            if (d->m_ShapeACount)
                position = m_Engine.GetJunctionPosition(d->m_ShapeACount, d->m_pShapeA, *d->m_pFirstEdge);
            else
                d->m_Flags &= ~DescriptionHasPosition;
        } else {
            position = m_Engine.GetJunctionPosition(*d->m_pFirstEdge, *d->m_pLastEdge);
        }
        d->m_X = position.x;
        d->m_Y = position.y;

        Row* row = m_Tree.InsertItem(m_GroupRow);
        // Rows inside a group carry no clock and no distance; only top rows do.
        if (m_GroupRow) {
            CDescriptionTree::SetItemColor(row, RowDarkGrey);
        } else {
            CDescriptionTree::SetItemText(row, 0, RoutingClockText(m_Counter.Clock()));
            CDescriptionTree::SetItemText(row, 1, Distance(m_Route.m_Length));
        }
        CDescriptionTree::SetItemText(row, 2, ManoeuvreText(angle, flags, nearest));
        CDescriptionTree::SetItemData(row, std::move(d));
    }

    void AddRoadRow(QString name, std::uint32_t flags)
    {
        auto data = std::make_unique<TDescriptionItemData>();
        // Kept before ownership passes to the row, because AddEdge goes on filling the record
        // while the section lasts.
        m_pRowData = data.get();
        Row* row = m_Tree.InsertItem(m_GroupRow);
        CDescriptionTree::SetItemData(row, std::move(data));
        m_RoadRow = row;
        // The order of this table is the order of the words in the brackets. The first hit opens
        // the bracket, each further one removes the closing bracket and appends itself, so a toll
        // road on a bridge reads like " (toll, bridge)".
        static const std::pair<std::uint32_t, int> kinds[] = {
            {0x2, IDS_KIND_ROUNDABOUT},   {0x8, IDS_KIND_TOLL},  {0x20, IDS_KIND_BRIDGE},
            {0x40, IDS_KIND_TUNNEL},      {0x80, IDS_KIND_LINK}, {0x100, IDS_KIND_FERRY},
            {0x200, IDS_KIND_RAIL_FERRY},
        };
        QString suffix;
        for (const auto& [bit, id] : kinds) {
            if (!(flags & bit))
                continue;
            if (suffix.isEmpty())
                suffix = QStringLiteral(" (") + RoutingString(id) + QLatin1Char(')');
            else
                suffix = suffix.chopped(1) + QStringLiteral(", ") + RoutingString(id) + QLatin1Char(')');
        }
        const QString trimmed = name.trimmed();
        // A link road named "12" is shown as the junction text followed by 12.
        if ((flags & FlagLinkRoad) && DigitsOnly(trimmed))
            name = RoutingString(IDS_JUNCTION_NUMBER) + QLatin1Char(' ') + trimmed;
        if (name.isEmpty() && suffix.isEmpty())
            name = RoutingString(IDS_UNNAMED_SECTION);
        // Without a name the suffix stands alone and loses its leading blank.
        CDescriptionTree::SetItemText(row, 2, name.isEmpty() ? suffix.trimmed() : name + suffix);
        if (m_GroupRow)
            CDescriptionTree::SetItemColor(row, RowDarkGrey);
        else
            CDescriptionTree::SetItemBold(row, true);
        // The name is remembered as shown, with any junction text. Further edges of such a link
        // road no longer match it, but they continue the section through their kind.
        m_PrevName = name;
        m_PrevFlags = flags;
    }

    // One edge of the route (whole, or the part that a points record holds).
    void AddEdge(bool whole, TEdgePlace place, const QString& name, const TEdgeInfo& e)
    {
        const std::uint32_t flags = e.m_Flags;
        // Entering counts as exit 1, and each further roundabout edge for which the engine reports
        // an exit adds one. Two such edges make the leaving text name exit 3. The leaving edge has
        // no roundabout flag and so does not change the number.
        if (!(m_PrevFlags & FlagRoundabout) && (flags & FlagRoundabout))
            m_ExitCounter = 1;
        else if ((m_PrevFlags & FlagRoundabout) && (flags & FlagRoundabout) &&
                 m_Engine.HasExitFromRoundabout(m_PrevEdge, m_CurrentEdge))
            ++m_ExitCounter;

        // A section continues while no bit of KindMask changes and the name stays the same or the
        // road is of such a kind. From flags 0x20 to 0x28 only the toll bit changes, so the bridge
        // goes on, even under another name. The initial flags and name let no first edge pass this
        // test.
        const std::uint32_t changed = m_PrevFlags ^ flags;
        const bool sameName = SameName(name, m_PrevName);
        const bool continues = !(changed & KindMask) && (sameName || (flags & KindMask));
        if (!continues) {
            // The order matters: OpenGroup makes the old road row a child before Flush writes the
            // lengths, and CloseGroup forgets the group row that Flush needs. Parts of edges
            // neither open nor close a group.
            if (whole && sameName && m_RoadRow && !m_GroupRow)
                OpenGroup();
            Flush();
            if (whole && !sameName)
                CloseGroup();
            // AddManoeuvreRow reads this place and the old section's flags, so it runs between
            // this line and AddRoadRow.
            m_FirstEdge = place;
            AddManoeuvreRow(e.m_Angle, flags, e.m_Nearest);
            AddRoadRow(name, flags);
        }

        const TRouteDescription& r = Record(place);
        if (TDescriptionItemData* d = m_pRowData) {
            // A part brings its own points, so it is recorded as a shape: the first in A, the next
            // in B.
            if (!whole) {
                if (!(d->m_Flags & DescriptionHasShapeA))
                    SetShape(d, DescriptionHasShapeA, r);
                else if (!(d->m_Flags & DescriptionHasShapeB))
                    SetShape(d, DescriptionHasShapeB, r);
            } else if (!continues) {
                if (!(d->m_Flags & DescriptionHasEdgeRange)) {
                    d->m_Flags |= DescriptionHasEdgeRange;
                    d->m_pFirstEdge = d->m_pLastEdge = EdgeCodeAt(r, place.m_Element);
                }
            } else {
                d->m_pLastEdge = EdgeCodeAt(r, place.m_Element);
            }
        }
        m_LastEdge = place;

        // Counted only now, so the rows above show the clock and the distance at the beginning of
        // the edge.
        m_Counter.AddEdge(e.m_Length, flags, e.m_Delay);
        m_GroupLength += e.m_Length;
        m_RowLength += e.m_Length;
        m_From = m_CurrentEdge;

        // The end of the day is tested first, so a break due at the same moment gets no row.
        if (m_Counter.DayEnded()) {
            // Compared anew, because AddRoadRow may have just put this edge's name into
            // m_PrevName.
            const bool same = SameName(name, m_PrevName);
            if (whole && same && m_RoadRow && !m_GroupRow)
                OpenGroup();
            Flush();
            if (whole && !same)
                CloseGroup();
            AddDayRows();
        } else if (m_Counter.BreakDue()) {
            Flush();
            AddBreakRow();
        }
    }

    void AddEdgePart(std::uint32_t index)
    {
        const TRouteDescription& r = m_Route.m_Description[index];
        m_PrevEdge = m_CurrentEdge;
        m_CurrentEdge = r.m_ECode;
        // A record without an edge code adds no row and no length. m_From keeps the last edge that
        // was counted, while m_CurrentEdge already holds the missing code.
        if (r.m_ECode == NoEdgeCode)
            return;
        TEdgeInfo e;
        TEdgeFlags flags;
        // The length is not asked for here, since only a part of the edge is driven; it is worked
        // out from the record below.
        m_Engine.GetConnectionInfo(m_From, r.m_ECode, &e.m_Name, nullptr, &flags, &e.m_Angle, &e.m_Nearest,
                                   &e.m_Delay, nullptr, nullptr);
        e.m_Flags = flags.m_Value;
        e.m_Length = RoutingEdgePartLength(&m_Engine, r);
        const QString name = e.m_Name.trimmed().isEmpty() ? UnnamedEdge(r.m_ECode) : e.m_Name;
        AddEdge(false, TEdgePlace{index, 0}, name, e);
    }

    // A run of whole edges. Every edge is asked for once, from its predecessor; the look-aheads
    // for names and settlements read what is known of the edges after it.
    void AddEdges(std::uint32_t index)
    {
        const TRouteDescription& r = m_Route.m_Description[index];
        const auto codes = static_cast<const std::uint32_t*>(r.m_pData);
        const std::uint32_t n = r.m_Count;
        std::vector<TEdgeInfo> info(n);
        std::vector<QString> names(n); // blank names replaced by the road type
        for (std::uint32_t i = 0; i < n; ++i) {
            TEdgeInfo& e = info[i];
            TEdgeFlags flags;
            // The first edge is reached from the last edge counted before this run, which keeps
            // angles and delays right where two records meet.
            m_Engine.GetConnectionInfo(i == 0 ? m_From : codes[i - 1], codes[i], &e.m_Name, &e.m_Length,
                                       &flags, &e.m_Angle, &e.m_Nearest, &e.m_Delay, &e.m_HasNearest,
                                       nullptr);
            e.m_Flags = flags.m_Value;
            // Names of blanks only are emptied here, so the look-aheads can simply test for an
            // empty name.
            if (e.m_Name.trimmed().isEmpty())
                e.m_Name.clear();
            names[i] = e.m_Name.isEmpty() ? UnnamedEdge(codes[i]) : e.m_Name;
        }
        // nextNamed[i]: the first edge after i with a name of its own; stop[i]: the first edge
        // after i of another name or with a settlement (n: none).
        std::vector<std::uint32_t> nextNamed(n, n), stop(n, n);
        // Runs backwards so that each entry can take over the answer of the one after it, and one
        // pass is enough. If only edges 0 and 3 of four are named, entries 0, 1 and 2 of nextNamed
        // all become 3, and entry 3 stays at 4, meaning none.
        for (std::uint32_t i = n; i-- > 1;) {
            nextNamed[i - 1] = info[i].m_Name.isEmpty() ? nextNamed[i] : i;
            stop[i - 1] = !SameName(names[i], names[i - 1]) || info[i].m_Nearest != NoObject ? i : stop[i];
        }
        for (std::uint32_t j = 0; j < n; ++j) {
            // A copy, so that a settlement filled in below does not alter what later look-aheads
            // read.
            TEdgeInfo e = info[j];
            QString name = names[j];
            // An unnamed gap between two stretches of the same road takes the road's name, so the
            // gap does not split the section by its name.
            if (e.m_Name.isEmpty() && nextNamed[j] < n && SameName(info[nextNamed[j]].m_Name, m_PrevName))
                name = m_PrevName;
            if (e.m_Nearest == NoObject && e.m_HasNearest && j + 1 < n) {
                // The next edge is compared directly because this edge's name may have just been
                // replaced, which the stop table does not know. For three edges of one name with a
                // settlement only on the last, edge 0 gets s = 2 and takes that settlement.
                const std::uint32_t s =
                    !SameName(names[j + 1], name) || info[j + 1].m_Nearest != NoObject ? j + 1 : stop[j + 1];
                // If the search ended at a change of name, the settlement there belongs to another
                // road and is not taken.
                if (s < n && SameName(names[s], name))
                    e.m_Nearest = info[s].m_Nearest;
            }
            // Both codes are moved on before AddEdge, which hands them to the roundabout test.
            m_PrevEdge = m_CurrentEdge;
            m_CurrentEdge = codes[j];
            AddEdge(true, TEdgePlace{index, j}, name, e);
        }
    }

    CRoutingModuleApp& m_App;
    CRoutesEngine& m_Engine;
    const TRoutingSettings& m_Settings;
    const RoutingAtlasState& m_State;
    RoutingFoundRoute& m_Route;
    CDescriptionTree& m_Tree;
    CRouteTotalsCounter m_Counter;
    std::unique_ptr<CDbfTable> m_Settlements;

    // Null while rows go to the top level; otherwise the parent of new manoeuvre and road rows.
    Row* m_GroupRow = nullptr;
    // The row that Flush gives the length to; null after a break or a new day until the next road
    // row.
    Row* m_RoadRow = nullptr;
    QString m_PrevName = NoRoadName;
    std::uint32_t m_PrevFlags = FlagNoSection; // no section before the first
    std::uint32_t m_GroupLength = 0;
    std::uint32_t m_RowLength = 0;
    // Borrowed: the record belongs to a row of the tree.
    TDescriptionItemData* m_pRowData = nullptr;
    TEdgePlace m_LastEdge;  // the current section's last edge
    TEdgePlace m_FirstEdge; // the new section's first edge
    std::uint32_t m_PrevEdge = NoEdgeCode;
    std::uint32_t m_CurrentEdge = NoEdgeCode;
    // The last edge that was counted, and the predecessor for the next question to the engine.
    std::uint32_t m_From = NoEdgeCode;
    std::int32_t m_ExitCounter = 0;
};

} // namespace

QString RoutingClockText(double clock)
{
    // Seconds are dropped, not rounded, and hours are not wrapped at 24: 45296 gives 12:34 and
    // 90000 gives 25:00.
    const std::int64_t s = std::int64_t(clock);
    return QString::asprintf("%d:%02d", int(s / 3600), int((s % 3600) / 60));
}

QString RoutingDistanceText(std::uint32_t metres, std::int32_t unitsFormat)
{
    const bool british = unitsFormat == 1;
    double d = metres / 1000.0;
    if (british)
        d *= 0.6215040397762586;
    // The unit is chosen on the converted value. In British units 1500 m are about 0.93 miles and
    // so are shown as 1640 yards, while in metric units they are 1.50 kilometres. The small units
    // are cut to whole numbers.
    if (d >= 1.0)
        return QString::number(d, 'f', 2) + QLatin1Char(' ') +
               RoutingString(british ? IDS_MILES : IDS_KILOMETRES);
    const std::int64_t shown = british ? std::int64_t(metres * 1.0936132983377078) : std::int64_t(metres);
    return QString::number(shown) + QLatin1Char(' ') + RoutingString(british ? IDS_YARDS : IDS_METRES);
}

int BuildRouteDescription(std::int32_t id)
{
    CRoutingModuleApp& app = RoutingApp();
    CDescriptionTree& tree = app.m_DescriptionTree;
    // Emptied before anything is checked, so a failed call leaves an empty tree and not the
    // previous route's rows.
    tree.DeleteAllItems();
    RoutingAtlasState* state = app.m_pCurrentAtlasState;
    // -1 stands for the route selected in the list. The index is checked against the list, since
    // there may be no selection or no state.
    if (id == -1) {
        const std::int32_t index = state ? state->m_SelectedListIndex : -1;
        id = index >= 0 && std::size_t(index) < app.m_FoundRouteList.size() ? app.m_FoundRouteList[index].m_ID
                                                                            : -1;
    }
    RoutingFoundRoute* route = state ? state->FindRoute(id) : nullptr;
    CRoutesEngine* engine = app.Engine();
    if (!route || !engine) {
        vx::win::messageBeep(0);
        return 0;
    }
    tree.SetVisible(false);
    // The removal of a route compares itself with this pointer to know whether the rows have to go
    // first.
    tree.SetRoute(route);
    DescriptionBuild(app, *engine, *state, *route).Run();
    tree.SetVisible(true);
    return 1;
}

QString GetDescriptionText(std::int32_t id)
{
    // Asking for the text rebuilds the shown tree as well, so afterwards the tree holds this
    // route.
    return BuildRouteDescription(id) ? RoutingApp().m_DescriptionTree.Text() : QString();
}
