/*
 * Shows a modal dialog with two independent choices, a document kind and a marking, and hands both
 * back as numbers counted from 1. Execute enables and preselects the options, runs the dialog and
 * reads the checked options through the same arrays it used to set them. The button handlers only
 * record whether the dialog was accepted and close it; Escape takes the path of Button1Click.
 */
#include "vexmain/exchange/ui/TCiglerNastavDlg.h"

#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* Option(const char* name, const char* caption, QWidget* parent)
{
    // Radio buttons with the same parent exclude each other, so the group box passed as parent is
    // what keeps the kind and the marking separate choices.
    auto* option = new QRadioButton(QString::fromUtf8(caption), parent);
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

// The number (from 1) of the checked option, 0 when none is.
int CheckedNumber(QRadioButton* const* options, int count)
{
    // With only the third option checked, the loop stops at i = 2 and returns 3, the number that
    // Execute accepts as a preselection.
    for (int i = 0; i < count; ++i)
        if (options[i]->isChecked())
            return i + 1;
    return 0;
}

} // namespace

TCiglerNastavDlg::TCiglerNastavDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("CiglerNastavDlg"));
    setWindowTitle(QStringLiteral("Nastavení připojení"));
    SetHelpContext(this, HelpExchangeCommands);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Nastavení připojení"));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    GroupBox1 = new QGroupBox(QStringLiteral(" Výběr agendy s požadavky "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = Option("RadioButton1", "Faktury vydané", GroupBox1);
    RadioButton2 = Option("RadioButton2", "Faktury přijaté", GroupBox1);
    RadioButton3 = Option("RadioButton3", "Objednávky vydané", GroupBox1);
    RadioButton4 = Option("RadioButton4", "Objednávky přijaté", GroupBox1);
    auto* kinds = new QVBoxLayout(GroupBox1);
    for (QRadioButton* option : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        kinds->addWidget(option);

    GroupBox2 = new QGroupBox(QStringLiteral(" Způsob  označení "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    RadioButton5 = Option("RadioButton5", "Rozvoz", GroupBox2);
    RadioButton6 = Option("RadioButton6", "Svoz", GroupBox2);
    auto* markings = new QVBoxLayout(GroupBox2);
    markings->addWidget(RadioButton5);
    markings->addWidget(RadioButton6);

    frame.Content->addWidget(GroupBox1);
    frame.Content->addWidget(GroupBox2);
    frame.Content->addStretch(1);

    // The position in these arrays plus one is the number exchanged with the caller, so reordering
    // them changes the meaning of the numbers.
    Kinds[0] = RadioButton1;
    Kinds[1] = RadioButton2;
    Kinds[2] = RadioButton3;
    Kinds[3] = RadioButton4;
    Markings[0] = RadioButton5;
    Markings[1] = RadioButton6;

    connect(Button2, &QPushButton::clicked, this, &TCiglerNastavDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TCiglerNastavDlg::Button1Click);
    // Runs last because it checks options that must already exist.
    FormCreate();
}

void TCiglerNastavDlg::FormCreate()
{
    OkFlag = false;
    RadioButton1->setChecked(true);
    RadioButton5->setChecked(true);
}

int TCiglerNastavDlg::Execute(int& DocumentKind, int& Marking, int InvoicesIssued, int InvoicesReceived,
                              int OrdersIssued, int OrdersReceived)
{
    // The flags stand in the order of Kinds: OrdersIssued, at index 2, enables RadioButton3, which
    // is kind 3.
    const int flags[4] = {InvoicesIssued, InvoicesReceived, OrdersIssued, OrdersReceived};
    for (int i = 0; i < 4; ++i)
        Kinds[i]->setEnabled(flags[i] != 0);
    // A disabled option is still selected when the caller names it.
    if (DocumentKind >= 1 && DocumentKind <= 4)
        Kinds[DocumentKind - 1]->setChecked(true);
    // A number out of range leaves the present choice: on a first run that is the default set by
    // FormCreate.
    if (Marking >= 1 && Marking <= 2)
        Markings[Marking - 1]->setChecked(true);

    // Cleared before each run, so an earlier acceptance cannot count for this one.
    OkFlag = false;
    exec();

    DocumentKind = CheckedNumber(Kinds, 4);
    Marking = CheckedNumber(Markings, 2);
    return OkFlag ? 1 : 0;
}

void TCiglerNastavDlg::Button2Click()
{
    OkFlag = true;
    accept();
}

void TCiglerNastavDlg::Button1Click()
{
    reject();
}

void TCiglerNastavDlg::FormKeyPress(int Key)
{
    if (Key == 27)
        Button1Click();
}

void TCiglerNastavDlg::keyPressEvent(QKeyEvent* Event)
{
    // Only a plain Escape is handled here; with a modifier held, or for another key, the event
    // goes on to QDialog.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        FormKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TCiglerNastavDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    vx::engineui::CentreOnScreen(this);
}
