/*
 * Runs a four-page invoice wizard over a list of values that the caller passes in and, if the
 * wizard is finished, gets back changed. Execute validates the list, loads it into the widgets,
 * shows the pages and stores the widgets' contents again, with TextField linking list positions to
 * text fields in both directions. Values the user is not shown for editing travel in hidden
 * widgets. The agenda folder and year determine which number series are offered, so
 * OfferAgendaSeries runs after either of them is set.
 */
#include "vexmain/exchange/ui/TPruFakturaciDlg.h"

#include "vexmain/database/utilities.h"
#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/exchange/ui/moneydatafolder.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/win/DateEdit.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <iterator>

using namespace Invoicing;

namespace {

// Headings and names are matched to pages by position, and the constructor fills pages[0] to
// pages[3] in the same order.
const char* const PageHeadings[] = {
    "Průvodce vystavením faktury",
    "Jak fakturu vystavit?",
    "Faktura a její náležitosti...",
    "Dokončení fakturace...",
};
const char* const PageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
// Counted from zero, so this is pages[1]; Button2Click relies on it to check the agenda before
// moving on.
constexpr int AgendaPage = 1;

// A field that only carries its value through the wizard.
template <typename W> W* Hidden(W* widget, const char* name)
{
    // An explicitly hidden child stays hidden when its page is shown. These widgets are also left
    // out of the layouts, so they take no space.
    Named(widget, name)->hide();
    return widget;
}

QLabel* Heading(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // The label's own font is copied and only its weight changed, so the family and size stay as
    // they were.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QDateEdit* DatePicker(const char* name, QWidget* parent)
{
    auto* picker = Named(new vx::win::DateEdit(parent), name);
    picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

QComboBox* VatChoice(const char* name, QWidget* parent)
{
    auto* combo = Hidden(new QComboBox(parent), name);
    // The position in this list, not the percentage, is the value Execute loads and stores: index
    // 1 stands for 5 % and index 2 for 22 %. Changing the order would change the meaning of stored
    // values.
    combo->addItems({QStringLiteral("0 %"), QStringLiteral("5 %"), QStringLiteral("22 %")});
    return combo;
}

// The date of a text as the system reads dates: "d.M.yyyy", optionally followed by a time.
QDate ReadDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDate date = vx::text::parseDate(trimmed);
    if (date.isValid())
        return date;
    // If "5.3.2024 14:30" is not accepted whole, the blank is found at 8, "14:30" is checked as a
    // time and the first 8 characters are read as the date. When no valid time follows the first
    // blank, the invalid date from the first attempt is returned.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank > 0 && vx::text::parseTime(trimmed.mid(blank + 1).trimmed()).isValid())
        date = vx::text::parseDate(trimmed.left(blank));
    return date;
}

} // namespace

void SplitMoneyDataFolder(const QString& Folder, QString& AgendaFolder, QString& YearFolder)
{
    // The result is a position within Folder. With 8, the first 8 characters become the agenda
    // folder and the rest the year folder, so the two joined give Folder again. A negative
    // position means no split, and both parts receive the whole text.
    const qsizetype at = YearFolderStart(Folder);
    if (at < 0) {
        AgendaFolder = Folder;
        YearFolder = Folder;
        return;
    }
    AgendaFolder = Folder.left(at);
    YearFolder = Folder.mid(at);
}

TPruFakturaciDlg::TPruFakturaciDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("PruFakturaciDlg"));
    setWindowTitle(QStringLiteral("Průvodce fakturací"));
    SetHelpContext(this, HelpInvoicing);
    // Has to run before the rest: the blocks below fill the pages it provides, and Button1 to
    // Button3, connected at the end, are not created in this constructor.
    BuildWizard(this, *this, PageHeadings, PageNames);
    const std::vector<QWidget*>& pages = Pages;

    // Page 1.
    {
        QWidget* page = pages[0];
        Label2 = Named(new QLabel(QStringLiteral("Průvodce Vás provede vytvořením a uložením faktury do "
                                                 "účetního systému Money S3."),
                                  page),
                       "Label2");
        Label2->setWordWrap(true);
        Image2 = Named(new QLabel(page), "Image2");
        Image2->setAlignment(Qt::AlignCenter);
        Image2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(64, 64));
        // Edit1 to Edit6 carry the first party's name, address and numbers, and CheckBox1 the VAT
        // payer flag, from the incoming list to the outgoing one.
        Edit1 = Hidden(new QLineEdit(page), "Edit1");
        Edit2 = Hidden(new QLineEdit(page), "Edit2");
        Edit3 = Hidden(new QLineEdit(page), "Edit3");
        Edit4 = Hidden(new QLineEdit(page), "Edit4");
        Edit5 = Hidden(new QLineEdit(page), "Edit5");
        Edit6 = Hidden(new QLineEdit(page), "Edit6");
        CheckBox1 = Hidden(new QCheckBox(QStringLiteral("Plátce DPH"), page), "CheckBox1");
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->addWidget(Label2);
        layout->addWidget(Image2, 1);
    }

    // Page 2.
    {
        QWidget* page = pages[1];
        RadioButton1 = Named(new QRadioButton(QStringLiteral("Money S3 CíglerSW"), page), "RadioButton1");
        RadioButton1->setChecked(true);
        // Agenda path and year are read-only because they belong together: they are set from the
        // caller's values or as the two parts of one chosen folder.
        Edit13 = Named(new QLineEdit(page), "Edit13");
        Edit13->setReadOnly(true);
        Button4 = Named(new QPushButton(QStringLiteral("..."), page), "Button4");
        // Push buttons in a dialog are auto-default unless told otherwise, so without this Enter
        // could open the folder choice instead of moving the wizard on.
        Button4->setAutoDefault(false);
        Button4->setFixedWidth(32);
        Edit14 = Named(new QLineEdit(page), "Edit14");
        Edit14->setReadOnly(true);
        // This editable number is the CustomerIco value. The hidden Edit11 carries SecondIco
        // separately, so typing here does not change that one.
        Edit15 = Named(new QLineEdit(page), "Edit15");
        Edit7 = Hidden(new QLineEdit(page), "Edit7");
        Edit8 = Hidden(new QLineEdit(page), "Edit8");
        Edit9 = Hidden(new QLineEdit(page), "Edit9");
        Edit10 = Hidden(new QLineEdit(page), "Edit10");
        Edit11 = Hidden(new QLineEdit(page), "Edit11");
        Edit12 = Hidden(new QLineEdit(page), "Edit12");

        auto* agenda = new QHBoxLayout;
        agenda->addWidget(Edit13, 1);
        agenda->addWidget(Button4);
        auto* layout = new QGridLayout(page);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->addWidget(RadioButton1, 0, 0, 1, 2);
        layout->addWidget(Heading("Kdo fakturu vystavuje?", page), 1, 0, 1, 2);
        layout->addWidget(new QLabel(QStringLiteral("Cesta k agendě"), page), 2, 0);
        layout->addLayout(agenda, 2, 1);
        layout->addWidget(new QLabel(QStringLiteral("Rok"), page), 3, 0);
        layout->addWidget(Edit14, 3, 1);
        layout->addWidget(Heading("Komu je faktura určena?", page), 4, 0, 1, 2);
        layout->addWidget(new QLabel(QStringLiteral("IČO"), page), 5, 0);
        layout->addWidget(Edit15, 5, 1);
        layout->setRowStretch(6, 1);
    }

    // Page 3.
    {
        QWidget* page = pages[2];
        DateTimePicker1 = DatePicker("DateTimePicker1", page);
        DateTimePicker2 = DatePicker("DateTimePicker2", page);
        ComboBox5 = Named(new QComboBox(page), "ComboBox5");
        ComboBox5->setEditable(true);
        // A series typed by the user is kept as text but not added to the offered list.
        ComboBox5->setInsertPolicy(QComboBox::NoInsert);
        Edit16 = Named(new QLineEdit(page), "Edit16");
        // The combo box takes over Edit16 as its editor, replacing the one made by setEditable. A
        // chosen series and a typed one therefore both end up in Edit16, where TextField and the
        // checks read them.
        ComboBox5->setLineEdit(Edit16);
        // Only an initial text: Execute overwrites it with the caller's NumberSeries value.
        Edit16->setText(QStringLiteral("102"));
        Edit17 = Named(new QLineEdit(page), "Edit17");
        Edit18 = Named(new QLineEdit(page), "Edit18");
        Edit19 = Named(new QLineEdit(page), "Edit19");
        Edit20 = Named(new QLineEdit(page), "Edit20");
        Edit21 = Hidden(new QLineEdit(page), "Edit21");
        Edit22 = Hidden(new QLineEdit(page), "Edit22");
        Edit23 = Hidden(new QLineEdit(page), "Edit23");
        auto* layout = new QFormLayout(page);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->addRow(QStringLiteral("Datum vystavení"), DateTimePicker1);
        layout->addRow(QStringLiteral("Datum splatnosti"), DateTimePicker2);
        layout->addRow(QStringLiteral("Číselná řada"), ComboBox5);
        layout->addRow(QStringLiteral("Popis"), Edit17);
        layout->addRow(QStringLiteral("Předkontace"), Edit18);
        layout->addRow(QStringLiteral("Typ"), Edit19);
        layout->addRow(QStringLiteral("Účet"), Edit20);
    }

    // Page 4: nothing to fill in.
    {
        QWidget* page = pages[3];
        // RadioButton2 to RadioButton4 share this page as parent, so exactly one of them gives the
        // item mode: 0, 1 or 2 in that order.
        RadioButton2 =
            Hidden(new QRadioButton(QStringLiteral("Celá faktura jako jedna položka"), page), "RadioButton2");
        RadioButton3 =
            Hidden(new QRadioButton(QStringLiteral("Jedna položka za každou jízdu"), page), "RadioButton3");
        RadioButton4 =
            Hidden(new QRadioButton(QStringLiteral("Každou jízdu rozepsat"), page), "RadioButton4");
        ComboBox1 = VatChoice("ComboBox1", page);
        ComboBox2 = VatChoice("ComboBox2", page);
        ComboBox3 = VatChoice("ComboBox3", page);
        ComboBox4 = VatChoice("ComboBox4", page);
        CheckBox2 = Hidden(new QCheckBox(QStringLiteral("Už obsahuje DPH"), page), "CheckBox2");
        CheckBox3 = Hidden(new QCheckBox(QStringLiteral("Už obsahuje DPH"), page), "CheckBox3");
        CheckBox4 = Hidden(new QCheckBox(QStringLiteral("Už obsahuje DPH"), page), "CheckBox4");
        CheckBox5 = Hidden(new QCheckBox(QStringLiteral("Už obsahuje DPH"), page), "CheckBox5");
        RadioButton2->setChecked(true);
        Label3 = Named(new QLabel(page), "Label3");
        Label3->setWordWrap(true);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->addWidget(Heading("Fakturovaná částka", page));
        layout->addWidget(Label3);
        layout->addStretch(1);
    }

    connect(Button1, &QPushButton::clicked, this, &TPruFakturaciDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPruFakturaciDlg::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TPruFakturaciDlg::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TPruFakturaciDlg::Button4Click);
    // Comes last because it shows the first page, which must be complete by then.
    FormCreate();
}

