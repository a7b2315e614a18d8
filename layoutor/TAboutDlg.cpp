/*
 * Builds a fixed-size splash window and closes it on a click or Esc. The constructor makes both
 * labels before FormCreate, which sizes and fills the picture and lifts the title. Mouse events of
 * the labels come through eventFilter and keys through keyPressEvent; both routes end in close().
 */
#include "layoutor/TAboutDlg.h"

#include "layoutor/dialogparts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

TAboutDlg::TAboutDlg(QWidget* Owner)
    : QDialog(Owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("AboutDlg"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label1 = new QLabel(QStringLiteral("Editor tiskových sestav"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title(QStringLiteral("Tahoma"));
    title.setBold(true);
    title.setPixelSize(19);
    Label1->setFont(title);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    Label1->move(12, 10);
    Label1->adjustSize();
    // QLabel has no click signal, so the dialog watches the mouse events of both labels itself.
    Image1->installEventFilter(this);
    Label1->installEventFilter(this);
    FormCreate();
}

TAboutDlg::~TAboutDlg() = default;

void TAboutDlg::FormCreate()
{
    const QSize size(512, 361);
    setFixedSize(size);
    Image1->setGeometry(QRect(QPoint(0, 0), size));
    Image1->setPixmap(vx::layoutor::SplashPicture(size));
    // The picture covers the whole dialog, so the title has to stand above it in the stacking
    // order.
    Label1->raise();
}

void TAboutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Repeated at each showing, after the base class has handled the event.
    vx::layoutor::CentreOnScreen(this);
}

bool TAboutDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast to QMouseEvent holds only for mouse events.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Image1) {
            Image1Click();
            return true;
        }
        if (watched == Label1) {
            Label1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutDlg::keyPressEvent(QKeyEvent* event)
{
    // Handled here so that Esc goes through close(); other keys keep QDialog's treatment.
    if (event->key() == Qt::Key_Escape) {
        FormKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutDlg::Image1Click()
{
    close();
}

void TAboutDlg::Label1Click()
{
    close();
}

void TAboutDlg::FormKeyPress(int key)
{
    if (key == 27)
        close();
}
