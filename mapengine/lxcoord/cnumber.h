#pragma once
// Number reading and writing in the C library's forms ("%d", "%f", a decimal point), the same
// under every process locale.

#include <cstdint>
#include <string>

namespace lxcoord {

// Reads a double at p as strtod would (leading blanks, sign, decimal point); advances p past it.
bool scanDouble(const char*& p, double& value);
// Reads an integer at p as "%d" would (leading blanks, sign, digits); refuses one out of range.
bool scanInt(const char*& p, std::int32_t& value);
// atoi: the leading integer of the text, 0 when there is none.
std::int32_t atoiC(const char* text);
// printf "%.<decimals>f".
std::string formatFixed(double value, int decimals);

} // namespace lxcoord
