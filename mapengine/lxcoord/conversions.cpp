/*
 * Converts points between latitude and longitude in radians and three plane systems, and turns
 * National Grid metres into lettered square references and back. The Křovák and National Grid
 * pairs each share one set of constants, so a changed constant moves both directions. The internal
 * plane keeps its constants inside its two functions, which have to be changed together. Square
 * lookups go through two sorted pointer lists built over the fixed table on first use; nothing
 * else is kept between calls.
 */
#include "mapengine/lxcoord/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace lxcoord {

namespace {

constexpr double kQuarterPi = 0.7853981633974;
constexpr double kDegree = 0.017453292519943295;

// Clamps before the cast, because converting a double outside the int32 range is undefined
// behaviour. NaN fails the comparison with itself and gives 0.
std::int32_t floorToInt(double v)
{
    if (!(v == v))
        return 0;
    const double f = std::floor(v);
    if (f <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (f >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(f);
}

// Křovák on the Bessel ellipsoid through the Gaussian sphere.
namespace krovak {
constexpr double phi0 = 0.8639379797372;
constexpr double u0 = 0.863239102664;
constexpr double alpha = 1.000597498367;
constexpr double lambdaK = 0.7422081354325;
constexpr double ferro = 0.3083415011845;
constexpr double cosUK = 0.5043488897718;
constexpr double sinUK = 0.8634999695344;
constexpr double n = 0.9799247046208;
constexpr double tanS0 = 9.931008767326;
constexpr double rho0 = 1298039.00461;
constexpr double invN = 1.02048656931;
} // namespace krovak

// National Grid on the Airy ellipsoid.
namespace grid {
// The semi-axes already contain the scale factor on the central meridian, so the formulas below
// must not apply it again. The origin longitude lambda0 is 2° west, hence the minus sign.
constexpr double aF0 = 6375020.481;
constexpr double bF0 = 6353722.49;
constexpr double e2 = 0.006670539762;
constexpr double aF0e = 6332495.653397925; // a F0 (1 - e²)
constexpr double phi0 = 0.8552113334772;
constexpr double lambda0 = -0.0349065850399;
constexpr double e0 = 400000.0;
constexpr double n0 = -100000.0;

// Distance in metres along the meridian from phi0 to phi, negative south of phi0 and zero at it.
// natGridForward uses it directly, and natGridInverse solves it for the latitude.
double meridionalArc(double phi)
{
    const double d = phi - phi0;
    const double s = phi + phi0;
    return bF0 * (1.0016767256880785 * d - 0.005028072044716894 * std::sin(d) * std::cos(s) +
                  5.258157117867904e-6 * std::sin(2 * d) * std::cos(2 * s) -
                  6.831501035361682e-9 * std::sin(3 * d) * std::cos(3 * s));
}
} // namespace grid

} // namespace

std::int32_t roundToInt(double v)
{
    return floorToInt(v + 0.5);
}

// Works in three steps: ellipsoid to sphere (u, dv), rotation of the sphere to the oblique cone
// axis (s, dd), then polar coordinates on the unrolled cone (rho, eps). Longitude enters as lambda
// + ferro because the constants count it from the Ferro meridian.
void krovakForward(double phi, double lambda, double& x, double& y)
{
    using namespace krovak;
    // The series of the ellipsoid-to-sphere step has its coefficients per degree.
    const double d = (phi - phi0) / kDegree;
    const double du = 0.998585979496 * d + 0.00008650351075 * d * d - 1.510901e-7 * d * d * d -
                      1.173673e-8 * d * d * d * d - 1.8e-12 * d * d * d * d * d;
    const double u = u0 + du * kDegree;
    const double dv = lambdaK - alpha * (lambda + ferro);
    const double s = std::asin(std::cos(dv) * std::cos(u) * cosUK + std::sin(u) * sinUK);
    const double dd = std::asin(std::cos(u) * std::sin(dv) / std::cos(s));
    const double rho = rho0 * std::pow(tanS0 / std::tan(s / 2 + kQuarterPi), n);
    const double eps = n * dd;
    x = rho * std::cos(eps);
    y = rho * std::sin(eps);
}

// Undoes the steps of krovakForward in reverse order: polar coordinates, cone, rotation, sphere to
// ellipsoid. The final polynomial is a separate series and not an exact algebraic inverse, so a
// round trip agrees only to the accuracy of the two series.
void krovakInverse(double x, double y, double& phi, double& lambda)
{
    using namespace krovak;
    const double rho = std::sqrt(x * x + y * y);
    const double eps = std::atan2(y, x);
    // At x = y = 0 the quotient becomes infinite, atan brings it to a quarter turn, and s comes
    // out as about 90°, the axis of the cone.
    const double s = 2 * (std::atan(tanS0 * std::pow(rho0 / rho, invN)) - kQuarterPi);
    const double dd = eps * invN;
    const double u = std::asin(std::sin(s) * sinUK - std::cos(dd) * std::cos(s) * cosUK);
    const double dv = std::asin(std::sin(dd) * std::cos(s) / std::cos(u));
    const double d = (u - u0) / kDegree;
    const double dphi =
        1.001416022789 * d - 0.00008687150417 * d * d + 1.670197e-7 * d * d * d + 1.175089e-8 * d * d * d * d;
    phi = phi0 + dphi * kDegree;
    lambda = (lambdaK - dv) * (1 / alpha) - ferro;
}

// A Mercator projection of an adjusted latitude p, which the cubic polynomial derives from phi.
// The offsets -24599.5 and 406900.5 are the origin plus 0.5, so floorToInt rounds to the nearest
// unit. On the central meridian of 12° x is floor(-24599.5) = -24600, which planeInverse turns
// back into exactly 12°.
void planeForward(double phi, double lambda, std::int32_t& x, std::int32_t& y)
{
    constexpr double central = 0.20943951023931953;
    constexpr double scale = 406393.2345;
    x = floorToInt((lambda - central) * scale - 24599.5);
    const double p =
        0.9867793015 * phi + 0.0015439284 + 0.0098127866 * phi * phi - 0.0012047958 * phi * phi * phi;
    y = floorToInt(406900.5 - std::log(std::tan(p / 2 + kQuarterPi)) * scale);
}

// The radius is ten times the scale in planeForward, because x and y count 10 m units and are
// turned into metres here. The latitude correction is a polynomial in psi, applied before the
// exponential, while planeForward corrects phi itself; the two are approximations fitted to each
// other, so changing one means refitting the other.
void planeInverse(std::int32_t x, std::int32_t y, double& phi, double& lambda)
{
    constexpr double central = 0.20943951023931953;
    constexpr double radius = 4063932.345;
    const double psi = (4069000.0 - 10.0 * y) / radius;
    phi = 2 * std::atan(std::exp(1.0099349085 * psi - 0.0007734622 - 0.0049460768 * psi * psi +
                                 0.0009256651 * psi * psi * psi)) -
          2 * kQuarterPi;
    lambda = (10.0 * x + 246000.0) / radius + central;
}

// Power series in p, the longitude difference from the central meridian: northing takes the even
// powers and easting the odd ones. On the central meridian p is 0, so easting is exactly 400000
// and northing is the meridional arc plus n0. Accuracy falls as p grows, since the series stops at
// the sixth and fifth power.
void natGridForward(double phi, double lambda, double& easting, double& northing)
{
    using namespace grid;
    const double s = std::sin(phi), c = std::cos(phi);
    const double t2 = std::tan(phi) * std::tan(phi);
    const double w = 1 - e2 * s * s;
    // nu is the radius of curvature across the meridian and rho the one along it; eta2 measures
    // how far they differ.
    const double nu = aF0 / std::sqrt(w);
    const double rho = aF0e / (w * std::sqrt(w));
    const double eta2 = nu / rho - 1;
    const double c3 = c * c * c, c5 = c3 * c * c;
    const double i = meridionalArc(phi) + n0;
    const double ii = nu / 2 * s * c;
    const double iii = nu / 24 * s * c3 * (5 - t2 + 9 * eta2);
    const double iiia = nu / 720 * s * c5 * (61 - 58 * t2 + t2 * t2);
    const double iv = nu * c;
    const double v = nu / 6 * c3 * (nu / rho - t2);
    const double vi = nu / 120 * c5 * (5 - 18 * t2 + t2 * t2 + 14 * eta2 - 58 * t2 * eta2);
    const double p = lambda - lambda0;
    const double p2 = p * p;
    northing = i + p2 * (ii + p2 * (iii + p2 * iiia));
    easting = e0 + p * (iv + p2 * (v + p2 * vi));
}

void natGridInverse(double easting, double northing, double& phi, double& lambda)
{
    using namespace grid;
    // Finds the latitude on the central meridian whose arc matches the northing. Each round adds
    // the remaining error in metres, divided by the semi-axis, as an angle, until it is within 0.1
    // mm. The cap of 100 rounds guarantees an end, and a NaN residual leaves the loop at once.
    double f = (northing - n0) / aF0 + phi0;
    double residual = northing - n0 - meridionalArc(f);
    // Iterates on the size of the residual, so points south of the true origin converge too.
    for (int k = 0; k < 100 && std::fabs(residual) > 0.0001; ++k) {
        f = residual / aF0 + f;
        residual = northing - n0 - meridionalArc(f);
    }
    const double s = std::sin(f);
    const double t = std::tan(f), t2 = t * t, t4 = t2 * t2;
    const double sec = 1 / std::cos(f);
    const double w = 1 - e2 * s * s;
    const double nu = aF0 / std::sqrt(w);
    const double rho = aF0e / (w * std::sqrt(w));
    const double eta2 = nu / rho - 1;
    const double nu3 = nu * nu * nu, nu5 = nu3 * nu * nu, nu7 = nu5 * nu * nu;
    const double vii = t / (2 * rho * nu);
    const double viii = t / (24 * rho * nu3) * (5 + 3 * t2 + eta2 - 9 * t2 * eta2);
    const double ix = t / (720 * rho * nu5) * (61 + 90 * t2 + 45 * t4);
    const double x = sec / nu;
    const double xi = sec / (6 * nu3) * (nu / rho + 2 * t2);
    const double xii = sec / (120 * nu5) * (5 + 28 * t2 + 24 * t4);
    const double xiia = sec / (5040 * nu7) * (61 + 662 * t2 + 1320 * t4 + 720 * t4 * t2);
    const double de = easting - e0;
    const double de2 = de * de;
    // Moves from that central-meridian latitude to the real point with a series in the easting
    // offset de; the signs alternate through the nested subtractions.
    phi = f - de2 * (vii - de2 * (viii - de2 * ix));
    lambda = lambda0 + de * (x - de2 * (xi - de2 * (xii - de2 * xiia)));
}

namespace {

// Letters with the square's column and row in units of 100 km. TQ at 5, 1 therefore covers
// eastings 500000 to 599999 and northings 100000 to 199999.
const std::vector<GridSquare> kSquares = {
    {"HP", 4, 12}, {"HT", 3, 11}, {"HU", 4, 11}, {"HY", 3, 10}, {"HZ", 4, 10}, {"NA", 0, 9}, {"NB", 1, 9},
    {"NC", 2, 9},  {"ND", 3, 9},  {"NF", 0, 8},  {"NG", 1, 8},  {"NH", 2, 8},  {"NJ", 3, 8}, {"NK", 4, 8},
    {"NL", 0, 7},  {"NM", 1, 7},  {"NN", 2, 7},  {"NO", 3, 7},  {"NR", 1, 6},  {"NS", 2, 6}, {"NT", 3, 6},
    {"NU", 4, 6},  {"NW", 1, 5},  {"NX", 2, 5},  {"NY", 3, 5},  {"NZ", 4, 5},  {"SC", 2, 4}, {"SD", 3, 4},
    {"SE", 4, 4},  {"SH", 2, 3},  {"SJ", 3, 3},  {"SK", 4, 3},  {"SM", 1, 2},  {"SN", 2, 2}, {"SO", 3, 2},
    {"SP", 4, 2},  {"SR", 1, 1},  {"SS", 2, 1},  {"ST", 3, 1},  {"SU", 4, 1},  {"SV", 0, 0}, {"SW", 1, 0},
    {"SX", 2, 0},  {"SY", 3, 0},  {"SZ", 4, 0},  {"TA", 5, 4},  {"TF", 5, 3},  {"TG", 6, 3}, {"TL", 5, 2},
    {"TM", 6, 2},  {"TQ", 5, 1},  {"TR", 6, 1},  {"TV", 5, 0},
};

// Changes only ASCII a to z, so the result does not depend on the locale.
std::string upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return u;
}

// Two orderings of pointers into kSquares for binary search. The table is const and never resized,
// so the pointers stay valid and gridSquares() keeps its own order.
struct SquareIndex {
    std::vector<const GridSquare*> byLetters;
    std::vector<const GridSquare*> byIndex;
    SquareIndex()
    {
        for (const GridSquare& s : kSquares) {
            byLetters.push_back(&s);
            byIndex.push_back(&s);
        }
        std::sort(byLetters.begin(), byLetters.end(), [](const GridSquare* a, const GridSquare* b) {
            return std::strcmp(a->letters, b->letters) < 0;
        });
        std::sort(byIndex.begin(), byIndex.end(), [](const GridSquare* a, const GridSquare* b) {
            return a->east != b->east ? a->east < b->east : a->north < b->north;
        });
    }
};

const SquareIndex& squareIndex()
{
    // Built by the first lookup; C++ makes this initialisation safe when several threads arrive
    // together.
    static const SquareIndex index;
    return index;
}

} // namespace

const std::vector<GridSquare>& gridSquares()
{
    return kSquares;
}

// The comparison must order letters as the strcmp sort does. lower_bound returns the first square
// not below the key, so equality is tested afterwards: "TT" lands on TV and gives null.
const GridSquare* findSquareByLetters(const std::string& letters)
{
    const std::string key = upper(letters);
    const auto& list = squareIndex().byLetters;
    auto it = std::lower_bound(list.begin(), list.end(), key, [](const GridSquare* s, const std::string& k) {
        return k.compare(s->letters) > 0;
    });
    return it != list.end() && key == (*it)->letters ? *it : nullptr;
}

// Searches by east first and north second, the order of the byIndex sort. The pair 4, 13 lands on
// 5, 0 and is rejected by the final test.
const GridSquare* findSquareByIndex(int east, int north)
{
    const auto& list = squareIndex().byIndex;
    auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(east, north),
                               [](const GridSquare* s, const std::pair<int, int>& k) {
                                   return s->east != k.first ? s->east < k.first : s->north < k.second;
                               });
    return it != list.end() && (*it)->east == east && (*it)->north == north ? *it : nullptr;
}

