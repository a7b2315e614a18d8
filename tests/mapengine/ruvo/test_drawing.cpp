// What the routing module draws into its map window: found routes by id, the route-input marks,
// the section highlight of a description row and the question at the page's deactivation.

#include "RuvoTestSupport.h"

#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingMessages.h"
#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/routedescription.h"
#include "mapengine/ruvo/routedrawing.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/text/Cp1250.h"

#include <QImage>

#include <functional>

using namespace ruvotest;

namespace {

// Both names are compared with the decoded drawing names. Section also tells a highlight's
// drawings from a route's, and with the word Routing before it makes up the text of the question
// at deactivation.
const QString Section = QStringLiteral("Automobilová doprava - úsek trasy");
const QString RouteInput = QStringLiteral("Zadání automobilové trasy");

// Route drawings sent along with a section highlight carry an all-zero rectangle, while
// RoutingHighlightRoute sends the route's own m_Rect. This helper recognises the first case.
bool emptyRect(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The tests run the module against the recording map window m_Map and read back what it was sent.
// Messages pile up in the order of sending, so they are cleared before a step whose drawings are
// counted or indexed.
class Drawing : public RuvoTest {
protected:
    vx::win::HWND w() const { return m_Map.handle(); }
    // Route 1 (and 2 with another start) on the chain of five areas: part of the first edge,
    // the whole edges of areas 2 to 4, part of the last edge.
    void chainRoutes(int count)
    {
        registerAtlas("CZ", chainNetwork());
        RoutingAddWaypoint(w(), "CZ", 2, 4500, 0, nullptr);
        for (int id = 1; id <= count; ++id) {
            // The start moves to 500 for route 1 and 400 for route 2, so each pass has a changed
            // input and gets a new id; an unchanged one would be answered with the route already
            // found. The stretch to 4500 holds edges 20, 30 and 40 whole.
            RoutingAddWaypoint(w(), "CZ", 0, 600 - 100 * id, 0, nullptr);
            // ASSERT_EQ returns from the enclosing function, so this helper has to stay void. A
            // failure here ends the helper, not the test that called it.
            ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), id);
        }
        // Whatever the set-up sent is dropped, so that index 0 is the first message of the step
        // under test.
        m_Map.messages.clear();
    }
    // Both lookups are dereferenced unchecked: "CZ" must have a state and the id must belong to a
    // route that has not been deleted.
    static const RoutingFoundRoute& route(std::int32_t id)
    {
        return *RoutingFindAtlasState("CZ")->FindRoute(id);
    }
    // The description rows of the route with that id, in tree order.
    std::vector<const TDescriptionItemData*> rows(std::int32_t id)
    {
        // The pointers are borrowed; the rows of the description tree keep owning the data. Each
        // call builds the description anew, so pointers from an earlier call must not be used
        // after it.
        std::vector<const TDescriptionItemData*> out;
        // An ASSERT cannot stand in a function that returns a value. A failed build is reported
        // and the walk goes on over whatever rows the tree holds.
        EXPECT_EQ(BuildRouteDescription(id), 1);
        for (const auto& row : RoutingApp().m_DescriptionTree.Rows()) {
            // Two levels are walked, a row before its children. A row without data is left out,
            // but its children are still looked at.
            if (row->m_pData)
                out.push_back(row->m_pData.get());
            for (const auto& child : row->m_Children)
                if (child->m_pData)
                    out.push_back(child->m_pData.get());
        }
        return out;
    }
    const TDescriptionItemData* rowWith(std::int32_t id,
                                        const std::function<bool(const TDescriptionItemData&)>& fits)
    {
        // The first fit in tree order wins. With no fit the result is nullptr, so callers assert
        // on it before they read the row.
        for (const TDescriptionItemData* d : rows(id))
            if (fits(*d))
                return d;
        return nullptr;
    }
};

} // namespace

