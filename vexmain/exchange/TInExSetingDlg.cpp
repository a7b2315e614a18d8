// The exchange wizard's pages, its page walk and its source controls.

#include "vexmain/exchange/TInExSetingDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/exchange/TInExListForm.h"
#include "vexmain/exchange/dialogrows.h"
#include "vexmain/exchange/exchangenames.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/ado/ConnectionText.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

using vx::exchange::MakeButton;
using vx::exchange::MakeLabel;
using vx::exchange::TransferQueue;

namespace {

// Builds a six-page wizard for one exchange definition and walks the user through it. The
// constructor creates and connects the controls and leaves them in a plain starting state. Prepare
// then either loads a stored definition or fills in defaults, and for a preset key goes straight
// on to "Nastavit". Button2Click and Button3Click move between pages and both ask SkipsTablePairs,
// so going back follows the same route as going forward. The chosen source lives in the radio
// buttons of page 2 together with Edit4, ConnectionString or Label16, while EnableSourceControls
// keeps the usable fields in step with it. Accepting and rejecting both end in done, which runs
// FormClose.
const char* const PageHeadings[] = {
    "Průvodce nastavením výměny dat",
    "Vyberte agendu, s kterou chcete pracovat",
    "Vyberte externí zdroj dat",
    "Návaznost tabulek",
    "Způsob importu",
    "Dokončení",
};
// Page numbers count from 0 and follow the order of PageHeadings, PageNames and the blocks in the
// constructor. Moving or adding a page means changing these constants along with all three.
constexpr int SourcePage = 2;
constexpr int PairsPage = 3;
constexpr int ModePage = 4;
const char* const PageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3",
                                 "TabSheet4", "TabSheet5", "TabSheet6"};

// The agenda list: caption and description.
const char* const Agendas[][2] = {
    {"adf", "Adresář firem..."},        {"fa", "Doklady, požadavky na rozvoz..."},
    {"zbozi", "Skladové položky..."},   {"cars", "Seznam vozidel..."},
    {"drivers", "Seznam zakazniku..."},
};

// QLineEdit cuts text to maxLength when code sets it as well as when the user types, so a longer
// stored value would show up shortened.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

// Qt groups radio buttons by their parent. Because each one is created directly on its page, the
// buttons of one page exclude each other and do not affect those of other pages.
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text)
{
    return Named(new QRadioButton(text, parent), name);
}

QLabel* Text(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A radio button of an exclusive group cleared.
void Clear(QRadioButton* radio)
{
    // Qt does not let the checked button of an exclusive group be unchecked, so setChecked(false)
    // alone would have no effect. Exclusivity is lifted just for that call, which can leave the
    // group with no button checked.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

// An edit field painted in the window colour while enabled and the button-face colour otherwise.
void Paint(QWidget* field, bool enabled)
{
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base,
                     field->style()->standardPalette().color(enabled ? QPalette::Base : QPalette::Button));
    field->setPalette(palette);
}

} // namespace

