/*
 * Shows the records of an XML file as a list with check boxes and turns the ticks into markers on
 * the map of a host window. ADODataSet1 holds the loaded records, and the key stored in each tree
 * row ties the row to its record. Adding and deleting take the same path: change ADODataSet1, let
 * Save merge the change into the file, then let LoadList rebuild the rows from it. Lookups,
 * loading and editing share the one cursor and filter of ADODataSet1, so no method may count on
 * the position another has left. The edit dialog knows nothing of records and only exchanges texts
 * with its caller.
 */
#include "vexmain/engine/ui/TOmezeni.h"

#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/listroles.h"

#include "platform/win/DateEdit.h"
#include "platform/ado/Error.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QDateEdit>
#include <QDir>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

using namespace vx::win;

namespace {

const QString Caption = QStringLiteral("Dopravní omezení");

QToolButton* GlyphButton(QWidget* Parent, const char* Name, const QString& Hint, QStyle::StandardPixmap Icon)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    button->setIcon(Parent->style()->standardIcon(Icon));
    button->setAutoRaise(true);
    return button;
}

// An invalid date gives empty text, so a tip without an end date keeps its dashes with nothing
// between them.
QString DayText(const QDateTime& Value)
{
    return Value.isValid() ? Value.date().toString(QStringLiteral("d.M.yyyy")) : QString();
}

} // namespace

// Host may be null: the methods that use it test it first, and the window then works as a plain
// list without a map. The parameter is named differently from the member so that the body sees the
// member, since the parameter has been moved from.
TOmezeni::TOmezeni(std::unique_ptr<TRestrictionsHost> GivenHost, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint), Host(std::move(GivenHost))
{
    setObjectName(QStringLiteral("Omezeni"));
    setWindowTitle(Caption);
    SetHelpContext(this, HelpRestrictions);
    resize(236, 184);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    SpeedButton2 =
        GlyphButton(bar, "SpeedButton2", QStringLiteral("Přidat nové omezení."), QStyle::SP_FileIcon);
    SpeedButton3 =
        GlyphButton(bar, "SpeedButton3", QStringLiteral("Smazat aktuální omezení."), QStyle::SP_TrashIcon);
    SpeedButton1 = GlyphButton(bar, "SpeedButton1", QStringLiteral("Provede aktualizaci z internetu"),
                               QStyle::SP_BrowserReload);
    SpeedButton4 = GlyphButton(bar, "SpeedButton4", QStringLiteral("Zobrazí všechny dopravní omezení."),
                               QStyle::SP_DirIcon);
    for (QToolButton* b : {SpeedButton2, SpeedButton3})
        bar->addWidget(b);
    // These two are children of the bar but are not added to its layout, so they have to be hidden
    // explicitly.
    for (QToolButton* b : {SpeedButton1, SpeedButton4}) {
        b->setEnabled(false);
        b->setVisible(false);
    }

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("Seznam dopravních omezení."));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Popis")});
    ListView1->setColumnWidth(0, 100);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(ListView1, 1);

    connect(SpeedButton2, &QToolButton::clicked, this, &TOmezeni::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TOmezeni::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TOmezeni::SpeedButton3Click);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TOmezeni::ListView1SelectItem);
    // A tick changes the row as a selection change does.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int Column) {
        if (Column == 0)
            ListView1SelectItem();
    });
}

TOmezeni::~TOmezeni() = default;

QString TOmezeni::FilePath()
{
    return QDir(GetProgramDirectory()).filePath(QStringLiteral("omezeni.xml"));
}

// A failed load does not stop the window from opening; it then shows an empty list after the
// message.
void TOmezeni::ShowFor()
{
    LoadList();
    show();
    if (Host) {
        // Left + width is used because QRect::right() is one pixel less. With a frame at left 100,
        // 1200 wide, and this window 236 wide, x is 100 + 1200 - 236 - 10 = 1054. Without a host
        // the window stays where the system puts it.
        const QRect frame = Host->WindowGeometry();
        move(frame.left() + frame.width() - width() - 10, frame.top() + 160);
    }
    raise();
}

// 0 stands for "no key": it is returned for a null row and for data that is not a number.
// AddRestriction numbers from 1, so a key it gives never collides with it.
int TOmezeni::RowKey(const QTreeWidgetItem* Row) const
{
    bool ok = false;
    const int key = Row ? Row->data(0, KeyRole).toInt(&ok) : 0;
    return ok ? key : 0;
}

