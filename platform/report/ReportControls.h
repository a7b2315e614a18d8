#pragma once
// The visual components of a layout and what they share: bounds, font, frame, colour.
//
// Geometry: Left, Top, Width and Height are pixels at the report's zoom, as the editor shows
// them; "Size.Values" keeps the same bounds free of the zoom, in tenths of a millimetre
// (Height, Left, Top, Width for elements; Height, Width for bands). The zoom-free bounds are
// what counts; pixels are derived from them at 96 dots per inch.

#include "platform/report/Component.h"

#include <QRect>
#include <QRectF>
#include <QString>

namespace vx::report {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

inline constexpr std::initializer_list<const char*> PenStyleNames = {
    "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
inline constexpr std::initializer_list<const char*> BrushStyleNames = {
    "bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
    "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
inline constexpr std::initializer_list<const char*> AlignmentNames = {"taLeftJustify", "taRightJustify",
                                                                      "taCenter"};

constexpr int ScreenPixelsPerInch = 96;
// Tenths of a millimetre and pixels at 96 dpi.
double PixelsToTenthsMm(double pixels);
double TenthsMmToPixels(double tenths);

struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11; // negative: the character height in pixels at 96 dpi
    TColor Color = clWindowText;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = 1; // DEFAULT_CHARSET; 238 is Windows-1250
    int Size() const;
    void SetSize(int points);
    bool operator==(const TFont&) const = default;
};

// Charset identifiers ("EASTEUROPE_CHARSET") and their numbers.
std::optional<int> CharsetFromIdent(QByteArrayView ident);
QByteArray CharsetToIdent(int charset);

struct TQRFrame {
    TColor Color = clBlack;
    bool DrawTop = false;
    bool DrawBottom = false;
    bool DrawLeft = false;
    bool DrawRight = false;
    TPenStyle Style = psSolid;
    int Width = 1;
    bool operator==(const TQRFrame&) const = default;
};

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
    bool operator==(const TPen&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TBrush&) const = default;
};

class TReportControl : public TComponent {
public:
    int Left() const { return int(IntegerProperty("Left", 0)); }
    int Top() const { return int(IntegerProperty("Top", 0)); }
    int Width() const { return int(IntegerProperty("Width", DefaultWidth())); }
    int Height() const { return int(IntegerProperty("Height", DefaultHeight())); }
    // The stored pixels.
    QRect PixelBounds() const { return QRect(Left(), Top(), Width(), Height()); }
    // The zoom-free bounds in tenths of a millimetre: "Size.Values" where stored, otherwise
    // the pixels taken back from the report's zoom.
    QRectF Bounds() const;
    // The zoom-free bounds in pixels at 96 dpi (100 %).
    QRect BoundsAt96Dpi() const;
    // Stores pixels at the report's zoom and the zoom-free bounds that they stand for.
    void SetPixelBounds(const QRect& pixels);
    void SetLeftTop(int left, int top);
    // The zoom of the report that holds the control (100 when none).
    int ReportZoom() const;

    bool Visible() const { return BooleanProperty("Visible", true); }
    void SetVisible(bool visible) { SetBooleanProperty("Visible", visible); }

    TColor Color() const { return ColorProperty("Color", DefaultColor()); }
    void SetColor(TColor color) { SetColorProperty("Color", color); }

    // The font that applies: the parent's while ParentFont holds, otherwise the stored one.
    TFont Font() const;
    // The stored font over the class library's defaults.
    TFont OwnFont() const;
    bool ParentFont() const;
    // Stores the whole font and clears ParentFont.
    void SetFont(const TFont& font);

    TQRFrame Frame() const;
    void SetFrame(const TQRFrame& frame);

protected:
    using TComponent::TComponent;
    virtual int DefaultWidth() const { return 0; }
    virtual int DefaultHeight() const { return 0; }
    virtual TColor DefaultColor() const { return clWhite; }
    // Bands keep two zoom-free values (Height, Width), elements four.
    virtual bool KeepsPosition() const { return true; }
    virtual bool HasParentFont() const { return true; }
};

} // namespace vx::report
