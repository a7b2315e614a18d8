/*
 * Counts the elapsed time on one-second ticks and polls the progress cell ten times a second, both
 * in the event loop of the dialog's own thread; the atomic cells are its only link to the worker.
 * The timers start in the constructor, so time runs from creation, not from the first show, and
 * cells set later are picked up at the next tick. "Stop" only asks for an end, and the dialog
 * stays open until the done cell reads 1 or its caller closes it.
 */
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Minutes, ":", seconds in two digits.
QString minutesAndSeconds(int minutes, int seconds)
{
    // The seconds are padded to two digits with zeros, so 2 and 5 give "2:05".
    return QString::number(minutes) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

TVypProDlg::TVypProDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TVypProDlg"));
    setWindowTitle(QStringLiteral("Výpočet"));
    SetHelpContext(this, HelpRoutes);

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Probíhá výpočet...."));
    QFont heading = Label1->font();
    heading.setBold(true);
    // Scaled from the font in use, so the heading grows with it: 9 points become 12.6.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    Label1->setFont(heading);
    Label5 = label("Label5", QStringLiteral("Doba výpočtu"));
    Label2 = label("Label2", QStringLiteral("0:00"));
    Label4 = label("Label4", QStringLiteral("Odhadovaná doba výpočtu"));
    Label3 = label("Label3", QStringLiteral("?:??"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Button1 = new QPushButton(QStringLiteral("Stop"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Keeps Enter from pressing "Stop".
    Button1->setAutoDefault(false);

    auto* times = new QGridLayout;
    times->addWidget(Label5, 0, 0);
    times->addWidget(Label2, 0, 1, Qt::AlignRight);
    times->addWidget(Label4, 1, 0);
    times->addWidget(Label3, 1, 1, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(times);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick is one displayed second: Timer1Timer adds 1 per call without reading a clock, so
    // another interval would falsify the time and the estimate.
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TVypProDlg::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TVypProDlg::Timer2Timer);
    connect(Button1, &QPushButton::clicked, this, &TVypProDlg::Button1Click);
    Timer1->start();
    Timer2->start();
}

// Keeps the pointers without reading them. The handlers expect 1 in done once the worker has
// finished, 1 to 100 in progress, and write 1 to cancel. A null cell just switches off the part
// that uses it.
void TVypProDlg::SetCells(std::atomic<int>* done, std::atomic<std::uint8_t>* cancel,
                          std::atomic<int>* progress)
{
    Done = done;
    Cancel = cancel;
    Progress = progress;
}

void TVypProDlg::showEvent(QShowEvent* event)
{
    // The local rectangle starts at 0,0, so its centre is half the window's size, the offset from
    // the screen's centre to the window's corner.
    if (screen())
        move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TVypProDlg::Timer1Timer()
{
    if (Done && Done->load() == 1)
        accept();
    if (++Seconds == 60) {
        Seconds = 0;
        ++Minutes;
    }
    Label2->setText(minutesAndSeconds(Minutes, Seconds));
}

void TVypProDlg::Timer2Timer()
{
    if (!Progress)
        return;
    const int p = Progress->load();
    // 0 means no progress yet and would divide by zero below; an unchanged value is skipped, so
    // the estimate moves only when the percentage does.
    if (p <= 0 || p > 100 || p == ProgressBar1->value())
        return;
    ProgressBar1->setValue(p);
    // Elapsed seconds scaled up to 100 percent: 0:30 at 25 gives 30 * 100 / 25 = 120, shown as
    // "2:00". It is 0 only while no full second has been counted, and then the question marks
    // stay.
    const int estimate = (Minutes * 60 + Seconds) * 100 / p;
    Label3->setText(estimate == 0 ? QStringLiteral("?:??") : minutesAndSeconds(estimate / 60, estimate % 60));
}

void TVypProDlg::Button1Click()
{
    // The cell is tested after the answer, so the question is asked even without one. A yes only
    // sets the cell; the window closes when the worker reports that it is done.
    if (vx::win::messageBox(this, QStringLiteral("Opravdu si přejete ukončit výpočet?"),
                            vx::win::CaptionQuestion,
                            vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) == vx::win::IDYES &&
        Cancel)
        Cancel->store(1);
}
