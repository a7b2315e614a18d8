#pragma once
// The coordinate library's model: parameter sets of the five kinds of transformation and the
// conversion chains per atlas, read from the settings store ("SOFTWARE\Lomaxa\LxCoord" of the
// local machine), and the steps that a chain runs on its working values.

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lxcoord {

enum CoordType : std::uint16_t {
    TypeUndefined = 0,
    TypeKartovia = 1,
    TypeFiLambda = 2,
    TypeKrovak = 3,
    TypeNatGrid = 4,
    TypeOrdSurv = 5,
    TypeFiLambdaDecimal = 6,
};

constexpr std::uint32_t kNoCode = 0xFFFF;
constexpr std::uint32_t conversionCode(std::uint32_t source, std::uint32_t target)
{
    return (source << 22) | target;
}
constexpr std::uint32_t sourceType(std::uint32_t code)
{
    return code >> 22;
}
constexpr std::uint32_t targetType(std::uint32_t code)
{
    return code & 0xFFFF;
}

// (source << 22) | target from "Source_Target" type words, or kNoCode.
std::uint32_t recountTyp(const QString& text);

enum class ValueKind : std::uint16_t { None = 0, Integers = 1, Angles = 2, Text = 3 };

enum StepKind : std::uint16_t {
    KindSpecial = 0,
    KindLinear = 1,
    KindHelmert = 2,
    KindDelta = 3,
    KindCone = 4,
    KindConeAlb = 5
};

// Built-in steps by index (1-8).
enum BuiltinStep : std::uint16_t {
    KrovakFiLambda = 1,
    FiLambdaKrovak = 2,
    KartoviaFiLambda = 3,
    FiLambdaKartovia = 4,
    NatGridFiLambda = 5,
    FiLambdaNatGrid = 6,
    NatGridOrdSurv = 7,
    OrdSurvNatGrid = 8,
};

// The working values that the steps of one conversion share.
struct Working {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double phi = 0;
    double lambda = 0;
    std::string text; // at most 63 bytes
};

struct LinearSet {
    QString name;
    double p[6] = {};
};

struct HelmertSet {
    QString name;
    double as = 0, bs = 0, at = 0, bt = 0, dx = 0, dy = 0, dz = 0, scale = 0, rx = 0, ry = 0, rz = 0;
    // rx, ry, rz in radians once loaded; s = 1 + scale / 10^6; e2 of the source; k of the target.
    double s = 1, e2 = 0, k = 0;
};

struct DeltaSet {
    QString name;
    double as = 0, bs = 0, at = 0, bt = 0, dx = 0, dy = 0, dz = 0;
    double e2 = 0, k = 0;
};

struct ConeSet {
    QString name;
    double a = 0, b = 0, phi1 = 0, lambda0 = 0;
    bool forward = false;
    double e2 = 0, e = 0, n = 0, rho1 = 0, h = 0, k1 = 0;
};

struct ConeAlbSet {
    QString name;
    double r = 0, phi1 = 0, phi2 = 0, lambda0 = 0;
    bool forward = false;
    double n = 0, rho0 = 0, c = 0;
};

constexpr int kMaxSteps = 10;

struct Chain {
    QString atlas;
    std::uint32_t code = kNoCode;
    ValueKind input = ValueKind::None;
    ValueKind output = ValueKind::None;
    std::vector<std::uint32_t> steps; // (kind << 16) | index
};

class Model {
public:
    std::vector<LinearSet> linear;
    std::vector<HelmertSet> helmert;
    std::vector<DeltaSet> delta;
    std::vector<ConeSet> cone;
    std::vector<ConeAlbSet> coneAlb;
    std::vector<Chain> chains; // sorted by code, then atlas name without regard to case

    // Reads the parameter sets and then the chains from the settings store.
    static Model fromSettings();

    const Chain* find(std::uint32_t code, const QString& atlas) const;
    bool run(const Chain& chain, Working& w) const;
    bool runStep(std::uint32_t step, Working& w) const;
    // The kind of working value that a step reads (first) and writes (second).
    std::pair<ValueKind, ValueKind> stepKinds(std::uint32_t step) const;

    // Parses a parameter-set text of the kind; false when the count of fields differs.
    static bool parseLinear(const QString& name, const QString& text, LinearSet& set);
    static bool parseHelmert(const QString& name, const QString& text, HelmertSet& set);
    static bool parseDelta(const QString& name, const QString& text, DeltaSet& set);
    static bool parseCone(const QString& name, const QString& text, ConeSet& set);
    static bool parseConeAlb(const QString& name, const QString& text, ConeAlbSet& set);
};

// The model of this process, read from the settings store at its first use.
const Model& model();
// Reads the model again (for hosts that change the store while they run, and for tests).
void reloadModel();

// The transformation steps on their own.
void linearStep(const LinearSet& set, std::int32_t& x, std::int32_t& y);
void helmertStep(const HelmertSet& set, double& phi, double& lambda);
void deltaStep(const DeltaSet& set, double& phi, double& lambda);
void coneForward(const ConeSet& set, double phi, double lambda, double& x, double& y);
void coneInverse(const ConeSet& set, double x, double y, double& phi, double& lambda);
void coneAlbForward(const ConeAlbSet& set, double phi, double lambda, double& x, double& y);
void coneAlbInverse(const ConeAlbSet& set, double x, double y, double& phi, double& lambda);

// Name of a built-in step in a chain value ("Krovak_FiLambda"), index 1-8.
const char* builtinStepName(int index);

} // namespace lxcoord
