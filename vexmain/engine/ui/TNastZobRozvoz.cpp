/*
 * Shows eleven check boxes on two tabs and keeps their state in the settings store. One table,
 * Switches, drives construction, loading and saving; a row and its box share the same index, so
 * the two arrays must stay in step. Execute loads the boxes, blocks in exec and saves when the
 * dialog was closed through Button2Click, which it learns from OkFlag. The controls are built once
 * in the constructor, while the store is read again on every Execute.
 */
#include "vexmain/engine/ui/TNastZobRozvoz.h"

#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/wizardlook.h"

#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Page indexes the two-element pages array of the constructor, so it must be 0 or 1. Captions are
// decoded as UTF-8, but Control and Name go through fromLatin1 and have to stay plain ASCII.
const TNastZobRozvoz::Switch TNastZobRozvoz::Switches[11] = {
    {"CheckBox1", "Název trasy", "NazTr", true, 0},       {"CheckBox2", "Jméno řidiče", "NazRi", true, 0},
    {"CheckBox3", "Název vozidla", "NazVo", true, 0},     {"CheckBox4", "Počet zastávek", "PocZas", true, 0},
    {"CheckBox5", "Vzdálenost", "KmTr", true, 0},         {"CheckBox6", "Nosnost", "NosTr", true, 0},
    {"CheckBox7", "Omezení", "OmeTr", true, 0},           {"CheckBox8", "Číslo dokladu", "CisRS", true, 1},
    {"CheckBox9", "Částka dokladu", "KcRS", true, 1},     {"CheckBox10", "Špatná poloha", "XYRS", true, 1},
    {"CheckBox11", "Položky dokladu", "PolRS", false, 1},
};

namespace {
}

TNastZobRozvoz::TNastZobRozvoz(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("NastZobRozvoz"));
    setWindowTitle(QStringLiteral("Nastavení zobrazení"));
    SetHelpContext(this, HelpDistributionColumns);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Nastavení zobrazení"));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    frame.Content->addWidget(PageControl1);
    QVBoxLayout* pages[2];
    const char* const captions[2] = {"Trasy", "Požadavky"};
    for (int p = 0; p < 2; ++p) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(p + 1));
        pages[p] = new QVBoxLayout(page);
        auto* heading = new QLabel(QStringLiteral("Které informace zobrazovat?"), page);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        pages[p]->addWidget(heading);
        PageControl1->addTab(page, QString::fromUtf8(captions[p]));
    }
    for (int i = 0; i < 11; ++i) {
        const Switch& s = Switches[i];
        // The tabs were added in the order of pages, so widget(s.Page) and pages[s.Page] are the
        // same tab: one gives the parent, the other the layout.
        CheckBoxes[i] = new QCheckBox(QString::fromUtf8(s.Caption), PageControl1->widget(s.Page));
        CheckBoxes[i]->setObjectName(QString::fromLatin1(s.Control));
        pages[s.Page]->addWidget(CheckBoxes[i]);
    }
    for (QVBoxLayout* page : pages)
        page->addStretch(1);

    connect(Button2, &QPushButton::clicked, this, &TNastZobRozvoz::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNastZobRozvoz::Button1Click);
    FormCreate();
}

TNastZobRozvoz::~TNastZobRozvoz() = default;

void TNastZobRozvoz::FormCreate()
{
    vx::engineui::PaintSideBand(Panel2, Image1);
}

int TNastZobRozvoz::Execute()
{
    // A previous run may have left the flag true, and closing by Esc or reject does not touch it.
    OkFlag = false;
    LoadSettings();
    exec();
    if (!OkFlag)
        return 0;
    SaveSettings();
    return 1;
}

void TNastZobRozvoz::LoadSettings()
{
    TSetingManager store(ProgramSection, 0);
    for (int i = 0; i < 11; ++i) {
        // -1 stands for a missing value and selects the default: CheckBox1 is then ticked and
        // CheckBox11 is not. Of the other results, 1 ticks the box and anything else clears it.
        const int stored = store.ReadBool(QString::fromLatin1(Switches[i].Name));
        CheckBoxes[i]->setChecked(stored == -1 ? Switches[i].Default : stored == 1);
    }
    PageControl1->setCurrentIndex(0);
}

void TNastZobRozvoz::SaveSettings()
{
    // A failed write ends the loop and is reported here, so the error does not leave Execute.
    try {
        TSetingManager store(ProgramSection, 0);
        for (int i = 0; i < 11; ++i)
            store.WriteBool(QString::fromLatin1(Switches[i].Name), CheckBoxes[i]->isChecked());
    } catch (const vx::registry::Error& error) {
        vx::win::messageBox(this,
                            QStringLiteral("Nastavení zobrazení se nepodařilo uložit: ") + error.message(),
                            vx::win::CaptionError, vx::win::MB_ICONERROR);
    }
}

void TNastZobRozvoz::Button2Click()
{
    // Set before accept, because Execute reads the flag as soon as exec returns.
    OkFlag = true;
    accept();
}

void TNastZobRozvoz::Button1Click()
{
    reject();
}

void TNastZobRozvoz::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    vx::engineui::CentreOnScreen(this);
}