void TPruFakturaciDlg::FormCreate()
{
    OkFlag = false;
    ShowMainWindowPicture(Image1, "Image3");
    ShowPage(0);
}

// Maps a position in the value list to its line edit. Positions held by other widgets, such as
// dates, VAT choices and the item mode, give nullptr, and both loops in Execute skip them. A case
// added here makes a text value both loaded and stored.
QLineEdit* TPruFakturaciDlg::TextField(int Value) const
{
    switch (Value) {
    case FirstName:
        return Edit1;
    case FirstStreet:
        return Edit2;
    case FirstPostcode:
        return Edit3;
    case FirstMunicipality:
        return Edit4;
    case FirstIco:
        return Edit5;
    case FirstDic:
        return Edit6;
    case SecondName:
        return Edit7;
    case SecondStreet:
        return Edit8;
    case SecondPostcode:
        return Edit9;
    case SecondMunicipality:
        return Edit10;
    case SecondIco:
        return Edit11;
    case SecondDic:
        return Edit12;
    case FurtherText1:
        return Edit21;
    case Description:
        return Edit17;
    case FurtherText2:
        return Edit22;
    case UserText:
        return Edit23;
    case Account:
        return Edit20;
    case VatCode:
        return Edit19;
    case PreAccountCode:
        return Edit18;
    case AgendaFolder:
        return Edit13;
    case YearFolder:
        return Edit14;
    case NumberSeries:
        return Edit16;
    case CustomerIco:
        return Edit15;
    default:
        return nullptr;
    }
}