TEST_F(Drawing, AFoundRouteIsDrawnClearedAndDeletedUnderItsOwnName)
{
    chainRoutes(2);
    // Route 2 is the one selected in the list; route 1 is still drawn under its own name.
    ASSERT_EQ(RoutingHighlightRoute(w(), "CZ", 1), 1);
    const RoutingFoundRoute& first = route(1);
    const auto drawn = m_Map.drawings();
    // One drawing goes out for each description record, in record order, which lets drawn[i] be
    // checked against record i. The ASSERT keeps a wrong count from leading the loop past the
    // records.
    ASSERT_EQ(drawn.size(), first.m_Description.Count());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto& d = drawn[i].drawing;
        const TRouteDescription& r = first.m_Description[std::uint32_t(i)];
        EXPECT_EQ(d.name, "Trasa č.1");
        EXPECT_EQ(d.group, "Routing");
        EXPECT_TRUE(sameRect(d.rect, first.m_Rect));
        // The repaint (wParam 1) is asked for with the last drawing alone. Of five drawings the
        // first four would carry 0 and the fifth 1.
        EXPECT_EQ(drawn[i].wParam, i + 1 == drawn.size() ? 1u : 0u);
        // m_pData is untyped: m_IsPoints says whether it holds m_Count points or m_Count edge
        // codes. The pointer made here is read in the else branch, where they are codes.
        const auto* data = static_cast<const std::uint32_t*>(r.m_pData);
        if (r.m_IsPoints) {
            EXPECT_EQ(d.operation, 0x32u);
            EXPECT_EQ(d.flags, 0x10040u);
            ASSERT_EQ(d.lines.size(), 1u);
            EXPECT_EQ(d.lines[0].size(), r.m_Count);
        } else {
            EXPECT_EQ(d.operation, 0x12u);
            EXPECT_EQ(d.flags, 0x10004u);
            EXPECT_EQ(d.codes, std::vector<std::uint32_t>(data, data + r.m_Count));
        }
    }
    // Whole edges of areas 2 to 4 come as codes.
    std::vector<std::uint32_t> codes;
    for (const auto& m : drawn)
        codes.insert(codes.end(), m.drawing.codes.begin(), m.drawing.codes.end());
    // Start 500 and end 4500 lie inside edges 10 and 50, so those two are drawn as points and
    // their codes must not turn up here.
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{20, 30, 40}));

    m_Map.messages.clear();
    // Clearing takes the drawing off the map but keeps the route, so the delete that follows still
    // finds it and sends a second removal. That makes two messages of the same name.
    EXPECT_EQ(RoutingClearRoute(w(), "CZ", 1), 1);
    RoutingDeleteRoute(w(), "CZ", 1);
    const auto removed = m_Map.drawings();
    ASSERT_EQ(removed.size(), 2u);
    for (const auto& m : removed) {
        EXPECT_EQ(m.drawing.operation, 0x04u);
        EXPECT_EQ(m.drawing.name, "Trasa č.1");
        EXPECT_EQ(m.drawing.count, 0u);
        EXPECT_EQ(m.wParam, 1u);
    }
    // A deletion does not shift the ids: route 2 still answers under its own number after route 1
    // has gone.
    EXPECT_EQ(RoutingGetRouteLength("CZ", 2), route(2).m_Length);
    m_Map.messages.clear();
    EXPECT_EQ(RoutingHighlightRoute(w(), "CZ", 2), 1);
    EXPECT_EQ(m_Map.drawings().front().drawing.name, "Trasa č.2");
    // A missing id in a known atlas beeps, so silence shows that none of the calls above missed
    // its route.
    EXPECT_TRUE(m_Boxes.beeps().empty());
}

