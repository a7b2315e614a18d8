/*
 * Runs a three-page wizard that gathers the settings for filling in missing trips: a period, an
 * odometer range, the allowed weekdays and a daily distance. The constructor builds the pages and
 * wires the buttons; Execute then copies the caller's arguments into the controls and blocks in
 * the modal run. The controls are the working copy, so the arguments change only after a confirmed
 * finish. Next and finish share one button handler, which refuses to finish without an allowed
 * day, while unusable kilometre texts are replaced as the user leaves a field.
 */
#include "vexmain/logbook/TNastaveniRekDlg.h"

#include "vexmain/logbook/completionrules.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/win/DateEdit.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char* const PageHeadings[] = {"Průvodce pro rekonstrukci knihy jízd", "Nastavení jízd", "Dokončení"};
const char* const PageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
// Page indexes count from 0, so 1 is the second page, "Nastavení jízd", to which Button2Click
// returns when no day is ticked. The number has to change with the page order.
constexpr int WeekdayPage = 1;

QDateEdit* DatePicker(const char* Name, QWidget* Parent)
{
    auto* picker = Named(new vx::win::DateEdit(Parent), Name);
    picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// The edit takes free text, with no validator; Edit1Exit to Edit3Exit check it once the user
// leaves the field.
QLineEdit* KmEdit(const char* Name, QWidget* Parent)
{
    auto* edit = Named(new QLineEdit(Parent), Name);
    edit->setFixedWidth(80);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// An edit followed by "km" in a row of the grid.
void KmRow(QGridLayout* Grid, int Row, const QString& Caption, QLineEdit* Edit)
{
    Grid->addWidget(new QLabel(Caption), Row, 0);
    Grid->addWidget(Edit, Row, 1);
    Grid->addWidget(new QLabel(QStringLiteral("km")), Row, 2);
}

// With the fallback "0", the text "abc" turns into "0", while a text that passes as a whole number
// stays exactly as typed. Only the form is tested here, not the size of the number or the order of
// start and end.
void NumberOrDefault(QLineEdit* Edit, const QString& Fallback)
{
    if (!vx::logbook::IsWholeNumber(Edit->text()))
        Edit->setText(Fallback);
}

} // namespace

TNastaveniRekDlg::TNastaveniRekDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("NastaveniRekDlg"));
    setWindowTitle(QStringLiteral("Nastavení rekonstrukce knihy jízd"));
    SetHelpContext(this, HelpCompletion);
    // Has to run before the blocks below, which use pages[0] to pages[2] as parents for their
    // widgets and layouts.
    BuildWizard(this, *this, PageHeadings, PageNames);
    ShowMainWindowPicture(Image1);
    const std::vector<QWidget*>& pages = Pages;

    {
        auto* intro =
            new QLabel(QStringLiteral("V následujícím průvodci budete dotázání na základní informace "
                                      "potřebné pro rekonstrukci chybějících jízd."),
                       pages[0]);
        intro->setWordWrap(true);
        auto* period = Named(new QGroupBox(QStringLiteral("Vymezení období"), pages[0]), "GroupBox1");
        DateTimePicker1 = DatePicker("DateTimePicker1", period);
        DateTimePicker2 = DatePicker("DateTimePicker2", period);
        auto* dates = new QGridLayout(period);
        dates->addWidget(new QLabel(QStringLiteral("od")), 0, 0);
        dates->addWidget(DateTimePicker1, 0, 1);
        dates->addWidget(new QLabel(QStringLiteral("do")), 1, 0);
        dates->addWidget(DateTimePicker2, 1, 1);
        dates->setColumnStretch(2, 1);
        auto* odometer = Named(new QGroupBox(QStringLiteral("Stav tachometru"), pages[0]), "GroupBox2");
        Edit1 = KmEdit("Edit1", odometer);
        Edit2 = KmEdit("Edit2", odometer);
        auto* km = new QGridLayout(odometer);
        KmRow(km, 0, QStringLiteral("počáteční"), Edit1);
        KmRow(km, 1, QStringLiteral("koncový"), Edit2);
        km->setColumnStretch(3, 1);
        auto* layout = new QVBoxLayout(pages[0]);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->addWidget(intro);
        layout->addWidget(period);
        layout->addWidget(odometer);
        layout->addStretch(1);
    }
    {
        auto* days =
            Named(new QGroupBox(QStringLiteral("Dny v kterých je dovolena jízda"), pages[1]), "GroupBox3");
        const char* const names[] = {"Pondělí", "Úterý", "Středa", "Čtvrtek", "Pátek", "Sobota", "Neděle"};
        auto* grid = new QGridLayout(days);
        // The index runs from Monday at 0 to Sunday at 6, and Execute uses the same one for
        // Args.Weekdays. Four boxes fill a column: Thursday, i = 3, lands in row 3 of column 0,
        // and Friday, i = 4, in row 0 of column 1.
        for (int i = 0; i < 7; ++i) {
            Weekdays[size_t(i)] = new QCheckBox(QString::fromUtf8(names[i]), days);
            Weekdays[size_t(i)]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
            grid->addWidget(Weekdays[size_t(i)], i % 4, i / 4);
        }
        CheckBox8 =
            Named(new QCheckBox(QStringLiteral("Přidávat jízdy i do obsazených dnů"), days), "CheckBox8");
        // The user can't change this box, so on a finish Execute hands back the value it was
        // given.
        CheckBox8->setEnabled(false);
        grid->addWidget(CheckBox8, 4, 0, 1, 2);
        auto* distance = new QHBoxLayout;
        Edit3 = KmEdit("Edit3", pages[1]);
        // The caption wraps: on one line with the edit it is wider than the page.
        auto* caption = new QLabel(QStringLiteral("Maximální vzdálenost v jednom dni"));
        caption->setWordWrap(true);
        distance->addWidget(caption, 1);
        distance->addWidget(Edit3);
        distance->addWidget(new QLabel(QStringLiteral("km")));
        auto* layout = new QVBoxLayout(pages[1]);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->addWidget(days);
        layout->addLayout(distance);
        layout->addStretch(1);
    }
    {
        auto* layout = new QVBoxLayout(pages[2]);
        layout->setContentsMargins(0, 4, 0, 0);
        for (const char* text : {"Program provede rekonstrukci chybějících záznamů o jízdě.",
                                 "Bude brán zřetel na zadané parametry jako je počáteční, koncový stav "
                                 "rekonstrukce jízd, pracovní "
                                 "dny, množství jízd v jednom dni.",
                                 "Pro provedení rekonstrukce stiskněte tlačítko 'Dokončit'.",
                                 "Pro kontrolu a změny nastavení stiskněte tlačítko '< Zpět'",
                                 "K doplnění názvů tras a účelu jízdy se využijí \"Pravidelné jízdy\", které "
                                 "jsou odsouhlasené."})
            layout->addWidget(WrappedLabel(QString(), QString::fromUtf8(text), pages[2]));
        layout->addStretch(1);
    }
    FirstFocus = DateTimePicker1;

    connect(Button2, &QPushButton::clicked, this, &TNastaveniRekDlg::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TNastaveniRekDlg::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TNastaveniRekDlg::Button1Click);
    new vx::logbook::TLeaveWatch(Edit1, [this] { Edit1Exit(); });
    new vx::logbook::TLeaveWatch(Edit2, [this] { Edit2Exit(); });
    new vx::logbook::TLeaveWatch(Edit3, [this] { Edit3Exit(); });
}