// Splits each coordinate into a square index and a remainder: 515783, 125731 gives square 5, 1
// (TQ) and "TQ 15783 25731". Negative values must be excluded first, because integer division
// truncates towards zero and -1 would fall into column 0. On failure text is left unchanged.
bool gridReferenceFromNatGrid(std::int32_t easting, std::int32_t northing, std::string& text)
{
    // A negative easting or northing lies west or south of the grid's false origin.
    const GridSquare* square =
        easting >= 0 && northing >= 0 ? findSquareByIndex(easting / 100000, northing / 100000) : nullptr;
    if (!square)
        return false;
    char buffer[64];
    // Padding to five digits keeps the remainder's place value readable: easting 500007 gives
    // "00007".
    std::snprintf(buffer, sizeof buffer, "%s %05d %05d", square->letters, int(easting % 100000),
                  int(northing % 100000));
    text = buffer;
    return true;
}

// The numbers are metres from the square's south-west corner and are not scaled by their digit
// count: "TQ 157 257" gives 500157, 100257. A blank after the letters is required. An unknown
// square sets both outputs to 0; the other failures leave them unchanged.
bool natGridFromGridReference(const std::string& text, std::int32_t& easting, std::int32_t& northing)
{
    char word[8] = {};
    int e = 0, n = 0;
    // %d and %s read the same under every locale.
    if (std::sscanf(text.c_str(), "%7s %d %d", word, &e, &n) != 3) {
        return false;
    }
    const GridSquare* square = findSquareByLetters(word);
    if (!square) {
        easting = northing = 0;
        return false;
    }
    // Added in 64 bits so that a large offset cannot overflow before the range check.
    const long long east = square->east * 100000LL + e;
    const long long north = square->north * 100000LL + n;
    if (east != std::int32_t(east) || north != std::int32_t(north))
        return false;
    easting = std::int32_t(east);
    northing = std::int32_t(north);
    return true;
}

} // namespace lxcoord