// The order matters here. BuildWizard has to run first, since the blocks below place their
// controls on the entries of Pages. The connections are made after the controls have their
// starting values, so setting those values runs no handler. FormCreate comes last because it
// touches controls from several pages.
TInExSetingDlg::TInExSetingDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("InExSetingDlg"));
    setWindowTitle(QStringLiteral("Nastavení výměny dat"));
    SetHelpContext(this, HelpExchangeWizard);
    BuildWizard(this, *this, PageHeadings, PageNames);
    const std::vector<QWidget*>& pages = Pages;

    {
        QWidget* page = pages[0];
        Edit1 = MakeEdit(page, "Edit1", 50);
        Edit2 = MakeEdit(page, "Edit2", 250);
        CheckBox1 = Named(new QCheckBox(QStringLiteral("Známý zdroj"), page), "CheckBox1");
        CheckBox1->setChecked(true);
        ComboBox1 = Named(new QComboBox(page), "ComboBox1");
        // Making the combo editable creates the line edit whose length is limited below, so this
        // must come before lineEdit() is used. NoInsert keeps typed program names from being added
        // to the list.
        ComboBox1->setEditable(true);
        ComboBox1->setInsertPolicy(QComboBox::NoInsert);
        ComboBox1->addItems({QStringLiteral("Money S3"), QStringLiteral("Money 2000SE"),
                             QStringLiteral("Pohoda 2002"), QStringLiteral("XML soubor"), TransferQueue});
        // Qt selects the first item put into an empty combo. Without this reset the wizard would
        // start with "Money S3" already chosen.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->lineEdit()->setMaxLength(250);
        Button9 = MakeButton(page, "Button9", QStringLiteral("Nastavit"));
        auto* known = new QHBoxLayout;
        known->addWidget(ComboBox1, 1);
        known->addWidget(Button9);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(3);
        layout->addWidget(
            Text(page, QStringLiteral("Průvodce vám usnadní vytvoření připojení k externí databázi. "
                                      "Umožní vám tak načítat například doklady z vašeho "
                                      "účetního programu.")));
        layout->addWidget(MakeLabel(page, "Label2", QStringLiteral("Název")));
        layout->addWidget(Edit1);
        layout->addWidget(MakeLabel(page, "Label3", QStringLiteral("Popis")));
        layout->addWidget(Edit2);
        layout->addWidget(CheckBox1);
        layout->addLayout(known);
        layout->addWidget(
            MakeLabel(page, "Label4", QStringLiteral("např. účetní systém Money firmy Cigrer SW")));
        layout->addStretch(1);
        layout->addWidget(Text(page, QStringLiteral("Pokračujte stisknutím tlačítka Další.")));
    }
    {
        QWidget* page = pages[1];
        ListView1 = vx::exchange::MakeKeyedList(page, "ListView1",
                                                {QStringLiteral("Název"), QStringLiteral("Popis")});
        ListView1->setColumnWidth(0, 80);
        Edit3 = MakeEdit(page, "Edit3", 250);
        // The target is shown but cannot be typed over; for a new definition Prepare fills it with
        // TInExListForm::CurrentDatabase.
        Edit3->setEnabled(false);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->addWidget(ListView1, 1);
        layout->addWidget(MakeLabel(page, "Label5", QStringLiteral("Cílová databáze")));
        layout->addWidget(Edit3);
    }
    {
        QWidget* page = pages[2];
        RadioButton5 = MakeRadio(page, "RadioButton5", QStringLiteral("Použít připojovací soubor UDL"));
        Edit4 = MakeEdit(page, "Edit4", 250);
        Button15 = MakeButton(page, "Button15", QStringLiteral("Před importem"));
        Button10 = MakeButton(page, "Button10", QStringLiteral("Procházet"));
        Button13 = MakeButton(page, "Button13", QStringLiteral("Vytvořit"));
        Button14 = MakeButton(page, "Button14", QStringLiteral("Konfigurovat"));
        RadioButton7 = MakeRadio(page, "RadioButton7", QStringLiteral("Použít připojovací řetězec"));
        RadioButton7->setEnabled(false);
        Edit6 = MakeEdit(page, "Edit6", 250);
        // The connection string is shown masked; only the wizard sets it.
        Edit6->setReadOnly(true);
        Button8 = MakeButton(page, "Button8", QStringLiteral("Vytvořit"));
        Button8->setEnabled(false);
        RadioButton6 = MakeRadio(page, "RadioButton6", QStringLiteral("Známý zdroj"));
        // This label is more than decoration: its text is the chosen known source, either a file
        // path or the TransferQueue text. Button2Click and SkipsTablePairs read it back, so it
        // must hold nothing but the source itself.
        Label16 = MakeLabel(page, "Label16", QString());
        Label16->setFrameShape(QFrame::StyledPanel);
        Label16->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* linkButtons = new QGridLayout;
        linkButtons->addWidget(Button10, 0, 0);
        linkButtons->addWidget(Button13, 0, 1);
        linkButtons->addWidget(Button14, 1, 0);
        linkButtons->addWidget(Button15, 1, 1);
        auto* stringRow = new QHBoxLayout;
        stringRow->addWidget(Edit6, 1);
        stringRow->addWidget(Button8);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(3);
        layout->addWidget(Text(page, QStringLiteral("Vyberte databázi a způsob připojení k ní.")));
        layout->addWidget(RadioButton5);
        layout->addWidget(Edit4);
        layout->addLayout(linkButtons);
        layout->addWidget(RadioButton7);
        layout->addLayout(stringRow);
        layout->addWidget(RadioButton6);
        layout->addWidget(Label16);
        layout->addStretch(1);
    }
    {
        QWidget* page = pages[3];
        TreeView1 = Named(new QTreeWidget(page), "TreeView1");
        TreeView1->setHeaderHidden(true);
        TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
        TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Button5 = MakeButton(page, "Button5", QStringLiteral("Vložit..."));
        Button6 = MakeButton(page, "Button6", QStringLiteral("Smazat"));
        Button7 = MakeButton(page, "Button7", QStringLiteral("Vlastnosti..."));
        Button4 = MakeButton(page, "Button4", QStringLiteral("Položky..."));
        Button11 = MakeButton(page, "Button11", QStringLiteral("Importovat"));
        Button12 = MakeButton(page, "Button12", QStringLiteral("Exportovat"));
        auto* buttons = new QVBoxLayout;
        for (QPushButton* b : {Button5, Button6, Button7, Button4, Button11, Button12})
            buttons->addWidget(b);
        buttons->addStretch(1);
        auto* layout = new QHBoxLayout(page);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->addWidget(TreeView1, 1);
        layout->addLayout(buttons);
    }
    {
        QWidget* page = pages[4];
        RadioButton1 =
            MakeRadio(page, "RadioButton1",
                      QStringLiteral("Smazat obsah zvolené agendy a nové naplnit\nimportovanými záznamy."));
        RadioButton2 = MakeRadio(
            page, "RadioButton2",
            QStringLiteral("Přihrát importované záznamy do zvolené\nagendy bez ohledu na stávající obsah."));
        // Adding records is the starting mode. CheckBox2 and the two key combos therefore start
        // disabled, which matches what RadioButton2Click would do.
        RadioButton2->setChecked(true);
        RadioButton3 = MakeRadio(page, "RadioButton3",
                                 QStringLiteral("Aktualizovat záznamy zvolené agendy\nimportovanými záznamy "
                                                "s jedním či více\nshodnými poli."));
        CheckBox2 = Named(new QCheckBox(QStringLiteral("navíc přihrát nové záznamy"), page), "CheckBox2");
        CheckBox2->setEnabled(false);
        auto* combo2 = Named(new TDropDownComboBox(page), "ComboBox2");
        auto* combo3 = Named(new TDropDownComboBox(page), "ComboBox3");
        // The callbacks are set through the derived pointers because the members ComboBox2 and
        // ComboBox3 are plain QComboBox pointers, which have no OnDropDown.
        combo2->OnDropDown = [this] { ComboBox2DropDown(); };
        combo3->OnDropDown = [this] { ComboBox3DropDown(); };
        ComboBox2 = combo2;
        ComboBox3 = combo3;
        for (QComboBox* combo : {ComboBox2, ComboBox3}) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->lineEdit()->setMaxLength(50);
            combo->setEnabled(false);
        }
        auto* keys = new QHBoxLayout;
        keys->addWidget(ComboBox2, 1);
        keys->addWidget(ComboBox3, 1);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(1);
        layout->addWidget(Text(
            page, QStringLiteral("Vyberze způsob, jakým budou přidány nové záznamy do stávající agendy.")));
        // Each mode's caption runs on in a second line.
        for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
            layout->addWidget(radio);
        layout->addWidget(CheckBox2);
        layout->addWidget(Text(page, QStringLiteral("Vyberte pole, která mají být shodná")));
        layout->addLayout(keys);
        layout->addStretch(1);
    }
    {
        QWidget* page = pages[5];
        RadioButton4 = MakeRadio(page, "RadioButton4", QStringLiteral("Rozvoz"));
        RadioButton4->setChecked(true);
        RadioButton8 = MakeRadio(page, "RadioButton8", QStringLiteral("Svoz"));
        Edit5 = MakeEdit(page, "Edit5", 150);
        CheckBox3 = Named(new QCheckBox(QStringLiteral("Smazat doklady bez vazby na zdrojové doklady"), page),
                          "CheckBox3");
        Edit7 = MakeEdit(page, "Edit7", 150);
        auto* marks = new QHBoxLayout;
        marks->addWidget(RadioButton4);
        marks->addWidget(RadioButton8);
        marks->addStretch(1);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(Text(page, QStringLiteral("Jakým způsobem mají být označeny importoné záznamy?")));
        layout->addLayout(marks);
        layout->addWidget(Text(page, QStringLiteral("Podmínka pro import (není nutno zadávat)")));
        layout->addWidget(Edit5);
        layout->addWidget(CheckBox3);
        layout->addWidget(Edit7);
        layout->addStretch(1);
        layout->addWidget(
            Text(page, QStringLiteral("Dokončit - vytvoří připojení a uloží ho do agendy Import")));
        layout->addWidget(Text(page, QStringLiteral("< Zpět - návrat k nastavení")));
        layout->addWidget(Text(page, QStringLiteral("Storno - ukončí vytváření připojení")));
    }

    connect(Button2, &QPushButton::clicked, this, &TInExSetingDlg::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TInExSetingDlg::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TInExSetingDlg::Button1Click);
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    // The check box and radio buttons are connected through clicked, which Qt emits for user
    // actions and not for setChecked. Code that changes them must therefore call
    // EnableSourceControls itself, as Prepare and FormCreate do.
    connect(CheckBox1, &QCheckBox::clicked, this, &TInExSetingDlg::CheckBox1Click);
    // Unlike clicked, currentTextChanged also fires when code changes the text, so the setEditText
    // calls in Prepare can run ComboBox1Change.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TInExSetingDlg::ComboBox1Change);
    connect(RadioButton5, &QRadioButton::clicked, this, &TInExSetingDlg::RadioButton5Click);
    connect(RadioButton6, &QRadioButton::clicked, this, &TInExSetingDlg::RadioButton6Click);
    connect(RadioButton7, &QRadioButton::clicked, this, &TInExSetingDlg::RadioButton7Click);
    connect(Button10, &QPushButton::clicked, this, &TInExSetingDlg::Button10Click);
    connect(Button13, &QPushButton::clicked, this, &TInExSetingDlg::Button13Click);
    connect(Button14, &QPushButton::clicked, this, &TInExSetingDlg::Button14Click);
    connect(Button15, &QPushButton::clicked, this, &TInExSetingDlg::Button15Click);
    connect(Button5, &QPushButton::clicked, this, &TInExSetingDlg::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TInExSetingDlg::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TInExSetingDlg::Button7Click);
    connect(Button4, &QPushButton::clicked, this, &TInExSetingDlg::Button4Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TInExSetingDlg::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TInExSetingDlg::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &TInExSetingDlg::RadioButton3Click);
    FormCreate();
}

