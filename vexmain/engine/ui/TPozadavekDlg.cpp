/*
 * Lets the user edit one request in a modal window. Execute copies the caller's fields into the
 * widgets, blocks in exec, and copies them back only when Button2Click has raised OkFlag. The town
 * field drives three others: ComboBox1Exit looks its text up through the controller and overwrites
 * the postcode and the two hidden coordinate fields. That lookup runs both when the town field
 * loses focus and when the dialog is confirmed, so the coordinates follow the town before anything
 * is written back.
 */
#include "vexmain/engine/ui/TPozadavekDlg.h"

#include "vexmain/database/TObec.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TownLoaderWidgets.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"
#include "platform/win/DateEdit.h"

#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TPozadavekDlg::TPozadavekDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("PozadavekDlg"));
    setWindowTitle(QStringLiteral("Požadavek"));
    SetHelpContext(this, HelpRequests);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Požadavek"));
    setFixedSize(540, 420);
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    auto* grid = new QGridLayout;
    frame.Content->addLayout(grid);
    int row = 0;
    // Captures row by reference, so each call takes the next grid row. Widgets placed by hand
    // between the calls have to advance row themselves, or the next field lands on top of them.
    const auto edit = [&](const char* name, const QString& caption, const QString& unit = QString()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(e, row, 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit, this), row, 2);
        ++row;
        return e;
    };
    Edit1 = edit("Edit1", QStringLiteral("Firma"));
    Edit2 = edit("Edit2", QStringLiteral("Ulice"));
    ComboBox1 = vx::engineui::MunicipalityCombo(this, "ComboBox1");
    ComboBox1->OnDropDown = [this] { ComboBox1DropDown(); };
    // Without this filter eventFilter never sees the combo's focus events, and leaving the field
    // would not look the town up.
    ComboBox1->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Obec"), this), row, 0);
    grid->addWidget(ComboBox1, row++, 1, 1, 2);
    Edit3 = edit("Edit3", QStringLiteral("PSČ"));
    // The coordinates travel as text through two fields that are in no layout: they return
    // unchanged unless ComboBox1Exit replaces them.
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->hide();
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->hide();
    Edit6 = edit("Edit6", QStringLiteral("Hmotnost"), QStringLiteral("kg"));
    Edit7 = edit("Edit7", QStringLiteral("Objem"));
    Edit8 = edit("Edit8", QStringLiteral("Číslo"));
    Edit9 = edit("Edit9", QStringLiteral("Částka"), QStringLiteral("Kč"));
    Edit10 = edit("Edit10", QStringLiteral("Způsob"));
    DateTimePicker1 = new vx::win::DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), this), row, 0);
    grid->addWidget(DateTimePicker1, row++, 1);
    grid->setColumnStretch(1, 1);
    // By now row is one past the last field, so the empty row below takes the spare height and the
    // fields stay together at the top.
    grid->setRowStretch(row, 1);

    connect(Button2, &QPushButton::clicked, this, &TPozadavekDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TPozadavekDlg::Button1Click);
    FormCreate();
}

TPozadavekDlg::~TPozadavekDlg() = default;

void TPozadavekDlg::FormCreate()
{
    vx::engineui::PaintSideBand(Panel2, Image1);
}

void TPozadavekDlg::FillTowns()
{
    vx::engineui::FillKeepingText(ComboBox1, [](QComboBox* combo) {
        if (TInOutManager* controller = Controller())
            controller->FillMunicipalityCombo(combo);
        else
            combo->clear();
        // Has to follow the filling, as the branch without a controller clears the list. The list
        // therefore holds at least this entry after a fill.
        InsertInCzechOrder(combo, QString::fromUtf8(FromMap));
    });
}

bool TPozadavekDlg::Execute(TRequestArgs& Args)
{
    FillTowns();
    Edit1->setText(Args.Firm);
    Edit2->setText(Args.Street);
    // A town missing from the list gives index -1, which empties the edit field; the setEditText
    // that follows puts the caller's text back.
    ComboBox1->setCurrentIndex(ComboBox1->findText(Args.Town, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ComboBox1->setEditText(Args.Town);
    Edit3->setText(Args.PostCode);
    Edit4->setText(Args.X);
    Edit5->setText(Args.Y);
    Edit6->setText(Args.Weight);
    Edit7->setText(Args.Volume);
    Edit8->setText(Args.Number);
    Edit9->setText(Args.Amount);
    Edit10->setText(Args.Kind);
    DateTimePicker1->setDate(Args.Date.date().isValid() ? Args.Date.date() : QDate::currentDate());
    // Reset for each run: a flag left true by an earlier "Ok" would make a cancelled run write
    // back.
    OkFlag = false;
    exec();
    if (!OkFlag)
        return false;
    Args.Firm = Edit1->text();
    Args.Street = Edit2->text();
    Args.Town = ComboBox1->currentText();
    Args.PostCode = Edit3->text();
    Args.X = Edit4->text();
    Args.Y = Edit5->text();
    Args.Weight = Edit6->text();
    Args.Volume = Edit7->text();
    Args.Number = Edit8->text();
    Args.Amount = Edit9->text();
    Args.Kind = Edit10->text();
    // The day is the picker's; the time of day the request had stays.
    const QTime time = Args.Date.isValid() ? Args.Date.time() : QTime(0, 0);
    // A request of 3 May 14:30 moved to 4 May comes back as 4 May 14:30; one without a valid date
    // gets midnight.
    Args.Date = QDateTime(DateTimePicker1->date(), time);
    return true;
}

void TPozadavekDlg::ComboBox1DropDown()
{
    if (ComboBox1->count() == 0)
        FillTowns();
}

void TPozadavekDlg::ComboBox1Exit()
{
    const QString text = ComboBox1->currentText();
    TInOutManager* controller = Controller();
    // With an empty text, no controller or no match, the postcode and coordinates stay as they
    // were.
    if (text.isEmpty() || !controller)
        return;
    const TObec* town = controller->FindMunicipalityByLabel(text);
    if (!town)
        return;
    // Replaces the label by the plain name, so a later exit searches by that name and no longer by
    // the label.
    ComboBox1->setEditText(town->Nazev);
    Edit3->setText(town->PSC);
    Edit4->setText(town->X);
    Edit5->setText(town->Y);
}

void TPozadavekDlg::Button2Click()
{
    // "Ok" by the Enter key leaves the town field without its exit; its lookup runs here too.
    ComboBox1Exit();
    // Execute tests this flag and not the result of exec, so it must be set before the dialog
    // closes.
    OkFlag = true;
    accept();
}

void TPozadavekDlg::Button1Click()
{
    reject();
}

void TPozadavekDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    vx::engineui::CentreOnScreen(this);
}

bool TPozadavekDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    // Its own list dropping down takes the focus for a while; that is no leaving.
    if (Watched == ComboBox1 && Event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason)
        ComboBox1Exit();
    // The event is passed on in every case; the lookup is only a side effect and the combo still
    // handles its own loss of focus.
    return QDialog::eventFilter(Watched, Event);
}
