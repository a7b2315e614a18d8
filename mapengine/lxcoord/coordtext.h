#pragma once
// Names, form descriptions and text forms of the coordinate types.

#include <QString>

#include <cstdint>

namespace lxcoord {

constexpr int kTextBuffer = 64;

QString coordTypeName(int type);
QString coordTypeModel(int type);

// Text forms of one type; empty optional texts for a type not in the table.
QString formatInteger(int type, int which, std::int32_t value, bool labels); // which: 0 first, 1 second
QString formatDms(double radians, bool latitude, bool labels);
QString formatDecimalDegrees(double radians);

// An angle in degrees ("50 2 17", "50,5", "-0,5") to radians.
bool scanFiLambda(const char* text, double& radians);

// Copies the text into a C buffer in the Windows-1250 code page; false when it does not fit.
bool putText(char* buffer, int size, const QString& text);
QString atlasName(const char* atlas);

} // namespace lxcoord