TEST_F(Drawing, NegativeOrUnknownIdsAndUnknownAtlasesDrawNothing)
{
    chainRoutes(1);
    struct Case {
        const char* atlas;
        std::int32_t id;
        bool beep;
    };
    // A negative id and an atlas without a state are turned down silently. An id that is merely
    // absent, 5 where one route was found, beeps.
    for (const Case& c : {Case{"CZ", -1, false}, Case{"XX", 1, false}, Case{"CZ", 5, true}}) {
        SCOPED_TRACE(std::string(c.atlas) + " " + std::to_string(c.id));
        m_Boxes.clear();
        EXPECT_EQ(RoutingHighlightRoute(w(), c.atlas, c.id), 0);
        EXPECT_EQ(RoutingClearRoute(w(), c.atlas, c.id), 0);
        // The recording is not cleared between the cases, so a drawing sent by an earlier one
        // would show up here too.
        EXPECT_TRUE(m_Map.drawings().empty());
        // Highlighting and clearing beep once each, with type 0, which makes {0, 0}.
        const std::vector<unsigned> beeps = c.beep ? std::vector<unsigned>{0, 0} : std::vector<unsigned>{};
        EXPECT_EQ(m_Boxes.beeps(), beeps);
    }
}

TEST_F(Drawing, RouteInputMarksInTheirOrderOnlyWhileTheFlagIsSet)
{
    registerAtlas("CZ", chainNetwork());
    RoutingAddWaypoint(w(), "CZ", 0, 100, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 1, 1500, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 1, 2500, 0, nullptr);
    RoutingAddWaypoint(w(), "CZ", 2, 4900, 0, nullptr);
    // The three numbers choose the start, the through points and the end. All zero deletes
    // nothing, so the four waypoints are still there to be drawn below.
    RoutingDeleteWaypoints(w(), "CZ", 0, 0, 0);
    // The exports clear the flag: nothing is drawn.
    EXPECT_TRUE(m_Map.drawings().empty());

    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = RoutingFindAtlasState("CZ");
    TForbiddenEdge forbidden(30);
    forbidden.m_X = 2200;
    forbidden.m_Y = 7;
    state->m_Forbidden.push_back(forbidden);
    // RoutingDrawRouteInput takes no atlas: it works on the current state, and only while the flag
    // is set. Both are set after the last export call, because the exports clear the flag.
    app.m_pCurrentAtlasState = state;
    app.m_DrawRouteInput = 1;
    // The first argument comes back as wParam, 1 for the drawing and 0 for the clearing that
    // follows.
    RoutingDrawRouteInput(1, RECT{1, 2, 3, 4});
    RoutingClearRouteInputMarks(0);
    const auto drawn = m_Map.drawings();
    ASSERT_EQ(drawn.size(), 2u);
    const auto& input = drawn[0].drawing;
    EXPECT_EQ(input.operation, 0x21u);
    EXPECT_EQ(input.flags, 0x20u);
    EXPECT_EQ(input.name, RouteInput);
    EXPECT_EQ(input.group, "Routing");
    EXPECT_TRUE(sameRect(input.rect, RECT{1, 2, 3, 4}));
    EXPECT_EQ(drawn[0].wParam, 1u);
    // The start comes first, then the end, the through points as entered and the forbidden edge
    // last. This is not the order of entry, where the end followed both through points.
    const std::vector<std::tuple<int, int, int>> expected{
        {2017, 100, 0}, {2019, 4900, 0}, {2021, 1500, 0}, {2021, 2500, 0}, {1139, 2200, 7}};
    ASSERT_EQ(input.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [icon, x, y] = expected[i];
        EXPECT_EQ(input.points[i].Icon, app.IconHandle(icon));
        EXPECT_EQ(input.points[i].X, x);
        EXPECT_EQ(input.points[i].Y, y);
    }
    // The icons are the module's pictures, each its own.
    for (const int icon : {2017, 2019, 2021, 2023, 1139}) {
        const auto* image = static_cast<const QImage*>(app.IconHandle(icon));
        ASSERT_NE(image, nullptr) << icon;
        EXPECT_EQ(image->size(), QSize(32, 32));
    }
    EXPECT_NE(app.IconHandle(2017), app.IconHandle(2019));
    // A number without a picture gives nullptr, not a neighbouring icon.
    EXPECT_EQ(app.IconHandle(2018), nullptr);

    const auto& clear = drawn[1].drawing;
    EXPECT_EQ(clear.operation, 0x04u);
    EXPECT_EQ(clear.name, RouteInput);
    EXPECT_EQ(clear.count, 0u);
    EXPECT_EQ(drawn[1].wParam, 0u);

    app.m_DrawRouteInput = 0;
    m_Map.messages.clear();
    RoutingDrawRouteInput(1, RECT{});
    EXPECT_TRUE(m_Map.messages.empty());
}

