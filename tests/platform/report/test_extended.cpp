// The 80-bit extended numbers of layout files: to and from doubles without a long double, and
// the 21-digit text form (golden texts as the Free Pascal library prints them).
#include "platform/report/Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace vx::report;

namespace {

// The value is mantissa / 2^63 * 2^(exponent - 16383), with the leading 1 stored in the mantissa's
// top bit. For 2970 the exponent 16394 gives 2^11 and the mantissa starts with 0xB9A, which is
// 2970 itself in twelve bits.
ExtendedBytes parts(bool negative, std::uint16_t exponent, std::uint64_t mantissa)
{
    return joinExtended(ExtendedParts{negative, exponent, mantissa});
}

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
std::uint64_t bitsOf(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

} // namespace

TEST(Extended, ToDoubleRoundsToNearestEven)
{
    const double denormMin = std::numeric_limits<double>::denorm_min();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* what;
        ExtendedBytes value;
        double expected;
    };
    // A double keeps 53 of the 64 mantissa bits, so the low 11 are rounded away and 0x400 in them
    // is exactly half. After 1.0 that tie goes down to the even neighbour, while 0x401 goes up by
    // 2^-52. At the largest double the same tie carries into 2^1024, hence infinity. Below the
    // normal range the unit is fixed at 2^-1074, so more bits are lost: the row with exponent
    // 16383 - 1030 and all mantissa bits set rounds up to 2^-1029.
    const Row rows[] = {
        {"zero", parts(false, 0, 0), 0.0},
        {"negative zero", parts(true, 0, 0), -0.0},
        {"-1.5", parts(true, 16383, 0xC000000000000000ull), -1.5},
        {"2970", parts(false, 16394, 0xB9A0000000000000ull), 2970.0},
        {"0.1", parts(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDull), 0.1},
        {"1e-4000", *parseExtended("1e-4000"), 0.0},
        {"extended denormal", parts(false, 0, 1), 0.0},
        {"negative extended denormal", parts(true, 0, 0x4000000000000000ull), -0.0},
        {"smallest double denormal", parts(false, 16383 - 1074, 1ull << 63), denormMin},
        {"half of it, a tie to even", parts(false, 16383 - 1075, 1ull << 63), 0.0},
        {"three quarters of it", parts(false, 16383 - 1075, 0xC000000000000000ull), denormMin},
        {"a denormal of many units", parts(false, 16383 - 1030, 0xFFFFFFFFFFFFFFFFull),
         std::ldexp(1.0, -1029)},
        {"1 + half an ulp, a tie to even", parts(false, 16383, 0x8000000000000400ull), 1.0},
        {"just above the tie", parts(false, 16383, 0x8000000000000401ull), 1.0 + std::ldexp(1.0, -52)},
        {"the largest double", parts(false, 16383 + 1023, 0xFFFFFFFFFFFFF800ull),
         std::numeric_limits<double>::max()},
        {"half an ulp above it", parts(false, 16383 + 1023, 0xFFFFFFFFFFFFFC00ull), inf},
        {"beyond the double's range", parts(true, 0x7FFE, 0xFFFFFFFFFFFFFFFFull), -inf},
        {"infinity", parts(false, 0x7FFF, 1ull << 63), inf},
    };
    for (const Row& r : rows) {
        const double got = extendedToDouble(r.value);
        EXPECT_EQ(bitsOf(got), bitsOf(r.expected)) << r.what << ": " << got;
    }
    // NaN is checked apart from the table because it has many bit patterns. The second value has a
    // non-zero exponent but a clear top mantissa bit, and must read as NaN too.
    EXPECT_TRUE(std::isnan(extendedToDouble(parts(false, 0x7FFF, 0xC000000000000000ull))));
    EXPECT_TRUE(std::isnan(extendedToDouble(parts(false, 16383, 0x4000000000000000ull)))) << "unnormal";
}

TEST(Extended, EveryDoubleSurvivesTheWayThere)
{
    // The fixed seed gives the same doubles in every run, so a failure can be repeated.
    std::mt19937_64 rng(95);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = rng();
        // Clearing the eleven exponent bits leaves only sign and fraction. Random bits alone would
        // give a zero exponent about once in 2048 draws.
        if (i % 4 == 0)
            bits &= 0x800FFFFFFFFFFFFFull; // denormals
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // NaN patterns are left out, as the bit-for-bit comparison below is not asked of them.
        if (std::isnan(d))
            continue;
        const ExtendedBytes e = doubleToExtended(d);
        ASSERT_EQ(bitsOf(extendedToDouble(e)), bits) << d;
        // Even a denormal double must come out with its top mantissa bit set, since the extended
        // exponent reaches far lower: 2^-1074 is stored with exponent 15309. Zero has no bit to
        // set.
        if (d != 0) {
            ASSERT_TRUE(splitExtended(e).mantissa >> 63) << "normalised " << d;
        }
    }
    EXPECT_EQ(doubleToExtended(-1.5), parts(true, 16383, 0xC000000000000000ull));
    EXPECT_EQ(doubleToExtended(2970.0), parts(false, 16394, 0xB9A0000000000000ull));
    EXPECT_EQ(doubleToExtended(0.0), parts(false, 0, 0));
}