TInExSetingDlg::~TInExSetingDlg() = default;

// Leaves the dialog consistent before Prepare is called: the known source is checked, its controls
// are the enabled ones (kind 2), and page 0 is showing.
void TInExSetingDlg::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
    ShowMainWindowPicture(Image1);
    EnableSourceControls(2);
    RadioButton6->setChecked(true);
    ShowPage(0);
}

void TInExSetingDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    vx::engineui::CentreOnScreen(this);
}

// accept and reject both arrive here, as do Escape and the window's close button, which makes this
// the one place for closing work. FormClose runs before the dialog is hidden and its result set,
// so CreatedHere must have its final value before accept is called.
void TInExSetingDlg::done(int Result)
{
    FormClose();
    QDialog::done(Result);
}

// Can be called again on the same dialog: the branch for keys of 0 and below resets the fields
// left over from an earlier definition, while a positive key goes through LoadDefinition.
void TInExSetingDlg::Prepare(int key)
{
    // Presets count as created here just as key 0 does, so cancelling a preset is treated like
    // cancelling an empty new definition.
    CreatedHere = key <= 0;
    ListView1->clear();
    for (const auto& agenda : Agendas)
        new QTreeWidgetItem(ListView1, {QString::fromUtf8(agenda[0]), QString::fromUtf8(agenda[1])});
    // Index into Agendas to preselect. Keys 0, -1, -2 and positive ones give row 1 ("fa"), -4
    // gives row 0 ("adf"), -3 gives row 3 ("cars") and -5 gives row 4 ("drivers"). A key below -5
    // leaves -1, and no agenda is selected.
    int row = -1;
    if (key == -4)
        row = 0;
    else if (key >= -2)
        row = 1;
    else if (key == -3)
        row = 3;
    else if (key == -5)
        row = 4;
    if (row >= 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(row));

    if (key > 0) {
        // RefillTableTree takes no key, so the member has to be set before it is called.
        DefinitionKey = key;
        LoadDefinition(key);
        RefillTableTree();
    } else {
        static const char* const Names[][2] = {
            {"Nové napojení", "Popis nového napojení..."},
            {"Nové napojení k Money S3", "Popis nového napojení k Money S3..."},
            {"Nové napojení k Money 2000", "Popis nového napojení k Money 2000..."},
            {"Nové napojení k Money S3 vozidla", "Popis nového napojení k Money S3 vozidla..."},
            {"Nové napojení k Money S3 adresář", "Popis nového napojení k Money S3 adresář firem..."},
            {"Nové napojení k Money S3 zákazníci", "Popis nového napojení k Money S3 zákazníci..."},
        };
        // Only keys of 0 and below get here, so the index stays within the six rows of Names: -2
        // gives 2, the Money 2000 texts, while -7 falls back to 0, the general ones.
        const int preset = key < -5 ? 0 : -key;
        Edit1->setText(QString::fromUtf8(Names[preset][0]));
        Edit2->setText(QString::fromUtf8(Names[preset][1]));
        Edit3->setText(TInExListForm::CurrentDatabase);
        for (QLineEdit* edit : {Edit4, Edit5, Edit7})
            edit->clear();
        SetConnectionText(QString());
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
        // Emptying the combo does not clear the label, because ComboBox1Change writes it only for
        // TransferQueue. Without this line the source of an earlier definition would remain
        // chosen.
        Label16->clear();
        CheckBox3->setChecked(false);
        Clear(RadioButton5);
        Clear(RadioButton7);
        CheckBox1->setChecked(true);
        RadioButton6->setChecked(true);
        RadioButton4->setChecked(true);
        EnableSourceControls(2);
        TreeView1->clear();
        // Key 0 makes the next SaveDefinition add a new row. This has to happen before
        // Button9Click below, which stores a preset at once and would otherwise work with the key
        // of the definition shown before.
        DefinitionKey = 0;
        DefinitionAsRead.Clear();
        // Runs last, when the names, agenda and source controls are already in place, because
        // "Nastavit" works from them. Key -2 selects "Money 2000SE" and the other four presets
        // "Money S3"; key 0 and keys below -5 leave the wizard empty.
        if (key >= -5 && key <= -1) {
            ComboBox1->setEditText(key == -2 ? QStringLiteral("Money 2000SE") : QStringLiteral("Money S3"));
            Button9Click();
        }
    }
    ShowPage(0);
}

