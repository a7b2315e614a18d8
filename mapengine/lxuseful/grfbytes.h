/*
 * Assembles and splits 2-, 3- and 4-byte little-endian numbers byte by byte, so neither the
 * alignment nor the host's byte order matters; no size is checked, so callers must make sure that
 * the bytes exist.
 */
#pragma once
// Little-endian numbers of the map files, 3-byte ones included.

#include <cstdint>

namespace lxuseful {

inline std::uint16_t readU16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

inline std::uint32_t readU24(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}

inline std::int32_t readS24(const std::uint8_t* p)
{
    const std::uint32_t v = readU24(p);
    // Bit 23 is the sign: the bytes FF FF FF read as 16777215 and become -1.
    return (v & 0x800000) ? std::int32_t(v) - 0x1000000 : std::int32_t(v);
}

inline std::uint32_t readU32(const std::uint8_t* p)
{
    return readU24(p) | (std::uint32_t(p[3]) << 24);
}

// Returns the position after the number, so that writes can be nested.
inline std::uint8_t* writeU16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    return p + 2;
}

// The low 24 bits.
inline std::uint8_t* writeU24(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    return p + 3;
}

inline std::uint8_t* writeU32(std::uint8_t* p, std::uint32_t v)
{
    writeU24(p, v);
    p[3] = std::uint8_t(v >> 24);
    return p + 4;
}

} // namespace lxuseful
