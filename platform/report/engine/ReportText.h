#pragma once
// Fonts and text measures of the report engine. Layout fonts are drawn with the metric-compatible
// Liberation families (Arial and "MS Sans Serif" as Liberation Sans); texts are measured in
// tenths of a millimetre without hinting, so a page lays out alike on every device.

#include "platform/report/engine/ReportPage.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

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

// Dots per inch of the PDF files the engine writes.
inline constexpr int PrintResolution = 1200;
// The text's width as it is drawn at the print resolution, in tenths of a millimetre: what a PDF
// file measures it, where the layout's measure may round each character to its dots.
double PrintedTextWidth(const ItemFont& font, const QString& text);
// How far the strokes of a line may reach from where it is drawn, in tenths of a millimetre:
// above and below the baseline, before the line's start and past its width.
struct TextInk {
    double Above = 0;
    double Below = 0;
    double Before = 0;
    double After = 0;
};
// The most that the text's characters reach; none for a text with a character that the font
// does not draw alone (beyond the Latin letters, a combining mark, a control, or one that
// another font draws).
std::optional<TextInk> TextInkOf(const ItemFont& font, const QString& text);
// The lines of a text: broken at its line breaks and, for a width above 0, between words so
// that each fits the width (a word wider than the width broken between its characters).
QStringList WrapText(const ItemFont& font, const QString& text, double width);

} // namespace vx::report
