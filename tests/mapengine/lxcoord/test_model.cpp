// Loading parameter sets and chains from the settings store, lookup and running of chains.
#include "LxCoordTestSupport.h"

#include "mapengine/lxcoord/CoordModel.h"
#include "mapengine/lxcoord/conversions.h"
#include "mapengine/lxcoord/lxcoord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace lxcoord;

namespace {

// Both prefixes leave the bracket open; each use adds the rest of the key name and the closing
// bracket.
const QString kT = QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lomaxa\\LxCoord\\Transformation\\");
const QString kD = QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lomaxa\\LxCoord\\Data\\");

// Converts an integer pair through RecountCoord; false when the library refuses.
bool recountInts(const char* atlas, std::uint32_t code, std::int32_t x, std::int32_t y, std::int32_t& ox,
                 std::int32_t& oy)
{
    // Zeroing the structure first means that an atlas name shorter than eight characters is
    // followed by zeros, and that members not set here are null or 0.
    RecountCoordData data{};
    std::strncpy(data.atlas, atlas, 8);
    data.code = std::int32_t(code);
    // The inputs are the by-value parameters, so the pointers are valid just for the length of the
    // RecountCoord call.
    data.input1 = &x;
    data.input2 = &y;
    data.output1 = &ox;
    data.output2 = &oy;
    return RecountCoord(&data) == 1;
}

int collect(const char* atlas, std::uint32_t code, std::intptr_t user)
{
    // `user` carries the address of the caller's vector through the callback as an integer, so
    // that vector must outlive the enumeration.
    auto* list = reinterpret_cast<std::vector<std::pair<std::string, std::uint32_t>>*>(user);
    list->push_back({atlas, code});
    // A result of 1 lets the walk go on; 0 would end it.
    return 1;
}

} // namespace

TEST(LxCoordModel, LinearSetsAndThePrefixRule)
{
    lxtest::installSettings(kT +
                            "Linear]\n"
                            "\"Shift\"=\"1,0,0,1,10,20\"\n"
                            "\"S4\"=\"1,0,0,1,1,1\"\n"
                            "\"S42\"=\"1, 0, 0, 1, 2, 2\"\n"
                            "\"Short\"=\"1,0,0,1,10\"\n"
                            "\"Bad\"=\"1;0;0;1;10;20\"\n\n" +
                            kD + "A\\Kartovia_Krovak]\n\"1\"=\"Linear,Shift\"\n\n" + kD +
                            "A\\Kartovia_NatGrid]\n\"1\"=\"Linear,S42\"\n\n" + kD +
                            "A\\NatGrid_Kartovia]\n\"1\"=\"linear,S4x\"\n\n" + kD +
                            "A\\Krovak_Kartovia]\n\"1\"=\"Lin,Short\"\n\n" + kD +
                            "A\\OrdSurv_Kartovia]\n\"1\"=\"Linear,Bad\"\n");
    const Model& m = model();
    EXPECT_EQ(m.linear.size(), 3u); // the two unreadable texts are skipped

    std::int32_t x = 0, y = 0;
    // A code holds the source type from bit 22 upwards and the target type in the low bits:
    // 0x400003 is 1 << 22 | 3, Kartovia to Krovak. The set 1,0,0,1,10,20 keeps both values and
    // adds 10 and 20, so 100, 200 gives 110, 220.
    ASSERT_TRUE(recountInts("A", 0x400003, 100, 200, x, y));
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 220);
    // "S42" is asked for: the first set of the table whose name begins the text wins.
    ASSERT_TRUE(recountInts("A", 0x400004, 100, 200, x, y));
    // 102 proves that S42 was used. S4 also begins the text "S42", and would have given 101.
    EXPECT_EQ(x, 102);
    ASSERT_TRUE(recountInts("A", 0x1000001, 100, 200, x, y));
    // The chain asks for "S4x", which S4 begins and S42 does not, so 1 is added. It also spells
    // the kind as "linear", so case does not matter there.
    EXPECT_EQ(x, 101);
    // Chains naming a skipped set are dropped.
    EXPECT_FALSE(recountInts("A", 0xC00001, 100, 200, x, y));
    EXPECT_FALSE(recountInts("A", 0x1400001, 100, 200, x, y));
}

