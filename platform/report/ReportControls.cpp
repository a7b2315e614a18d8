/*
 * Translates between the named properties a layout component stores and the typed bounds, font and
 * frame that callers work with. Nothing is cached here: the getters rebuild their result from the
 * properties at each call, and the setters write the same names back. Geometry passes through the
 * zoom found by ReportZoom and through two conversions that share 254 tenths of a millimetre and
 * 96 pixels to the inch. A font may belong to a parent, so Font climbs the tree while OwnFont
 * looks at this control alone.
 */
#include "platform/report/ReportControls.h"

#include "platform/report/TQuickRep.h"

#include <cmath>

namespace vx::report {

namespace {

constexpr double TenthsMmPerInch = 254.0;

struct NamedCharset {
    const char* name;
    int value;
};

// Searched in both directions, by CharsetFromIdent and CharsetToIdent; with a number or name
// entered twice, the first row would win.
constexpr NamedCharset charsets[] = {
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

// SetFont picks from this by index, so the order has to match its array of flags: bold, italic,
// underline, strike-out.
const char* const fontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Halves round away from zero, so -10.5 becomes -11 and 10.5 becomes 11.
int roundToInt(double v)
{
    return int(std::lround(v));
}

} // namespace

double PixelsToTenthsMm(double pixels)
{
    return pixels * TenthsMmPerInch / ScreenPixelsPerInch;
}

double TenthsMmToPixels(double tenths)
{
    return tenths * ScreenPixelsPerInch / TenthsMmPerInch;
}

// The minus sign turns the negative character height into a positive size: -11 gives 11 * 72 / 96
// = 8.25, so 8 points. SetSize(8) goes back through 10.67 to -11.
int TFont::Size() const
{
    return roundToInt(-double(Height) * 72.0 / ScreenPixelsPerInch);
}

void TFont::SetSize(int points)
{
    Height = -roundToInt(double(points) * ScreenPixelsPerInch / 72.0);
}

std::optional<int> CharsetFromIdent(QByteArrayView ident)
{
    for (const NamedCharset& c : charsets)
        if (ident.compare(QByteArrayView(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return std::nullopt;
}

QByteArray CharsetToIdent(int charset)
{
    for (const NamedCharset& c : charsets)
        if (c.value == charset)
            return QByteArray(c.name);
    return QByteArray();
}

int TReportControl::ReportZoom() const
{
    // The report is a control too, so the object itself is tried before its parents.
    const TQuickRep* report = dynamic_cast<const TQuickRep*>(this);
    if (!report)
        report = ParentOfType<TQuickRep>();
    return report ? report->Zoom() : 100;
}

QRectF TReportControl::Bounds() const
{
    // Undoes the zoom: at 200 %, 192 pixels are 508 tenths, halved to 254, one inch.
    const double scale = 100.0 / ReportZoom();
    QRectF r(PixelsToTenthsMm(Left()) * scale, PixelsToTenthsMm(Top()) * scale,
             PixelsToTenthsMm(Width()) * scale, PixelsToTenthsMm(Height()) * scale);
    const std::vector<double> size = NumberListProperty("Size.Values");
    // The list starts with the height, hence the shuffled indexes: {50, 10, 20, 300} is a
    // rectangle at 10, 20, 300 wide and 50 high.
    if (KeepsPosition() && size.size() == 4)
        return QRectF(size[1], size[2], size[3], size[0]);
    // A band's pair replaces height and width, while left and top still come from the pixels. A
    // list of any other length is ignored.
    if (!KeepsPosition() && size.size() == 2) {
        r.setHeight(size[0]);
        r.setWidth(size[1]);
    }
    return r;
}

QRect TReportControl::BoundsAt96Dpi() const
{
    const QRectF b = Bounds();
    return QRect(roundToInt(TenthsMmToPixels(b.left())), roundToInt(TenthsMmToPixels(b.top())),
                 roundToInt(TenthsMmToPixels(b.width())), roundToInt(TenthsMmToPixels(b.height())));
}

void TReportControl::SetPixelBounds(const QRect& pixels)
{
    SetIntegerProperty("Left", pixels.left());
    SetIntegerProperty("Top", pixels.top());
    SetIntegerProperty("Width", pixels.width());
    SetIntegerProperty("Height", pixels.height());
    // A form stores its pixels alone and gets no zoom-free list.
    if (Kind() == ComponentKind::Form)
        return;
    const double scale = 100.0 / ReportZoom();
    const double h = PixelsToTenthsMm(pixels.height()) * scale, w = PixelsToTenthsMm(pixels.width()) * scale;
    if (KeepsPosition())
        SetNumberListProperty("Size.Values", {h, PixelsToTenthsMm(pixels.left()) * scale,
                                              PixelsToTenthsMm(pixels.top()) * scale, w});
    else
        SetNumberListProperty("Size.Values", {h, w});
}

void TReportControl::SetLeftTop(int left, int top)
{
    SetPixelBounds(QRect(left, top, Width(), Height()));
}

bool TReportControl::ParentFont() const
{
    bool stored = false;
    for (const Property& p : Properties())
        if (p.name.startsWith("Font."))
            stored = true;
    // With no stored flag, a single "Font." property is enough to make the control use its own
    // font.
    return BooleanProperty("ParentFont", !stored);
}

TFont TReportControl::Font() const
{
    if (HasParentFont() && ParentFont())
        if (const auto* parent = dynamic_cast<const TReportControl*>(Parent()))
            return parent->Font();
    return OwnFont();
}

TFont TReportControl::OwnFont() const
{
    TFont f;
    f.Name = TextProperty("Font.Name", f.Name);
    // The height wins when both are stored; a size of 10 alone becomes a height of -13.
    if (HasProperty("Font.Height"))
        f.Height = int(IntegerProperty("Font.Height", f.Height));
    else if (HasProperty("Font.Size"))
        f.SetSize(int(IntegerProperty("Font.Size", f.Size())));
    f.Color = ColorProperty("Font.Color", f.Color);
    f.Bold = SetHas("Font.Style", "fsBold");
    f.Italic = SetHas("Font.Style", "fsItalic");
    f.Underline = SetHas("Font.Style", "fsUnderline");
    f.StrikeOut = SetHas("Font.Style", "fsStrikeOut");
    // The charset may be stored as a number or an identifier; an unknown identifier leaves the
    // default.
    if (const Value* v = FindValue("Font.Charset")) {
        if (const auto i = v->toInteger())
            f.Charset = int(*i);
        else if (const auto ident = v->toIdentifier())
            f.Charset = CharsetFromIdent(*ident).value_or(f.Charset);
    }
    return f;
}

void TReportControl::SetFont(const TFont& font)
{
    // An unchanged charset stays as it is stored, so a number is not respelled as an identifier.
    if (!HasProperty("Font.Charset") || OwnFont().Charset != font.Charset) {
        const QByteArray ident = CharsetToIdent(font.Charset);
        SetValue("Font.Charset", ident.isEmpty() ? Value::integer(font.Charset) : Value::identifier(ident));
    }
    SetColorProperty("Font.Color", font.Color);
    SetIntegerProperty("Font.Height", font.Height);
    SetTextProperty("Font.Name", font.Name);
    std::vector<QByteArray> style;
    const bool on[] = {font.Bold, font.Italic, font.Underline, font.StrikeOut};
    for (int i = 0; i < 4; ++i)
        if (on[i])
            style.push_back(fontStyles[i]);
    SetSetProperty("Font.Style", style);
    // A stored true would otherwise make Font go on returning the parent's font.
    if (HasParentFont())
        SetBooleanProperty("ParentFont", false);
}

TQRFrame TReportControl::Frame() const
{
    TQRFrame f;
    f.Color = ColorProperty("Frame.Color", f.Color);
    f.DrawTop = BooleanProperty("Frame.DrawTop", false);
    f.DrawBottom = BooleanProperty("Frame.DrawBottom", false);
    f.DrawLeft = BooleanProperty("Frame.DrawLeft", false);
    f.DrawRight = BooleanProperty("Frame.DrawRight", false);
    // The result is cast straight to TPenStyle, so PenStyleNames has to keep the enum's order.
    f.Style = TPenStyle(EnumProperty("Frame.Style", PenStyleNames, psSolid));
    f.Width = int(IntegerProperty("Frame.Width", 1));
    return f;
}

void TReportControl::SetFrame(const TQRFrame& frame)
{
    SetColorProperty("Frame.Color", frame.Color);
    SetBooleanProperty("Frame.DrawTop", frame.DrawTop);
    SetBooleanProperty("Frame.DrawBottom", frame.DrawBottom);
    SetBooleanProperty("Frame.DrawLeft", frame.DrawLeft);
    SetBooleanProperty("Frame.DrawRight", frame.DrawRight);
    SetEnumProperty("Frame.Style", PenStyleNames, frame.Style);
    SetIntegerProperty("Frame.Width", frame.Width);
}

} // namespace vx::report
