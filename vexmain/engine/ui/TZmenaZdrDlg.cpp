/*
 * Lets the user edit the time-of-day part of a duration held in days, in a modal dialog. Execute
 * splits the value into whole days and seconds, shows the seconds in the picker and joins both
 * again after "Ok". The button handlers only close the dialog; OkFlag tells Execute which one
 * ended it.
 */
#include "vexmain/engine/ui/TZmenaZdrDlg.h"
#include "vexmain/shell/helptopics.h"

#include "vexmain/engine/modeltypes.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include <cmath>

using vx::engine::SecondsPerDay;

TZmenaZdrDlg::TZmenaZdrDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("ZmenaZdrDlg"));
    setWindowTitle(QStringLiteral("Změna délky zdržení"));
    SetHelpContext(this, HelpRoutes);
    auto* label = new QLabel(QStringLiteral("Doba nutná na obsloužení zastávky"), this);
    label->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1 = new QTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("H:mm:ss"));
    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(DateTimePicker1, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(Button2, 2, 1);
    grid->addWidget(Button1, 2, 2);

    connect(Button2, &QPushButton::clicked, this, &TZmenaZdrDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TZmenaZdrDlg::Button1Click);
}

TZmenaZdrDlg::~TZmenaZdrDlg() = default;

bool TZmenaZdrDlg::Execute(double& Duration)
{
    // Cleared on each run, so an "Ok" from an earlier run cannot count when this one is cancelled
    // or closed.
    OkFlag = false;
    // floor keeps the fraction non-negative: 1.25 gives 1 day and 6:00:00, -0.25 gives -1 day and
    // 18:00:00. A non-finite value is shown as 0:00:00.
    const double days = std::isfinite(Duration) ? std::floor(Duration) : 0.0;
    const double fraction = std::isfinite(Duration) ? Duration - days : 0.0;
    // A fraction just below 1 can round up to a full day, which QTime would wrap to 0:00:00; the
    // clamp stops at the last second.
    const int seconds = std::clamp(int(std::lround(fraction * SecondsPerDay)), 0, int(SecondsPerDay) - 1);
    const QTime shown = QTime(0, 0).addSecs(seconds);
    DateTimePicker1->setTime(shown);
    exec();
    if (!OkFlag)
        return false;
    // An unchanged time gives the value back as it came.
    if (DateTimePicker1->time() != shown)
        Duration = days + double(QTime(0, 0).secsTo(DateTimePicker1->time())) / SecondsPerDay;
    return true;
}

void TZmenaZdrDlg::Button2Click()
{
    OkFlag = true;
    accept();
}

void TZmenaZdrDlg::Button1Click()
{
    reject();
}
