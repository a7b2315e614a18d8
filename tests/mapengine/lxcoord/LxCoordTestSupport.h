#pragma once
// Helpers of the coordinate library's tests: the settings store's LxCoord keys and PROJ.

#include <QString>

#include <proj.h>

namespace lxtest {

// Removes the library's keys, applies the .reg text (local-machine keys) and reloads the model.
void installSettings(const QString& regText);
// Installs tests/data/lxcoord/test-atlas.reg.
void installTestAtlas();

// One PROJ transformation, created from a definition or a pair of CRSs.
class Proj {
public:
    explicit Proj(const char* definition);
    Proj(const char* source, const char* target);
    ~Proj();
    Proj(const Proj&) = delete;
    Proj& operator=(const Proj&) = delete;
    PJ_COORD forward(PJ_COORD c) const { return proj_trans(m_pj, PJ_FWD, c); }
    PJ_COORD inverse(PJ_COORD c) const { return proj_trans(m_pj, PJ_INV, c); }
    bool valid() const { return m_pj != nullptr; }

private:
    PJ_CONTEXT* m_ctx = nullptr;
    PJ* m_pj = nullptr;
};

constexpr double kDeg = 0.017453292519943295;
// Ground distance in metres between two points given in radians (small differences).
double groundDistance(double phi1, double lambda1, double phi2, double lambda2);

} // namespace lxtest
