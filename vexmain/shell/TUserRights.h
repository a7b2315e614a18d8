#pragma once
// The nine rights of the logged-in user. All are on while no user is defined; a successful login
// replaces them by the user's record. Launchers and openers call CheckRight before they open an
// agenda window or a dialog, so a right that is off cannot be reached from any command.

#include <QString>

#include <array>

namespace vx::ado {
class Recordset;
}

enum class TRight { adf, obj, jiz, roz, obl, imp, mer, zbo, gr };

constexpr int RightCount = 9;

// The field of the users file that holds the right, and its caption in the users dialog, in
// the order of the rights.
extern const std::array<const char*, RightCount> RightFieldNames;
extern const std::array<const char*, RightCount> RightCaptions;

struct TUserRights {
    std::array<bool, RightCount> Granted{true, true, true, true, true, true, true, true, true};

    bool Has(TRight right) const { return Granted[static_cast<size_t>(right)]; }
    void Set(TRight right, bool on) { Granted[static_cast<size_t>(right)] = on; }
    void GrantAll() { Granted.fill(true); }
};

// True when the right is granted. The one check every launcher and opener makes.
bool CheckRight(const TUserRights& rights, TRight right);

// The rights of the current record of a users recordset: a right is granted when its value is
// not 0.
TUserRights RightsFromRecord(const vx::ado::Recordset& users);
