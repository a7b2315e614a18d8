#pragma once
// The route plan of an atlas as the page "Plán trasy" edits it: the groups of the plan, removing,
// moving, reversing, the shortest straight-line order of the through points, and the favourite
// routes kept per atlas under "Favorites\<atlas>\<n>".

#include "mapengine/ruvo/RoutingState.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CRegistry;

// The four roots of the plan, in the order shown.
enum class TPlanGroup { Start = 0, Through = 1, End = 2, Forbidden = 3 };

// A place in the plan tree: a root (m_Root) or one of its children, whose data is the index
// (0 for a set start or end, -1 for a placeholder).
struct TPlanSelection {
    TPlanGroup m_Group = TPlanGroup::Start;
    bool m_Root = true;
    std::int32_t m_Data = -1;
};

// Sets the start or end (type 0 or 2) or appends a through point (1) of the current atlas: the
// name as given (Windows-1250; null or empty: the note), the note, the input-changed flag set and
// the route input drawn. A beep for another type.
void RoutingSetWaypoint(RoutingAtlasState* state, std::int32_t type, std::int32_t x, std::int32_t y,
                        const char* name, const QString& note);

// Whether the group holds anything.
bool PlanGroupHasItems(const RoutingAtlasState& state, TPlanGroup group);
// Removes what the selection names (a root: its whole group); false for a placeholder or an index
// outside the group. The input-changed flag is set on success.
bool RemovePlanSelection(RoutingAtlasState* state, const TPlanSelection& selection);
// Everything of the input goes; the input-changed flag is set.
void RemoveWholePlan(RoutingAtlasState* state);
// Swaps the through point with the one before (up) or after; false when there is none.
bool MoveThroughPoint(RoutingAtlasState* state, std::int32_t index, bool up);
// Start and end swap, the through points reverse their order; the input-changed flag is set.
void ReverseRouteInput(RoutingAtlasState* state);

// The order of the through points whose tour start, points, end is shortest in whole straight-
// line distances (each rounded toward zero, summed as unsigned 32-bit), every order tried in
// lexicographic order and the first shortest kept.
std::vector<std::uint32_t> ShortestThroughOrder(const POINT& start, const POINT& end,
                                                const std::vector<POINT>& through);
// The through points of the state in that order; the input-changed flag is set. False (nothing
// changed) without a start, an end or two through points.
bool OptimizeThroughOrder(RoutingAtlasState* state);

// Favourite routes of one atlas in the store of the module's branch.
class CRouteFavorites {
public:
    CRouteFavorites(CRegistry& store, const QString& atlas) : m_Store(store), m_Atlas(atlas) {}
    // The names of every favourite (read with a buffer of that many bytes).
    QStringList Names(std::uint32_t bufferSize = 1023);
    // Writes the favourite into the first free numbered sub-key; false when the plan holds no
    // start, end or through point (nothing written).
    bool Save(const QString& name, const RoutingAtlasState& state);
    // Clears start, end and through points, then reads the favourite of that name (any letter
    // case) into them; false when there is none.
    bool Load(const QString& name, RoutingAtlasState* state);
    // Deletes the first sub-key of that name; false when there is none.
    bool Delete(const QString& name);

private:
    QString Key() const;
    QString FindKey(const QString& name, std::uint32_t bufferSize);
    QStringList SubKeys();
    CRegistry& m_Store;
    QString m_Atlas;
};
