/*
 * Lets the user pick one of four import modes and the settings that go with them. Execute copies a
 * TLogBookImportArgs into the controls, runs the form and, once it is confirmed, copies the
 * controls back, with Mode turning the checked radio button into a number. RadioButtonClick ties
 * the new vehicle's controls to RadioButton1, both when the choice changes and when Execute
 * presets it.
 */
#include "vexmain/logbook/TImpKJDlg.h"

#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/engine/ui/widgetparts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TImpKJDlg::TImpKJDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("ImpKJDlg"));
    setWindowTitle(QStringLiteral("Import jízd"));
    SetHelpContext(this, HelpLogBookTrips);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Import jízd"), QColor(19, 41, 85));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    ShowMainWindowPicture(Image1);
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    // The four radio buttons share this box as their parent, which is what makes them exclude each
    // other.
    auto* how = Named(new QGroupBox(QStringLiteral("Jakým způsobem přidat jízdy?"), this), "GroupBox1");
    RadioButton1 = Named(new QRadioButton(QStringLiteral("Vytvořit nové vozidlo"), how), "RadioButton1");
    RadioButton2 =
        Named(new QRadioButton(QStringLiteral("Nahradit jízdy u aktuálního vozidla"), how), "RadioButton2");
    RadioButton3 =
        Named(new QRadioButton(QStringLiteral("Nadradit pouze importované období"), how), "RadioButton3");
    // Disabling stops the user from choosing it, but not Execute: mode 3 handed in still checks it
    // and is returned unless another button is picked.
    RadioButton3->setEnabled(false);
    RadioButton4 =
        Named(new QRadioButton(QStringLiteral("Přidat bez ohledu na stávající obsah"), how), "RadioButton4");
    // Checked before the signals are connected, so the handler is called by hand at the end of the
    // constructor to set the first state.
    RadioButton2->setChecked(true);
    Label2 = Named(new QLabel(QStringLiteral("nové SPZ"), how), "Label2");
    Edit1 = Named(new QLineEdit(how), "Edit1");
    Edit1->setMaxLength(50);
    CheckBox2 = Named(new QCheckBox(QStringLiteral("Kniha jízd"), how), "CheckBox2");
    Label3 = Named(new QLabel(QStringLiteral("Pokud není zatrženo, pak se jedná o nálkadní vozidlo."), how),
                   "Label3");
    Label3->setWordWrap(true);
    auto* plate = new QHBoxLayout;
    plate->setContentsMargins(20, 0, 0, 0);
    plate->addWidget(Label2);
    plate->addWidget(Edit1, 1);
    auto* logBook = new QVBoxLayout;
    logBook->setContentsMargins(20, 0, 0, 0);
    logBook->addWidget(CheckBox2);
    logBook->addWidget(Label3);
    auto* column = new QVBoxLayout(how);
    column->addWidget(RadioButton1);
    column->addLayout(plate);
    column->addLayout(logBook);
    column->addWidget(RadioButton2);
    column->addWidget(RadioButton3);
    column->addWidget(RadioButton4);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("U jízdy zachovat původní SPZ"), this), "CheckBox1");
    frame.Content->addWidget(how);
    frame.Content->addWidget(CheckBox1);
    frame.Content->addStretch(1);
    FirstFocus = RadioButton2;

    connect(Button2, &QPushButton::clicked, this, &TImpKJDlg::Button2Click);
    // This handler is inherited from the base form; only the confirming one is defined here.
    connect(Button1, &QPushButton::clicked, this, &TImpKJDlg::Button1Click);
    // A change of choice sends toggled twice, from the button going off and the one coming on. The
    // handler reads just RadioButton1's state, so the second run settles the result.
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(b, &QRadioButton::toggled, this, [this] { RadioButtonClick(); });
    RadioButtonClick();
}

TImpKJDlg::~TImpKJDlg() = default;

int TImpKJDlg::Mode() const
{
    if (RadioButton1->isChecked())
        return 1;
    if (RadioButton3->isChecked())
        return 3;
    if (RadioButton4->isChecked())
        return 4;
    // Mode 2 is also the answer when no button is checked.
    return 2;
}

void TImpKJDlg::RadioButtonClick()
{
    const bool newVehicle = RadioButton1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(Label3)})
        w->setEnabled(newVehicle);
}

void TImpKJDlg::Button2Click()
{
    Confirm();
}

// A mode outside 1 to 4 leaves the checked button as it is. The mode is one-based and the array
// zero-based: mode 4 checks modes[3], which is RadioButton4.
bool TImpKJDlg::Execute(TLogBookImportArgs& Args)
{
    QRadioButton* const modes[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    if (Args.Mode >= 1 && Args.Mode <= 4)
        modes[Args.Mode - 1]->setChecked(true);
    CheckBox1->setChecked(Args.KeepPlate);
    // Edit1 holds at most 50 characters, so a longer plate is cut here and comes back shortened.
    Edit1->setText(Args.NewPlate);
    CheckBox2->setChecked(Args.LogBook);
    // A button that is already checked sends no toggled signal, so the dependent controls are
    // brought into line explicitly.
    RadioButtonClick();
    if (!RunModal())
        return false;
    Args.Mode = Mode();
    Args.KeepPlate = CheckBox1->isChecked();
    // The plate and the log-book flag are returned in every mode, even while their controls are
    // disabled, so they carry meaning for the caller only with mode 1.
    Args.NewPlate = Edit1->text();
    Args.LogBook = CheckBox2->isChecked();
    return true;
}
