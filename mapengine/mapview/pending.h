#pragma once
// Steps of a view change that the drawing engine and the frame carry out.

struct MapWin;

// Reads the graphic objects of the current view into the window's feature set.
void MapReadViewObjects(MapWin& win);
// Brings the scroll bars, zoom bar, rulers and scale parts to the current view.
void MapFrameAfterView(MapWin& win);
