/*
 * Shows progress during a loop that runs on the GUI thread. ProgressStart resets the range, layout
 * and cancel state and shows the window; the loop then calls ProgressStep, which moves the bar and
 * handles waiting events under a temporary input filter. The cancel button and Escape both lead to
 * OnCancel, which only sets a flag and hides the window. The loop itself goes on until its caller
 * reads IsCancelled() and stops.
 */
#include "mapengine/lxapp/CProgressDialog.h"

#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <qdrawutil.h>

#include <cmath>

namespace {
constexpr unsigned MB_SYSTEMMODAL = 0x1000;

// Kinds of event the filter may drop. Paint, timer and other events reach the default branch, so
// the remaining windows keep repainting while their input is blocked.
bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
} // namespace

// Drops input meant for widgets outside the dialog while ProgressStep handles events.
class CProgressDialog::InputFilter : public QObject {
public:
    explicit InputFilter(CProgressDialog* dialog) : dialog_(dialog) {}
    // Installed on the application object, so it sees events before their receivers do; returning
    // true ends the delivery.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || dialog_->m_nSuspendFilter > 0 || !isInput(event->type()))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w == dialog_ || dialog_->isAncestorOf(w))
            return false;
        // Only presses beep; a beep for each move or release would sound without pause.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            QApplication::beep();
        return true;
    }

private:
    CProgressDialog* dialog_;
};

CProgressDialog::CProgressDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(false);
    m_Message = new QLabel(this);
    m_Message->setObjectName(QStringLiteral("Static1000"));
    m_Message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_Progress = new QProgressBar(this);
    m_Progress->setObjectName(QStringLiteral("Progress1001"));
    m_Progress->setRange(0, 100);
    m_Progress->setTextVisible(false);
    m_Cancel = new QPushButton(QStringLiteral("Přerušit"), this);
    m_Cancel->setObjectName(QStringLiteral("Button2"));
    m_Cancel->setAutoDefault(false);
    connect(m_Cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    layoutFromTemplate();
}

CProgressDialog::~CProgressDialog() = default;

// Dialog units of the window's font.
int CProgressDialog::dluX(int units) const
{
    // A horizontal unit is a quarter of the average character width. Multiplying first limits the
    // rounding loss: with a width of 6, 187 units give 1122 / 4 = 280 pixels.
    return units * QFontMetrics(font()).averageCharWidth() / 4;
}

int CProgressDialog::dluY(int units) const
{
    return units * QFontMetrics(font()).height() / 8;
}

void CProgressDialog::layoutFromTemplate()
{
    resize(dluX(187), dluY(54));
    m_Message->setGeometry(dluX(5), dluY(5), dluX(177), dluY(9));
    m_Progress->setGeometry(dluX(5), dluY(19), dluX(177), dluY(14));
    m_Cancel->setGeometry(dluX(68), dluY(37), dluX(50), dluY(14));
}

bool CProgressDialog::ProgressStart(QWidget* parent, const QString& message, const QString& cancelQuestion,
                                    int position, int minimum, int maximum, bool cancelAllowed)
{
    // The flags are passed again because setParent with the parent alone would clear them and turn
    // the dialog into an embedded child.
    if (parent != parentWidget())
        setParent(parent, windowFlags());
    // Back to the template sizes, since SetProgressMessage only enlarges the window and a start
    // without cancelling shortens it; otherwise such changes would pile up over several runs.
    layoutFromTemplate();
    SetProgressMessage(message);
    m_strCancelQuestion = cancelQuestion;
    m_nPosition = position;
    m_nMinimum = minimum;
    // Keeps the divisor in GetPercent from being zero.
    m_nMaximum = minimum >= maximum ? minimum + 1 : maximum;
    m_Progress->setRange(0, 100);
    showPercent();
    m_bCancelled = false;
    m_bCancelAllowed = cancelAllowed;
    m_Cancel->setVisible(cancelAllowed);
    if (!cancelAllowed)
        resize(width(), height() - m_Cancel->height());
    // Centring needs the final size, so it follows the message and button adjustments.
    OnInitDialog();
    show();
    return true;
}

void CProgressDialog::OnInitDialog()
{
    QRect area;
    if (QWidget* p = parentWidget())
        area = p->window()->frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

int CProgressDialog::GetPercent() const
{
    // Position 20 in the range 10 to 40 gives 10 / 30 * 100 = 33.3, cut to 33. The result may lie
    // outside 0 to 100 when the position leaves the range; showPercent bounds only the bar.
    const double percent = double(m_nPosition - m_nMinimum) / double(m_nMaximum - m_nMinimum) * 100.0;
    return int(std::trunc(percent));
}

void CProgressDialog::showPercent()
{
    m_Progress->setValue(qBound(0, GetPercent(), 100));
}

void CProgressDialog::SetProgressPosition(int position)
{
    m_nPosition = position;
    showPercent();
}

void CProgressDialog::ProgressStep(int step)
{
    m_nPosition += step;
    showPercent();
    // The filter lives only for this call, so input outside the dialog is dropped just while
    // waiting events are handled here. The cancel button's handler can run inside processEvents,
    // so the cancel flag may have changed on return.
    InputFilter filter(this);
    qApp->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&filter);
}

void CProgressDialog::SetProgressMessage(const QString& message)
{
    const QFontMetrics fm(m_Message->font());
    const int textWidth = qMax(fm.horizontalAdvance(message), 100);
    const int textHeight = fm.height();
    // The space beside the label is kept as the window widens, so label and bar grow by the same
    // amount.
    const int margins = width() - m_Message->width();
    int wanted = textWidth + margins;
    if (QScreen* s = screen())
        wanted = qMax(wanted, s->availableGeometry().width() / 3);
    if (wanted > width()) {
        const int grow = wanted - width();
        // Moving left by half the growth keeps the window centred where it was.
        setGeometry(x() - grow / 2, y(), wanted, height());
        m_Message->resize(m_Message->width() + grow, m_Message->height());
        m_Progress->resize(m_Progress->width() + grow, m_Progress->height());
    }
    // A font taller than the template's label row pushes the bar and button down by the
    // difference.
    const int extra = textHeight - m_Message->height();
    if (extra > 0) {
        resize(width(), height() + extra);
        m_Message->resize(m_Message->width(), textHeight);
        m_Progress->move(m_Progress->x(), m_Progress->y() + extra);
        m_Cancel->move(m_Cancel->x(), m_Cancel->y() + extra);
    }
    m_Cancel->move((width() - m_Cancel->width()) / 2, m_Cancel->y());
    m_Message->setText(message);
}

// The base version is not called, so Escape alone never closes the window, and without a cancel
// button it does nothing.
void CProgressDialog::reject()
{
    // Escape: the same as the cancel button, where there is one.
    if (m_bCancelAllowed)
        OnCancel();
}

void CProgressDialog::OnCancel()
{
    // OnCancel can run inside ProgressStep with the filter installed; the counter lets input
    // through to the question box until it is answered.
    ++m_nSuspendFilter;
    // The second button, No, is the default, so a stray Enter does not cancel the work.
    const int answer = vx::win::messageBox(this, m_strCancelQuestion, vx::win::CaptionQuestion,
                                           vx::win::MB_YESNO | vx::win::MB_ICONQUESTION |
                                               vx::win::MB_DEFBUTTON2 | MB_SYSTEMMODAL);
    --m_nSuspendFilter;
    if (answer == vx::win::IDYES) {
        m_bCancelled = true;
        hide();
    }
}

void CProgressDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), false);
}
