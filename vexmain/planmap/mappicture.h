#pragma once
// The map picture: the top-left part of the map control's grab without its right and bottom
// 17-pixel strips, written as a baseline colour JPEG (libjpeg) or a 24-bit Windows bitmap.

#include <QImage>
#include <QString>

namespace vx::planning {

// Pixels cut off the right and the bottom of the map control.
constexpr int MapPictureMargin = 17;

// The picture of a grab of the map control; empty when the control is no larger than the margin.
QImage MapPictureOf(const QImage& grab);
// Writes the picture as a baseline colour JPEG at the quality (below 1 taken as 1, above 100 as
// 100). False with a Czech reason when the file cannot be written.
bool WriteMapJpeg(const QImage& picture, const QString& fileName, int quality, QString* error = nullptr);
// Writes the picture as a 24-bit Windows bitmap file (bottom-up rows, no compression).
bool WriteMapBmp(const QImage& picture, const QString& fileName, QString* error = nullptr);

} // namespace vx::planning
