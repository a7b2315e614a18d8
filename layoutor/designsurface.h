#pragma once
// The design surface of a layout: each band and element of the report is a child widget of the
// widget of its parent, placed at the component's pixel bounds and painted from the component
// at the report's zoom. The widgets take the mouse for themselves, as the report engine's
// controls do; the editor watches the mouse through its hook.

#include <QObject>
#include <QSize>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QPainter;

namespace vx::report {
class TComponent;
class TQRCustomLabel;
class TQuickRep;
class TReportControl;
struct TFont;
} // namespace vx::report

namespace vx::layoutor {

// The font a layout font is drawn with at a zoom (Arial and "MS Sans Serif" as Liberation Sans).
QFont DesignFont(const vx::report::TFont& font, int zoom);
// Paints the control into the rectangle as it looks while it is designed.
void PaintDesignControl(QPainter& painter, const vx::report::TReportControl& control, const QRect& rect);
// The size an automatically sized text takes at its report's zoom: its caption's lines.
QSize AutoSizeExtent(const vx::report::TQRCustomLabel& text);

// Gives the report the zoom and its bands and elements their pixel bounds at that zoom, from
// the bounds free of the zoom; the report keeps its place. False, with nothing changed, for a
// zoom outside 1 to 300.
bool ApplyReportZoom(vx::report::TQuickRep& report, int zoom);
// Sizes the report to its page at its zoom and spans its bands between the page's left and
// right margins; with stack, the bands are also placed one below the other from the top margin
// in the report's order, as the report engine places new bands.
void ArrangeReportBands(vx::report::TQuickRep& report, bool stack);

// The widget of one band or element.
class TDesignControl : public QWidget {
public:
    TDesignControl(vx::report::TReportControl* control, QWidget* parent);
    vx::report::TReportControl* Control() const { return m_control; }
    // Takes the component's pixel bounds.
    void SyncGeometry();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    vx::report::TReportControl* m_control;
};

// Key preview: the window sees each key press before the control that has the keyboard.
class TKeyPreview : public QObject {
public:
    TKeyPreview(QWidget* window, std::function<void(QKeyEvent*)> onKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void(QKeyEvent*)> m_onKey;
};

} // namespace vx::layoutor