// True only for the known source, when it is the transfer queue or an existing file with the
// suffix xml in upper or lower case. For example "faktury.Xml" gives ".XML" and matches, while
// "faktury.xml.bak" gives ".BAK" and does not. A path with no file behind it returns false, so the
// pairs page is shown. The disk is checked again at each call.
bool TInExSetingDlg::SkipsTablePairs() const
{
    if (!RadioButton6->isChecked() || Label16->text().isEmpty())
        return false;
    const QString source = Label16->text();
    const QFileInfo file(source);
    return source == TransferQueue ||
           (file.isFile() && QStringLiteral(".") + file.suffix().toUpper() == QStringLiteral(".XML"));
}

void TInExSetingDlg::Button2Click()
{
    // On the finishing step a failed save leaves the wizard open with CreatedHere unchanged, so
    // the user can correct the pages and try again or cancel.
    if (Finishing()) {
        if (!SaveDefinition())
            return;
        // Must come before accept, which runs FormClose through done; a definition still marked as
        // created here would count as unfinished.
        CreatedHere = false;
        accept();
        return;
    }
    int page = ActivePage();
    // From the first page on the definition's row exists, its key known.
    if (page == 0 && !SaveDefinition())
        return;
    // Each source is tested where its value is really kept: Edit4 for the UDL file,
    // ConnectionString and not the masked Edit6 for the connection string, and Label16 for the
    // known source.
    if (page == SourcePage) {
        if ((RadioButton5->isChecked() && Edit4->text().isEmpty()) ||
            (RadioButton7->isChecked() && ConnectionString.isEmpty()) ||
            (RadioButton6->isChecked() && Label16->text().isEmpty())) {
            vx::win::messageBox(this, QStringLiteral("Není vybrán zdroj dat!"), vx::win::CaptionError,
                                vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
            return;
        }
        // XML sources have no table pairs.
        if (SkipsTablePairs())
            ++page;
    }
    // From the source page (2) this normally shows page 3. For an XML file or the transfer queue,
    // page has already been raised to 3, so page 4 follows.
    ShowPage(page + 1);
}

void TInExSetingDlg::Button3Click()
{
    int page = ActivePage();
    if (page == 0)
        return;
    // Mirrors the jump in Button2Click: from page 4 the number drops to 3 and the call below shows
    // page 2. If the two tests differed, "< Zpět" could land on a pairs page that was never shown
    // on the way forward.
    if (page == ModePage && SkipsTablePairs())
        --page;
    ShowPage(page - 1);
}

// reject goes through done, so cancelling runs FormClose just as finishing does.
void TInExSetingDlg::Button1Click()
{
    reject();
}

// Switches everything off first and then enables what one kind needs, so the result does not
// depend on the previous kind. Kind 0 means no source, 1 the UDL file, 2 the known source and 3
// the connection string. It does not check the matching radio button, which is left to the caller.
// Button15 is not touched and stays usable with each kind.
void TInExSetingDlg::EnableSourceControls(int kind)
{
    for (QWidget* field :
         {static_cast<QWidget*>(Edit4), static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Edit6)})
        Paint(field, false);
    for (QPushButton* button : {Button8, Button9, Button10, Button13, Button14})
        button->setEnabled(false);
    switch (kind) {
    case 0:
        // Without the known source its radio button cannot be picked either; CheckBox1Click
        // enables it again before it decides on the new state.
        RadioButton6->setEnabled(false);
        break;
    case 1:
        Paint(Edit4, true);
        for (QPushButton* button : {Button10, Button13, Button14})
            button->setEnabled(true);
        break;
    case 2:
        Paint(ComboBox1, true);
        Button9->setEnabled(true);
        break;
    case 3:
        // The field is read-only, so enabling it lets the user select and scroll the masked text
        // but not edit it.
        Paint(Edit6, true);
        break;
    default:
        break;
    }
}

