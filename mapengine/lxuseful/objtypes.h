#pragma once
// The 16-bit object type code of a map object: class in bits 12-15, variant in bits 8-11, the
// number of the layer's object type in bits 0-7.

#include <cstdint>

// Class and variant of the kinds.
enum : std::uint16_t {
    POINROUN = 0x1000, // point
    POINICON = 0x1100, // point, second variant (drawn as an icon)
    RECTNORM = 0x2000, // rectangle
    RECTTEXT = 0x2100, // rectangle with text
    RECTELIP = 0x2200, // ellipse in a rectangle
    RECTRAST = 0x2300, // rectangle whose label names a raster picture
    LINENORM = 0x3000, // line
    LINETEXT = 0x3100, // line with label
    AREANORM = 0x4000, // area
    AREATEXT = 0x4100, // area with label
    TEXTNORM = 0x5000, // text
};

enum : std::uint16_t {
    ObjPoint = 0x1000,
    ObjRect = 0x2000,
    ObjLine = 0x3000,
    ObjArea = 0x4000,
    ObjText = 0x5000,
};

// The class numbers of the graphic-feature set's arrays and of the .grf writer's flags.
enum : std::uint16_t {
    GfClassNone = 0,
    GfClassPoint = 1,
    GfClassRect = 2,
    GfClassVec = 3,
    GfClassText = 4,
};

constexpr std::uint16_t ObjClass(std::uint16_t type)
{
    return type & 0xF000;
}

constexpr std::uint16_t ObjVariant(std::uint16_t type)
{
    return type & 0x0F00;
}

// 1 point, 2 rectangle, 3 line or area, 4 text; 0 for a type of no class.
constexpr std::uint16_t ObjClassNumber(std::uint16_t type)
{
    switch (ObjClass(type)) {
    case ObjPoint:
        return GfClassPoint;
    case ObjRect:
        return GfClassRect;
    case ObjLine:
    case ObjArea:
        return GfClassVec;
    case ObjText:
        return GfClassText;
    default:
        return GfClassNone;
    }
}

// Whether a record of the type carries a label in a .grf file.
constexpr bool ObjHasLabel(std::uint16_t type)
{
    switch (ObjClass(type)) {
    case ObjRect:
        return ObjVariant(type) == 0x100 || ObjVariant(type) == 0x300;
    case ObjLine:
    case ObjArea:
        return ObjVariant(type) == 0x100;
    case ObjText:
        return true;
    default:
        return false;
    }
}
