// The exported functions: text forms, reading texts, type codes, relations and combo boxes.
#include "LxCoordTestSupport.h"

#include "mapengine/lxcoord/CoordModel.h"
#include "mapengine/lxcoord/conversions.h"
#include "mapengine/lxcoord/lxcoord.h"
#include "platform/text/Cp1250.h"

#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>

using lxtest::kDeg;

namespace {

// The exported functions write code page 1250 bytes, so they are decoded before being compared
// with Unicode literals.
QString text(const char* bytes)
{
    return vx::text::fromCp1250(QByteArray(bytes));
}

const QString kUndefined = QStringLiteral("nedefinováno");

// Installs the test atlas anew before each test, so changes to the store or model don't carry
// over. The two buffers take the output texts.
class LxCoordExports : public ::testing::Test {
protected:
    void SetUp() override { lxtest::installTestAtlas(); }
    char a[64] = {};
    char b[64] = {};
};

} // namespace

TEST(LxCoordTexts, DisplayKartoviaWithoutModel)
{
    // An empty text just removes the keys, which leaves the model without atlases.
    lxtest::installSettings(QString());
    char a[64], b[64];
    const std::int32_t point[2] = {5, -7};
    // Type 1 is the point's own internal form, so it needs no chain and works with an unknown
    // atlas name.
    EXPECT_EQ(DisplayKartovia("NOATLAS", 1, point, a, b, 1), 1);
    EXPECT_EQ(text(a), QStringLiteral("x = 5"));
    EXPECT_EQ(text(b), QStringLiteral("y = -7"));
    EXPECT_EQ(DisplayKartovia("", 0x20001, point, a, b, 0), 1); // only the low 16 bits count
    EXPECT_EQ(text(a), QStringLiteral("5"));
    // Types 0 and 7 lie outside the known range 1 to 6, while 3 is valid but needs a chain that
    // the empty store doesn't have. All three must overwrite the old texts, not leave them.
    for (std::uint32_t type : {0u, 7u, 3u}) {
        std::strcpy(a, "old");
        std::strcpy(b, "old");
        EXPECT_EQ(DisplayKartovia("TEST", type, point, a, b, 1), 0) << type;
        EXPECT_EQ(text(a), kUndefined);
        EXPECT_EQ(text(b), kUndefined);
    }
}

TEST(LxCoordTexts, DisplayCoordForms)
{
    char a[64], b[64];
    // With labels the sign turns into a hemisphere word; without them the minus stays, even before
    // 0 degrees. The value -33.99999999 is 33°59'59.99996", whose seconds round to 60.0 and have
    // to carry into 34°00'00.0". Type 6 shows no label even when asked to.
    struct AngleCase {
        int type;
        double lat, lon; // degrees
        bool labels;
        const char* first;
        const char* second;
    } angles[] = {
        {2, 50.5, -0.5, true, "50°30'00.0\" sš.", "0°30'00.0\" zd."},
        {2, 50.5, -0.5, false, "50°30'00.0\"", "-0°30'00.0\""},
        {2, 12.3333333, 0.0, false, "12°20'00.0\"", "0°00'00.0\""},
        {2, -33.99999999, 151.2, true, "34°00'00.0\" jš.", "151°12'00.0\" vd."},
        {2, 50.0380556, 14.25, false, "50°02'17.0\"", "14°15'00.0\""},
        {6, 50.5, -0.5, true, "50.500000", "-0.500000"},
    };
    for (const AngleCase& c : angles) {
        // The type decides what the pointers refer to: doubles in radians for 2 and 6, 32-bit
        // integers for 1, 3 and 4, and a character string for 5.
        const double phi = c.lat * kDeg, lambda = c.lon * kDeg;
        ASSERT_EQ(DisplayCoord(c.type, &phi, &lambda, a, b, c.labels), 1);
        EXPECT_EQ(text(a), QString::fromUtf8(c.first)) << c.lat;
        EXPECT_EQ(text(b), QString::fromUtf8(c.second)) << c.lon;
    }
    struct IntCase {
        int type;
        bool labels;
        const char* first;
        const char* second;
    } ints[] = {{1, true, "x = 12", "y = -34"},
                {3, true, "X = 12", "Y = -34"},
                {4, true, "East: 12", "North: -34"},
                {4, false, "12", "-34"}};
    const std::int32_t x = 12, y = -34;
    for (const IntCase& c : ints) {
        ASSERT_EQ(DisplayCoord(c.type, &x, &y, a, b, c.labels), 1);
        EXPECT_EQ(text(a), QString::fromUtf8(c.first));
        EXPECT_EQ(text(b), QString::fromUtf8(c.second));
    }
    // A grid reference comes as one text, so the second input may be null and the second output is
    // emptied.
    ASSERT_EQ(DisplayCoord(5, "TQ 15783 25731", nullptr, a, b, 1), 1);
    EXPECT_STREQ(a, "TQ 15783 25731");
    EXPECT_STREQ(b, "");
    EXPECT_EQ(DisplayCoord(7, &x, &y, a, b, 0), 0);
}

