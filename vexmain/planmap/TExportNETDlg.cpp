/*
 * Builds the options dialog of the web export and runs it as one modal call. Execute copies the
 * caller's values into the controls, lists the templates, shows the dialog and copies the controls
 * back only when the Ok handler has set OkFlag. A change in the template box calls UpdateOkButton,
 * which ties the Ok button and the warning label to the state of that box. Escape and Storno both
 * end in Button1Click and leave the caller's variables as they were.
 */
#include "vexmain/planmap/TExportNETDlg.h"

#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Execute pairs these names with its flags by index, so a new column needs an entry in both arrays
// and a higher limit in both loops.
const char* const ColumnNames[] = {"Firma", "Ulice", "Obec", "PSČ", "Hmotnost"};

} // namespace

// Creates the controls once; their values come with each Execute. The widgets belong to their Qt
// parents, which delete them.
TExportNETDlg::TExportNETDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("ExportNETDlg"));
    setWindowTitle(QStringLiteral("Export na Internet"));
    SetHelpContext(this, HelpRoutes);
    // A fixed dialog of the wizards' look.
    setFixedSize(497, 359);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // A child frame does not paint its Window colour by itself, so the white would not show
    // without this.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* side = new QFrame(panel);
    side->setObjectName(QStringLiteral("Panel2"));
    side->setFixedWidth(161);
    SetPanelColour(side, QColor(19, 41, 85));
    auto* picture = new QLabel(side);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(64, 64));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(picture);

    auto* heading = new QLabel(QStringLiteral("Jak exportovat trasy"), panel);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    heading->setFont(bold);
    auto* what = new QLabel(QStringLiteral("Co expotovat"), panel);
    what->setObjectName(QStringLiteral("Label2"));
    CheckBox1 = new QCheckBox(QStringLiteral("Všechny trasy / aktuální"), panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ListView1 = new QListWidget(panel);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* style = new QLabel(QStringLiteral("Styl"), panel);
    style->setObjectName(QStringLiteral("Label3"));
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Label5 = new QLabel(QStringLiteral("Ve složce web nejsou žádné šablony."), panel);
    Label5->setObjectName(QStringLiteral("Label5"));
    QPalette red = Label5->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    Label5->setPalette(red);
    Label5->hide();
    auto* where = new QLabel(QStringLiteral("Kam exportovat"), panel);
    where->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The user sees the target here but cannot change it.
    Edit1->setEnabled(false);
    CheckBox2 = new QCheckBox(QStringLiteral("Zobrazit náhled"), panel);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(0, 8, 0, 0);
    fields->addWidget(heading);
    fields->addWidget(what);
    fields->addWidget(CheckBox1);
    fields->addWidget(ListView1, 1);
    fields->addWidget(style);
    fields->addWidget(ComboBox1);
    fields->addWidget(Label5);
    fields->addWidget(where);
    fields->addWidget(Edit1);
    fields->addWidget(CheckBox2);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 8, 8);
    panelLayout->addWidget(side);
    panelLayout->addLayout(fields, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Otherwise Storno would become the default button on getting the focus, and Enter would
    // cancel instead of confirming.
    Button1->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 8, 8);
    grid->addWidget(panel, 0, 0, 1, 3);
    grid->addWidget(line, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->addWidget(Button2, 2, 1);
    grid->addWidget(Button1, 2, 2);

    connect(Button2, &QPushButton::clicked, this, &TExportNETDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TExportNETDlg::Button1Click);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TExportNETDlg::UpdateOkButton);
}

TExportNETDlg::~TExportNETDlg() = default;

bool TExportNETDlg::Execute(bool& Preview, QString& Target, QString& Style, bool& AllRoutes, bool& Firma,
                            bool& Ulice, bool& Obec, bool& Psc, bool& Hmotnost)
{
    // Cleared on each run, or an Ok from an earlier run would make a cancelled one count as
    // confirmed.
    OkFlag = false;
    CheckBox2->setChecked(Preview);
    CheckBox1->setChecked(AllRoutes);
    Edit1->setText(Target);
    ListView1->clear();
    // Pointers to the caller's variables, so one order serves both for ticking the rows and for
    // writing them back.
    bool* const flags[] = {&Firma, &Ulice, &Obec, &Psc, &Hmotnost};
    for (int i = 0; i < 5; ++i) {
        auto* item = new QListWidgetItem(QString::fromUtf8(ColumnNames[i]), ListView1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(*flags[i] ? Qt::Checked : Qt::Unchecked);
    }
    FillTemplateList();
    // The signal alone is not enough: a box that was empty and stays empty keeps index -1 and
    // reports no change, and the warning would stay hidden.
    UpdateOkButton();
    // Centres the dialog on the area free of task bars. With its centre at (960, 540), the 497 by
    // 359 dialog has its own centre at (248, 179) and moves to (712, 361).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The result of exec is not needed, as OkFlag tells Ok from every other way of closing.
    exec();
    if (!OkFlag)
        return false;
    Preview = CheckBox2->isChecked();
    AllRoutes = CheckBox1->isChecked();
    Target = Edit1->text();
    Style = ComboBox1->currentText();
    for (int i = 0; i < 5; ++i)
        *flags[i] = ListView1->item(i)->checkState() == Qt::Checked;
    return true;
}

void TExportNETDlg::FillTemplateList()
{
    ComboBox1->clear();
    const QString program = GetProgramDirectory();
    QDir web(QDir(program).filePath(QStringLiteral("web")));
    if (!web.exists())
        return;
    // Names match without regard to letter case, as on the system the templates come from; a
    // name is listed once.
    QStringList names;
    // With "Mapa.htm" and "mapa.HTM" in the folder, just the one found first is listed.
    for (const char* pattern : {"*.htm", "*.html"})
        for (const QString& name : web.entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Unsorted))
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
    ComboBox1->addItems(names);
    QDir::setCurrent(program);
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
}

void TExportNETDlg::UpdateOkButton()
{
    Button2->setEnabled(ComboBox1->currentIndex() >= 0 && !ComboBox1->currentText().isEmpty());
    Label5->setVisible(ComboBox1->count() == 0);
}

void TExportNETDlg::Button2Click()
{
    // The method is public, and a disabled button blocks only its own clicked signal, not a direct
    // call.
    if (!Button2->isEnabled())
        return;
    // Set before accept, because Execute reads it as soon as exec returns.
    OkFlag = true;
    accept();
}

void TExportNETDlg::keyPressEvent(QKeyEvent* Event)
{
    // Escape closes the dialog unconfirmed.
    if (Event->key() == Qt::Key_Escape) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TExportNETDlg::Button1Click()
{
    reject();
}