TNastaveniRekDlg::~TNastaveniRekDlg() = default;

bool TNastaveniRekDlg::Execute(TLogBookRebuildArgs& Args)
{
    DateTimePicker1->setDate(Args.DateFrom);
    DateTimePicker2->setDate(Args.DateTo);
    Edit1->setText(Args.KmFrom);
    Edit2->setText(Args.KmTo);
    for (size_t i = 0; i < Weekdays.size(); ++i)
        Weekdays[i]->setChecked(Args.Weekdays[i]);
    CheckBox8->setChecked(Args.OccupiedDays);
    Edit3->setText(Args.KmPerDay);
    // The dialog object can be run again, and without this it would open on the page where the
    // last run ended.
    ShowPage(0);
    // Returning before the first assignment to Args is what leaves a cancelled run without effect.
    if (!RunModal())
        return false;
    Args.DateFrom = DateTimePicker1->date();
    Args.DateTo = DateTimePicker2->date();
    Args.KmFrom = Edit1->text();
    Args.KmTo = Edit2->text();
    for (size_t i = 0; i < Weekdays.size(); ++i)
        Args.Weekdays[i] = Weekdays[i]->isChecked();
    Args.OccupiedDays = CheckBox8->isChecked();
    Args.KmPerDay = Edit3->text();
    return true;
}

// The button means "next" until Finishing() holds, and "finish" from then on. The days are checked
// only at that point, so page 2 can be left with none ticked; the message then leads back to it,
// and the dialog stays open with the other entries kept.
void TNastaveniRekDlg::Button2Click()
{
    if (Finishing()) {
        const bool anyDay =
            std::any_of(Weekdays.begin(), Weekdays.end(), [](QCheckBox* Box) { return Box->isChecked(); });
        if (!anyDay) {
            vx::win::messageBox(this, QStringLiteral("Alespoň v jeden den musí být povolena jízda!"),
                                vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
            ShowPage(WeekdayPage);
            return;
        }
        Confirm();
        return;
    }
    // Relies on Finishing() being true on the last page, so that a next page exists here.
    ShowPage(ActivePage() + 1);
}

void TNastaveniRekDlg::Button3Click()
{
    if (ActivePage() > 0)
        ShowPage(ActivePage() - 1);
}

// Focus can also leave the edit because the dialog is closing; the text is then left as it is. The
// other two exit handlers keep the same rule.
void TNastaveniRekDlg::Edit1Exit()
{
    if (!Closing)
        NumberOrDefault(Edit1, QStringLiteral("0"));
}

void TNastaveniRekDlg::Edit2Exit()
{
    if (!Closing)
        NumberOrDefault(Edit2, QStringLiteral("0"));
}

void TNastaveniRekDlg::Edit3Exit()
{
    if (!Closing)
        NumberOrDefault(Edit3, QStringLiteral("100"));
}
