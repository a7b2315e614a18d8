#pragma once
// The map window library builds with hidden visibility; its interface is exported by name.
#define MAPVIEW_EXPORT __attribute__((visibility("default")))
