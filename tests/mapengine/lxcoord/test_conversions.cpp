// The built-in projections and the transformation steps against PROJ, and the grid squares
// against the Ordnance Survey lettering rule.
#include "LxCoordTestSupport.h"

#include "common/TestSupport.h"
#include "mapengine/lxcoord/CoordModel.h"
#include "mapengine/lxcoord/conversions.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

using namespace lxcoord;
using lxtest::kDeg;
using lxtest::Proj;

namespace {

struct LatLon {
    double lat, lon; // degrees
};

// The fixed seed makes a failure repeatable with the same standard library. Braced initialisation
// evaluates from left to right, so each point draws its latitude before its longitude.
std::vector<LatLon> randomPoints(unsigned seed, int count, double lat0, double lat1, double lon0, double lon1)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> lat(lat0, lat1), lon(lon0, lon1);
    std::vector<LatLon> points;
    for (int i = 0; i < count; ++i)
        points.push_back({lat(gen), lon(gen)});
    return points;
}

// Height and time are zero. The order and unit of the two values depend on the transformation they
// are given to.
PJ_COORD coord(double a, double b)
{
    return proj_coord(a, b, 0, 0);
}

} // namespace

TEST(LxCoordKrovak, AgreesWithProjInTheCzechBox)
{
    Proj proj("EPSG:4156", "EPSG:5513"); // Bessel geographic (lat, lon) to S-JTSK (X, Y)
    ASSERT_TRUE(proj.valid());
    double worstForward = 0, worstBack = 0;
    for (const LatLon& p : randomPoints(17, 400, 48.55, 51.06, 12.09, 18.86)) {
        // A transformation between two EPSG systems takes their own axis order and units, so the
        // point goes in as latitude and longitude in degrees, while krovakForward wants radians.
        const PJ_COORD expected = proj.forward(coord(p.lat, p.lon));
        double x = 0, y = 0;
        krovakForward(p.lat * kDeg, p.lon * kDeg, x, y);
        worstForward = std::max(worstForward, std::hypot(x - expected.v[0], y - expected.v[1]));

        double phi = 0, lambda = 0;
        // The inverse starts from PROJ's coordinates and not from the x and y above, so matching
        // errors in the two directions can't cancel out.
        krovakInverse(expected.v[0], expected.v[1], phi, lambda);
        worstBack = std::max(worstBack, lxtest::groundDistance(phi, lambda, p.lat * kDeg, p.lon * kDeg));
    }
    EXPECT_LT(worstForward, 0.01);
    EXPECT_LT(worstBack, 0.01);
}

