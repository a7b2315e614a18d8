#pragma once
// Built-in projections of the coordinate library: Křovák (S-JTSK on Bessel 1841), the atlas's
// internal map plane, the British National Grid (Airy 1830) and the Ordnance Survey grid
// reference with its table of 100-kilometre squares. Angles are radians, latitude first,
// longitude east of Greenwich.

#include <cstdint>
#include <string>
#include <vector>

namespace lxcoord {

// Křovák south/west axes: X southing, Y westing, metres, unrounded.
void krovakForward(double phi, double lambda, double& x, double& y);
void krovakInverse(double x, double y, double& phi, double& lambda);

// The internal map plane (units of 10 m, y growing southwards).
void planeForward(double phi, double lambda, std::int32_t& x, std::int32_t& y);
void planeInverse(std::int32_t x, std::int32_t y, double& phi, double& lambda);

// National Grid easting and northing, metres, unrounded.
void natGridForward(double phi, double lambda, double& easting, double& northing);
void natGridInverse(double easting, double northing, double& phi, double& lambda);

struct GridSquare {
    char letters[3];
    std::int16_t east; // in 100 km from the false origin
    std::int16_t north;
};

// The 53 squares that cover Great Britain, in the order of the stored table.
const std::vector<GridSquare>& gridSquares();
const GridSquare* findSquareByLetters(const std::string& letters);
const GridSquare* findSquareByIndex(int east, int north);

// "TQ 15783 25731" from easting and northing; false when no square of the table holds the point.
bool gridReferenceFromNatGrid(std::int32_t easting, std::int32_t northing, std::string& text);
// Reads "<letters> <easting> <northing>" (letters without regard to case).
bool natGridFromGridReference(const std::string& text, std::int32_t& easting, std::int32_t& northing);

// Rounds to whole units, floor(v + 0.5), clamped to the 32-bit range.
std::int32_t roundToInt(double v);

} // namespace lxcoord