TEST_F(Drawing, ManoeuvreBetweenTwoShapes)
{
    registerAtlas("CZ", examplesDir() + "/two_edges.mrf");
    RoutingAddWaypoint(w(), "CZ", 0, 10, 5, nullptr);
    RoutingAddWaypoint(w(), "CZ", 2, 100, 40, nullptr);
    ASSERT_EQ(RoutingComputeRoute(w(), "CZ"), 1);
    // A shape of fewer than two points makes no line, so both shapes need two for the fixed
    // message count below to hold.
    const TDescriptionItemData* row = rowWith(1, [](const TDescriptionItemData& d) {
        return (d.m_Flags & DescriptionHasPosition) && (d.m_Flags & DescriptionHasShapeA) &&
               (d.m_Flags & DescriptionHasShapeB) && d.m_ShapeACount >= 2 && d.m_ShapeBCount >= 2;
    });
    ASSERT_NE(row, nullptr);
    m_Map.messages.clear();
    EXPECT_EQ(RoutingHighlightSection(row), 1);

    const std::uint32_t routeRecords = route(1).m_Description.Count();
    const auto drawn = m_Map.drawings();
    // The old highlight's removal, the route's records, then position, shape A, shape B and view.
    // With 3 records these are indices 0, 1 to 3, 4, 5, 6 and 7, so 8 in all.
    ASSERT_EQ(drawn.size(), 1 + routeRecords + 4);
    EXPECT_EQ(drawn[0].drawing.operation, 0x04u);
    EXPECT_EQ(drawn[0].drawing.name, Section);
    EXPECT_EQ(drawn[0].wParam, 0u);
    for (std::uint32_t i = 1; i <= routeRecords; ++i) {
        EXPECT_EQ(drawn[i].drawing.name, "Trasa č.1");
        EXPECT_TRUE(emptyRect(drawn[i].drawing.rect));
        // The repaint is held back for the closing view message; the removal and the route's
        // records go without it.
        EXPECT_EQ(drawn[i].wParam, 0u);
    }
    const auto& position = drawn[routeRecords + 1].drawing;
    EXPECT_EQ(position.operation, 0x21u);
    EXPECT_EQ(position.flags, 0x20u);
    ASSERT_EQ(position.points.size(), 1u);
    EXPECT_EQ(position.points[0].Icon, RoutingApp().IconHandle(2023));
    EXPECT_EQ(position.points[0].X, row->m_X);
    EXPECT_EQ(position.points[0].Y, row->m_Y);
    // The position counts as a square reaching one unit to each side; the points of both shapes
    // then stretch it.
    RECT u{row->m_X - 1, row->m_Y - 1, row->m_X + 1, row->m_Y + 1};
    for (int k = 0; k < 2; ++k) {
        const auto& line = drawn[routeRecords + 2 + std::size_t(k)].drawing;
        const std::uint32_t count = k ? row->m_ShapeBCount : row->m_ShapeACount;
        const POINT* points = k ? row->m_pShapeB : row->m_pShapeA;
        EXPECT_EQ(line.operation, 0x32u);
        EXPECT_EQ(line.flags, 0x40u);
        EXPECT_EQ(line.name, Section);
        ASSERT_EQ(line.lines.size(), 1u);
        ASSERT_EQ(line.lines[0].size(), count);
        for (std::uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(line.lines[0][i].x, points[i].x);
            u.left = std::min(u.left, points[i].x);
            u.top = std::min(u.top, points[i].y);
            u.right = std::max(u.right, points[i].x);
            u.bottom = std::max(u.bottom, points[i].y);
        }
    }
    const auto& fit = drawn.back();
    EXPECT_EQ(fit.drawing.operation, 0x05u);
    EXPECT_EQ(fit.drawing.name, Section);
    EXPECT_EQ(fit.wParam, 1u);
    // A sixth of the width is the margin on all four sides; the height plays no part. A union from
    // x = 10 to 100 would give 90 / 6 = 15 and a view from -5 to 115.
    const std::int32_t d = (u.right - u.left) / 6;
    EXPECT_GT(d, 0);
    EXPECT_TRUE(sameRect(fit.drawing.rect, RECT{u.left - d, u.top - d, u.right + d, u.bottom + d}));

    // The check box cleared: the highlight goes, with repaint.
    m_Map.messages.clear();
    // Nothing follows this removal, so it carries the repaint itself, unlike the one that opens a
    // highlight.
    RoutingSectionHighlightSwitched(false, row);
    const auto off = m_Map.drawings();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].drawing.operation, 0x04u);
    EXPECT_EQ(off[0].drawing.name, Section);
    EXPECT_EQ(off[0].wParam, 1u);
}