TEST(LxCoordKrovak, EpsgGuidanceNotePoint)
{
    QFile file(vx::test::testDataPath(QStringLiteral("krovak/epsg-point.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList fields;
    // Blank lines and lines starting with # are skipped, and the last remaining line wins. It has
    // to hold four fields: latitude and longitude in degrees, then X and Y in metres.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    ASSERT_EQ(fields.size(), 4);
    const double lat = fields[0].toDouble(), lon = fields[1].toDouble();
    const double expectedX = fields[2].toDouble(), expectedY = fields[3].toDouble();

    double x = 0, y = 0;
    krovakForward(lat * kDeg, lon * kDeg, x, y);
    EXPECT_NEAR(x, expectedX, 0.01);
    EXPECT_NEAR(y, expectedY, 0.01);

    double phi = 0, lambda = 0;
    krovakInverse(expectedX, expectedY, phi, lambda);
    EXPECT_LT(lxtest::groundDistance(phi, lambda, lat * kDeg, lon * kDeg), 0.01);

    // The chain steps round to whole metres and come back within them.
    Model m;
    Working w;
    w.phi = lat * kDeg;
    w.lambda = lon * kDeg;
    // runStep reads and writes the same Working record: this step fills x and y from phi and
    // lambda, and the next one overwrites the angles from the rounded metres. Rounding moves each
    // axis by at most 0.5 m, about 0.71 m on the diagonal, which the 1 m limit below allows for.
    ASSERT_TRUE(m.runStep(FiLambdaKrovak, w));
    EXPECT_EQ(w.x, 1050539);
    EXPECT_EQ(w.y, 568991);
    ASSERT_TRUE(m.runStep(KrovakFiLambda, w));
    EXPECT_LT(lxtest::groundDistance(w.phi, w.lambda, lat * kDeg, lon * kDeg), 1.0);
}

TEST(LxCoordNatGrid, AgreesWithProjTransverseMercatorOnAiry)
{
    Proj proj("+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy");
    ASSERT_TRUE(proj.valid());
    double worstForward = 0, worstInverse = 0;
    for (const LatLon& p : randomPoints(42, 500, 49.9, 60.9, -7.0, 1.8)) {
        // A plain projection string takes longitude first and radians, unlike the EPSG pair in the
        // Krovak test.
        const PJ_COORD expected = proj.forward(coord(p.lon * kDeg, p.lat * kDeg));
        double e = 0, n = 0;
        natGridForward(p.lat * kDeg, p.lon * kDeg, e, n);
        worstForward = std::max(worstForward, std::hypot(e - expected.v[0], n - expected.v[1]));

        double phi = 0, lambda = 0;
        natGridInverse(expected.v[0], expected.v[1], phi, lambda);
        worstInverse =
            std::max(worstInverse, lxtest::groundDistance(phi, lambda, p.lat * kDeg, p.lon * kDeg));
    }
    EXPECT_LT(worstForward, 0.001);
    // The inverse is held to a looser limit than the forward direction, 15 cm against 1 mm.
    EXPECT_LT(worstInverse, 0.15);
}

TEST(LxCoordNatGrid, InverseConvergesSouthOfTheTrueOrigin)
{
    // Northings below the false origin's parallel (northern France) still come back.
    double e = 0, n = 0;
    // Latitude 48 lies one degree, roughly 111 km, south of the origin at 49, where the northing
    // is already -100000. The result is therefore near -211000, and the inverse has to find its
    // latitude from a strongly negative northing.
    natGridForward(48.0 * kDeg, -1.0 * kDeg, e, n);
    double phi = 0, lambda = 0;
    natGridInverse(e, n, phi, lambda);
    EXPECT_LT(lxtest::groundDistance(phi, lambda, 48.0 * kDeg, -1.0 * kDeg), 0.01);
}

TEST(LxCoordTransformations, HelmertAgreesWithProjPositionVector)
{
    // The eleven numbers are the source ellipsoid's two semi-axes, the target's two, three shifts
    // in metres, the scale in parts per million and three rotations in arc-seconds. The PROJ
    // pipeline below repeats the same values.
    HelmertSet set;
    ASSERT_TRUE(
        Model::parseHelmert(QStringLiteral("WGS84_OSGB36"),
                            QStringLiteral("6378137,6356752.314245,6377563.396,6356256.909,-446.448,125.157,"
                                           "-542.06,20.4894,-0.1502,-0.247,-0.8421"),
                            set));
    // The pipeline turns angles into Cartesian coordinates on WGS84, applies the seven parameters
    // and goes back to angles on the target ellipsoid. The position vector convention fixes the
    // sign of the rotations; the other convention would turn the opposite way.
    Proj proj("+proj=pipeline +step +proj=cart +ellps=WGS84 "
              "+step +proj=helmert +x=-446.448 +y=125.157 +z=-542.06 +s=20.4894 +rx=-0.1502 +ry=-0.247 "
              "+rz=-0.8421 +convention=position_vector "
              "+step +inv +proj=cart +a=6377563.396 +b=6356256.909");
    ASSERT_TRUE(proj.valid());
    double worst = 0;
    for (const LatLon& p : randomPoints(7, 200, 49.9, 60.9, -7.6, 1.8)) {
        double phi = p.lat * kDeg, lambda = p.lon * kDeg;
        // The step changes phi and lambda in place, so PROJ's input is built again from the
        // untouched point.
        helmertStep(set, phi, lambda);
        const PJ_COORD expected = proj.forward(proj_coord(p.lon * kDeg, p.lat * kDeg, 0, 0));
        // PROJ returns longitude in v[0] and latitude in v[1], hence the swapped indexes.
        worst = std::max(worst, lxtest::groundDistance(phi, lambda, expected.v[1], expected.v[0]));
    }
    EXPECT_LT(worst, 0.001);
}

TEST(LxCoordTransformations, IdentityHelmertAndDeltaKeepThePoint)
{
    // Both sides use the same ellipsoid and all parameters are zero, so any movement comes from
    // the way through Cartesian coordinates and back.
    HelmertSet h;
    ASSERT_TRUE(Model::parseHelmert(
        QStringLiteral("I"),
        QStringLiteral("6377397.155,6356078.962818,6377397.155,6356078.962818,0,0,0,0,0,0,0"), h));
    DeltaSet d;
    ASSERT_TRUE(
        Model::parseDelta(QStringLiteral("D"),
                          QStringLiteral("6377397.155,6356078.962818,6377397.155,6356078.962818,0,0,0"), d));
    // The points cover both hemispheres and the zero point, where both angles vanish.
    for (const LatLon& p : {LatLon{50.1, 14.4}, LatLon{-33.9, 151.2}, LatLon{0.0, 0.0}}) {
        double phi = p.lat * kDeg, lambda = p.lon * kDeg;
        helmertStep(h, phi, lambda);
        EXPECT_LT(lxtest::groundDistance(phi, lambda, p.lat * kDeg, p.lon * kDeg), 0.001);
        // helmertStep has overwritten the angles, so they are set again before the second step.
        phi = p.lat * kDeg, lambda = p.lon * kDeg;
        deltaStep(d, phi, lambda);
        EXPECT_LT(lxtest::groundDistance(phi, lambda, p.lat * kDeg, p.lon * kDeg), 0.001);
    }
}

namespace {

// A conic step against PROJ, forward in metres and back on the ground.
template <typename Set>
void expectConicAgreement(const Set& set, const char* definition, const std::vector<LatLon>& points,
                          void (*forward)(const Set&, double, double, double&, double&),
                          void (*inverse)(const Set&, double, double, double&, double&))
{
    Proj proj(definition);
    ASSERT_TRUE(proj.valid());
    double worst = 0, worstBack = 0;
    for (const LatLon& p : points) {
        double x = 0, y = 0;
        forward(set, p.lat * kDeg, p.lon * kDeg, x, y);
        const PJ_COORD expected = proj.forward(coord(p.lon * kDeg, p.lat * kDeg));
        worst = std::max(worst, std::hypot(x - expected.v[0], y - expected.v[1]));
        double phi = 0, lambda = 0;
        // The inverse gets the step's own x and y, which makes this a round trip. The comparison
        // with PROJ above is what ties the forward values to an outside reference.
        inverse(set, x, y, phi, lambda);
        worstBack = std::max(worstBack, lxtest::groundDistance(phi, lambda, p.lat * kDeg, p.lon * kDeg));
    }
    EXPECT_LT(worst, 0.001) << definition;
    EXPECT_LT(worstBack, 0.001) << definition;
}

} // namespace

TEST(LxCoordTransformations, ConeAgreesWithProjLambertOneStandardParallel)
{
    ConeSet set;
    ASSERT_TRUE(
        Model::parseCone(QStringLiteral("LCC"), QStringLiteral("6378137,6356752.314245,50,15,Forward"), set));
    // The direction word is read without regard to case: "Forward" here and "forward" in the
    // Albers test both set the flag.
    EXPECT_TRUE(set.forward);
    // With one standard parallel, lat_1 and lat_0 are the same 50 degrees, which the set's text
    // gives once.
    expectConicAgreement(set, "+proj=lcc +lat_1=50 +lat_0=50 +lon_0=15 +a=6378137 +b=6356752.314245",
                         randomPoints(3, 200, 45.0, 55.0, 5.0, 25.0), &coneForward, &coneInverse);
}

TEST(LxCoordTransformations, ConeAlbAgreesWithProjAlbersOnASphere)
{
    ConeAlbSet set;
    ASSERT_TRUE(Model::parseConeAlb(QStringLiteral("AEA"), QStringLiteral("6371000,46,54,15,forward"), set));
    EXPECT_TRUE(set.forward);
    // The set's text names just the two parallels. The origin latitude of 50 given to PROJ is
    // their middle, (46 + 54) / 2, and the step has to use the same one to agree in y.
    expectConicAgreement(set, "+proj=aea +lat_1=46 +lat_2=54 +lat_0=50 +lon_0=15 +R=6371000",
                         randomPoints(5, 200, 42.0, 58.0, 0.0, 30.0), &coneAlbForward, &coneAlbInverse);
}

TEST(LxCoordPlane, RoundTripWithinOneUnit)
{
    // The plane's latitude series fits the atlases' area, Britain to the Balkans.
    int worst = 0;
    double worstGround = 0;
    for (const LatLon& p : randomPoints(11, 500, 41.0, 58.0, -10.0, 30.0)) {
        std::int32_t x = 0, y = 0;
        planeForward(p.lat * kDeg, p.lon * kDeg, x, y);
        double phi = 0, lambda = 0;
        planeInverse(x, y, phi, lambda);
        worstGround = std::max(worstGround, lxtest::groundDistance(phi, lambda, p.lat * kDeg, p.lon * kDeg));
        std::int32_t x2 = 0, y2 = 0;
        // The recovered angles are projected again: the first rounding can't be undone, but a
        // second pass may move the integers by one unit at most.
        planeForward(phi, lambda, x2, y2);
        worst = std::max({worst, std::abs(x2 - x), std::abs(y2 - y)});
    }
    EXPECT_LE(worst, 1);
    // One unit is 10 metres. Rounding to the nearest unit costs up to 5 m on each axis, about 7.1
    // m together, so 15 m leaves room for the error of the series.
    EXPECT_LT(worstGround, 10.0 * 1.5);
}

TEST(LxCoordGrid, SquareTableFollowsTheLetteringRule)
{
    const std::string letters = "ABCDEFGHJKLMNOPQRSTUVWXYZ"; // 5 × 5, no I, A at the top left
    // Row 0 is the bottom row while the string starts with the top one, so the row is turned
    // round: column 0, row 0 gives index 20, V.
    auto letterAt = [&](int column, int rowFromBottom) { return letters[(4 - rowFromBottom) * 5 + column]; };
    const auto& table = gridSquares();
    ASSERT_EQ(table.size(), 53u);
    std::set<std::string> names;
    // east and north count 100-km squares from the false origin. For east 5, north 1 the first
    // letter is at column 3, row 1, which is T, and the second at column 0, row 1, which is Q:
    // together TQ.
    for (const GridSquare& s : table) {
        // 500-km letter: S is the square at the false origin, two columns in and one row up.
        const std::string expected = {letterAt(2 + s.east / 5, 1 + s.north / 5),
                                      letterAt(s.east % 5, s.north % 5)};
        EXPECT_EQ(expected, s.letters);
        names.insert(s.letters);
        // Compares addresses, so the lookup has to return the table's own entry and no two entries
        // may share an index. The lookup by letters is held to the same and also has to accept
        // lower case.
        EXPECT_EQ(findSquareByIndex(s.east, s.north), &s);
        std::string lower = s.letters;
        for (char& c : lower)
            c = char(std::tolower(c));
        EXPECT_EQ(findSquareByLetters(lower), &s);
    }
    // A set drops duplicates, so 53 names mean that no letter pair occurs twice.
    EXPECT_EQ(names.size(), 53u);
    EXPECT_STREQ(findSquareByIndex(0, 0)->letters, "SV");
    EXPECT_STREQ(findSquareByIndex(5, 0)->letters, "TV");
    EXPECT_STREQ(findSquareByIndex(4, 12)->letters, "HP");
    EXPECT_EQ(findSquareByIndex(7, 0), nullptr);
    EXPECT_EQ(findSquareByLetters("XX"), nullptr);
}

TEST(LxCoordGrid, GridReferenceSteps)
{
    Model m;
    Working w;
    // 515783 splits into square 5 and remainder 15783, 125731 into square 1 and remainder 25731.
    // Square (5, 1) is TQ.
    w.x = 515783;
    w.y = 125731;
    ASSERT_TRUE(m.runStep(NatGridOrdSurv, w));
    EXPECT_EQ(w.text, "TQ 15783 25731");

    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"TQ 15783 25731", true},  {"tq 15783 25731", true}, {"TQ1578325731", false},
                 {"XX 15783 25731", false}, {"TQ 15783", false},      {"", false}};
    for (const Case& c : cases) {
        Working r;
        r.text = c.text;
        // Starts from values that differ from the result, so a step that reports success without
        // writing is caught.
        r.x = r.y = 7;
        EXPECT_EQ(m.runStep(OrdSurvNatGrid, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.x, 515783);
            EXPECT_EQ(r.y, 125731);
        }
    }

    // The first easting falls in square (7, 0), which does not exist. The negative values are the
    // trap: integer division gives -5000 / 100000 = 0, so without a check of the sign they would
    // pass as squares on the grid's edge.
    for (auto [e, n] : {std::pair{700000, 0}, std::pair{-5000, 10000}, std::pair{100000, -1}}) {
        Working f;
        f.x = e;
        f.y = n;
        EXPECT_FALSE(m.runStep(NatGridOrdSurv, f)) << e << " " << n;
        // The text is in code page 1250, where E1 is á. The escape ends there because n is not a
        // hexadecimal digit.
        EXPECT_EQ(f.text, "nedefinov\xE1no");
    }
}
