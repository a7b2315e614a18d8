/*
 * Lets the user pick one report of an agenda from a tree, narrow it with filters, and print or
 * preview it. Prepare comes first: it keeps its arguments, fills the filter boxes, loads the
 * catalogue, offers new layout files for adding and builds the tree. Report nodes carry their key
 * under KeyRole; when the current node changes, ShowFilterControls looks that key up in the
 * catalogue, shows the matching filters and copies T4 to T7 into the shared Selection. The two
 * print buttons call PrintReport and close the dialog only when it returns true. A rename or an
 * added layout is written to the catalogue file first, then the tree is rebuilt from a new load.
 */
#include "vexmain/printing/TPrintNewDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/printing/TPreViewForm.h"
#include "vexmain/printing/treepictures.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/shellservices.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/listroles.h"

#include "platform/win/DateEdit.h"
#include "platform/ado/Error.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/report/engine/ReportData.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace vx::printing;
using namespace vx::win;

// Static, so it is shared by all instances of the dialog and outlives them.
TPrintSelection TPrintNewDlg::Selection;

namespace {

// The planning-property box draws its items at a fixed height.
class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is replaced; the width still comes from the base class, so it follows
        // the item's text.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
    }
};

QLabel* Caption(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// NoInsert keeps text typed into an editable box out of its list when Enter is pressed; the lists
// hold only what FillFilterCombos puts there.
QComboBox* Combo(const char* name, bool editable, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QDateEdit* DatePicker(const char* name, QWidget* parent)
{
    auto* picker = new vx::win::DateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    return picker;
}

// Reports of kinds 27 to 29 need the machine-wide switch "Posta".
bool PostalReportsOn()
{
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
    // A missing value counts as off, and ReadBool is then not called at all.
    return settings.ValueExists(QStringLiteral("Posta")) && settings.ReadBool(QStringLiteral("Posta")) == 1;
}

// Takes the T3 of a catalogue entry. Both ends belong to the range: 27 and 29 are postal, 26 and
// 30 are not.
bool IsPostalKind(int kind)
{
    return kind >= 27 && kind <= 29;
}

} // namespace

// Builds the controls only; the tree stays empty until Prepare runs. The closing call of
// ShowFilterControls finds no selected node, so the dialog starts with all filters hidden and both
// print buttons disabled.
TPrintNewDlg::TPrintNewDlg(QWidget* Owner)
    : QDialog(Owner),
      QRCompositeReport1(std::make_unique<vx::report::CompositeReport>(QStringLiteral("Tisk - Vexlor"))),
      ImageList1(TreePictures())
{
    setObjectName(QStringLiteral("PrintNewDlg"));
    QRCompositeReport1->SetAddReports(
        [this](vx::report::CompositeReport& composite) { QRCompositeReport1AddReports(composite); });
    setWindowTitle(QStringLiteral("Tisk"));
    SetHelpContext(this, HelpPrint);
    TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Co tisknout?"));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    ShowMainWindowPicture(Image1);
    Label1 = frame.Label1;
    Button1 = frame.Button1;
    Button2 = frame.Button2;
    Button2->setText(QStringLiteral("Tisk"));
    // Enter must not print straight away. In a QDialog an auto-default button becomes the default
    // one when it gets the focus, so both properties are switched off here and Button3, the
    // preview, is made the default below.
    Button2->setDefault(false);
    Button2->setAutoDefault(false);
    Button3 = new QPushButton(QStringLiteral("Náhled"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    frame.Buttons->insertWidget(1, Button3);
    Button3->setDefault(true);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(20);
    // Names change through the popup menu, which also writes the catalogue, so editing in place is
    // off.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setAutoExpandDelay(0);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(TreeView1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pejmenovatsestavu1 = PopupMenu1->addAction(QStringLiteral("Přejmenovat sestavu"));
    Pejmenovatsestavu1->setObjectName(QStringLiteral("Pejmenovatsestavu1"));

    Label8 = Caption("Label8", QStringLiteral("Omezení"), this);
    ComboBox5 = Combo("ComboBox5", false, this);
    ComboBox5->setItemDelegate(new FixedHeightItems(ComboBox5));
    Label2 = Caption("Label2", QStringLiteral("Vyberte datum"), this);
    Label3 = Caption("Label3", QStringLiteral("od"), this);
    DateTimePicker1 = DatePicker("DateTimePicker1", this);
    Label4 = Caption("Label4", QStringLiteral("do"), this);
    DateTimePicker2 = DatePicker("DateTimePicker2", this);
    Label5 = Caption("Label5", QStringLiteral("zákazník"), this);
    ComboBox1 = Combo("ComboBox1", true, this);
    Label6 = Caption("Label6", QStringLiteral("Vozidlo"), this);
    ComboBox2 = Combo("ComboBox2", true, this);
    Label7 = Caption("Label7", QStringLiteral("Řidič"), this);
    ComboBox3 = Combo("ComboBox3", true, this);
    ComboBox4 = Combo("ComboBox4", true, this);

    // One row each: the planning property; the dates under their caption; the customer, vehicle,
    // driver or number series, of which at most one is shown.
    auto* filters = new QGridLayout;
    filters->setContentsMargins(0, 4, 0, 0);
    filters->setHorizontalSpacing(6);
    filters->addWidget(Label8, 0, 0);
    filters->addWidget(ComboBox5, 0, 1);
    filters->addWidget(Label2, 1, 0, 1, 2);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(6);
    dates->addWidget(Label3);
    dates->addWidget(DateTimePicker1, 1);
    dates->addWidget(Label4);
    dates->addWidget(DateTimePicker2, 1);
    filters->addLayout(dates, 2, 0, 1, 2);
    for (QLabel* label : {Label5, Label6, Label7})
        filters->addWidget(label, 3, 0);
    // The four boxes share one cell, as the three labels do. Hidden widgets take no room in a
    // grid, so the row fits the one shown; ShowFilterControls has to hide them all before it shows
    // another, or they would overlap.
    for (QComboBox* combo : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        filters->addWidget(combo, 3, 1);
    filters->setColumnStretch(1, 1);
    frame.Content->addWidget(TreeView1, 1);
    frame.Content->addLayout(filters);

    // This does not fire while PrepareOnce clears and refills the tree, because the signals are
    // blocked there; PrepareOnce calls ShowFilterControls itself afterwards.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { ShowFilterControls(); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click selects the node under the pointer first.
        if (QTreeWidgetItem* item = TreeView1->itemAt(at))
            TreeView1->setCurrentItem(item);
        // The signal of a scroll area gives the position in viewport coordinates, hence the
        // mapping from the viewport. A click beside the nodes keeps the current item, and the menu
        // then acts on that one.
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at));
    });
    connect(Pejmenovatsestavu1, &QAction::triggered, this, [this] { Pejmenovatsestavu1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // Cancel returns the value passed in, so callers see the same result as for OK on an unchanged
    // text. An empty string comes back only when the user confirmed an empty field or the value
    // itself was empty.
    InputBox = [this](const QString& caption, const QString& prompt, const QString& value) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? text : value;
    };
    // Messages of the report engine appear as boxes of this dialog while it exists. The previous
    // sink is kept for the destructor to restore, so nested dialogs must be destroyed in reverse
    // order of creation; otherwise a sink holding a destroyed dialog would be put back.
    PreviousSink =
        vx::report::setErrorSink([this](const QString& message) { ShowError(message, MB_ICONERROR); });
    ShowFilterControls();
}

TPrintNewDlg::~TPrintNewDlg()
{
    // The current sink captures this dialog and must be replaced before the dialog is gone.
    vx::report::setErrorSink(std::move(PreviousSink));
}

// Centres the dialog on the usable area of its screen at every show. With an area of 1920 x 1040
// at 0,0 the centre is 959,519, so a dialog of 600 x 500 moves to 659,269.
void TPrintNewDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// While the dialog is hidden, as when Prepare runs before it is shown, message boxes belong to its
// owner; that is null when the dialog was created without one.
QWidget* TPrintNewDlg::BoxParent()
{
    return isVisible() ? this : parentWidget();
}

void TPrintNewDlg::ShowError(const QString& Text, unsigned Icon)
{
    messageBox(BoxParent(), Text, CaptionError, MB_OK | Icon);
}

// Repeats PrepareOnce until it is ready or fails; false means that the dialog has no report list
// to show. The arguments are kept because a rename calls this again with the members themselves,
// so do not clear a member before its argument has been read.
bool TPrintNewDlg::Prepare(const QString& Agenda, const QString& RestrictionText, const QString& Route,
                           const QString& Unassigned, const QString& Assigned)
{
    AgendaName = Agenda;
    Restriction = RestrictionText;
    RouteKey = Route;
    UnassignedKey = Unassigned;
    AssignedKey = Assigned;
    for (;;) {
        switch (PrepareOnce()) {
        case Step::Ready:
            return true;
        case Step::Failed:
            return false;
        // A layout was added and written, so everything is loaded anew. With two new files, both
        // accepted, the first pass adds one, the second adds the other and the third fills the
        // tree.
        case Step::Again:
            break;
        }
    }
}

// One pass from empty boxes to a filled tree. The tree is cleared before the catalogue is checked,
// so a failed pass leaves it empty instead of showing nodes of an earlier load.
TPrintNewDlg::Step TPrintNewDlg::PrepareOnce()
{
    FillFilterCombos();
    {
        // Keeps ShowFilterControls from running on a tree that is being emptied.
        const QSignalBlocker quiet(TreeView1);
        TreeView1->clear();
    }
    const QString path = CataloguePath();
    if (!QFileInfo(path).isFile()) {
        ShowError(QStringLiteral("Nebyl nalezen soubor Tisk.xml!"), MB_ICONEXCLAMATION);
        return Step::Failed;
    }
    try {
        Catalogue.Load(path);
    } catch (const vx::ado::Error& e) {
        ShowError(e.message(), MB_ICONERROR);
        return Step::Failed;
    }
    for (const QString& name : LayoutFileNames(PrintFolderPath())) {
        if (IsLayoutInCatalogue(name))
            continue;
        const int answer = messageBox(BoxParent(),
                                      QStringLiteral("Byla nalezena nová tisková sestava. (") + name +
                                          QStringLiteral(")\nPřejete si ji přidat do seznamu?"),
                                      CaptionQuestion, MB_YESNO | MB_ICONQUESTION);
        // A declined file stays out of the catalogue, and the search goes on with the next one.
        if (answer != IDYES)
            continue;
        const Step added = AddLayoutFile(name);
        if (added != Step::Ready)
            return added;
        break; // not written: the catalogue is listed as the file holds it
    }
    FillTree();
    ShowFilterControls();
    return Step::Ready;
}

void TPrintNewDlg::FillFilterCombos()
{
    TInOutManager* io = Controller();
    for (QComboBox* combo : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        combo->clear();
    // Without a controller the boxes simply stay empty.
    if (io) {
        io->FillCustomersCombo(ComboBox1);
        io->FillCarsCombo(ComboBox2);
        io->FillDriversCombo(ComboBox3);
        io->FillNumberSeriesCombo(ComboBox4);
        io->FillRestrictionNamesCombo(ComboBox5);
    }
    // Inserting into an empty QComboBox makes its first item current. Index -1 undoes that, so no
    // customer, vehicle or other filter looks chosen before the user picks one.
    for (QComboBox* combo : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        combo->setCurrentIndex(-1);
}

// Again when the file was added and written; Failed when it could not be read (the catalogue
// is unchanged); Ready when the catalogue could not be written.
TPrintNewDlg::Step TPrintNewDlg::AddLayoutFile(const QString& FileName)
{
    const std::optional<TLayoutMarkers> markers =
        ReadLayoutMarkers(QDir(PrintFolderPath()).filePath(FileName));
    if (!markers)
        return Step::Failed;
    QString error;
    if (!Catalogue.AddLayout(*markers, FileName, &error)) {
        ShowError(error, MB_ICONERROR);
        return Step::Failed;
    }
    // After a failed write SaveCatalogue has tried to reload the file. If that worked, the list
    // can still be shown without the new layout; if not, there is nothing to list.
    if (!SaveCatalogue())
        return Catalogue.Loaded() ? Step::Ready : Step::Failed;
    return Step::Again;
}

// True when the catalogue was written. After a failed write the change is dropped from memory too,
// by loading the file again; whether that succeeded can be told from Catalogue.Loaded().
bool TPrintNewDlg::SaveCatalogue()
{
    const QString path = CataloguePath();
    try {
        // Lines returned by Save are shown to the user but do not count as a failure; only an
        // exception does.
        if (const QStringList both = Catalogue.Save(path); !both.isEmpty())
            ShowError(both.join(QLatin1Char('\n')), MB_ICONERROR);
        return true;
    } catch (const vx::ado::Error& e) {
        ShowError(e.message(), MB_ICONERROR);
    }
    try {
        Catalogue.Load(path);
    } catch (const vx::ado::Error& e) {
        ShowError(e.message(), MB_ICONERROR);
    }
    return false;
}

// Adds one top node for the agenda, with its catalogue entries first and the compiled reports
// after them. It does not clear the tree, so PrepareOnce must have done that. An unknown agenda
// adds nothing.
void TPrintNewDlg::FillTree()
{
    const TAgendaInfo* agenda = FindAgenda(AgendaName);
    if (!agenda)
        return;
    const QSignalBlocker quiet(TreeView1);
    // The top node gets no KeyRole, so SelectedKey returns nothing for it and the print buttons
    // stay disabled while it is current.
    auto* top = new QTreeWidgetItem(QStringList{QString::fromUtf8(agenda->Caption)});
    top->setIcon(0, ImageList1[AgendaIconIndex]);
    const bool postal = PostalReportsOn();
    QList<QTreeWidgetItem*> nodes;
    // Entries of other agendas are left out, and postal ones too while the switch is off: an entry
    // with T3 28 is then not listed, one with T3 30 is.
    for (const TCatalogueEntry& entry : Catalogue.Entries()) {
        if (entry.Agenda != agenda->Code || (IsPostalKind(entry.T3) && !postal))
            continue;
        auto* node = new QTreeWidgetItem(QStringList{entry.Name});
        node->setIcon(0, ImageList1[size_t(CatalogueIconIndex(entry.T1))]);
        node->setData(0, KeyRole, entry.Key);
        nodes << node;
    }
    for (const TCompiledReport& report : CompiledReports(AgendaName)) {
        auto* node = new QTreeWidgetItem(QStringList{QString::fromUtf8(report.Name)});
        node->setIcon(0, ImageList1[size_t(CompiledIconIndex(report.Key))]);
        node->setData(0, KeyRole, report.Key);
        nodes << node;
    }
    top->addChildren(nodes);
    TreeView1->addTopLevelItem(top);
    // Expanding has an effect only once the item belongs to a tree, so this must follow
    // addTopLevelItem.
    top->setExpanded(true);
}

// Nothing when no node is current or the current one has no key. The test is on the variant, not
// on the number, so a key of 0 would still count as a key.
std::optional<int> TPrintNewDlg::SelectedKey() const
{
    const QTreeWidgetItem* item = TreeView1->currentItem();
    const QVariant key = item ? item->data(0, KeyRole) : QVariant();
    if (!key.isValid())
        return std::nullopt;
    return key.toInt();
}

bool TPrintNewDlg::IsLayoutInCatalogue(const QString& FileName) const
{
    return Catalogue.IsLayoutInCatalogue(FileName);
}

// Starts from a bare state each time: buttons off, all filters hidden, dates set anew. Then it
// shows what the selected report needs. Dates the user entered are therefore lost when another
// node is selected.
void TPrintNewDlg::ShowFilterControls()
{
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker1, DateTimePicker2, Label2, Label3,
                                                      Label4, ComboBox1, ComboBox2, ComboBox3, ComboBox4,
                                                      ComboBox5, Label5, Label6, Label7, Label8})
        w->hide();
    const QDate today = vx::clock::now().date();
    // The default range runs from the start of the year to today: on 15 March 2024 it is 1.1.2024
    // to 15.3.2024.
    DateTimePicker1->setDate(QDate(today.year(), 1, 1));
    DateTimePicker2->setDate(today);
    // Cleared before the lookup, so a report without a catalogue entry does not inherit the
    // planning-property setting of the one selected before.
    Selection.T7 = 0;

    const std::optional<int> key = SelectedKey();
    if (!key)
        return;
    // A report of what lies ahead offers the days of its rows.
    {
        const TCatalogueEntry* entry = Catalogue.FindEntry(*key);
        // The key may have no catalogue entry, as compiled reports are listed from another source;
        // 0 then stands in for T3.
        const TPeriod period = OfferedPeriod(*key, entry ? entry->T3 : 0, today);
        DateTimePicker1->setDate(period.From);
        DateTimePicker2->setDate(period.To);
    }
    // Added to what is shown already.
    const auto showDates = [this](bool from, bool to) {
        Label2->show();
        if (from) {
            Label3->show();
            DateTimePicker1->show();
        }
        if (to) {
            Label4->show();
            DateTimePicker2->show();
        }
    };
    // The document list is offered by both dates and the number series, whose box has no label.
    // Nothing is hidden after this, so a catalogue entry with the same key would add its own
    // filters.
    if (*key == DocumentListKey) {
        showDates(true, true);
        ComboBox4->show();
    }
    if (const TCatalogueEntry* entry = Catalogue.FindEntry(*key)) {
        Selection.T4 = entry->T4;
        Selection.T5 = entry->T5;
        Selection.T6 = entry->T6;
        Selection.T7 = entry->T7;
        const auto showCombo = [](QLabel* label, QComboBox* combo) {
            label->show();
            combo->show();
        };
        // T2 chooses the date, customer, vehicle and driver filters, and any value outside 1 to 7
        // shows none of them. T7 is tested separately and adds to the choice: T2 of 6 with T7 of 1
        // shows both dates, the vehicle and the planning property.
        switch (entry->T2) {
        case 1:
            showDates(true, false);
            break;
        case 2:
            showDates(false, true);
            break;
        case 3:
            showDates(true, true);
            break;
        case 4:
            showCombo(Label5, ComboBox1);
            break;
        case 5:
            showDates(true, true);
            showCombo(Label5, ComboBox1);
            break;
        case 6:
            showDates(true, true);
            showCombo(Label6, ComboBox2);
            break;
        case 7:
            showDates(true, true);
            showCombo(Label7, ComboBox3);
            break;
        default:
            break;
        }
        if (entry->T7 == 1)
            showCombo(Label8, ComboBox5);
    }
    // Reached only with a key selected; a report that needs no filter can be printed at once.
    Button2->setEnabled(true);
    Button3->setEnabled(true);
}

void TPrintNewDlg::Pejmenovatsestavu1Click()
{
    // May be null, but a key exists only if there is a current item, so the check of the key below
    // also covers the use of item.
    const QTreeWidgetItem* item = TreeView1->currentItem();
    const std::optional<int> key = SelectedKey();
    if (!key)
        return;
    const QString name =
        InputBox(QStringLiteral("Změna"), QStringLiteral("Zadejte název sestavy:"), item->text(0));
    // An empty name leaves the report as it was.
    if (name.isEmpty())
        return;
    Catalogue.Rename(*key, name);
    if (!SaveCatalogue())
        return;
    // Reloads the catalogue and rebuilds the tree under the new name. This deletes the node that
    // item points to, so item must not be used afterwards.
    Prepare(AgendaName, Restriction, RouteKey, UnassignedKey, AssignedKey);
}

// Previews the report. When PrintReport returns false the dialog stays open with the filters as
// they were set.
void TPrintNewDlg::Button3Click()
{
    if (PrintReport(true))
        accept();
}

// Prints without a preview, with the same rule for closing.
void TPrintNewDlg::Button2Click()
{
    if (PrintReport(false))
        accept();
}

void TPrintNewDlg::Button1Click()
{
    reject();
}