// Runs after the click has changed the box, so isChecked gives the new state. Unticking clears and
// disables RadioButton6 and leaves no source field enabled until another source is picked.
void TInExSetingDlg::CheckBox1Click()
{
    RadioButton6->setEnabled(true);
    if (CheckBox1->isChecked()) {
        RadioButton6->setChecked(true);
        EnableSourceControls(2);
    } else {
        Clear(RadioButton6);
        EnableSourceControls(0);
    }
}

void TInExSetingDlg::ComboBox1Change()
{
    const QString text = ComboBox1->currentText();
    // Both conditions are needed: the text can also be changed by code while another source is
    // active, and "Nastavit" must then stay disabled.
    Button9->setEnabled(!text.isEmpty() && ComboBox1->isEnabled());
    // The transfer queue needs no further setting, so picking it fills in the source at once,
    // without "Nastavit". Other texts leave Label16 as it was.
    if (text == TransferQueue)
        Label16->setText(TransferQueue);
}

void TInExSetingDlg::RadioButton5Click()
{
    EnableSourceControls(1);
}

void TInExSetingDlg::RadioButton6Click()
{
    EnableSourceControls(2);
}

void TInExSetingDlg::RadioButton7Click()
{
    EnableSourceControls(3);
}

// Replacing the whole agenda compares no records, so the key fields and the option to add new ones
// do not apply. RadioButton2Click reuses this because plain adding does not compare records
// either.
void TInExSetingDlg::RadioButton1Click()
{
    for (QWidget* control : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(ComboBox2),
                             static_cast<QWidget*>(ComboBox3)})
        control->setEnabled(false);
}

void TInExSetingDlg::RadioButton2Click()
{
    RadioButton1Click();
}

// Updating is the one mode that matches records by key fields, so only here do the two combos and
// the option to add unmatched records become available.
void TInExSetingDlg::RadioButton3Click()
{
    for (QWidget* control : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(ComboBox2),
                             static_cast<QWidget*>(ComboBox3)})
        control->setEnabled(true);
}

// Keeps the real text and its display in step, so changes to the connection string should go
// through here. Edit6 holds the masked text, possibly cut to its 250 characters, and must not be
// read back as the connection string.
void TInExSetingDlg::SetConnectionText(const QString& text)
{
    ConnectionString = text;
    Edit6->setText(MaskPassword(text));
    // setText leaves the cursor at the end, which would scroll a long string out of view; this
    // shows its beginning.
    Edit6->setCursorPosition(0);
}

// For display only: the result has lost the password values, so it must not be passed to
// SetConnectionText or stored.
QString TInExSetingDlg::MaskPassword(const QString& text)
{
    return vx::ado::maskPasswords(text);
}
