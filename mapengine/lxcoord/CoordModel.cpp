/*
 * Loads parameter sets and conversion chains from the settings store and runs a chain's steps over
 * one shared Working record. The sets are loaded first, because a chain step refers to its set by
 * position in a vector. A caller takes the shared model from model(), picks a chain with find() by
 * conversion code and atlas, and hands its values to run(), where runStep dispatches each packed
 * step to a formula. Plane coordinates pass between steps as rounded integers, angles in double
 * precision. One mutex guards the creation and the replacement of the shared model.
 */
#include "mapengine/lxcoord/CoordModel.h"

#include "mapengine/lxcoord/cnumber.h"
#include "mapengine/lxcoord/conversions.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>

namespace lxcoord {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kArcSecond = 4.84813681109536e-6;
constexpr double kQuarterPi = 0.7853981633974483;

const QString kTransformationKey = QStringLiteral("SOFTWARE\\Lomaxa\\LxCoord\\Transformation");
const QString kDataKey = QStringLiteral("SOFTWARE\\Lomaxa\\LxCoord\\Data");

// Longer entries are passed over while loading, not shortened: an atlas name of nine characters
// leaves out all the chains below it.
constexpr int kMaxNameLength = 31;
constexpr int kMaxTextLength = 191;
constexpr int kMaxAtlasLength = 8;

struct TypeWord {
    const char* word;
    std::uint32_t type;
};
constexpr TypeWord kTypeWords[] = {
    {"Kartovia", TypeKartovia}, {"FiLambda", TypeFiLambda}, {"Krovak", TypeKrovak},
    {"NatGrid", TypeNatGrid},   {"OrdSurv", TypeOrdSurv},
};

// Matches only the start of the text, in any letter case, so whatever follows the type word is
// ignored: "krovak_FiLambda" gives TypeKrovak. The result 0 means that no word fits; recountTyp
// relies on no listed type having that value.
std::uint32_t typeOfWordAt(const QString& text)
{
    for (const TypeWord& w : kTypeWords)
        if (text.startsWith(QLatin1String(w.word), Qt::CaseInsensitive))
            return w.type;
    return 0;
}

// The order follows BuiltinStep, with step i at position i - 1. Moving a name here would make a
// chain value run a different formula.
constexpr const char* kBuiltinNames[] = {
    "Krovak_FiLambda",  "FiLambda_Krovak",  "Cr_Kartovia_FiLambda", "Cr_FiLambda_Kartovia",
    "NatGrid_FiLambda", "FiLambda_NatGrid", "NatGrid_OrdSurv",      "OrdSurv_NatGrid",
};

// Reads `count` comma-separated numbers, and a word after one more comma when `word` is given.
bool parseFields(const QString& text, double* numbers, int count, std::string* word)
{
    const std::string bytes = text.toStdString();
    const char* p = bytes.c_str();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != ',')
                return false;
            ++p;
        }
        // scanDouble has to move p past the number it reads, as the next round expects the comma
        // right there.
        if (!scanDouble(p, numbers[i]))
            return false;
    }
    if (word) {
        if (*p != ',')
            return false;
        ++p;
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* start = p;
        // The word ends at white space and the rest of the text is ignored. A comma with nothing
        // but spaces after it leaves the word empty and fails.
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        if (p == start)
            return false;
        *word = std::string(start, p);
    }
    return true;
}

