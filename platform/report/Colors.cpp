/*
 * Translates layout colours between identifiers, integers and QColor. One table serves both name
 * directions, searched from the top, so its order decides which name is written. Drawing colours
 * take a separate path that looks at the high byte to tell plain, palette-relative and system
 * values apart. Going to QColor and back keeps only the red, green and blue parts, so a system
 * colour returns as a plain one.
 */
#include "platform/report/Colors.h"

#include <array>

namespace vx::report {

namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

// First the names a writer uses; the aliases after them are only read.
constexpr NamedColor namedColors[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", SystemColorBase | 0},
    {"clBackground", SystemColorBase | 1},
    {"clActiveCaption", SystemColorBase | 2},
    {"clInactiveCaption", SystemColorBase | 3},
    {"clMenu", SystemColorBase | 4},
    {"clWindow", SystemColorBase | 5},
    {"clWindowFrame", SystemColorBase | 6},
    {"clMenuText", SystemColorBase | 7},
    {"clWindowText", SystemColorBase | 8},
    {"clCaptionText", SystemColorBase | 9},
    {"clActiveBorder", SystemColorBase | 10},
    {"clInactiveBorder", SystemColorBase | 11},
    {"clAppWorkSpace", SystemColorBase | 12},
    {"clHighlight", SystemColorBase | 13},
    {"clHighlightText", SystemColorBase | 14},
    {"clBtnFace", SystemColorBase | 15},
    {"clBtnShadow", SystemColorBase | 16},
    {"clGrayText", SystemColorBase | 17},
    {"clBtnText", SystemColorBase | 18},
    {"clInactiveCaptionText", SystemColorBase | 19},
    {"clBtnHighlight", SystemColorBase | 20},
    {"cl3DDkShadow", SystemColorBase | 21},
    {"cl3DLight", SystemColorBase | 22},
    {"clInfoText", SystemColorBase | 23},
    {"clInfoBk", SystemColorBase | 24},
    {"clHotLight", SystemColorBase | 26},
    {"clGradientActiveCaption", SystemColorBase | 27},
    {"clGradientInactiveCaption", SystemColorBase | 28},
    {"clMenuHighlight", SystemColorBase | 29},
    {"clMenuBar", SystemColorBase | 30},
    {"clLtGray", clSilver},
    {"clDkGray", clGray},
};

// The standard Windows scheme's system colours as red, green, blue.
constexpr std::array<std::uint32_t, 31> systemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

} // namespace

std::optional<TColor> colorFromIdent(QByteArrayView ident)
{
    for (const NamedColor& c : namedColors)
        if (ident.compare(QByteArrayView(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return std::nullopt;
}

QByteArray colorToIdent(TColor color)
{
    // The first match wins: clSilver is met before its alias clLtGray, so that value is written as
    // clSilver. An empty result tells SetColorProperty to store an integer instead.
    for (const NamedColor& c : namedColors)
        if (c.value == color)
            return QByteArray(c.name);
    return QByteArray();
}

QColor toQColor(TColor color)
{
    // System colours are negative as TColor; without the unsigned copy the shift would extend the
    // sign and the test against 0x80 would fail.
    const std::uint32_t v = std::uint32_t(color);
    const std::uint32_t high = v >> 24;
    if (high == 0x80) {
        const std::uint32_t index = v & 0xFFFFFF;
        // The table covers indexes 0 to 30; clBtnFace is 0x8000000F, so index 15 gives 0xF0F0F0, a
        // light grey.
        if (index >= systemColors.size())
            return QColor();
        const std::uint32_t rgb = systemColors[index];
        // The table holds red in the high byte, the reverse of a TColor, so the shifts here run
        // opposite to those of the last return.
        return QColor(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }
    // clNone has the high byte 0x1F and clDefault 0x20, so both end here as invalid colours.
    if (high != 0 && high != 0x02)
        return QColor();
    // clNavy, 0x800000, gives red 0, green 0 and blue 128.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor fromQColor(const QColor& color)
{
    // An invalid colour becomes clNone, so clDefault does not survive a round trip through QColor.
    if (!color.isValid())
        return clNone;
    // Red goes into the low byte: 255, 0, 0 becomes 0x0000FF, which is clRed. Alpha is dropped.
    return TColor(std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 |
                  std::uint32_t(color.blue()) << 16);
}

} // namespace vx::report
