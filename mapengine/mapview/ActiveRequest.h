#pragma once
// The request record of active objects (SendActive, message 1036): highlights that other modules
// put on a map window by name. Built by the caller and read only during the call. Handles are
// pointers: an icon is a QImage*, a pen a QPen* (null: the default icon, the entry's colours).

#include <cstdint>

#ifndef VX_WIN_POINT_RECT_DEFINED
#define VX_WIN_POINT_RECT_DEFINED
struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};
#endif

// Bits 0-3 of the operation word.
inline constexpr std::uint32_t ActReplace = 1;
inline constexpr std::uint32_t ActAdd = 2;
inline constexpr std::uint32_t ActRemove = 3; // items; not offered for lines
inline constexpr std::uint32_t ActDelete = 4; // the entries of that group and name
inline constexpr std::uint32_t ActNoChange = 5;
// Bits 4-7: the content kind.
inline constexpr std::uint32_t ActCodes = 0x10;
inline constexpr std::uint32_t ActPoints = 0x20;
inline constexpr std::uint32_t ActLines = 0x30;
// Always make a new entry, even when one of that group and name exists.
inline constexpr std::uint32_t ActNewEntry = 0x100;

#pragma pack(push, 1)

struct ActPointItem {
    void* Icon; // QImage*, null the default icon
    std::int32_t X, Y;
};

struct ActLineItem {
    void* Pen;            // QPen*, null the entry's colours
    std::uint32_t Unused; // kept, not read
    std::uint32_t First;  // the line's first vertex in the request's vertex array
    std::uint32_t Count;
};

struct ActRequest {
    std::uint32_t Operation;
    std::uint32_t Flags; // ORed into the entry's flags
    RECT Rect;           // not empty: the view is fitted to it after a redrawn change
    char Name[64];
    char Group[10];      // code sets: the id of the layer whose objects they select
    std::uint32_t Count; // items
    const void* Items;   // std::uint32_t codes, ActPointItem or ActLineItem
    const POINT* Vertices;
};

#pragma pack(pop)

static_assert(sizeof(ActPointItem) == 8 + 8 && sizeof(ActLineItem) == 8 + 12);
static_assert(sizeof(ActRequest) == 4 + 4 + 16 + 64 + 10 + 4 + 8 + 8);