bool finite2(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// NaN and infinity are turned away before rounding, since neither has an integer value. In that
// case w keeps its old x and y.
bool toIntegers(double x, double y, Working& w)
{
    if (!finite2(x, y))
        return false;
    w.x = roundToInt(x);
    w.y = roundToInt(y);
    return true;
}

bool toAngles(double phi, double lambda, Working& w)
{
    if (!finite2(phi, lambda))
        return false;
    w.phi = phi;
    w.lambda = lambda;
    return true;
}

// The text of a value whatever its type.
QString valueText(const vx::registry::Value& v)
{
    switch (v.type) {
    case vx::registry::ValueType::String:
        return v.text;
    case vx::registry::ValueType::DWord:
        return QString::number(v.number);
    case vx::registry::ValueType::Binary: {
        // Only the bytes before the first zero count, so a terminator or padding stored with the
        // text does not reach the parser.
        QByteArray b = v.binary;
        const qsizetype zero = b.indexOf('\0');
        if (zero >= 0)
            b.truncate(zero);
        return QString::fromLatin1(b);
    }
    }
    return QString();
}

// An entry that cannot be read, is too long or does not parse is dropped on its own while the
// others still load; a missing key gives an empty list. The names are walked from last to first,
// so the vector holds them in the reverse of the store's listing, which can decide what findSet
// returns.
template <typename Set, typename Parse> std::vector<Set> loadSets(const QString& kind, Parse parse)
{
    std::vector<Set> sets;
    const QString key = kTransformationKey + QLatin1Char('\\') + kind;
    if (!vx::registry::keyExists(vx::registry::Root::LocalMachine, key))
        return sets;
    const QStringList names = vx::registry::valueNames(vx::registry::Root::LocalMachine, key);
    sets.reserve(std::max<qsizetype>(1, names.size()));
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString& name = names[i];
        if (name.isEmpty() || name.size() > kMaxNameLength)
            continue;
        const auto value = vx::registry::readValue(vx::registry::Root::LocalMachine, key, name);
        if (!value)
            continue;
        const QString text = valueText(*value);
        if (text.size() > kMaxTextLength)
            continue;
        Set set;
        if (parse(name, text, set))
            sets.push_back(std::move(set));
    }
    return sets;
}

