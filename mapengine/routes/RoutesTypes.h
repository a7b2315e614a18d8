#pragma once
// Plain geometry records of the route network: map points and rectangles in the atlas's internal
// integer coordinates (y grows downwards).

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
