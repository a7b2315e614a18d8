/*
 * Serves the map's zoom arithmetic, scale texts and fixed menu entries from constant tables. A
 * zoom becomes a text through a binary search over the fine table, while the two menu lists are
 * handed out as views of their arrays. Nothing here keeps changing state, so the functions can be
 * called in any order.
 */
#include "vexmain/planmap/mapmenus.h"

#include <algorithm>
#include <array>

namespace vx::planning {

namespace {

struct ScaleStep {
    // Inclusive upper end of the zooms that show this text; the table must stay in ascending order
    // for the binary search.
    short upTo;
    const char* text;
};

// Steps of 10 up to 300 and from 480 to 880, of 20 from 880 to 1000, irregular in between.
constexpr std::array<ScaleStep, 87> ScaleSteps = {{
    {0, "32 000"},      {10, "33 000"},      {20, "35 000"},     {30, "36 000"},     {40, "37 000"},
    {50, "39 000"},     {60, "40 000"},      {70, "42 000"},     {80, "44 000"},     {90, "45 000"},
    {100, "47 000"},    {110, "49 000"},     {120, "51 000"},    {130, "53 000"},    {140, "55 000"},
    {150, "57 000"},    {160, "59 000"},     {170, "62 000"},    {180, "64 000"},    {190, "67 000"},
    {200, "69 000"},    {210, "72 000"},     {220, "75 000"},    {230, "78 000"},    {240, "81 000"},
    {250, "84 000"},    {260, "87 000"},     {270, "91 000"},    {280, "94 000"},    {290, "98 000"},
    {300, "100 000"},   {330, "110 000"},    {350, "120 000"},   {370, "130 000"},   {390, "140 000"},
    {400, "150 000"},   {420, "160 000"},    {430, "170 000"},   {450, "180 000"},   {460, "190 000"},
    {480, "200 000"},   {490, "210 000"},    {500, "220 000"},   {510, "230 000"},   {520, "240 000"},
    {530, "250 000"},   {540, "260 000"},    {550, "270 000"},   {560, "280 000"},   {570, "290 000"},
    {580, "300 000"},   {590, "310 000"},    {600, "330 000"},   {610, "340 000"},   {620, "350 000"},
    {630, "370 000"},   {640, "380 000"},    {650, "390 000"},   {660, "410 000"},   {670, "430 000"},
    {680, "440 000"},   {690, "460 000"},    {700, "480 000"},   {710, "500 000"},   {720, "520 000"},
    {730, "540 000"},   {740, "560 000"},    {750, "580 000"},   {760, "600 000"},   {770, "630 000"},
    {780, "650 000"},   {790, "680 000"},    {800, "700 000"},   {810, "730 000"},   {820, "760 000"},
    {830, "790 000"},   {840, "820 000"},    {850, "860 000"},   {860, "890 000"},   {870, "920 000"},
    {880, "960 000"},   {900, "1 000 000"},  {920, "1 100 000"}, {940, "1 200 000"}, {960, "1 300 000"},
    {980, "1 400 000"}, {1000, "1 500 000"},
}};

// Each caption agrees with ScaleText of its zoom, for example 300 with "100 000" in both tables,
// so change the two together.
constexpr std::array<TScaleItem, 11> Scales = {{
    {"N1320001", "1 : 32 000", 0},
    {"N1470001", "1 : 47 000", 100},
    {"N1690001", "1 : 69 000", 200},
    {"N11000001", "1 : 100 000", 300},
    {"N11500001", "1 : 150 000", 400},
    {"N12200001", "1 : 220 000", 500},
    {"N13300001", "1 : 330 000", 600},
    {"N14800001", "1 : 480 000", 700},
    {"N17000001", "1 : 700 000", 800},
    {"N110000001", "1 : 1 000 000", 900},
    {"N115000001", "1 : 1 500 000", 1000},
}};

// Some captions hold Czech letters outside Latin-1, so they cannot go through fromLatin1 as the
// scale texts do.
constexpr std::array<TLayerItem, 9> Layers = {{
    {"Sdla1", "Hranice", "Hranice"},
    {"Komunikace1", "Komunikace", "Cr_komun"},
    {"Sidla1", "Sídla", "Sidla"},
    {"eleznice1", "Železnice", "Cr_zelez"},
    {"Crekolo1", "Ochrana přírody", "Cr_ekolo"},
    {"Vodstvo1", "Vodstvo", "Cr_vodst"},
    {"Hranice1", "Okresy", "Cr_hrani"},
    {"zemnlenn1", "Územní členění", "Cr_uzemc"},
    {"Lesy1", "Lesy", "Cr_lesni"},
}};

} // namespace

QString ScaleText(int zoom)
{
    if (zoom < 0)
        return QStringLiteral("33 000");
    // Finds the first step not below zoom: 305 passes the step of 300 and takes 330, "110 000".
    const auto step = std::lower_bound(ScaleSteps.begin(), ScaleSteps.end(), zoom,
                                       [](const ScaleStep& s, int z) { return s.upTo < z; });
    return step == ScaleSteps.end() ? QString() : QString::fromLatin1(step->text);
}

short ZoomedIn(short zoom)
{
    // The subtraction yields an int, hence the cast; 250 becomes 150, and 60 stops at 0.
    return zoom >= 100 ? short(zoom - 100) : DetailZoom;
}

short ZoomedOut(short zoom)
{
    // Testing before adding keeps the result within 1000: 900 becomes 1000, and so does 950.
    return zoom <= 900 ? short(zoom + 100) : WholeMapZoom;
}

std::span<const TScaleItem> ScaleItems()
{
    // The span points into a static array, so it stays valid for the whole run and the caller
    // frees nothing.
    return Scales;
}

std::span<const TLayerItem> LayerItems()
{
    return Layers;
}

} // namespace vx::planning
