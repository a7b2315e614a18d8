/*
 * Draws and shows the borderless picture box: the constructor paints the picture once into a
 * pixmap and lays the version label over it. Each show event fills in the version text and then
 * centres the box over its parent or, without one, on the screen. Mouse releases on the two labels
 * reach the dialog through its event filter, and both they and Esc end in close().
 */
#include "vexmain/shell/TAboutBox1.h"
#include "vexmain/shell/helptopics.h"

#include "vexmain/database/utilities.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr int BoxWidth = 512;
constexpr int BoxHeight = 361;

QPixmap aboutPicture()
{
    QPixmap picture(BoxWidth, BoxHeight);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, BoxHeight);
    sky.setColorAt(0, QColor(19, 41, 85));
    sky.setColorAt(1, QColor(70, 110, 170));
    // A new pixmap holds undefined pixels, so the gradient has to cover the whole of it before
    // anything else is drawn.
    p.fillRect(picture.rect(), sky);
    // a road with stops
    p.setRenderHint(QPainter::Antialiasing);
    QPen road(QColor(240, 200, 60), 6);
    p.setPen(road);
    QPainterPath path(QPointF(40, 300));
    path.cubicTo(160, 200, 300, 330, 470, 220);
    p.drawPath(path);
    // Set only after the curve is drawn; with a brush already in place drawPath would fill the
    // open curve as well as stroke it.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(200, 30, 30), 3));
    for (qreal t : {0.0, 0.35, 0.7, 1.0})
        p.drawEllipse(path.pointAtPercent(t), 9, 9);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Arial Black"), 40, QFont::Black);
    p.setFont(title);
    p.drawText(QRect(0, 90, BoxWidth, 80), Qt::AlignCenter, QStringLiteral("Vexlor 3"));
    QFont sub(QStringLiteral("Arial"), 14);
    p.setFont(sub);
    p.drawText(QRect(0, 165, BoxWidth, 30), Qt::AlignCenter, QStringLiteral("Plánování rozvozu"));
    return picture;
}

} // namespace

TAboutBox1::TAboutBox1(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("AboutBox1"));
    SetHelpContext(this, HelpHelpMenu);
    setFixedSize(BoxWidth, BoxHeight);
    // The splash never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, BoxWidth, BoxHeight);
    Image1->setPixmap(aboutPicture());
    // Created after Image1, which puts it above the picture in the stacking order of siblings.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Arial Black"), 10, QFont::Black);
    Label1->setFont(font);
    Label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Label1->move(6, 4);
    Image1->installEventFilter(this);
    Label1->installEventFilter(this);
}

QString TAboutBox1::ProgramVersionText()
{
    return GetFileVersionText(QCoreApplication::applicationFilePath());
}

void TAboutBox1::FormShow()
{
    Label1->setText(ProgramVersionText());
    // No layout manages the label, so it has to be resized by hand when its text changes.
    Label1->adjustSize();
}

void TAboutBox1::showEvent(QShowEvent* event)
{
    FormShow();
    const QRect area =
        parentWidget() ? parentWidget()->geometry() : (screen() ? screen()->availableGeometry() : QRect());
    // For a screen area of 1920 x 1080 at the origin the centres are (959, 539) and (255, 180), so
    // the box goes to (704, 359).
    if (area.isValid())
        move(area.center() - rect().center());
    QDialog::showEvent(event);
}

void TAboutBox1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TAboutBox1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Image1 || watched == Label1) && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
