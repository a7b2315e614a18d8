/*
 * Asks for the year of a new firm file and shows the file name that follows from it. Execute
 * stores the source path and sets the year box; each change of the year runs Edit2Change, which
 * derives NewPath anew and enables "Ok" only when there is one. On "Ok" Execute returns NewPath
 * and the year through its arguments, otherwise it leaves them alone.
 */
#include "vexmain/shell/TNovyRokDlg.h"

#include "vexmain/shell/firmfiles.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// An up-down whose year cannot be typed.
class YearUpDown : public QSpinBox {
public:
    explicit YearUpDown(QWidget* parent) : QSpinBox(parent)
    {
        lineEdit()->setReadOnly(true);
        lineEdit()->setObjectName(QStringLiteral("Edit2"));
        setWrapping(false);
        // The box's text is handed on as the year, so it has to stay plain digits.
        setGroupSeparatorShown(false);
    }
    // QSpinBox keeps lineEdit() protected; this lets the dialog reach the field as Edit2.
    QLineEdit* edit() const { return lineEdit(); }
};

constexpr int LowestYear = 1999;
constexpr int HighestYear = 2020;

} // namespace

TNovyRokDlg::TNovyRokDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNovyRokDlg"));
    setWindowTitle(QStringLiteral("Nový rok"));
    SetHelpContext(this, HelpNewYear);
    const TWizardFrame frame =
        BuildWizardFrame(this, QStringLiteral("Vytvořit novou firmu"),
                         QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    auto* Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setEnabled(false);
    // Held by its own type as well as in UpDown1, because edit() is not part of QSpinBox.
    auto* yearBox = new YearUpDown(this);
    UpDown1 = yearBox;
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(LowestYear, HighestYear);
    Edit2 = yearBox->edit();
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Rok"), this), 0, 0);
    grid->addWidget(UpDown1, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Soubor"), this), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    frame.Content->addWidget(Label11);
    frame.Content->addWidget(new QLabel(QStringLiteral("Vyberte agendy, které si přejete převést"), this));
    frame.Content->addWidget(CheckListBox1, 1);
    frame.Content->addLayout(grid);

    // The spin box sets its text with the edit's signals blocked; its own signal tells the change.
    connect(UpDown1, &QSpinBox::textChanged, this, &TNovyRokDlg::Edit2Change);
    connect(Button2, &QPushButton::clicked, this, &TNovyRokDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNovyRokDlg::Button1Click);
}

QString TNovyRokDlg::MakeNewFileName(QString sourcePath, QString year)
{
    // The leading :: is needed: without it the name would find this method again and recurse
    // without end.
    return ::MakeNewFileName(sourcePath, year);
}

bool TNovyRokDlg::Execute(QString& path, QString& year)
{
    // Emptied first, otherwise a second run would list the three entries twice. Each new item is
    // owned by the list, which deletes it here.
    CheckListBox1->clear();
    for (const char* item : {"Adresař firem", "Seznam vozidel", "Seznam personálu"}) {
        auto* row = new QListWidgetItem(QString::fromUtf8(item), CheckListBox1);
        row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        row->setCheckState(Qt::Checked);
    }
    // Must be set before the year box is touched, since a change there runs Edit2Change at once,
    // which reads it.
    SourcePath = path;
    // The up-down reaches at least the year after the one given, also past its old upper end.
    bool ok = false;
    const int given = year.toInt(&ok);
    // A given 2024 raises the upper end to 2025, while 2015 leaves it at 2020. Text that is no
    // number also gives 2020 and leaves the year in the box, unless it lies above that end. A year
    // below 1999 is raised to 1999 by the box.
    UpDown1->setMaximum(std::max(HighestYear, ok ? given + 1 : HighestYear));
    if (ok)
        UpDown1->setValue(given);
    // Called directly because the box sends no signal when its year stays the same, yet the source
    // path may be a new one.
    Edit2Change();
    OkFlag = false;
    exec();
    if (!OkFlag)
        return false;
    // NewPath was derived from the very text returned as the year, so the two match.
    path = NewPath;
    year = Edit2->text();
    return true;
}

void TNovyRokDlg::Edit2Change()
{
    NewPath = MakeNewFileName(SourcePath, Edit2->text());
    Edit1->setText(NewPath);
    // A source without a next year's name (a data link) cannot be confirmed.
    Button2->setEnabled(!NewPath.isEmpty());
}

void TNovyRokDlg::Button2Click()
{
    OkFlag = true;
    accept();
}

// OkFlag stays false, as it does when the window is closed or Esc is pressed, so Execute returns
// false.
void TNovyRokDlg::Button1Click()
{
    reject();
}
