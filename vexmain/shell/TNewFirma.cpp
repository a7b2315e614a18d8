/*
 * Runs a one-page wizard that asks where a new firm's data shall live and hands the answer back
 * through the arguments of Execute. CheckBox1 picks between two modes, a file path in Edit3 or a
 * database name in Edit5, and EnableServerFields lets only the field of the chosen mode be edited.
 * "Ok" passes through CheckValues, which tests just that mode's value, and only a passed check
 * sets OkFlag. Execute reads the flag after the modal loop to decide whether to touch the caller's
 * variables.
 */
#include "vexmain/shell/TNewFirma.h"

#include "platform/win/MessageBox.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/firmfiles.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TNewFirma::TNewFirma(TInOutManager* inOut, QWidget* parent) : QDialog(parent), InOut(inOut)
{
    setObjectName(QStringLiteral("TNewFirma"));
    setWindowTitle(QStringLiteral("Založení nové firmy"));
    SetHelpContext(this, HelpNewFirm);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Průvodce vytvořením nové firmy"));
    Panel2 = frame.Panel2;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    CheckBox1 = new QCheckBox(QStringLiteral("Využít MS SQL server"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Button4 = new QPushButton(QStringLiteral("Konfigurace..."), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    // Push buttons in a QDialog are auto-default; switched off here, so that Enter in a field does
    // not open the link editor.
    Button4->setAutoDefault(false);
    Label6 = new QLabel(
        QStringLiteral("Pokud chcete připojit již existující soubor s daty, pak stačí tento soubor "
                       "překopírovat do adresáře 'data' k ostatním souborům."),
        this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Cesta"), this), 0, 0);
    grid->addWidget(Edit3, 0, 1, 1, 2);
    grid->addWidget(CheckBox1, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Databáze"), this), 2, 0);
    grid->addWidget(Edit5, 2, 1);
    grid->addWidget(Button4, 2, 2);
    frame.Content->addSpacing(12);
    frame.Content->addLayout(grid);
    frame.Content->addSpacing(12);
    frame.Content->addWidget(Label6);
    frame.Content->addStretch(1);

    // The toggled signal also fires when code changes the box, so the fields follow a setChecked
    // call as well as a click.
    connect(CheckBox1, &QCheckBox::toggled, this, &TNewFirma::CheckBox1Click);
    connect(Button4, &QPushButton::clicked, this, &TNewFirma::Button4Click);
    connect(Edit5, &QLineEdit::textChanged, this, &TNewFirma::Edit5Change);
    connect(Button2, &QPushButton::clicked, this, &TNewFirma::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNewFirma::Button1Click);
    FormCreate();
}

// Runs last in the constructor, since it needs the widgets built. The new box is unticked, so the
// page starts in file mode with Edit3 editable and Edit5 and Button4 disabled.
void TNewFirma::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
    EnableServerFields(CheckBox1->isChecked());
}

bool TNewFirma::Execute(QString& path, QString& database, bool& serverChosen)
{
    // The name is appended without a separator, so GetDataDirectory has to end in one: "D:/data/"
    // gives "D:/data/Firma01.mdb".
    Edit3->setText(path.isEmpty() ? GetDataDirectory() + QStringLiteral("Firma01.mdb") : path);
    Edit5->setText(database);
    setWindowTitle(QStringLiteral("Založení nové firmy"));
    Label1->setText(QStringLiteral("Průvodce vytvořením nové firmy"));
    // Cleared on each run, because a dialog run again would still hold the "Ok" of the run before.
    OkFlag = false;
    exec();
    if (!OkFlag)
        return false;
    // Execute never sets the box beforehand, so a reused dialog starts in the mode it was left in.
    // Only the argument of the chosen mode is written; the other keeps the caller's value.
    serverChosen = CheckBox1->isChecked();
    if (serverChosen)
        database = Edit5->text();
    else
        path = Edit3->text();
    return true;
}

void TNewFirma::EnableServerFields(bool server)
{
    const auto paint = [](QLineEdit* edit, bool enabled) {
        edit->setEnabled(enabled);
        // The system's window colour when enabled, its button face when not.
        QPalette palette = edit->palette();
        // The colours come from the application's palette and not from the field's own, whose Base
        // an earlier call has already replaced.
        const QPalette system = QApplication::palette();
        palette.setColor(QPalette::Base, system.color(enabled ? QPalette::Base : QPalette::Button));
        edit->setPalette(palette);
    };
    paint(Edit3, !server);
    paint(Edit5, server);
    Button4->setEnabled(server);
}

void TNewFirma::CheckBox1Click()
{
    // Ticking the box disables "Ok" until Edit5Change sees a name that is not blank; unticking
    // enables it at once.
    Button2->setEnabled(!CheckBox1->isChecked());
    try {
        EnsureDefaultSqlFolder();
    } catch (const EFolderError& error) {
        vx::win::messageBox(this, QString::fromUtf8(error.what()), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    // The link editor opens by itself only while the link file does not exist, and only when a
    // controller was given.
    if (!QFileInfo::exists(DefaultSqlLinkPath()) && InOut)
        InOut->EditDefaultSqlLink();
    EnableServerFields(CheckBox1->isChecked());
}

// Opens the editor even when the link file exists, so this is the way to change a link already
// made.
void TNewFirma::Button4Click()
{
    if (InOut)
        InOut->EditDefaultSqlLink();
    EnableServerFields(CheckBox1->isChecked());
}

// Only ever enables "Ok". Emptying the field again leaves the button as it is, and the name is
// judged by CheckValues on the click.
void TNewFirma::Edit5Change()
{
    if (!Edit5->text().trimmed().isEmpty())
        Button2->setEnabled(true);
}

QString TNewFirma::CheckValues() const
{
    if (CheckBox1->isChecked()) {
        const QString name = Edit5->text();
        if (!TDBStructure::IsPlainDatabaseName(name))
            return QStringLiteral("Jméno databáze není platné!");
        // In server mode the test for a duplicate looks for a data link file in the data folder
        // and does not ask the server: the name "Firma02" is refused when "Firma02.udl" is there.
        if (QFileInfo::exists(GetDataDirectory() + name + QStringLiteral(".udl")))
            return QStringLiteral("Soubor již existuje!");
        return QString();
    }
    const QString path = Edit3->text();
    if (!IsFirmFilePath(path))
        return QStringLiteral("Jméno souboru není platné!");
    // An existing file is refused, so a confirmed path never names a firm file present at the time
    // of the check.
    if (QFileInfo::exists(path))
        return QStringLiteral("Soubor již existuje!");
    return QString();
}

void TNewFirma::Button2Click()
{
    // A refused value leaves the dialog open with its fields untouched, so the user can correct it
    // and try again.
    if (const QString why = CheckValues(); !why.isEmpty()) {
        vx::win::messageBox(this, why, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
        return;
    }
    OkFlag = true;
    accept();
}

void TNewFirma::Button1Click()
{
    reject();
}