bool TPruFakturaciDlg::Execute(QVariantList& Values)
{
    // Every later access indexes Values by the enumeration, so a list of another size is refused
    // before anything is read.
    if (Values.size() != Count)
        return false;
    // Both dates are read before any widget is touched, so a bad date leaves the dialog and the
    // list as they were.
    const QDate issued = ReadDate(Values[IssueDate].toString());
    const QDate due = ReadDate(Values[DueDate].toString());
    // The issue date is checked first; when both are invalid, only that one is reported.
    for (const auto& [date, value] : {std::pair{issued, IssueDate}, std::pair{due, DueDate}}) {
        if (!date.isValid()) {
            vx::win::messageBox(this, QStringLiteral("Neplatné datum: ") + Values[value].toString(),
                                vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
            return false;
        }
    }

    OkFlag = false;
    for (int v = 0; v < Count; ++v) {
        if (QLineEdit* field = TextField(v)) {
            field->setText(Values[v].toString());
            // Setting the text leaves the cursor at its end, so a long value would show its tail;
            // moving it back shows the beginning.
            field->setCursorPosition(0);
        }
    }
    // Must follow the loop above, since it reads the agenda, the year and the series from the
    // fields just filled.
    OfferAgendaSeries();
    DateTimePicker1->setDate(issued);
    DateTimePicker2->setDate(due);
    QComboBox* const vat[] = {ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    QCheckBox* const included[] = {CheckBox2, CheckBox3, CheckBox4, CheckBox5};
    for (int i = 0; i < 4; ++i) {
        // The four rates and their "included" flags lie two positions apart in the list: i = 2
        // reads DistanceVat + 4 and DistanceVatIncluded + 4. The loop that stores them uses the
        // same step, so both must change together.
        vx::engineui::SetItemIndex(vat[i], Values[DistanceVat + 2 * i].toInt());
        included[i]->setChecked(Values[DistanceVatIncluded + 2 * i].toBool());
    }
    CheckBox1->setChecked(Values[VatPayer].toBool());
    Label3->setText(Values[TotalText].toString());
    // The whole-invoice mode is the fallback: an ItemMode other than 1 or 2 keeps it and is stored
    // as 0 when the wizard is finished.
    RadioButton2->setChecked(true);
    if (Values[ItemMode].toInt() == 1)
        RadioButton3->setChecked(true);
    else if (Values[ItemMode].toInt() == 2)
        RadioButton4->setChecked(true);

    // A previous run may have ended on a later page.
    ShowPage(0);
    exec();
    // A cancelled wizard returns here, before the first write to Values, so the caller's list
    // stays unchanged.
    if (!OkFlag)
        return false;

    for (int v = 0; v < Count; ++v)
        if (const QLineEdit* field = TextField(v))
            Values[v] = field->text();
    // Dates go back as text made from the date alone, so a time that came with the value is
    // dropped.
    Values[IssueDate] = vx::text::formatDate(DateTimePicker1->date());
    Values[DueDate] = vx::text::formatDate(DateTimePicker2->date());
    Values[ItemMode] = RadioButton4->isChecked() ? 2 : RadioButton3->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        Values[DistanceVat + 2 * i] = vat[i]->currentIndex();
        Values[DistanceVatIncluded + 2 * i] = included[i]->isChecked();
    }
    Values[VatPayer] = CheckBox1->isChecked();
    return true;
}

void TPruFakturaciDlg::Button2Click()
{
    // The checks run only when leaving the agenda page forward; Button3Click goes back without
    // them.
    if (ActivePage() == AgendaPage) {
        // One box, for the last empty value in this order.
        QString missing;
        // Each test overwrites the message of the one before: with both the year and the series
        // empty, the box names the series.
        if (Edit13->text().isEmpty())
            missing = QStringLiteral("Není zadána agenda z které se bude faktura vystavovat!");
        if (Edit14->text().isEmpty())
            missing = QStringLiteral("Není zadán rok agendy!");
        if (Edit16->text().isEmpty())
            missing = QStringLiteral("Není zadána číselná řada!");
        if (!missing.isEmpty()) {
            vx::win::messageBox(this, missing, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
            return;
        }
    }
    // On the last step OkFlag is set before accept, because Execute looks at the flag and not at
    // the result of exec.
    if (Finishing()) {
        OkFlag = true;
        accept();
        return;
    }
    ShowPage(ActivePage() + 1);
}

void TPruFakturaciDlg::Button3Click()
{
    // On the first page the button does nothing, so the page index cannot fall below 0.
    if (ActivePage() > 0)
        ShowPage(ActivePage() - 1);
}

void TPruFakturaciDlg::Button1Click()
{
    // OkFlag stays false, which makes Execute return false.
    reject();
}

void TPruFakturaciDlg::Button4Click()
{
    // A folder is asked for only while this accounting system is selected, as the constructor
    // leaves it.
    if (!RadioButton1->isChecked())
        return;
    QString agenda, year;
    SplitMoneyDataFolder(GetMoneyDataFolder(2), agenda, year);
    Edit13->setText(agenda);
    Edit14->setText(year);
    // The new folder may have other series, so the list is refilled and the shown series checked
    // against it.
    OfferAgendaSeries();
}

void TPruFakturaciDlg::OfferAgendaSeries()
{
    const QStringList series = AgendaNumberSeries(Edit13->text(), Edit14->text());
    // Saved first because clearing the combo box also empties its editor, Edit16.
    const QString shown = Edit16->text();
    {
        // Keeps the combo box from announcing the passing states while its list is replaced;
        // signals resume at the end of this block.
        const QSignalBlocker quiet(ComboBox5);
        ComboBox5->clear();
        ComboBox5->addItems(series);
    }
    // Filling an empty combo box selects its first item, so the text has to be set again. With
    // "102" shown and "201", "305" offered, it becomes "201"; if "102" is among those offered, or
    // none are, it stays.
    Edit16->setText(series.isEmpty() || series.contains(shown) ? shown : series.first());
}

void TPruFakturaciDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Done on each show event, so a dialog run again is centred anew.
    vx::engineui::CentreOnScreen(this);
}