// The set's name must be a prefix of the wanted text, not the other way round, so text after the
// name in a chain value is tolerated. The first hit in vector order wins: with sets "S1" and
// "S10", the text "S10" takes whichever of them stands first.
template <typename Set> int findSet(const std::vector<Set>& sets, const QString& wanted)
{
    for (size_t i = 0; i < sets.size(); ++i)
        if (wanted.startsWith(sets[i].name, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

// The slot is built at the first call, and both callers hold modelMutex while they touch it.
std::unique_ptr<Model>& modelSlot()
{
    static std::unique_ptr<Model> slot;
    return slot;
}

std::mutex& modelMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

// Splits at the first underscore and looks for a type word at the start of each half.
// "Krovak_FiLambda" has source 3 and target 2, so the code is (3 << 22) | 2 = 0xC00002. In
// "Cr_Kartovia_FiLambda" the first half is no type word, so that name gives kNoCode and can name a
// step but not a chain.
std::uint32_t recountTyp(const QString& text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('_'));
    if (bar < 0)
        return kNoCode;
    const std::uint32_t source = typeOfWordAt(text);
    const std::uint32_t target = typeOfWordAt(text.mid(bar + 1));
    if (!source || !target)
        return kNoCode;
    return conversionCode(source, target);
}

const char* builtinStepName(int index)
{
    return index >= 1 && index <= 8 ? kBuiltinNames[index - 1] : nullptr;
}

bool Model::parseLinear(const QString& name, const QString& text, LinearSet& set)
{
    set.name = name;
    return parseFields(text, set.p, 6, nullptr);
}

bool Model::parseHelmert(const QString& name, const QString& text, HelmertSet& set)
{
    double f[11];
    if (!parseFields(text, f, 11, nullptr))
        return false;
    set.name = name;
    set.as = f[0], set.bs = f[1], set.at = f[2], set.bt = f[3];
    set.dx = f[4], set.dy = f[5], set.dz = f[6], set.scale = f[7];
    // The store gives the rotations in seconds of arc and the scale in parts per million: a scale
    // of 3.5 makes s = 1.0000035.
    set.rx = f[8] * kArcSecond, set.ry = f[9] * kArcSecond, set.rz = f[10] * kArcSecond;
    set.s = 1 + set.scale * 0.000001;
    set.e2 = 1 - set.bs * set.bs / (set.as * set.as);
    // This is a² - b² of the target ellipsoid. Divided by bt or by at it gives the two correction
    // factors of Bowring's formula, so fromGeocentric needs no eccentricity.
    set.k = set.at * set.at - set.bt * set.bt;
    return true;
}

// Takes the same first seven fields as a Helmert set, but no scale and no rotations.
bool Model::parseDelta(const QString& name, const QString& text, DeltaSet& set)
{
    double f[7];
    if (!parseFields(text, f, 7, nullptr))
        return false;
    set.name = name;
    set.as = f[0], set.bs = f[1], set.at = f[2], set.bt = f[3];
    set.dx = f[4], set.dy = f[5], set.dz = f[6];
    set.e2 = 1 - set.bs * set.bs / (set.as * set.as);
    set.k = set.at * set.at - set.bt * set.bt;
    return true;
}

bool Model::parseCone(const QString& name, const QString& text, ConeSet& set)
{
    double f[4];
    std::string word;
    if (!parseFields(text, f, 4, &word))
        return false;
    set.name = name;
    set.a = f[0], set.b = f[1];
    set.phi1 = f[2] * kDegree;
    set.lambda0 = f[3] * kDegree;
    // Any word other than "Forward" loads the set as the inverse projection.
    set.forward = QString::fromStdString(word).compare(QLatin1String("Forward"), Qt::CaseInsensitive) == 0;
    set.e2 = 1 - set.b * set.b / (set.a * set.a);
    set.e = std::sqrt(set.e2);
    const double s1 = std::sin(set.phi1);
    // Lambert conformal conic with one standard parallel: the cone constant is sin φ1 and the
    // radius of the standard parallel is N1 cot φ1.
    set.n = s1;
    set.rho1 = set.a * std::cos(set.phi1) / (s1 * std::sqrt(1 - set.e2 * s1 * s1));
    set.h = set.n * set.e / 2;
    // k1 is the conformal latitude term at phi1, against which coneForward and coneInverse measure
    // other latitudes. A phi1 of 0 leaves n at 0 and rho1 infinite; the steps then give results
    // that are not finite, and runStep refuses them.
    set.k1 = std::tan(set.phi1 / 2 + kQuarterPi) * std::pow((1 - set.e * s1) / (1 + set.e * s1), set.e / 2);
    return true;
}

bool Model::parseConeAlb(const QString& name, const QString& text, ConeAlbSet& set)
{
    double f[4];
    std::string word;
    if (!parseFields(text, f, 4, &word))
        return false;
    set.name = name;
    set.r = f[0];
    set.phi1 = f[1] * kDegree;
    set.phi2 = f[2] * kDegree;
    set.lambda0 = f[3] * kDegree;
    set.forward = QString::fromStdString(word).compare(QLatin1String("Forward"), Qt::CaseInsensitive) == 0;
    set.n = (std::sin(set.phi1) + std::sin(set.phi2)) / 2;
    const double phi0 = (set.phi1 + set.phi2) / 2;
    const double c1 = std::cos(set.phi1);
    // Albers' equal-area cone on a sphere, with y counted from the latitude midway between the two
    // parallels. With both parallels at 30 degrees, n is 0.5, c is 5 and rho0 is r * √3.
    // coneAlbForward then finds r * sqrt(5 - 2) at 30 degrees, the same radius, so y is 0 on the
    // central meridian.
    set.rho0 =
        std::sqrt((2 * (std::sin(set.phi1) - std::sin(phi0)) + c1 * c1 / set.n) * set.r * set.r / set.n);
    set.c = (c1 * c1 / set.n + 2 * std::sin(set.phi1)) / set.n;
    return true;
}

Model Model::fromSettings()
{
    using vx::registry::Root;
    Model m;
    // All five vectors must be complete before the first chain is read: steps store positions in
    // them, and stepKinds looks up the direction of a cone there.
    m.linear = loadSets<LinearSet>(QStringLiteral("Linear"), &Model::parseLinear);
    m.helmert = loadSets<HelmertSet>(QStringLiteral("Helmert"), &Model::parseHelmert);
    m.delta = loadSets<DeltaSet>(QStringLiteral("Delta"), &Model::parseDelta);
    m.cone = loadSets<ConeSet>(QStringLiteral("Cone"), &Model::parseCone);
    m.coneAlb = loadSets<ConeAlbSet>(QStringLiteral("ConeAlb"), &Model::parseConeAlb);

    if (!vx::registry::keyExists(Root::LocalMachine, kDataKey))
        return m;
    // The two arrays run in parallel, word k naming kinds[k]. The position is not the enum value:
    // Special stands last here but has the value 0.
    static const char* const kindWords[] = {"Linear", "Helmert", "Delta", "Cone", "ConeAlb", "Special"};
    static const StepKind kinds[] = {KindLinear, KindHelmert, KindDelta, KindCone, KindConeAlb, KindSpecial};

    for (const QString& atlas : vx::registry::subKeyNames(Root::LocalMachine, kDataKey)) {
        if (atlas.isEmpty() || atlas.size() > kMaxAtlasLength)
            continue;
        const QString atlasKey = kDataKey + QLatin1Char('\\') + atlas;
        for (const QString& chainName : vx::registry::subKeyNames(Root::LocalMachine, atlasKey)) {
            if (chainName.size() > kMaxNameLength)
                continue;
            const QString chainKey = atlasKey + QLatin1Char('\\') + chainName;
            // The number of values is taken as the number of steps, which are then read by the
            // names "1" up to that count. Values named 1, 2 and 4 count as three, "3" is not
            // found, and the whole chain is dropped.
            const qsizetype count = vx::registry::valueNames(Root::LocalMachine, chainKey).size();
            if (count < 1 || count > kMaxSteps)
                continue;
            Chain chain;
            chain.atlas = atlas;
            chain.code = recountTyp(chainName);
            bool valid = chain.code != kNoCode;
            for (qsizetype i = 1; valid && i <= count; ++i) {
                const auto value = vx::registry::readValue(Root::LocalMachine, chainKey, QString::number(i));
                if (!value) {
                    valid = false;
                    break;
                }
                const QString text = valueText(*value);
                const qsizetype comma = text.indexOf(QLatin1Char(','));
                // A comma in first place would leave an empty kind, which is a prefix of every
                // word and would pass as Linear. A missing comma gives -1 and fails here too.
                if (comma <= 0 || text.size() > kMaxTextLength) {
                    valid = false;
                    break;
                }
                const QString kindText = text.left(comma);
                const QString setText = text.mid(comma + 1);
                int kindIndex = -1;
                // The kind may be shortened: "Li" means Linear. The first match stands, so "Cone"
                // is Cone and ConeAlb needs at least "ConeA".
                for (int k = 0; k < 6 && kindIndex < 0; ++k)
                    if (QLatin1String(kindWords[k]).startsWith(kindText, Qt::CaseInsensitive) &&
                        kindText.size() <= qsizetype(std::strlen(kindWords[k])))
                        kindIndex = k;
                if (kindIndex < 0) {
                    valid = false;
                    break;
                }
                int index = -1;
                switch (kinds[kindIndex]) {
                case KindLinear:
                    index = findSet(m.linear, setText);
                    break;
                case KindHelmert:
                    index = findSet(m.helmert, setText);
                    break;
                case KindDelta:
                    index = findSet(m.delta, setText);
                    break;
                case KindCone:
                    index = findSet(m.cone, setText);
                    break;
                case KindConeAlb:
                    index = findSet(m.coneAlb, setText);
                    break;
                case KindSpecial:
                    // Built-in steps keep their number from 1 to 8, while the other kinds use
                    // vector positions that start at 0.
                    for (int b = 1; b <= 8 && index < 0; ++b)
                        if (setText.startsWith(QLatin1String(kBuiltinNames[b - 1]), Qt::CaseInsensitive))
                            index = b;
                    break;
                }
                if (index < 0) {
                    valid = false;
                    break;
                }
                // The kind goes in the upper half and the index in the lower: the third Cone set
                // is (4 << 16) | 2 = 0x40002. An index has to stay below 65536 or it would spill
                // into the kind.
                chain.steps.push_back((std::uint32_t(kinds[kindIndex]) << 16) | std::uint32_t(index));
            }
            if (!valid)
                continue;
            // The steps cannot be empty here, as count is at least 1 and each round either added a
            // step or made the chain invalid.
            chain.input = m.stepKinds(chain.steps.front()).first;
            chain.output = m.stepKinds(chain.steps.back()).second;
            m.chains.push_back(std::move(chain));
        }
    }
    // find() bisects with the same ordering, so the two comparisons must change together. The
    // stable sort keeps chains of equal code and atlas in the order they were read, and find()
    // returns the first of them.
    std::stable_sort(m.chains.begin(), m.chains.end(), [](const Chain& a, const Chain& b) {
        if (a.code != b.code)
            return a.code < b.code;
        return a.atlas.compare(b.atlas, Qt::CaseInsensitive) < 0;
    });
    return m;
}

const Chain* Model::find(std::uint32_t code, const QString& atlas) const
{
    // lower_bound yields the first chain that does not sort before the key, which may well belong
    // to another code or atlas, hence the equality test after it. The key holds a pointer to spare
    // a copy of the string.
    auto it = std::lower_bound(chains.begin(), chains.end(), std::make_pair(code, &atlas),
                               [](const Chain& c, const std::pair<std::uint32_t, const QString*>& k) {
                                   if (c.code != k.first)
                                       return c.code < k.first;
                                   return c.atlas.compare(*k.second, Qt::CaseInsensitive) < 0;
                               });
    if (it != chains.end() && it->code == code && it->atlas.compare(atlas, Qt::CaseInsensitive) == 0)
        return &*it;
    return nullptr;
}

// What a step reads and what it writes.
std::pair<ValueKind, ValueKind> Model::stepKinds(std::uint32_t step) const
{
    using K = ValueKind;
    constexpr std::pair<K, K> planeToAngles{K::Integers, K::Angles}, anglesToPlane{K::Angles, K::Integers};
    const std::uint32_t index = step & 0xFFFF;
    switch (step >> 16) {
    case KindLinear:
        return {K::Integers, K::Integers};
    case KindHelmert:
    case KindDelta:
        return {K::Angles, K::Angles};
    case KindCone:
        // The direction of a cone is a property of its set, not of the step. An index out of range
        // counts as inverse here, while runStep refuses it.
        return index < cone.size() && cone[index].forward ? anglesToPlane : planeToAngles;
    case KindConeAlb:
        return index < coneAlb.size() && coneAlb[index].forward ? anglesToPlane : planeToAngles;
    case KindSpecial:
        switch (index) {
        case KrovakFiLambda:
        case KartoviaFiLambda:
        case NatGridFiLambda:
            return planeToAngles;
        case FiLambdaKrovak:
        case FiLambdaKartovia:
        case FiLambdaNatGrid:
            return anglesToPlane;
        case NatGridOrdSurv:
            return {K::Integers, K::Text};
        case OrdSurvNatGrid:
            return {K::Text, K::Integers};
        }
    }
    return {K::None, K::None};
}

// Reads the fields that the step's kind needs and writes the result over the shared values for the
// next step. Formulas that work through a and b store nothing unless both results are finite, so
// such a failure leaves w as it was. Unknown kinds and indexes out of range return false.
bool Model::runStep(std::uint32_t step, Working& w) const
{
    const std::uint32_t index = step & 0xFFFF;
    double a = 0, b = 0;
    switch (step >> 16) {
    case KindLinear:
        if (index >= linear.size())
            return false;
        linearStep(linear[index], w.x, w.y);
        return true;
    case KindHelmert:
        if (index >= helmert.size())
            return false;
        a = w.phi, b = w.lambda;
        helmertStep(helmert[index], a, b);
        return toAngles(a, b, w);
    case KindDelta:
        if (index >= delta.size())
            return false;
        a = w.phi, b = w.lambda;
        deltaStep(delta[index], a, b);
        return toAngles(a, b, w);
    case KindCone:
        if (index >= cone.size())
            return false;
        if (cone[index].forward) {
            coneForward(cone[index], w.phi, w.lambda, a, b);
            return toIntegers(a, b, w);
        }
        coneInverse(cone[index], w.x, w.y, a, b);
        return toAngles(a, b, w);
    case KindConeAlb:
        if (index >= coneAlb.size())
            return false;
        if (coneAlb[index].forward) {
            coneAlbForward(coneAlb[index], w.phi, w.lambda, a, b);
            return toIntegers(a, b, w);
        }
        coneAlbInverse(coneAlb[index], w.x, w.y, a, b);
        return toAngles(a, b, w);
    case KindSpecial:
        switch (index) {
        case KrovakFiLambda:
            krovakInverse(w.x, w.y, a, b);
            return toAngles(a, b, w);
        case FiLambdaKrovak:
            krovakForward(w.phi, w.lambda, a, b);
            return toIntegers(a, b, w);
        case KartoviaFiLambda:
            planeInverse(w.x, w.y, a, b);
            return toAngles(a, b, w);
        case FiLambdaKartovia:
            // planeForward writes straight into the integers x and y, where a bad result could no
            // longer be told apart, so the angles are tested beforehand.
            if (!finite2(w.phi, w.lambda))
                return false;
            planeForward(w.phi, w.lambda, w.x, w.y);
            return true;
        case NatGridFiLambda:
            natGridInverse(w.x, w.y, a, b);
            return toAngles(a, b, w);
        case FiLambdaNatGrid:
            natGridForward(w.phi, w.lambda, a, b);
            return toIntegers(a, b, w);
        case NatGridOrdSurv:
            if (!gridReferenceFromNatGrid(w.x, w.y, w.text)) {
                // Although the step fails, the text is set, so a caller that reads it finds the
                // Czech word for "undefined". The byte E1 is "á" in code page 1250.
                w.text = "nedefinov\xE1no";
                return false;
            }
            return true;
        case OrdSurvNatGrid:
            return natGridFromGridReference(w.text, w.x, w.y);
        }
    }
    return false;
}

// Stops at the first step that fails; w then holds what the steps before it left there.
bool Model::run(const Chain& chain, Working& w) const
{
    for (std::uint32_t step : chain.steps)
        if (!runStep(step, w))
            return false;
    return true;
}

// Loading happens under the lock, so threads that arrive together get one model and the later ones
// wait. The lock ends on return and does not cover the use of the reference.
const Model& model()
{
    std::lock_guard lock(modelMutex());
    auto& slot = modelSlot();
    if (!slot)
        slot = std::make_unique<Model>(Model::fromSettings());
    return *slot;
}

// The new model is read completely before it takes the slot. The old one is then destroyed, so
// references from model() and Chain pointers from find() that were taken earlier must no longer be
// used.
void reloadModel()
{
    std::lock_guard lock(modelMutex());
    modelSlot() = std::make_unique<Model>(Model::fromSettings());
}

// Both results are computed before either is stored, since ny still needs the old x. With p = {0,
// 1, -1, 0, 100, 200} the point (10, 20) becomes (-20 + 100, 10 + 200) = (80, 210).
void linearStep(const LinearSet& set, std::int32_t& x, std::int32_t& y)
{
    const double* p = set.p;
    const double nx = p[0] * x + p[2] * y + p[4];
    const double ny = p[1] * x + p[3] * y + p[5];
    x = roundToInt(nx);
    y = roundToInt(ny);
}

namespace {

// Places the point on the ellipsoid's surface, at height 0; n is the radius of curvature in the
// prime vertical.
void toGeocentric(double a, double e2, double phi, double lambda, double& x, double& y, double& z)
{
    const double s = std::sin(phi);
    const double n = a / std::sqrt(1 - e2 * s * s);
    x = n * std::cos(phi) * std::cos(lambda);
    y = n * std::cos(phi) * std::sin(lambda);
    z = n * (1 - e2) * s;
}

// Bowring's formula on the target ellipsoid; the height is dropped.
void fromGeocentric(double at, double bt, double k, double x, double y, double z, double& phi, double& lambda)
{
    const double p = std::sqrt(x * x + y * y);
    const double theta = std::atan2(z * at, p * bt);
    const double st = std::sin(theta), ct = std::cos(theta);
    // One pass without iteration: theta is the approximate reduced latitude, and the k terms
    // correct it to the geodetic one.
    phi = std::atan2(z + k * st * st * st / bt, p - k * ct * ct * ct / at);
    lambda = std::atan2(y, x);
}

} // namespace

// Goes through geocentric coordinates with the rotation matrix for small angles, where sines are
// replaced by the angles themselves. The signs follow the position vector convention; parameters
// published for the coordinate frame convention need rx, ry and rz negated.
void helmertStep(const HelmertSet& h, double& phi, double& lambda)
{
    double x, y, z;
    toGeocentric(h.as, h.e2, phi, lambda, x, y, z);
    const double nx = h.dx + h.s * x - h.rz * y + h.ry * z;
    const double ny = h.dy + h.rz * x + h.s * y - h.rx * z;
    const double nz = h.dz - h.ry * x + h.rx * y + h.s * z;
    fromGeocentric(h.at, h.bt, h.k, nx, ny, nz, phi, lambda);
}

// Gives what helmertStep would with s = 1 and no rotations.
void deltaStep(const DeltaSet& d, double& phi, double& lambda)
{
    double x, y, z;
    toGeocentric(d.as, d.e2, phi, lambda, x, y, z);
    fromGeocentric(d.at, d.bt, d.k, x + d.dx, y + d.dy, z + d.dz, phi, lambda);
}

// At phi1 the two powers cancel out, so rho equals rho1 and a point on the central meridian gets y
// = 0. The radius shrinks towards the pole, which makes y grow to the north.
void coneForward(const ConeSet& c, double phi, double lambda, double& x, double& y)
{
    const double s = std::sin(phi);
    const double rho = c.rho1 * std::pow(c.k1 / std::tan(phi / 2 + kQuarterPi), c.n) *
                       std::pow((1 + c.e * s) / (1 - c.e * s), c.h);
    const double theta = c.n * (lambda - c.lambda0);
    x = rho * std::sin(theta);
    y = c.rho1 - rho * std::cos(theta);
}

void coneInverse(const ConeSet& c, double x, double y, double& phi, double& lambda)
{
    const double dy = c.rho1 - y;
    const double rho = std::sqrt(x * x + dy * dy);
    const double theta = std::atan2(x, dy);
    const double t = std::pow(c.rho1 / rho, 1 / c.n);
    double f = c.phi1, previous = 0;
    // The latitude stands on both sides of the equation, so it is refined from phi1 until two
    // rounds differ by at most 1e-9 radians, about 6 mm on the ground. The limit of 100 rounds
    // ends the loop in any case, and a NaN ends it at once because the comparison is then false.
    for (int i = 0; i < 100 && std::fabs(f - previous) > 1e-9; ++i) {
        previous = f;
        const double s = std::sin(f);
        f = 2 * std::atan2(t * c.k1, std::pow((1 - c.e * s) / (1 + c.e * s), c.e / 2)) - 2 * kQuarterPi;
    }
    phi = f;
    lambda = theta / c.n + c.lambda0;
}

void coneAlbForward(const ConeAlbSet& c, double phi, double lambda, double& x, double& y)
{
    const double rho = c.r * std::sqrt(c.c - 2 * std::sin(phi) / c.n);
    const double theta = c.n * (lambda - c.lambda0);
    x = rho * std::sin(theta);
    y = c.rho0 - rho * std::cos(theta);
}

void coneAlbInverse(const ConeAlbSet& c, double x, double y, double& phi, double& lambda)
{
    const double dy = c.rho0 - y;
    const double theta = std::atan2(x, dy);
    // Solves the forward radius formula for the sine of the latitude. In the example of two
    // parallels at 30 degrees, rho² = 3r² gives 0.25 * (5 - 3) = 0.5, again 30 degrees. A point
    // too far from the apex pushes the argument below -1; asin then gives NaN and toAngles refuses
    // it.
    phi = std::asin(c.n / 2 * (c.c - (x * x + dy * dy) / (c.r * c.r)));
    lambda = theta / c.n + c.lambda0;
}

} // namespace lxcoord