// Works in two passes: the whole file is first read into plain rows, and the tree is filled only
// when all of them have converted. A damaged file therefore leaves an empty list, not half of one.
bool TOmezeni::LoadList()
{
    // Clearing and filling the tree emits selection and item signals. While this flag is set
    // ListView1SelectItem ignores them; otherwise each new row would start a pass over all
    // markers. Both ways out of the method must reset it, or later ticks would do nothing.
    Refreshing = true;
    ListView1->clear();
    // Stays false until the read has succeeded, which makes FindKey find nothing and
    // AddRestriction refuse to work on a list that was not read.
    Loaded = false;
    // Every value is read here, inside the handler: a value that does not convert (a date or a
    // key in a text column) makes the file damaged, as a file that does not parse does.
    struct Row {
        QString Caption, Name, Tip;
        int Key;
    };
    std::vector<Row> rows;
    try {
        ADODataSet1.loadFromFile(FilePath());
        // FindKey leaves its filter on, and under it the loop below would see the record of one
        // key only.
        ADODataSet1.setFiltered(false);
        // The columns are checked before the loop because it does not read "x", "y" and "typ"
        // itself, and with no records it reads nothing at all.
        for (const char* column : {"klic", "nazev", "popis", "datumod", "datumdo", "x", "y", "typ"})
            ADODataSet1.requireField(QString::fromLatin1(column));
        for (ADODataSet1.first(); !ADODataSet1.eof(); ADODataSet1.next())
            rows.push_back({vx::text::formatDateTime(ADODataSet1.asDateTime(QStringLiteral("datumod"))),
                            ADODataSet1.asString(QStringLiteral("nazev")), CurrentTipText(),
                            ADODataSet1.asInteger(QStringLiteral("klic"))});
        // The state that Save later compares with to tell this list's own changes; it has to be
        // taken before anything is edited.
        AsRead = vx::ado::keyedRows(ADODataSet1);
        Loaded = true;
    } catch (const vx::ado::Error& e) {
        ADODataSet1.close();
        // Reset before the message box, which runs its own event loop while it is open.
        Refreshing = false;
        messageBox(this,
                   QStringLiteral("Seznam dopravních omezení nelze načíst ze souboru \"%1\".\n%2")
                       .arg(QDir::toNativeSeparators(FilePath()), e.message()),
                   CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    for (const Row& r : rows) {
        auto* row = new QTreeWidgetItem(ListView1);
        row->setFlags((row->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        row->setText(0, r.Caption);
        row->setText(1, r.Name);
        row->setData(0, KeyRole, r.Key);
        // An item gets a check box only once a check state is set. Each load starts with all rows
        // unticked; the ticks are not stored in the file.
        row->setCheckState(0, Qt::Unchecked);
        row->setToolTip(0, r.Tip);
        row->setToolTip(1, r.Tip);
    }
    Refreshing = false;
    return true;
}

// Leaves the filter on and the cursor on the found record, so that callers can read or delete it
// right away. Code that needs all the records has to switch the filter off first.
bool TOmezeni::FindKey(int Key)
{
    if (!Loaded)
        return false;
    ADODataSet1.setFilter(QStringLiteral("klic=") + QString::number(Key));
    ADODataSet1.setFiltered(true);
    ADODataSet1.first();
    return !ADODataSet1.eof();
}

// For 1 May to 15 May 2024 and the description "Most" the text is "1.5.2024 - 15.5.2024  - Most".
// It reads the record under the cursor, so the caller must have placed the cursor on one.
QString TOmezeni::CurrentTipText() const
{
    return DayText(ADODataSet1.asDateTime(QStringLiteral("datumod"))) + QStringLiteral(" - ") +
           DayText(ADODataSet1.asDateTime(QStringLiteral("datumdo"))) + QStringLiteral("  - ") +
           ADODataSet1.asString(QStringLiteral("popis"));
}

// Moves the cursor and the filter of ADODataSet1 through FindKey, so it must not be called in the
// middle of a loop over the records.
QString TOmezeni::TipText(int Key)
{
    try {
        return FindKey(Key) ? CurrentTipText() : QString();
    } catch (const vx::ado::Error&) {
        // The loaded rows have been read whole; a row that still does not read has no tip.
        return {};
    }
}

bool TOmezeni::Save()
{
    try {
        // Another program's restrictions saved meanwhile stay: only this list's additions and
        // deletions go over the file as stored now.
        vx::ado::FileMerge how;
        how.load = [](vx::ado::Recordset& now) { now.loadFromFile(FilePath()); };
        how.save = [](vx::ado::Recordset& now) { now.saveToFile(FilePath()); };
        vx::ado::saveMerged(ADODataSet1, AsRead, FilePath(), how);
        // The saved rows become the new base, so a further save does not count the same additions
        // and deletions again.
        AsRead = vx::ado::keyedRows(ADODataSet1);
        return true;
    } catch (const vx::ado::Error& e) {
        messageBox(this,
                   QStringLiteral("Seznam dopravních omezení nelze uložit do souboru \"%1\".\n%2")
                       .arg(QDir::toNativeSeparators(FilePath()), e.message()),
                   CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
}

// X and Y are stored as given, and ShowMarker later passes them on with coordinate mode 0, so they
// must be internal map coordinates. False covers a cancelled dialog as well as a failure; only
// failures show a message.
bool TOmezeni::AddRestriction(const QString& X, const QString& Y)
{
    if (!Loaded) {
        messageBox(this, QStringLiteral("Seznam dopravních omezení není načten, omezení nelze přidat."),
                   CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    const QDate today = QDate::currentDate();
    std::array<QString, 5> texts{QStringLiteral("Nazev..."), QStringLiteral("Popis..."),
                                 today.toString(QStringLiteral("dd.MM.yyyy")), vx::text::formatDate(today),
                                 QStringLiteral("0")};
    TInOutManager* io = Controller();
    if (!io || !io->ShowRestrictionEditDialog(texts))
        return false;
    try {
        // With FindKey's filter still on, the loop would see a single record and could give out a
        // key already in use.
        ADODataSet1.setFiltered(false);
        int largest = 0;
        for (ADODataSet1.first(); !ADODataSet1.eof(); ADODataSet1.next())
            largest = std::max(largest, ADODataSet1.asInteger(QStringLiteral("klic")));
        // One above the largest key, without filling gaps: keys 1, 2 and 5 give 6, and an empty
        // list gives 1. The limit keeps the marker code within a short: 2767 gives 30000 + 2767 =
        // 32767, while 2768 is refused.
        const int key = largest + 1;
        if (key > MaxKey) {
            messageBox(this,
                       QStringLiteral("Další dopravní omezení nelze přidat: klíč %1 je větší než %2.")
                           .arg(key)
                           .arg(MaxKey),
                       CaptionError, MB_OK | MB_ICONERROR);
            return false;
        }
        ADODataSet1.insert();
        ADODataSet1.setValue(QStringLiteral("klic"), key);
        // Both days are stored with the time 0:00, as the dialog deals in whole days.
        ADODataSet1.setValue(QStringLiteral("datumod"),
                             QDateTime(vx::text::parseDate(texts[2]), QTime(0, 0)));
        ADODataSet1.setValue(QStringLiteral("datumdo"),
                             QDateTime(vx::text::parseDate(texts[3]), QTime(0, 0)));
        ADODataSet1.setValue(QStringLiteral("nazev"), texts[0]);
        ADODataSet1.setValue(QStringLiteral("popis"), texts[1]);
        ADODataSet1.setValue(QStringLiteral("x"), X);
        ADODataSet1.setValue(QStringLiteral("y"), Y);
        ADODataSet1.setValue(QStringLiteral("typ"), QStringLiteral("0"));
        ADODataSet1.post();
    } catch (const vx::ado::Error& e) {
        // The error may also come from reading the keys, before the insert has begun; only a new
        // record still pending is thrown away.
        if (ADODataSet1.state() == vx::ado::RecordsetState::Insert)
            ADODataSet1.cancel();
        messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    const bool saved = Save();
    // Reloaded even when the save failed: a record that did not reach the file then disappears
    // from the list too.
    LoadList();
    return saved;
}

// Returns false without a message when there is no selected row with a key, when the question is
// not answered with yes, or when the key is no longer found.
bool TOmezeni::DeleteRestriction()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    const int key = RowKey(row);
    // The tree can have a current item that is not selected, and such a row must not be deleted.
    if (!row || !row->isSelected() || key == 0)
        return false;
    if (messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuální záznam?"), CaptionQuestion,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // From here on only the key is used, not the row: the question runs an event loop, and a
    // reload during it would destroy the row item. The lookup also puts the cursor on the record
    // that deleteRecord removes.
    if (!FindKey(key))
        return false;
    try {
        ADODataSet1.deleteRecord();
    } catch (const vx::ado::Error& e) {
        messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    const bool saved = Save();
    LoadList();
    return saved;
}

// A key outside 0 to 2767, which a file may contain, has code -1 and gets no marker, though its
// row is listed.
void TOmezeni::ShowMarker(int Key)
{
    const short code = MarkerCode(Key);
    if (!Host || code < 0 || !FindKey(Key))
        return;
    Host->PlaceMapObject(ADODataSet1.asString(QStringLiteral("x")), ADODataSet1.asString(QStringLiteral("y")),
                         code, ADODataSet1.asString(QStringLiteral("nazev")), MarkerKind, MarkerState, 0);
}

// Works from the key alone, without looking up the record. ListView1SelectItem calls it for every
// unticked row, so the host gets codes that may have no marker on the map.
void TOmezeni::HideMarker(int Key)
{
    const short code = MarkerCode(Key);
    if (Host && code >= 0)
        Host->ObjectDelete(code);
}

// Goes through all the rows, not just the changed one. With key 3 ticked and key 7 not, marker
// 30003 is placed and 30007 deleted. A mere change of selection therefore places the ticked
// markers again.
void TOmezeni::ListView1SelectItem()
{
    if (Refreshing)
        return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView1->topLevelItem(i);
        const int key = RowKey(row);
        if (key == 0)
            continue;
        if (row->checkState(0) == Qt::Checked)
            ShowMarker(key);
        else
            HideMarker(key);
    }
}

// Adds nothing by itself: the record is made in AddRestriction, once the click into the map has
// given the point.
void TOmezeni::SpeedButton2Click()
{
    if (Host)
        Host->ArmRestrictionPoint();
}

void TOmezeni::SpeedButton3Click()
{
    DeleteRestriction();
}

TOmezeniEditDlg::TOmezeniEditDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("OmezeniEditDlg"));
    setWindowTitle(Caption);
    SetHelpContext(this, HelpRestrictions);
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("Panel2"));
    band->setFixedWidth(60);
    // A plain child widget does not paint its background by default, so without this the palette
    // colour set below would not show.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, QColor(19, 41, 85));
    band->setPalette(palette);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* heading = new QLabel(QStringLiteral("Editace dopravního omezení"), panel);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont big = heading->font();
    big.setPixelSize(16);
    heading->setFont(big);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(heading);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    auto makeDate = [this](const char* Name) {
        auto* picker = new vx::win::DateEdit(this);
        picker->setObjectName(QString::fromLatin1(Name));
        picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        picker->setCalendarPopup(true);
        return picker;
    };
    DateTimePicker1 = makeDate("DateTimePicker1");
    DateTimePicker2 = makeDate("DateTimePicker2");
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Keeps Storno from becoming the default button when it gets the focus, so Enter still means
    // Ok.
    Button2->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Název"), Edit1);
    form->addRow(QStringLiteral("Popis"), Edit2);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("od"), this));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("do"), this));
    dates->addWidget(DateTimePicker2);
    form->addRow(QStringLiteral("Datum"), dates);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* right = new QVBoxLayout;
    right->addWidget(panel);
    right->addLayout(form);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(band);
    layout->addLayout(right, 1);

    connect(Button1, &QPushButton::clicked, this, [this] {
        // Set before accept(), which ends the exec() that Execute is waiting in.
        OkFlag = true;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TOmezeniEditDlg::~TOmezeniEditDlg() = default;

// Changes Texts only after Ok; on cancel they stay as the caller passed them. The fifth text, the
// type, is neither read nor changed.
bool TOmezeniEditDlg::Execute(std::array<QString, 5>& Texts)
{
    Edit1->setText(Texts[0]);
    Edit2->setText(Texts[1]);
    const QDate from = vx::text::parseDate(Texts[2]);
    const QDate to = vx::text::parseDate(Texts[3]);
    // A text that does not parse as a date falls back to today, as the picker has to show some
    // date.
    DateTimePicker1->setDate(from.isValid() ? from : QDate::currentDate());
    DateTimePicker2->setDate(to.isValid() ? to : QDate::currentDate());
    // Reset on each call, so that an Ok from an earlier call on the same dialog does not count for
    // this one.
    OkFlag = false;
    exec();
    if (!OkFlag)
        return false;
    Texts[0] = Edit1->text();
    Texts[1] = Edit2->text();
    Texts[2] = vx::text::formatDate(DateTimePicker1->date());
    Texts[3] = vx::text::formatDate(DateTimePicker2->date());
    return true;
}