TEST(Extended, TextFormAsTheLibraryPrintsIt)
{
    struct Row {
        ExtendedBytes value;
        const char* text;
    };
    // Finite values take a sign column (a space for plus), 21 digits and a four-digit exponent;
    // infinities and NaN are padded on the left to the same width. The 1e-4 row is widened from a
    // double and so shows the double's error in the 17th decimal, while 0.1 given as a full 64-bit
    // mantissa is off only in the 20th.
    const Row rows[] = {
        {doubleToExtended(1e-4), " 1.00000000000000004792E-0004"},
        {doubleToExtended(-1.5), "-1.50000000000000000000E+0000"},
        {doubleToExtended(2970.0), " 2.97000000000000000000E+0003"},
        {parts(false, 0, 0), " 0.00000000000000000000E+0000"},
        {parts(true, 0, 0), "-0.00000000000000000000E+0000"},
        {parts(false, 0, 1), " 3.64519953188247460253E-4951"},
        {parts(false, 0, 0x4000000000000000ull), " 1.68105157155604675313E-4932"},
        {parts(false, 1, 1ull << 63), " 3.36210314311209350626E-4932"},
        {parts(false, 0x7FFE, 0xFFFFFFFFFFFFFFFFull), " 1.18973149535723176502E+4932"},
        {parts(false, 16381, 0xAAAAAAAAAAAAAAABull), " 3.33333333333333333342E-0001"},
        {parts(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDull), " 1.00000000000000000001E-0001"},
        {parts(false, 0x7FFF, 1ull << 63), "                         +Inf"},
        {parts(true, 0x7FFF, 1ull << 63), "                         -Inf"},
        {parts(false, 0x7FFF, 0xC000000000000000ull), "                          Nan"},
        {parts(false, 16383, 0x4000000000000000ull), "                          Nan"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(formatExtended(r.value), QByteArray(r.text));

    struct Parsed {
        const char* text;
        ExtendedBytes value;
    };
    // The smallest extended is about 3.645e-4951, so 1e-4950 is 2.74 of these units and rounds to
    // 3, 3e-4951 is 0.82 and rounds to 1, and 1e-5000 becomes zero. At the other end 1.19e4932
    // lies above the largest finite value, 1.1897e4932, and becomes infinity.
    const Parsed parsed[] = {
        {"1e-4000", parts(false, 0x0C17, 0x9C3D73864F3805C0ull)},
        {"0.1", parts(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDull)},
        {"100.000000000000000000", parts(false, 16389, 0xC800000000000000ull)},
        {"-1.5", parts(true, 16383, 0xC000000000000000ull)},
        {"1e-4950", parts(false, 0, 3)},
        {"3e-4951", parts(false, 0, 1)},
        {"1e-5000", parts(false, 0, 0)},
        {"1.19e4932", parts(false, 0x7FFF, 1ull << 63)},
        {"-0", parts(true, 0, 0)},
        {"+Inf", parts(false, 0x7FFF, 1ull << 63)},
    };
    for (const Parsed& p : parsed)
        EXPECT_EQ(parseExtended(p.text), p.value) << p.text;
    // Malformed text must give no value rather than zero or the part that could be read.
    // "Infinity" is refused although "+Inf" is accepted.
    for (const char* bad : {"", "-", "1e", "1.2.3", "x1", "1e+x", "Infinity"})
        EXPECT_FALSE(parseExtended(bad).has_value()) << bad;
}

// A 64-bit mantissa needs 21 significant digits to be recovered from decimal text, so formatting
// and parsing must give back the same bytes.
TEST(Extended, TwentyOneDigitsNameEveryExtendedExactly)
{
    std::mt19937_64 rng(12101);
    for (int i = 0; i < 600; ++i) {
        const bool denormal = i % 5 == 0;
        // The range is 1 to 0x7FFE: 0 belongs to the denormals and 0x7FFF to infinity and NaN,
        // which has no single text to return from.
        const std::uint16_t exponent = denormal ? 0 : std::uint16_t(1 + rng() % 0x7FFE);
        // The random shift gives denormals of many lengths, down to a few bits or zero. The extra
        // shift by 1 keeps the top bit clear, and is separate because one shift by 64 would be
        // undefined.
        const std::uint64_t mantissa = denormal ? rng() >> (rng() % 64) >> 1 : (rng() | (1ull << 63));
        const ExtendedBytes value = parts(rng() & 1, exponent, mantissa);
        const QByteArray text = formatExtended(value);
        ASSERT_EQ(text.size(), ExtendedTextWidth);
        ASSERT_EQ(parseExtended(text), value) << text.constData();
    }
}
