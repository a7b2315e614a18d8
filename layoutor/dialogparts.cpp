/*
 * Provides the small shared parts of the dialogs: centring a window, a colour swatch and two
 * pictures painted in code. The swatch only holds and shows its colour and reports a press through
 * OnPress; ChooseSwatchColor, called with a swatch, runs the colour dialog and writes the result
 * back. Both pictures are built from drawPage, with sizes mostly given as fractions of the picture
 * so that they follow the requested size.
 */
#include "layoutor/dialogparts.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

using namespace vx::report;

namespace vx::layoutor {

void CentreOnScreen(QWidget* window)
{
    // The window's own screen is preferred; with no screen at all the window stays where it is.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out task bars and panels, and the frame geometry counts the
    // window's title bar and borders, so the visible whole is centred.
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

TColorShape::TColorShape(QWidget* parent) : QFrame(parent)
{
    setFixedSize(25, 21);
    setCursor(Qt::PointingHandCursor);
}

void TColorShape::SetValue(TColor value)
{
    m_value = value;
    // Only schedules a repaint; the new colour appears when the event loop delivers the paint
    // event.
    update();
}

void TColorShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The one-pixel border adds a pixel to the drawn size, so the 25 by 21 widget uses a rectangle
    // of 24 by 20 to keep the right and lower edges visible.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QColor fill = toQColor(m_value);
    p.fillRect(r, fill.isValid() ? fill : QColor(Qt::white));
    if (!fill.isValid()) { // no colour: a crossed box
        p.setPen(Qt::gray);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    }
    p.setPen(Qt::black);
    p.drawRect(r);
}

void TColorShape::mousePressEvent(QMouseEvent* event)
{
    // OnPress may be unset; then, and for the other buttons, the base class decides what happens
    // to the event.
    if (event->button() == Qt::LeftButton && OnPress)
        OnPress();
    else
        QFrame::mousePressEvent(event);
}

bool ChooseSwatchColor(TColorShape* swatch)
{
    const QColor start = toQColor(swatch->Value());
    // A value without a colour starts the dialog at white. The swatch's window is the dialog's
    // parent.
    const QColor chosen =
        QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white), swatch->window());
    // A cancelled dialog returns an invalid colour, and the swatch keeps its value.
    if (!chosen.isValid())
        return false;
    swatch->SetValue(fromQColor(chosen));
    return true;
}

namespace {

// A small report page: title band, column heads and detail lines.
void drawPage(QPainter& p, const QRectF& page, double lineGap)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(page);
    const double margin = page.width() * 0.08;
    const QRectF inner = page.adjusted(margin, margin, -margin, -margin);
    p.fillRect(QRectF(inner.left(), inner.top(), inner.width() * 0.6, lineGap * 0.9), QColor(19, 41, 85));
    const double headTop = inner.top() + lineGap * 1.8;
    p.fillRect(QRectF(inner.left(), headTop, inner.width(), lineGap * 0.6), QColor(200, 208, 224));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    int row = 0;
    // The rows stop at least one line gap above the inner edge.
    for (double y = headTop + lineGap * 1.4; y < inner.bottom() - lineGap; y += lineGap, ++row) {
        const double widths[] = {0.35, 0.25, 0.2};
        double x = inner.left();
        for (double w : widths) {
            // Varies the line lengths between 0.6 and 1.0 of the column by arithmetic instead of
            // chance, so the picture is the same each time. In row 1 the column of 0.25 gives (7 +
            // 25) % 5 = 2, and so a factor of 0.8.
            const double length = inner.width() * w * (0.6 + 0.4 * ((row * 7 + int(w * 100)) % 5) / 4.0);
            p.drawLine(QPointF(x, y), QPointF(x + length, y));
            // A gap of 0.05 follows each column, so the columns start at 0, 0.40 and 0.70 of the
            // inner width.
            x += inner.width() * (w + 0.05);
        }
    }
}

} // namespace

QPixmap SplashPicture(QSize size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(19, 41, 85));
    sky.setColorAt(1, QColor(58, 96, 160));
    // A new pixmap has undefined contents, so the gradient has to cover all of it before anything
    // else is drawn.
    p.fillRect(picture.rect(), sky);

    // Two pages behind each other, the front one being designed: an element with its grips.
    const double w = size.width(), h = size.height();
    p.save();
    // The origin is moved onto the page before the rotation, so the page tilts about a point of
    // its own and not about the picture's corner. The restore keeps this tilt from the second
    // page.
    p.translate(w * 0.62, h * 0.55);
    p.rotate(-8);
    drawPage(p, QRectF(-w * 0.2, -h * 0.36, w * 0.36, h * 0.68), h * 0.045);
    p.restore();
    p.save();
    p.translate(w * 0.42, h * 0.6);
    p.rotate(4);
    const QRectF front(-w * 0.2, -h * 0.34, w * 0.38, h * 0.66);
    drawPage(p, front, h * 0.045);
    const QRectF element(front.left() + front.width() * 0.2, front.top() + front.height() * 0.45,
                         front.width() * 0.45, h * 0.06);
    p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(element);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Eight grips, at the corners and the middles of the sides, drawn under the same rotation as
    // the element. Each is a square of 5 centred on its point.
    const QPointF corners[] = {element.topLeft(),
                               element.topRight(),
                               element.bottomLeft(),
                               element.bottomRight(),
                               QPointF(element.center().x(), element.top()),
                               QPointF(element.center().x(), element.bottom()),
                               QPointF(element.left(), element.center().y()),
                               QPointF(element.right(), element.center().y())};
    for (const QPointF& c : corners)
        p.drawRect(QRectF(c.x() - 2.5, c.y() - 2.5, 5, 5));
    p.restore();

    // A ruler along the bottom edge.
    const double rulerTop = h - 26;
    p.fillRect(QRectF(0, rulerTop, w, 26), QColor(235, 232, 210));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    // A tick every 8 pixels, each fifth one long: the first long tick has i = 4 and stands at x =
    // 40.
    for (int x = 8, i = 0; x < w; x += 8, ++i)
        p.drawLine(QPointF(x, rulerTop), QPointF(x, rulerTop + (i % 5 == 4 ? 12 : 6)));
    return picture;
}

QPixmap NewLayoutPicture(QSize size)
{
    QPixmap picture(size);
    // Clears the undefined contents of the new pixmap and lets the dialog's background show around
    // the page.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    drawPage(p, QRectF(w * 0.12, h * 0.06, w * 0.7, h * 0.82), h * 0.06);
    // A plus sign: a new layout.
    const QPointF centre(w * 0.78, h * 0.82);
    // The smaller side sets the radius, so the sign fits and stays round in a picture that is not
    // square.
    const double r = std::min(w, h) * 0.16;
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(40, 140, 60));
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(centre - QPointF(r * 0.55, 0), centre + QPointF(r * 0.55, 0));
    p.drawLine(centre - QPointF(0, r * 0.55), centre + QPointF(0, r * 0.55));
    return picture;
}

} // namespace vx::layoutor