TEST(LxCoordTexts, ScanFiLambda)
{
    // One number counts as degrees, three as degrees, minutes and seconds; two are refused and a
    // fourth is ignored. A minus after the numbers negates the whole angle, so "14 25 15 -" is
    // -(14 + 25/60 + 15/3600) degrees.
    struct Case {
        const char* text;
        bool ok;
        double degrees;
    } cases[] = {
        {"50 2 17", true, 50 + 2 / 60.0 + 17 / 3600.0},
        {"50,5", true, 50.5},
        {"50.5", true, 50.5},
        {"-0,5", true, -0.5},
        {"50°2'17\"", true, 50 + 2 / 60.0 + 17 / 3600.0},
        {"1 2 3 4", true, 1 + 2 / 60.0 + 3 / 3600.0},
        {"14 25 15 -", true, -(14 + 25 / 60.0 + 15 / 3600.0)},
        {"50 30", false, 0},
        {"", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        // The start value shows that a refused text leaves the output untouched.
        double r = 99;
        // The function reads code page 1250, where the degree sign is one byte; the UTF-8 literal
        // would give it two.
        const QByteArray bytes = vx::text::toCp1250(QString::fromUtf8(c.text));
        EXPECT_EQ(ScanFiLambda(bytes.constData(), &r), c.ok ? 1 : 0) << c.text;
        if (c.ok)
            EXPECT_NEAR(r, c.degrees * kDeg, 1e-12) << c.text;
        else
            EXPECT_EQ(r, 99) << c.text;
    }
    // A run of 64 digits has to be refused, though each character alone is valid.
    const std::string longNumber(64, '1');
    double r = 0;
    EXPECT_EQ(ScanFiLambda(longNumber.c_str(), &r), 0);
}

TEST(LxCoordTexts, GetRecountTypAndNames)
{
    // The code is the source type shifted left by 22 bits plus the target type: Krovak (3) to
    // Kartovia (1) gives 0xC00000 + 1. Names match by their beginning and in any case, so
    // "KartoviaX_KrovakY" still gives 1 and 3. A missing or unknown half yields 0xFFFF.
    struct Case {
        const char* text;
        std::uint32_t code;
    } cases[] = {{"Krovak_Kartovia", 0xC00001},   {"Krovak", 0xFFFF},
                 {"kartovia_natgrid", 0x400004},  {"FiLambda_OrdSurv", 0x800005},
                 {"OrdSurv_Kartovia", 0x1400001}, {"Foo_Kartovia", 0xFFFF},
                 {"Kartovia_", 0xFFFF},           {"KartoviaX_KrovakY", 0x400003}};
    for (const Case& c : cases)
        EXPECT_EQ(GetRecountTyp(c.text), c.code) << c.text;

    char buffer[64];
    ASSERT_EQ(LoadCoordString(3, buffer, sizeof buffer), 1);
    EXPECT_EQ(text(buffer), QStringLiteral("Křovákovy souřadnice"));
    ASSERT_EQ(LoadCoordString(6, buffer, sizeof buffer), 1);
    EXPECT_EQ(text(buffer), QStringLiteral("zeměpisné souřadnice (desetinný tvar)"));
    // An unknown type still succeeds here and yields the text for undefined, while LoadCoordModel
    // below returns 0 and empties the buffer.
    ASSERT_EQ(LoadCoordString(9, buffer, sizeof buffer), 1);
    EXPECT_EQ(text(buffer), kUndefined);
    // Five bytes can't hold the text, which is reported as a failure.
    EXPECT_EQ(LoadCoordString(3, buffer, 5), 0);
    char model[256];
    ASSERT_EQ(LoadCoordModel(5, model, sizeof model), 1);
    EXPECT_EQ(text(model), QStringLiteral("souřadnice je znakový řetězec, např. 'TQ 15783 25731'"));
    std::strcpy(model, "old");
    EXPECT_EQ(LoadCoordModel(0, model, sizeof model), 0);
    EXPECT_STREQ(model, "");
}

TEST_F(LxCoordExports, IsRelation)
{
    // Type 6 is answered with its own number before the atlas matters, since this name is unknown.
    EXPECT_EQ(IsRelation("NOATLAS", 6), 6);
    EXPECT_EQ(IsRelation("TEST", 0x400003), 1);
    EXPECT_EQ(IsRelation("test", 3), 1);        // bare target type
    EXPECT_EQ(IsRelation("TEST", 1), 4);        // chains back to the internal coordinates
    EXPECT_EQ(IsRelation("TEST", 0x400000), 4); // chains from them
    // 0x800003 is source 2 and target 3, angles straight to Křovák, for which the atlas has no
    // chain.
    EXPECT_EQ(IsRelation("TEST", 0x800003), 0);
    EXPECT_EQ(IsRelation("NOATLAS", 3), 0);
}

TEST_F(LxCoordExports, FillCoordCombo)
{
    QWidget dialog;
    auto* combo = new QComboBox(&dialog);
    // The combo box is found by its object name, the control number written in decimal. The dialog
    // owns it and deletes it.
    combo->setObjectName(QStringLiteral("101"));
    // Both the source part above bit 22 and the low 16 bits are zero here, so there is no type to
    // list by.
    EXPECT_EQ(FillCoordCombo(&dialog, 101, "TEST", 0x100000), 0);
    EXPECT_EQ(combo->count(), 0);

    // Each item carries its type number as data, and the type in the code becomes the current
    // item.
    ASSERT_EQ(FillCoordCombo(&dialog, 101, "TEST", 3), 1);
    QList<int> types;
    for (int i = 0; i < combo->count(); ++i)
        types << combo->itemData(i).toInt();
    EXPECT_EQ(types, (QList<int>{2, 6, 3, 4, 5}));
    EXPECT_EQ(combo->currentData().toInt(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("zeměpisné souřadnice (šířka a délka)"));

    QComboBox own;
    own.addItem(QStringLiteral("first"), 1);
    // With 0xFFFF as the number, the widget passed in is the combo box itself. The code is 4
    // shifted by 22 bits, so type 4 gets selected, and five types join the item already there.
    ASSERT_EQ(FillCoordCombo(&own, 0xFFFF, "test", 0x1000000), 1); // sources of chains to type 1
    EXPECT_EQ(own.count(), 6);                                     // appended, not emptied
    EXPECT_EQ(own.currentData().toInt(), 4);
    ASSERT_EQ(FillCoordCombo(&own, 0xFFFF, "TEST", 9), 1); // nothing matches: item 0
    EXPECT_EQ(own.currentIndex(), 0);
}

TEST_F(LxCoordExports, DisplayAndReadBackEveryType)
{
    std::int32_t point[2] = {0, 0};
    lxcoord::planeForward(50.087 * kDeg, 14.421 * kDeg, point[0], point[1]);
    // The grid types 4 and 5 need a point in Britain, because the first one lies outside the
    // lettered squares.
    std::int32_t british[2] = {0, 0};
    lxcoord::planeForward(51.5 * kDeg, -0.13 * kDeg, british[0], british[1]);
    for (std::uint32_t type : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const std::int32_t* p = type >= 4 && type <= 5 ? british : point;
        ASSERT_EQ(DisplayKartovia("TEST", type, p, a, b, 0), 1) << type;
        // The largest rounding of the texts is small against the 10-metre unit: half of a tenth of
        // a second is about 1.5 m on the ground. The point can therefore shift by one unit at
        // most.
        std::int32_t back[2] = {0, 0};
        ASSERT_EQ(CoordToKartovia("Test", type, a, b, back), 1) << type << " " << a << " " << b;
        // Whole seconds, whole metres and the tenths of a second all come back within one unit.
        EXPECT_LE(std::abs(back[0] - p[0]), 1) << type;
        EXPECT_LE(std::abs(back[1] - p[1]), 1) << type;
    }
    ASSERT_EQ(DisplayKartovia("TEST", 5, british, a, b, 1), 1);
    EXPECT_EQ(std::strncmp(a, "TQ 29", 5), 0) << a;
    EXPECT_STREQ(b, "");
    ASSERT_EQ(DisplayKartovia("TEST", 2, point, a, b, 1), 1);
    // 50.087 degrees is 50°05'13.2". The seconds are left out of the check because the point was
    // rounded to whole units first.
    EXPECT_TRUE(text(a).startsWith(QStringLiteral("50°05'"))) << a;
    EXPECT_TRUE(text(a).endsWith(QStringLiteral(" sš."))) << a;
    EXPECT_TRUE(text(b).endsWith(QStringLiteral(" vd."))) << b;
}

TEST_F(LxCoordExports, CoordToKartoviaRefusesBadTexts)
{
    std::int32_t point[2] = {1, 2};
    // The first text is good and the second is not. Neither may be stored, so both have to be read
    // before the point is written.
    EXPECT_EQ(CoordToKartovia("TEST", 1, "12", "x", point), 0);
    EXPECT_EQ(point[0], 1);
    // A leading blank is accepted.
    ASSERT_EQ(CoordToKartovia("TEST", 1, "12", " 34", point), 1);
    EXPECT_EQ(point[0], 12);
    EXPECT_EQ(point[1], 34);
    EXPECT_EQ(CoordToKartovia("TEST", 3, "1043000", "", point), 0);
    EXPECT_EQ(CoordToKartovia("TEST", 5, "TQ1578325731", "", point), 0);
    EXPECT_EQ(CoordToKartovia("TEST", 2, "50 30", "14", point), 0);
    EXPECT_EQ(CoordToKartovia("TEST", 7, "1", "2", point), 0);
    EXPECT_EQ(CoordToKartovia("NOATLAS", 3, "1043000", "743000", point), 0);
    EXPECT_EQ(CoordToKartovia("TOOLONGNAME", 3, "1043000", "743000", point), 0);
    // None of the six refusals above has changed the point.
    EXPECT_EQ(point[0], 12);
    // For a grid reference the second text is not read, so any content will do.
    ASSERT_EQ(CoordToKartovia("TEST", 5, "tq 15783 25731", "ignored", point), 1);
}

TEST_F(LxCoordExports, RecountCoordTxtAndJava)
{
    // Křovák to internal, internal to angles, grid reference to internal.
    ASSERT_EQ(RecountCoordTxt("TEST", 0xC00001, "1043000", "743000", a, b), 1);
    std::int32_t viaTexts[2] = {0, 0};
    ASSERT_EQ(CoordToKartovia("TEST", 3, "1043000", "743000", viaTexts), 1);
    EXPECT_EQ(std::atoi(a), viaTexts[0]);
    EXPECT_EQ(std::atoi(b), viaTexts[1]);
    // The same buffers serve as input and output, so the inputs have to be read in full before
    // anything is written.
    ASSERT_EQ(RecountCoordTxt("TEST", 0x400002, a, b, a, b), 1);
    EXPECT_TRUE(text(a).startsWith(QStringLiteral("50°"))) << a;
    // The text ends with the seconds mark, which means that this function writes the angles
    // without hemisphere labels.
    EXPECT_TRUE(text(a).endsWith(QLatin1Char('"'))) << a;
    std::strcpy(b, "untouched");
    ASSERT_EQ(RecountCoordTxt("TEST", 0x400005, "3000", "0", a, b), 0); // Sweden: no grid square
    EXPECT_STREQ(b, "untouched");
    ASSERT_EQ(RecountCoordTxt("TEST", 0x1400001, "TQ 15783 25731", nullptr, a, b), 1);
    EXPECT_EQ(RecountCoordTxt("TEST", 0x1400001, "TQ1578325731", nullptr, a, b), 0);
    EXPECT_EQ(RecountCoordTxt("TEST", 0x800003, "50", "14", a, b), 0); // no such chain

    // Both texts are replaced in place by the results, so the arrays need room beyond their
    // initial contents. The decimal comma and the point are mixed on purpose, as both have to be
    // read.
    char first[64] = "50,087", second[64] = "14.421";
    ASSERT_EQ(RecountCoordJava("TEST", "fi_ka", first, second), 1);
    std::int32_t px = 0, py = 0;
    lxcoord::planeForward(50.087 * kDeg, 14.421 * kDeg, px, py);
    EXPECT_EQ(std::atoi(first), px);
    EXPECT_EQ(std::atoi(second), py);
    ASSERT_EQ(RecountCoordJava("TEST", "KA_FI", first, second), 1);
    // The way back starts from whole units of 10 metres. The tolerance of 0.0002 degrees is about
    // 22 m in latitude and 14 m in longitude here.
    EXPECT_NEAR(QByteArray(first).toDouble(), 50.087, 0.0002) << first;
    EXPECT_NEAR(QByteArray(second).toDouble(), 14.421, 0.0002) << second;
    // The point and six decimals make seven characters.
    EXPECT_EQ(std::strlen(std::strchr(first, '.')), 7u); // "%.6lf"
    EXPECT_EQ(RecountCoordJava("TEST", "FI_XX", first, second), 0);
}

TEST_F(LxCoordExports, RecountCoordRecordKinds)
{
    std::int32_t in[2] = {0, 0};
    lxcoord::planeForward(51.5 * kDeg, -0.13 * kDeg, in[0], in[1]);
    char reference[64] = {};
    RecountCoordData data{};
    std::strcpy(data.atlas, "TEST");
    // For target 5 the first output is a character buffer, and the second pointer may stay null as
    // the record was zeroed.
    data.code = 0x400005;
    data.input1 = &in[0];
    data.input2 = &in[1];
    data.output1 = reference;
    ASSERT_EQ(RecountCoord(&data), 1);
    EXPECT_EQ(std::strncmp(reference, "TQ ", 3), 0) << reference;

    // For target 2 the outputs are doubles in radians. The caller has to match the buffers to the
    // code, because the record holds plain pointers.
    double angles[2] = {0, 0};
    data.code = 0x400002;
    data.output1 = &angles[0];
    data.output2 = &angles[1];
    ASSERT_EQ(RecountCoord(&data), 1);
    EXPECT_NEAR(angles[0], 51.5 * kDeg, 1e-5);
    EXPECT_NEAR(angles[1], -0.13 * kDeg, 1e-5);

    data.code = 0x123456; // no chain: the outputs stay
    angles[0] = 7;
    EXPECT_EQ(RecountCoord(&data), 0);
    EXPECT_EQ(angles[0], 7);
}

TEST(LxCoordTexts, FormsDoNotFollowTheProcessLocale)
{
    // Under the Czech run the C library writes a decimal comma; the library's forms keep the point.
    if (qEnvironmentVariable("LC_ALL").startsWith(QStringLiteral("cs_CZ")))
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    char a[64], b[64];
    const double phi = 50.5 * kDeg, lambda = -0.25 * kDeg;
    ASSERT_EQ(DisplayCoord(6, &phi, &lambda, a, b, 0), 1);
    EXPECT_STREQ(a, "50.500000");
    EXPECT_STREQ(b, "-0.250000");
    double r = 0;
    // Reading must not depend on the locale either: a parser that follows a comma locale would
    // stop at the point and return 49 degrees.
    ASSERT_EQ(ScanFiLambda("49.75", &r), 1);
    EXPECT_NEAR(r, 49.75 * kDeg, 1e-12);
}