TEST_F(Drawing, AnEdgeRangeMovesItsCodesFromTheRouteToTheHighlight)
{
    chainRoutes(1);
    // The road row of the whole edges of areas 2 to 4.
    const TDescriptionItemData* row = rowWith(1, [](const TDescriptionItemData& d) {
        // Different end pointers mean that the range spans more than one entry of the route's code
        // records.
        return (d.m_Flags & DescriptionHasEdgeRange) && d.m_pFirstEdge != d.m_pLastEdge;
    });
    ASSERT_NE(row, nullptr);
    const std::vector<std::uint32_t> codes = RoutingSectionEdges(route(1), *row);
    EXPECT_GE(codes.size(), 2u);
    m_Map.messages.clear();
    RoutingHighlightSection(row);
    std::vector<std::pair<std::uint32_t, QString>> order;
    const auto drawn = m_Map.drawings();
    // The route's plain redraws are left out. 0x13 goes out under the route's name, so it has to
    // be picked by its operation.
    for (const auto& m : drawn)
        if (m.drawing.name == Section || m.drawing.operation == 0x13)
            order.emplace_back(m.drawing.operation, m.drawing.name);
    // The codes leave the route (0x13) before they appear under the highlight's name (0x11 and
    // 0x12), and the view (0x05) comes between those two. Position and shapes depend on the row,
    // so the list is built from its flags.
    std::vector<std::pair<std::uint32_t, QString>> expected{{0x04, Section}, {0x13, "Trasa č.1"}};
    if (row->m_Flags & DescriptionHasPosition)
        expected.emplace_back(0x21, Section);
    expected.emplace_back(0x11, Section);
    if ((row->m_Flags & DescriptionHasShapeA) && row->m_ShapeACount >= 2)
        expected.emplace_back(0x32, Section);
    if ((row->m_Flags & DescriptionHasShapeB) && row->m_ShapeBCount >= 2)
        expected.emplace_back(0x32, Section);
    expected.emplace_back(0x05, Section);
    expected.emplace_back(0x12, Section);
    EXPECT_EQ(order, expected);
    for (const auto& m : drawn) {
        // 0x11 and 0x12 pass the mask and must carry the section's codes; 0x21, 0x32, 0x04 and
        // 0x05 do not pass.
        if (m.drawing.operation == 0x13 ||
            (m.drawing.name == Section && (m.drawing.operation & 0xF0) == 0x10))
            EXPECT_EQ(m.drawing.codes, codes);
        if (m.drawing.operation == 0x11)
            EXPECT_EQ(m.drawing.flags, 0x4u);
    }
    // The view takes in the edges' extent (edge 10 i runs from x = 1000 (i - 1) to 1000 i).
    const RECT fit = std::find_if(drawn.begin(), drawn.end(), [](const auto& m) {
                         return m.drawing.operation == 0x05;
                     })->drawing.rect;
    // Codes 20 to 40 would give low = 1000 and high = 4000. A sixth of 3000 is 500, so the view
    // must reach at least from 500 to 4500; position and shapes may widen it further.
    const std::int32_t low = std::int32_t(100 * codes.front()) - 1000,
                       high = std::int32_t(100 * codes.back());
    EXPECT_LE(fit.left, low - (high - low) / 6);
    EXPECT_GE(fit.right, high + (high - low) / 6);
}