TEST(LxCoordModel, InvalidChainsAreDroppedAndOthersStay)
{
    // Each chain but one breaks a single rule: no comma, an unknown kind, a second step naming a
    // missing set, a key without a target, a gap between steps 1 and 3, an empty kind, eleven
    // steps, or an atlas name of nine characters. One bad step costs the whole chain, not just
    // that step.
    lxtest::installSettings(
        kT + "Linear]\n\"Shift\"=\"1,0,0,1,10,20\"\n\n" + kD +
        "A\\Kartovia_Krovak]\n\"1\"=\"LinearShift\"\n\n" + kD +
        "A\\Kartovia_NatGrid]\n\"1\"=\"Affine,Shift\"\n\n" + kD +
        "A\\Kartovia_OrdSurv]\n\"1\"=\"Special,NatGrid_OrdSurv\"\n\"2\"=\"Linear,Nothing\"\n\n" + kD +
        "A\\Krovak]\n\"1\"=\"Linear,Shift\"\n\n" + kD +
        "A\\Krovak_Kartovia]\n\"1\"=\"Linear,Shift\"\n\"3\"=\"Linear,Shift\"\n\n" + kD +
        "A\\NatGrid_Kartovia]\n\"1\"=\",Shift\"\n\n" + kD +
        "A\\Kartovia_Kartovia]\n"
        "\"1\"=\"Linear,Shift\"\n\"2\"=\"Linear,Shift\"\n\"3\"=\"Linear,Shift\"\n\"4\"=\"Linear,Shift\"\n"
        "\"5\"=\"Linear,Shift\"\n\"6\"=\"Linear,Shift\"\n\"7\"=\"Linear,Shift\"\n\"8\"=\"Linear,Shift\"\n"
        "\"9\"=\"Linear,Shift\"\n\"10\"=\"Linear,Shift\"\n\n" +
        kD +
        "A\\OrdSurv_Kartovia]\n"
        "\"1\"=\"Linear,Shift\"\n\"2\"=\"Linear,Shift\"\n\"3\"=\"Linear,Shift\"\n\"4\"=\"Linear,Shift\"\n"
        "\"5\"=\"Linear,Shift\"\n\"6\"=\"Linear,Shift\"\n\"7\"=\"Linear,Shift\"\n\"8\"=\"Linear,Shift\"\n"
        "\"9\"=\"Linear,Shift\"\n\"10\"=\"Linear,Shift\"\n\"11\"=\"Linear,Shift\"\n\n" +
        kD + "LONGNAME9\\Kartovia_Krovak]\n\"1\"=\"Linear,Shift\"\n");
    const Model& m = model();
    ASSERT_EQ(m.chains.size(), 1u);
    // Kartovia_Kartovia is the survivor: 1 << 22 | 1. A chain may have the same source and target.
    EXPECT_EQ(m.chains[0].code, 0x400001u);
    EXPECT_EQ(m.chains[0].steps.size(), 10u);
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(recountInts("A", 0x400001, 0, 0, x, y)); // ten steps are allowed
    // Ten steps each add 10 and 20, so 0, 0 becomes 100, 200, which shows that no step is skipped
    // or run twice.
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
}

