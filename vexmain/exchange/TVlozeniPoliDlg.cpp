/*
 * Lets the user pick one source column and one target column and hands the two names back to the
 * caller. Execute fills both lists through the column query of TVlastnostiTabulky, clears the
 * selection and runs the dialog modally. Button1Click accepts only when both lists show a text, so
 * Execute copies the two texts without checking them again. On any other way out the caller's
 * strings stay as they were.
 */
#include "vexmain/exchange/TVlozeniPoliDlg.h"

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/exchange/TVlastnostiTabulky.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/ado/ConnectionText.h"
#include "platform/win/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using vx::exchange::MakeDropDownList;
using vx::exchange::MakeLabel;

TVlozeniPoliDlg::TVlozeniPoliDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("VlozeniPoliDlg"));
    setWindowTitle(QStringLiteral("Výběr polí"));
    SetHelpContext(this, HelpExchangeTables);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Z tabulky"));
    Label2 = MakeLabel(this, "Label2", QStringLiteral("-->"));
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Do tabulky"));
    Label4 = MakeLabel(this, "Label4", QString());
    Label5 = MakeLabel(this, "Label5", QString());
    for (QLabel* table : {Label4, Label5}) {
        QFont bold = table->font();
        bold.setBold(true);
        table->setFont(bold);
        // Left to itself, QLabel guesses whether a text is markup; as plain text a table name is
        // shown letter for letter.
        table->setTextFormat(Qt::PlainText);
    }
    ComboBox1 = MakeDropDownList(this, "ComboBox1");
    ComboBox2 = MakeDropDownList(this, "ComboBox2");
    ComboBox1->setMinimumWidth(180);
    ComboBox2->setMinimumWidth(180);
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // An auto-default button takes over Enter while it has the focus; switched off here, so that
    // Enter stays with "Ok".
    Button2->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(Label5, 1, 2);
    grid->addWidget(ComboBox1, 2, 0);
    grid->addWidget(Label2, 2, 1, Qt::AlignCenter);
    grid->addWidget(ComboBox2, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TVlozeniPoliDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TVlozeniPoliDlg::Button2Click);
}

TVlozeniPoliDlg::~TVlozeniPoliDlg() = default;

bool TVlozeniPoliDlg::HasCatalog(const QString& connection)
{
    // Either form is enough: a text that names a data link file, or one with a Provider item, such
    // as "Provider=X;Data Source=Y".
    return !vx::ado::udlFileName(connection).isEmpty() ||
           vx::ado::hasConnectionItem(connection, QStringLiteral("Provider"));
}

bool TVlozeniPoliDlg::Execute(const QString& sourceConnection, const QString& sourceTable,
                              const QString& targetPath, const QString& targetTable, QString& sourceField,
                              QString& targetField)
{
    Label4->setText(sourceTable);
    Label5->setText(targetTable);
    ComboBox1->clear();
    ComboBox2->clear();
    // The catalog queries report in message boxes, so a folder or file path is kept away from
    // them. The target needs no such test, as its connection text is built here from the path.
    if (HasCatalog(sourceConnection))
        TVlastnostiTabulky::FillColumnList(ComboBox1, sourceConnection, sourceTable);
    TVlastnostiTabulky::FillColumnList(ComboBox2, TInOutManager::BuildConnectionString(targetPath),
                                       targetTable);
    // A combo box selects its first entry as soon as one is added. Without the reset to -1, "Ok"
    // would accept a pair of first columns that nobody chose.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    if (exec() != QDialog::Accepted)
        return false;
    sourceField = ComboBox1->currentText();
    targetField = ComboBox2->currentText();
    return true;
}

void TVlozeniPoliDlg::Button1Click()
{
    // A field pair needs both of its fields.
    if (ComboBox1->currentText().isEmpty() || ComboBox2->currentText().isEmpty()) {
        vx::win::messageBox(this, QStringLiteral("Vyberte pole zdrojové i cílové tabulky."),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
        return;
    }
    accept();
}

void TVlozeniPoliDlg::Button2Click()
{
    reject();
}