TEST_F(Drawing, EdgeRangesAcrossRecordsAreWalkedRecordByRecord)
{
    // Two runs of whole edges with a shape between them; codes of -1 are left out.
    std::uint32_t* run1 = new std::uint32_t[3]{11, 0xFFFFFFFF, 12};
    POINT* shape = new POINT[2]{{0, 0}, {5, 5}};
    std::uint32_t* run2 = new std::uint32_t[2]{13, 14};
    auto* records = static_cast<TRouteDescription*>(std::calloc(3, sizeof(TRouteDescription)));
    // The third value marks a record of points, 1 for the shape and 0 for the two runs; the fifth
    // is the number of entries.
    records[0] = TRouteDescription{{}, 0, 0, 0, 3, run1};
    records[1] = TRouteDescription{{}, 0, 1, 0, 2, shape};
    records[2] = TRouteDescription{{}, 0, 0, 0, 2, run2};
    RoutingFoundRoute r;
    r.m_Description = RouteDescriptionArray(3, records);
    TDescriptionItemData row;
    row.m_Flags = DescriptionHasEdgeRange;
    // The ends are addresses inside the runs, not codes. The walk starts on the -1 entry and drops
    // it, takes 12, passes over the shape and ends with 13, the last edge included; 14 stays out.
    row.m_pFirstEdge = run1 + 1;
    row.m_pLastEdge = run2;
    EXPECT_EQ(RoutingSectionEdges(r, row), (std::vector<std::uint32_t>{12, 13}));
    row.m_pFirstEdge = run1;
    row.m_pLastEdge = run1 + 2;
    EXPECT_EQ(RoutingSectionEdges(r, row), (std::vector<std::uint32_t>{11, 12}));
    // Without a last edge the range is the first edge alone, not the rest of the route.
    row.m_pLastEdge = nullptr;
    EXPECT_EQ(RoutingSectionEdges(r, row), (std::vector<std::uint32_t>{11}));
}

TEST_F(Drawing, TheQuestionAtDeactivationIsAnsweredZeroAndNothingElseIsSent)
{
    chainRoutes(1);
    RoutingEndSectionHighlight();
    // All messages are counted here, not just drawings: after the answer 0 the question must
    // remain the single one.
    ASSERT_EQ(m_Map.messages.size(), 1u);
    EXPECT_EQ(m_Map.messages[0].message, 1042u);
    EXPECT_EQ(m_Map.messages[0].text, vx::text::toCp1250("Routing " + Section));

    // A map window that shows the highlight: it goes, and the selected route is drawn again.
    m_Map.activeQueryAnswer = 1;
    m_Map.messages.clear();
    RoutingEndSectionHighlight();
    const auto drawn = m_Map.drawings();
    ASSERT_EQ(drawn.size(), 1 + route(1).m_Description.Count());
    EXPECT_EQ(drawn[0].drawing.operation, 0x04u);
    EXPECT_EQ(drawn[0].drawing.name, Section);
    EXPECT_EQ(drawn.back().drawing.name, "Trasa č.1");
    // No view message follows in this case, so the route's last record carries the repaint.
    EXPECT_EQ(drawn.back().wParam, 1u);
    EXPECT_TRUE(emptyRect(drawn.back().drawing.rect));
}
