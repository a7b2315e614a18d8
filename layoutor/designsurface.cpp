/*
 * Paints report components as they look while a layout is designed and works out their pixel
 * bounds for a zoom. A TDesignControl widget takes its place from its component in SyncGeometry,
 * and its paint event goes to PaintDesignControl, which picks a painting function by the
 * component's kind. ApplyReportZoom and ArrangeReportBands write new bounds into the components
 * alone, so a widget follows only when its SyncGeometry is called afterwards. Measuring and
 * painting of text share DesignFont and designText, which keeps automatic sizes in step with what
 * is drawn. TKeyPreview stands apart and passes on a window's key presses through an
 * application-wide event filter.
 */
#include "layoutor/designsurface.h"

#include "platform/report/Bands.h"
#include "platform/report/Elements.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/engine/ReportText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace vx::report;

namespace vx::layoutor {

namespace {

// Rounds to the nearest pixel with halves away from zero: 15 pixels at zoom 50 are 7.5 and become
// 8.
int scaled(double pixelsAt100, int zoom)
{
    return int(std::lround(pixelsAt100 * zoom / 100.0));
}

// A layout colour may convert to an invalid QColor, meaning no colour; the caller's fallback then
// takes its place.
QColor shown(TColor color, const QColor& fallback)
{
    const QColor c = toQColor(color);
    return c.isValid() ? c : fallback;
}

void paintFrame(QPainter& p, const TQRFrame& frame, const QRect& r)
{
    // Leaves before the pen is touched when no side is drawn.
    if (!frame.DrawTop && !frame.DrawBottom && !frame.DrawLeft && !frame.DrawRight)
        return;
    QPen pen(shown(frame.Color, Qt::black), std::max(1, frame.Width), qtPenStyle(frame.Style));
    // A flat cap ends each stroke at the rectangle's edge; the default square cap would run half a
    // pen width past it.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const int w = std::max(1, frame.Width);
    // The strokes are moved inwards so that their whole width stays within the rectangle. For
    // columns 0 to 99 and a width of 3, left is 1 and right is 98, so the strokes cover columns 0
    // to 2 and 97 to 99.
    const int left = r.left() + w / 2, top = r.top() + w / 2;
    const int right = r.right() - (w - 1) / 2, bottom = r.bottom() - (w - 1) / 2;
    if (frame.DrawTop)
        p.drawLine(r.left(), top, r.right(), top);
    if (frame.DrawBottom)
        p.drawLine(r.left(), bottom, r.right(), bottom);
    if (frame.DrawLeft)
        p.drawLine(left, r.top(), left, r.bottom());
    if (frame.DrawRight)
        p.drawLine(right, r.top(), right, r.bottom());
}

// The text an element shows while it is designed.
QString designText(const TReportControl& c)
{
    switch (c.Kind()) {
    case ComponentKind::Label:
        return static_cast<const TQRLabel&>(c).Caption();
    case ComponentKind::DBText: {
        const auto& text = static_cast<const TQRDBText&>(c);
        // There is no record to show at design time, so the field's name stands for its value,
        // then the component's name, then a fixed word.
        if (!text.DataField().isEmpty())
            return text.DataField();
        return c.Name().isEmpty() ? QStringLiteral("QRDBText") : c.Name();
    }
    case ComponentKind::Expr:
        return static_cast<const TQRExpr&>(c).Expression();
    case ComponentKind::SysData: {
        const auto& data = static_cast<const TQRSysData&>(c);
        const auto names = SysDataNames;
        const int index = int(data.Data());
        // The value is checked against the table before it is used as an index. An unknown one
        // leaves the name empty, so a text of "Strana " shows as "Strana ()"; for a known one the
        // first three characters of the table's name are dropped.
        QString name =
            index >= 0 && index < int(names.size()) ? QString::fromLatin1(names.begin()[index]) : QString();
        return data.Text() + u'(' + name.mid(3) + u')';
    }
    default:
        return QString();
    }
}

void paintText(QPainter& p, const TQRCustomLabel& text, const QRect& r)
{
    // A transparent text leaves the background painted by its parent widget visible.
    if (!text.Transparent())
        p.fillRect(r, shown(text.Color(), Qt::white));
    const TFont font = text.Font();
    p.setFont(DesignFont(font, text.ReportZoom()));
    p.setPen(shown(font.Color, Qt::black));
    int flags = Qt::AlignTop;
    switch (text.Alignment()) {
    case taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case taCenter:
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    // An automatically sized text is never wrapped, because AutoSizeExtent measures its box from
    // unwrapped lines.
    if (text.WordWrap() && !text.AutoSize())
        flags |= Qt::TextWordWrap;
    // The clip cuts off text that is larger than its box. It is lifted again before the frame is
    // painted.
    p.setClipRect(r);
    p.drawText(r, flags, designText(text));
    p.setClipping(false);
    paintFrame(p, text.Frame(), r);
}

void paintShape(QPainter& p, const TQRShape& shape, const QRect& r)
{
    const TPen pen = shape.Pen();
    const TBrush brush = shape.Brush();
    QPen qpen(shown(pen.Color, Qt::black), std::max(1, pen.Width), qtPenStyle(pen.Style));
    p.setPen(qpen);
    p.setBrush(QBrush(shown(brush.Color, Qt::white), qtBrushStyle(brush.Style)));
    // A one-pixel pen makes a drawn rectangle one pixel wider and higher than its size, so a box
    // 100 pixels wide is drawn with 99 and its right edge still falls on the last column.
    const QRect inner = r.adjusted(0, 0, -1, -1);
    // The single lines run through the middle of the box, whatever its size.
    const int mx = r.left() + r.width() / 2, my = r.top() + r.height() / 2;
    switch (shape.Shape()) {
    case qrsCircle:
        p.drawEllipse(inner);
        break;
    case qrsVertLine:
        p.drawLine(mx, r.top(), mx, r.bottom());
        break;
    case qrsHorLine:
        p.drawLine(r.left(), my, r.right(), my);
        break;
    case qrsTopAndBottom:
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        break;
    case qrsRightAndLeft:
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        break;
    // A shape value without a case of its own is drawn as a rectangle.
    default:
        p.drawRect(inner);
        break;
    }
    // The frame belongs to the element and is painted over the shape, with its own colour and
    // width.
    paintFrame(p, shape.Frame(), r);
}

void paintBand(QPainter& p, const TQRCustomBand& band, const QRect& r)
{
    const QColor colour = shown(band.Color(), Qt::white);
    p.fillRect(r, colour);
    // The band's outline and name, as the designer shows them; neither is printed.
    p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(128, 128, 128));
    QString name = band.Name();
    // A band without a name shows the name of its type without the first two characters; a type
    // outside the table shows nothing.
    if (name.isEmpty()) {
        const auto names = BandTypeNames;
        const int type = int(band.BandType());
        if (type >= 0 && type < int(names.size()))
            name = QString::fromLatin1(names.begin()[type]).mid(2);
    }
    p.drawText(r.adjusted(2, 0, -2, -1), Qt::AlignLeft | Qt::AlignBottom, name);
    // The frame comes last and so covers the dotted outline where the two meet.
    paintFrame(p, band.Frame(), r);
}

void paintReport(QPainter& p, const TQuickRep& report, const QRect& r)
{
    p.fillRect(r, shown(report.PaintColor(), Qt::white));
    const TPageValues page = report.Page();
    const int zoom = report.Zoom();
    // The margins are kept in tenths of a millimetre: they are turned into pixels first and then
    // scaled by the zoom. What remains is the area inside the margins.
    const QRect body = r.adjusted(scaled(TenthsMmToPixels(page.LeftMargin), zoom),
                                  scaled(TenthsMmToPixels(page.TopMargin), zoom),
                                  -scaled(TenthsMmToPixels(page.RightMargin), zoom),
                                  -scaled(TenthsMmToPixels(page.BottomMargin), zoom));
    // Margins that use up the whole page leave no area, and then neither the dotted outline nor
    // the report's frame is drawn.
    if (body.width() > 0 && body.height() > 0) {
        p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(body.adjusted(0, 0, -1, -1));
        paintFrame(p, report.Frame(), body);
    }
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Pictures and charts of layouts prepared elsewhere: a marked place.
void paintPlaceholder(QPainter& p, const TReportControl& c, const QRect& r, const QString& what)
{
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(10);
    p.setFont(small);
    p.drawText(r, Qt::AlignCenter, what);
    paintFrame(p, c.Frame(), r);
}

} // namespace

QFont DesignFont(const TFont& font, int zoom)
{
    // Drawn with the families of the printed page.
    const QString family = DrawnFontFamily(font.Name);
    QFont f(family);
    // A negative height is the character height in pixels; a positive one holds the leading.
    const double height = font.Height < 0 ? -font.Height : font.Height * 0.85;
    // A height of -13 at zoom 200 gives 26 pixels; a height of 16 at zoom 100 gives 16 * 0.85 =
    // 13.6, thus 14. The lower bound of 1 is needed because Qt accepts only pixel sizes above
    // zero, while a height of 0 or a small zoom would round to 0.
    f.setPixelSize(std::max(1, scaled(height, zoom)));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    return f;
}

void PaintDesignControl(QPainter& painter, const TReportControl& control, const QRect& rect)
{
    // The painting functions change pen, brush, font and clipping freely; save and restore give
    // the caller its painter back unchanged.
    painter.save();
    // The casts below are unchecked and rely on Kind alone, so a new kind must go under the case
    // whose class it really derives from.
    switch (control.Kind()) {
    case ComponentKind::QuickRep:
        paintReport(painter, static_cast<const TQuickRep&>(control), rect);
        break;
    case ComponentKind::Band:
    case ComponentKind::ChildBand:
    case ComponentKind::SubDetail:
    case ComponentKind::Group:
    case ComponentKind::StringsBand:
        paintBand(painter, static_cast<const TQRCustomBand&>(control), rect);
        break;
    case ComponentKind::Label:
    case ComponentKind::DBText:
    case ComponentKind::Expr:
    case ComponentKind::SysData:
        paintText(painter, static_cast<const TQRCustomLabel&>(control), rect);
        break;
    case ComponentKind::Shape:
        paintShape(painter, static_cast<const TQRShape&>(control), rect);
        break;
    case ComponentKind::Image:
        paintPlaceholder(painter, control, rect, QStringLiteral("Obrázek"));
        break;
    case ComponentKind::Chart:
        paintPlaceholder(painter, control, rect, QStringLiteral("Graf"));
        break;
    // Other kinds paint nothing.
    default:
        break;
    }
    painter.restore();
}

QSize AutoSizeExtent(const TQRCustomLabel& text)
{
    // Uses the same font and the same text as paintText, so the measured size fits what is drawn.
    const QFontMetrics metrics(DesignFont(text.Font(), text.ReportZoom()));
    // Splitting an empty text still yields one empty line, so the result is then 1 pixel wide and
    // one line high, never empty.
    const QStringList lines = designText(text).split(u'\n');
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(std::max(1, width), std::max(1, metrics.height() * int(lines.size())));
}

bool ApplyReportZoom(TQuickRep& report, int zoom)
{
    if (zoom < 1 || zoom > 300)
        return false;
    // The bounds free of the zoom are taken before the zoom changes.
    std::vector<std::pair<TReportControl*, QRectF>> controls;
    // Walks the tree with a stack of its own instead of recursion, starting from the report's
    // children; the report itself is handled separately below.
    std::vector<TComponent*> pending(report.Children().begin(), report.Children().end());
    while (!pending.empty()) {
        TComponent* c = pending.back();
        pending.pop_back();
        // A component that is no report control is skipped together with its children.
        if (auto* control = dynamic_cast<TReportControl*>(c)) {
            controls.emplace_back(control, control->Bounds());
            pending.insert(pending.end(), c->Children().begin(), c->Children().end());
        }
    }
    const QRectF reportBounds = report.Bounds();
    // The pixel values set below belong to the new zoom, so the zoom has to be in place first.
    report.SetZoom(zoom);
    auto pixels = [zoom](double tenths) { return scaled(TenthsMmToPixels(tenths), zoom); };
    // Left and Top of the report are not set, which leaves it where it stands.
    report.SetIntegerProperty("Width", pixels(reportBounds.width()));
    report.SetIntegerProperty("Height", pixels(reportBounds.height()));
    // Every value is rounded from the bounds gathered above and not from the former pixels, so the
    // rounding of the previous zoom does not enter here.
    for (const auto& [control, bounds] : controls) {
        control->SetIntegerProperty("Left", pixels(bounds.left()));
        control->SetIntegerProperty("Top", pixels(bounds.top()));
        control->SetIntegerProperty("Width", pixels(bounds.width()));
        control->SetIntegerProperty("Height", pixels(bounds.height()));
    }
    return true;
}

void ArrangeReportBands(TQuickRep& report, bool stack)
{
    const int zoom = report.Zoom();
    const TPageValues page = report.Page();
    const bool landscape = report.Orientation() == poLandscape;
    auto pixels = [zoom](double tenths) { return scaled(TenthsMmToPixels(tenths), zoom); };
    // Width and Length describe the upright page and change places for landscape: 2100 by 2970
    // tenths of a millimetre are laid out 2970 wide and 2100 high.
    const int width = pixels(landscape ? page.Length : page.Width);
    const int height = pixels(landscape ? page.Width : page.Length);
    report.SetPixelBounds(QRect(report.Left(), report.Top(), width, height));
    const int left = pixels(page.LeftMargin);
    // Margins wider than the page would give a negative width; the bands get 0 instead.
    const int body = std::max(0, width - left - pixels(page.RightMargin));
    int top = pixels(page.TopMargin);
    for (TQRCustomBand* band : report.Bands()) {
        // Bands keep their heights. With stack, a top margin of 38 pixels and bands 40 and 60 high
        // give tops of 38 and 78, and the next band would start at 138. Without stack each band
        // keeps its own top and the running value is not used.
        band->SetPixelBounds(QRect(left, stack ? top : band->Top(), body, band->Height()));
        top += band->Height();
    }
}

// The component is only referred to, not owned, and must outlive the widget, as every repaint
// reads it. An unnamed component lends the widget its class name.
TDesignControl::TDesignControl(TReportControl* control, QWidget* parent) : QWidget(parent), m_control(control)
{
    setObjectName(control->Name().isEmpty() ? QString::fromLatin1(control->ClassName()) : control->Name());
    SyncGeometry();
}

// Has to be called after each change of the component's pixel bounds, since nothing here watches
// for one. Negative sizes are raised to 0.
void TDesignControl::SyncGeometry()
{
    const QRect bounds = m_control->PixelBounds();
    setGeometry(bounds.left(), bounds.top(), std::max(0, bounds.width()), std::max(0, bounds.height()));
}

void TDesignControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintDesignControl(p, *m_control, rect());
}

// Accepting the event ends its way here. An ignored one would be offered to the parent widget,
// which is the band or report underneath, and handled as if that had been pressed. The other three
// mouse handlers do the same.
void TDesignControl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TDesignControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TDesignControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void TDesignControl::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

// The filter is installed on the application, because one on the window would miss the keys sent
// straight to its child controls. Without an application object nothing is installed, so the
// preview must be created after it. The window is the parent and deletes the preview with itself.
TKeyPreview::TKeyPreview(QWidget* window, std::function<void(QKeyEvent*)> onKey)
    : QObject(window), m_window(window), m_onKey(std::move(onKey))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

// Returns false on every path, so the key also reaches the control that has the keyboard, whatever
// m_onKey did with it.
bool TKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Keys typed in other windows, such as an open dialog, are left alone.
    if (widget->window() != m_window)
        return false;
    // The key's first receiver only: a key that its control leaves goes on to the parents.
    QWidget* first = m_window->focusWidget() ? m_window->focusWidget() : m_window;
    // Without this test one ignored key would call m_onKey again for each parent it travels
    // through.
    if (widget != first)
        return false;
    m_onKey(static_cast<QKeyEvent*>(event));
    return false;
}

} // namespace vx::layoutor
