#pragma once
// Fonts and text measures of the report engine. Layout fonts are drawn with the metric-compatible
// Liberation families (Arial and "MS Sans Serif" as Liberation Sans); texts are measured in
// tenths of a millimetre without hinting, so a page lays out alike on every device.

#include "platform/report/engine/ReportPage.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace vx::report {

// The family that draws a layout's font name.
QString DrawnFontFamily(const QString& layoutFontName);
// A layout font at its point size (the class library's whole points).
ItemFont ToItemFont(const TFont& font);
// The font to draw with at a point size of its own (the caller's device scale applied).
QFont ToQFont(const ItemFont& font, double pointSize);

// Distance from one line's top to the next.
double TextLineHeight(const ItemFont& font);
double TextWidth(const ItemFont& font, const QString& text);
// The lines of a text: broken at its line breaks and, for a width above 0, between words so
// that each fits the width (a word wider than the width broken between its characters).
QStringList WrapText(const ItemFont& font, const QString& text, double width);

} // namespace vx::report