TEST(LxCoordModel, ChainsPerAtlasSortedAndFoundWithoutRegardToCase)
{
    // Beta is written before alpha on purpose, so the order checked below cannot come from the
    // order of the text.
    lxtest::installSettings(kT + "Linear]\n\"Ten\"=\"1,0,0,1,10,0\"\n\"Twenty\"=\"1,0,0,1,20,0\"\n\n" + kT +
                            "Cone]\n\"Fwd\"=\"6378137,6356752.314245,50,15,forward\"\n"
                            "\"Inv\"=\"6378137,6356752.314245,50,15,Inverse\"\n\n" +
                            kD + "Beta\\Kartovia_Krovak]\n\"1\"=\"Linear,Twenty\"\n\n" + kD +
                            "alpha\\Kartovia_Krovak]\n\"1\"=\"Linear,Ten\"\n\n" + kD +
                            "alpha\\Kartovia_FiLambda]\n\"1\"=\"Cone,Inv\"\n\n" + kD +
                            "alpha\\FiLambda_Kartovia]\n\"1\"=\"Cone,Fwd\"\n");
    const Model& m = model();
    ASSERT_EQ(m.chains.size(), 4u);
    std::vector<std::pair<std::string, std::uint32_t>> seen;
    // A null atlas walks the chains of all atlases, and the result is the number of callback
    // calls.
    EXPECT_EQ(EnumCoordTypes(nullptr, &collect, reinterpret_cast<std::intptr_t>(&seen)), 4);
    // The order is by code first and by atlas name second. Names are compared without case: by
    // plain character codes "Beta" would come before "alpha".
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"alpha", 0x400002}, {"alpha", 0x400003}, {"Beta", 0x400003}, {"alpha", 0x800001}};
    EXPECT_EQ(seen, expected);

    seen.clear();
    // A name limits the walk to that atlas, and its case is ignored here as well.
    EXPECT_EQ(EnumCoordTypes("BETA", &collect, reinterpret_cast<std::intptr_t>(&seen)), 1);
    // The callback stops the walk.
    EXPECT_EQ(EnumCoordTypes(
                  nullptr, [](const char*, std::uint32_t, std::intptr_t) { return 0; }, 0),
              1);

    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(recountInts("ALPHA", 0x400003, 1, 1, x, y));
    EXPECT_EQ(x, 11);
    ASSERT_TRUE(recountInts("beta", 0x400003, 1, 1, x, y));
    EXPECT_EQ(x, 21);
    EXPECT_FALSE(recountInts("gamma", 0x400003, 1, 1, x, y));

    // A lower-case "forward" is a forward projection, any other word an inverse one.
    const Chain* toAngles = m.find(0x400002, QStringLiteral("alpha"));
    // The kinds follow from the cone step: an inverse projection takes plane integers and yields
    // angles, a forward one the reverse.
    ASSERT_NE(toAngles, nullptr);
    EXPECT_EQ(toAngles->input, ValueKind::Integers);
    EXPECT_EQ(toAngles->output, ValueKind::Angles);
    const Chain* fromAngles = m.find(0x800001, QStringLiteral("Alpha"));
    ASSERT_NE(fromAngles, nullptr);
    EXPECT_EQ(fromAngles->input, ValueKind::Angles);
    EXPECT_EQ(fromAngles->output, ValueKind::Integers);
}

TEST(LxCoordModel, MissingKeysGiveNoConversions)
{
    lxtest::installSettings(QString());
    std::int32_t x = 0, y = 0;
    EXPECT_FALSE(recountInts("TEST", 0x400003, 1, 1, x, y));
    EXPECT_TRUE(model().chains.empty());
    // Type 6 answers with its own number even when the store is empty, while type 3 gives 0
    // because no chain links it.
    EXPECT_EQ(IsRelation("TEST", 6), 6);
    EXPECT_EQ(IsRelation("TEST", 3), 0);
}

TEST(LxCoordModel, TestAtlasChainsConvertBothWays)
{
    lxtest::installTestAtlas();
    EXPECT_EQ(model().chains.size(), 10u);
    // Prague through Křovák and back; Greenwich through the National Grid and back.
    struct Case {
        // `back` is `there` with source and target swapped: 0x400003 is 1 to 3 and 0xC00001 is 3
        // to 1.
        std::uint32_t there, back;
        std::int32_t x, y;
    } cases[] = {{0x400003, 0xC00001, 0, 0}, {0x400004, 0x1000001, 0, 0}};
    double phi = 50.087 * lxtest::kDeg, lambda = 14.421 * lxtest::kDeg;
    // Fills in the zeros of the table; this has to happen before the loop reads the cases.
    planeForward(phi, lambda, cases[0].x, cases[0].y);
    planeForward(51.4779 * lxtest::kDeg, -0.0015 * lxtest::kDeg, cases[1].x, cases[1].y);
    for (const Case& c : cases) {
        std::int32_t a = 0, b = 0, x = 0, y = 0;
        ASSERT_TRUE(recountInts("test", c.there, c.x, c.y, a, b));
        ASSERT_TRUE(recountInts("test", c.back, a, b, x, y));
        // The values between the two conversions are rounded to integers, so the return trip may
        // miss by one unit.
        EXPECT_LE(std::abs(x - c.x), 1);
        EXPECT_LE(std::abs(y - c.y), 1);
    }
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(recountInts("TEST", 0x400003, cases[0].x, cases[0].y, x, y));
    // S-JTSK of Prague's centre: X about 1 043 000, Y about 743 000.
    EXPECT_NEAR(x, 1043000, 3000);
    // The tolerance is wide, but the two axes lie about 300 000 apart, so a swapped pair would
    // still fail.
    EXPECT_NEAR(y, 743000, 3000);
}
