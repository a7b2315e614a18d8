#pragma once
// Colour values of layouts: 0x00bbggrr, the palette-relative form 0x02bbggrr, a system colour
// 0x80000000 plus its index, clNone and clDefault; stored as an identifier where the value has
// a name (clNavy) and as an integer otherwise.

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>

#include <cstdint>
#include <optional>

namespace vx::report {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor SystemColorBase = TColor(0x80000000u);
constexpr TColor clWindow = SystemColorBase | 5;
constexpr TColor clWindowText = SystemColorBase | 8;
constexpr TColor clBtnFace = SystemColorBase | 15;

// The value of a colour identifier ("clNavy", "clBtnFace"); none for another name.
std::optional<TColor> colorFromIdent(QByteArrayView ident);
// The identifier of a named value; empty for a value without a name.
QByteArray colorToIdent(TColor color);

// The colour shown or printed: the low 24 bits as blue, green, red for plain and
// palette-relative values; the standard Windows colour for a system colour; an invalid colour
// for clNone, clDefault and values of no known form.
QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);

} // namespace vx::report
