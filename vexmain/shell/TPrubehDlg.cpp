/*
 * Shows a small waiting window whose ring of dots turns while a long job runs on the same thread.
 * Each timer tick advances FrameIndex, lines up the counter and repaints at once; paintEvent then
 * reads FrameIndex to choose the dark dot. Ticks arrive only while events are processed, so the
 * ring stands still during a step that does not let messages through. Closing, Esc and reject()
 * are all swallowed.
 */
#include "vexmain/shell/TPrubehDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {
constexpr int ClientWidth = 402;
constexpr int ClientHeight = 59;
constexpr int CounterTop = 40;
constexpr int CounterRight = 393;
// Serves both as the wrap of FrameIndex and as the number of dots, so each frame has exactly one
// dark dot.
constexpr int FrameCount = 10;
} // namespace

TPrubehDlg::TPrubehDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PrubehDlg"));
    setWindowTitle(QStringLiteral("Průběh importu"));
    setModal(false);
    setFixedSize(ClientWidth, ClientHeight);
    setCursor(Qt::WaitCursor);

    Label1 = new QLabel(QStringLiteral("Probíhá import"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(32, 16, 353, 17);
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    Label1->setFont(bold);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 40, 273, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    placeCounter();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TPrubehDlg::Timer1Timer);
    Timer1->start();
}

TPrubehDlg::~TPrubehDlg() = default;

void TPrubehDlg::Timer1Timer()
{
    // After frame 9 comes (9 + 1) % 10 = 0.
    FrameIndex = (FrameIndex + 1) % FrameCount;
    placeCounter();
    // repaint() paints before it returns, where update() would wait for a later paint event.
    if (isVisible())
        repaint();
}

// The counter keeps its right edge and grows to the left with its text.
void TPrubehDlg::placeCounter()
{
    // A text 50 pixels wide starts at 393 - 50 = 343; an empty one gets no width.
    const int width = Label3->text().isEmpty() ? 0 : Label3->sizeHint().width();
    Label3->setGeometry(CounterRight - width, CounterTop, width, 17);
}

void TPrubehDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Label3 is public and its text is set from outside, so its place is worked out again at each
    // paint.
    placeCounter();
    // A ring of ten dots left of the message; the dot of the current frame is dark.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre(17.0, 24.0);
    for (int i = 0; i < FrameCount; ++i) {
        // The quarter turn taken off puts dot 0 at the top, at (17, 17). As y grows downwards, a
        // rising i runs clockwise.
        const double angle = 2.0 * M_PI * i / FrameCount - M_PI / 2.0;
        const QPointF at(centre.x() + 7.0 * std::cos(angle), centre.y() + 7.0 * std::sin(angle));
        p.setBrush(i == FrameIndex ? QColor(19, 41, 85) : QColor(190, 190, 190));
        p.drawEllipse(at, 1.8, 1.8);
    }
}

void TPrubehDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // The frame includes the title bar, so the whole window is centred, again at each show.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TPrubehDlg::closeEvent(QCloseEvent* event)
{
    // Only the creator ends the window, by freeing it.
    event->ignore();
}

void TPrubehDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog ends itself through reject(), so the empty body keeps the window open.
void TPrubehDlg::reject() {}
