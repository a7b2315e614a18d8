#pragma once
// The 80-bit x87 extended number of layout files (sign, 15-bit exponent, 64-bit mantissa with
// an explicit integer bit), converted exactly without a long double, and its decimal text form.

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <optional>

namespace vx::report {

// The ten stored bytes, little-endian: mantissa (8 bytes), then sign and exponent (2 bytes).
using ExtendedBytes = std::array<std::uint8_t, 10>;

struct ExtendedParts {
    bool negative = false;
    std::uint16_t exponent = 0; // biased by 16383; 0 zero or denormal, 0x7FFF infinite or NaN
    std::uint64_t mantissa = 0; // bit 63 is the integer bit
};

ExtendedParts splitExtended(const ExtendedBytes& bytes);
ExtendedBytes joinExtended(const ExtendedParts& parts);

// The nearest double (ties to even); values beyond the double's range become infinite, values
// below its smallest denormal zero. An integer bit that is clear under a non-zero exponent
// (an unnormal) and a NaN give a quiet NaN.
double extendedToDouble(const ExtendedBytes& bytes);
// Exact: every double has an extended form. A NaN keeps its payload.
ExtendedBytes doubleToExtended(double value);

// Decimal text of the exact value rounded to 21 significant digits (ties to even): a sign or a
// blank, "d.dddddddddddddddddddd", "E", the exponent's sign and four digits, as
// " 2.97000000000000000000E+0003". Infinities and NaNs are "+Inf", "-Inf" and "Nan", right
// aligned in the same width.
QByteArray formatExtended(const ExtendedBytes& bytes);
// The extended number nearest to a decimal number ("-1.5", "2.97E+0003", "1e-4000"), or one of
// "+Inf", "-Inf", "Inf", "Nan"; none when the text is no number.
std::optional<ExtendedBytes> parseExtended(QByteArrayView text);

// Width of formatExtended's text.
constexpr int ExtendedTextWidth = 29;

} // namespace vx::report
