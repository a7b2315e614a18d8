#pragma once
// Active objects of a map window: the table of named highlights with its shared arrays, and the
// module-wide active-colour table.

#include "mapengine/lxuseful/GFs.h"
#include "mapengine/mapview/ActiveRequest.h"
#include "mapengine/mapview/MapViewExport.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct ActRange {
    std::uint32_t First, Count;
};
// An entry of the active table (GFs::Act).
struct GfAct {
    std::uint32_t Flags;
    std::uint32_t Colour; // index into the active-colour table
    char Name[64];
    char Group[10];
    ActRange Codes, Points, Lines, Spare;
};
struct ActPoint {
    void* Icon;
    std::int32_t X, Y;
};
struct ActLine {
    void* Pen;
    std::uint32_t First, Count; // into the shared vertex array
};
#pragma pack(pop)
static_assert(sizeof(GfAct) == GfActSize);

inline constexpr std::uint32_t ActMaxCodes = 196608;
inline constexpr std::uint32_t ActCodeStep = 16384;
inline constexpr std::uint8_t ActNone = 255;

// The shared arrays of one window's active entries.
struct MapActiveArrays {
    std::vector<std::uint32_t> Codes;
    std::vector<ActPoint> Points;
    std::vector<ActLine> Lines;
    std::vector<POINT> Vertices;
};

// Carries out the request on the table (set.Act, set.ActNum) with `configured` entries at most;
// the result of SendActive (0 for a bad request or a memory failure).
MAPVIEW_EXPORT int MapApplyActive(GFs& set, MapActiveArrays& arrays, const ActRequest& request,
                                  int configured);
// The entries' object codes, points and lines.
MAPVIEW_EXPORT const std::uint32_t* MapActCodes(const MapActiveArrays& arrays, const GfAct& entry);

// The active-colour table: 65 entries, the configured number (1..64) and the switch.
struct ActiveColour {
    QColor Colour;
    QColor Border;
    QImage Brush; // 24 × 48: picture on top, mask below
};
struct ActiveColours {
    ActiveColour Entry[65];
    int Number = 1;
    std::uint16_t Switch = 1;
};
MAPVIEW_EXPORT ActiveColours& MapActiveColours();
// Entry i's default colour (i mod 8; 64 its own).
MAPVIEW_EXPORT QColor ActiveDefaultColour(int index);
// Border colour and brush picture from the colour.
MAPVIEW_EXPORT void ActiveRebuild(ActiveColour& entry, const QColor& colour);
// Loads the table from "Software\Lomaxa\Kartovia 9.0\Startup" (current user).
MAPVIEW_EXPORT void ActiveLoadColours(ActiveColours& table);
// Stores it under "Startup" of the data version (80: "Kartovia 8.0"); true when all three values
// were written.
MAPVIEW_EXPORT bool ActiveStoreColours(const ActiveColours& table, std::uint16_t version = 90);
// Parses "ActiveCol": up to `count` numbers each followed by ','; a missing or unusable number
// gives -1.
MAPVIEW_EXPORT std::vector<std::int64_t> ActiveParseColours(const QByteArray& text, int count);
// The colours of an entry's colour index (index 64 and above: entry 64).
MAPVIEW_EXPORT const ActiveColour& ActiveColourOf(std::uint32_t index);
// Marks the table changed (the settings page); a changed table is stored when the application
// object is destroyed.
MAPVIEW_EXPORT void ActiveColoursChanged();
MAPVIEW_EXPORT void ActiveStoreAtUnload();
