#pragma once
// The distribution map's zoom steps and scale texts, and the fixed items of its scale and layer
// menus. Zoom runs from 0 (most detail) to 1000 (whole map).

#include <QString>

#include <span>

namespace vx::planning {

constexpr short WholeMapZoom = 1000;
constexpr short DetailZoom = 0;

// The scale text of a zoom ("32 000" for 0): the text of the smallest step at least that zoom;
// "33 000" below 0 and empty above 1000.
QString ScaleText(int zoom);

// One step in: 100 less, but not below 0. One step out: 100 more, but not above 1000. A zoom
// below 0 (no map window) steps from where it is.
short ZoomedIn(short zoom);
short ZoomedOut(short zoom);

// The fixed scales of the scale menu, in order.
struct TScaleItem {
    const char* name;
    const char* caption;
    short zoom;
};
std::span<const TScaleItem> ScaleItems();

// The layer menu's items and the layer id each one switches; the same ids whatever the atlas.
struct TLayerItem {
    const char* name;
    const char* caption;
    const char* layerId;
};
std::span<const TLayerItem> LayerItems();

} // namespace vx::planning
