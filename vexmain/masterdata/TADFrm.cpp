/*
 * Runs the address book window: a list of the adf table, the fields of the selected record, a map
 * page and delivery settings. Each text field is bound to its column once, in TextFields, and
 * loading, writing, clearing and locking walk that list. FillList builds the rows and selects one,
 * LoadRecord fills the fields, and SaveRecord writes them back through AsRead. A position comes
 * from a map click, the postcode or the municipality picker; each way ends in SetPosition, which
 * only changes the X and Y fields, so the database sees it when the record is saved.
 */
#include "vexmain/masterdata/TADFrm.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TObec.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/mainform/mainformservices.h"
#include "vexmain/masterdata/fieldcontrols.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/shell/TNastaveniADFForm.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>

using namespace vx::win;

// The SQL counterpart of HasNoPosition. The two must agree, or the filtered list would hold rows
// without the warning icon. SQL needs the extra "is null" tests because a comparison of null with
// '' is not true.
const QString TADFrm::NoPositionFilter =
    QStringLiteral("((x='') or (y='')) or ((x='0') and (y='0')) or ((x is null) or (y is null))");

// Static, so the sort column and direction are shared by the windows of this class and outlast a
// closed one. Whether the rows now shown are sorted is a separate matter, kept in ListSorted.
TListSortState TADFrm::SortState;

namespace {

// Used for the list, for refreshing one row and for the counts in the delete question. Loading,
// saving and deleting a record use the other name, RecordDataSet.
const QString ListDataSet = QStringLiteral("Data11");
const QString RecordDataSet = QStringLiteral("Data1");
// Load, save and delete share this query, so they address the same row. It selects every column
// because LoadRecord and WriteFields reach the fields by column name.
const QString RecordQuery = QStringLiteral("select * from adf where klic=:klic");
// The index is the day, Monday first, and it ties three arrays together: index 0 is the column
// "otpo", the caption "Pondělí" and WeekdayCombos[0], whose object name is ComboBox1. A change of
// order must be made in both lists.
const char* const WeekdayColumns[7] = {"otpo", "otut", "otst", "otct", "otpa", "otso", "otne"};
const char* const WeekdayNames[7] = {"Pondělí", "Úterý", "Středa", "Čtvrtek", "Pátek", "Sobota", "Neděle"};
// The longest text, in characters, that a weekday box lets the user type.
constexpr int WeekdayLength = 25;

// A password field shows "#" for each character.
class HashPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Data) const override
    {
        // The style hint is a number, here the code of the character to draw in place of the typed
        // one. Other hints pass to the underlying style, so the field otherwise looks like its
        // neighbours.
        if (Hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(Hint, Option, Widget, Data);
    }
};

// Draws a warning triangle for Image 1 and an address card for any other value. Measures are
// fractions of Size, so one routine serves both icon sizes: the outline s / 16 is 1 pixel wide at
// 16 and 2 at 32.
QPixmap DrawRowPicture(int Image, int Size)
{
    QPixmap pixmap(Size, Size);
    // A new QPixmap holds undefined pixels; without this fill the corners around the shape would
    // show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = Size;
    if (Image == 1) {
        QPainterPath triangle;
        triangle.moveTo(s / 2, s * 0.06);
        triangle.lineTo(s * 0.96, s * 0.92);
        triangle.lineTo(s * 0.04, s * 0.92);
        triangle.closeSubpath();
        painter.setPen(QPen(QColor(0x8a, 0x5a, 0x00), s / 16));
        painter.setBrush(QColor(0xf5, 0xc2, 0x11));
        painter.drawPath(triangle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(s * 0.44, s * 0.32, s * 0.12, s * 0.34));
        painter.drawEllipse(QRectF(s * 0.43, s * 0.72, s * 0.14, s * 0.12));
        return pixmap;
    }
    // An address card.
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), s / 16));
    painter.setBrush(QColor(0xdc, 0xe9, 0xf8));
    painter.drawRoundedRect(QRectF(s * 0.06, s * 0.18, s * 0.88, s * 0.64), s / 10, s / 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0x6d, 0xb4));
    painter.drawEllipse(QRectF(s * 0.16, s * 0.3, s * 0.22, s * 0.22));
    painter.drawRect(QRectF(s * 0.46, s * 0.32, s * 0.38, s * 0.08));
    painter.drawRect(QRectF(s * 0.46, s * 0.48, s * 0.3, s * 0.08));
    painter.drawRect(QRectF(s * 0.16, s * 0.62, s * 0.68, s * 0.08));
    return pixmap;
}

QToolButton* SmallButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint = {})
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    if (!Hint.isEmpty())
        button->setToolTip(Hint);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The form

TADFrm::TADFrm(QWidget* Owner)
    : TAgendaForm({QStringLiteral("Adresar"), QString(), HelpAddressBook, "Adres1"}, Owner)
{
    setObjectName(QStringLiteral("ADFrm"));
    setWindowTitle(QStringLiteral("Adresář"));
    resize(760, 560);
    // The order is fixed. BuildMap uses MapArea and PageControl2 from BuildLowerPages and the item
    // Zobrazitnamap1 from BuildMenus, and RestoreColumnWidths needs the four columns to exist.
    BuildRecordPanel();
    BuildLowerPages();
    BuildMenus();
    BuildMap();
    RestoreColumnWidths();
}

TADFrm::~TADFrm() = default;

// Builds the upper half: the two address pages and the map, contact and business groups. A new
// text column needs just one more call of the edit helper below and a place in a grid, since the
// record methods find the field through TextFields.
void TADFrm::BuildRecordPanel()
{
    auto* top = new QWidget(ClientArea);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);

    const auto edit = [this](QWidget* parent, const char* name, const char* column, int length) {
        auto* field = new QLineEdit(parent);
        field->setObjectName(QString::fromLatin1(name));
        field->setMaxLength(length);
        // This pair is the whole binding between field and column. LoadRecord reads the column
        // into the field, and WriteFields sends the field's text back under the same name.
        TextFields.emplace_back(QString::fromLatin1(column), field);
        // textChanged also fires when code sets the text, unlike textEdited. That is why
        // SetPosition marks the record as changed, and why LoadRecord and ClearFields must reset
        // Changed at their end.
        connect(field, &QLineEdit::textChanged, this, &TADFrm::MarkChanged);
        return field;
    };
    const auto label = [](QWidget* parent, const QString& caption, QWidget* buddy) {
        auto* text = new QLabel(caption, parent);
        text->setBuddy(buddy);
        return text;
    };

    PageControl1 = new QTabWidget(top);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* billing = new QWidget(PageControl1);
    billing->setObjectName(QStringLiteral("TabSheet1"));
    auto* billingGrid = new QGridLayout(billing);
    Edit1 = edit(billing, "Edit1", "firma", 50);
    Edit2 = edit(billing, "Edit2", "dodatek", 50);
    Edit3 = edit(billing, "Edit3", "exklic", 50);
    Edit4 = edit(billing, "Edit4", "ulice", 50);
    Edit5 = edit(billing, "Edit5", "psc", 6);
    Edit6 = edit(billing, "Edit6", "obec", 50);
    Edit5->setMaximumWidth(64);
    billingGrid->addWidget(label(billing, QStringLiteral("Firma"), Edit1), 0, 0);
    billingGrid->addWidget(Edit1, 0, 1, 1, 2);
    billingGrid->addWidget(label(billing, QStringLiteral("Dodatek"), Edit2), 1, 0);
    billingGrid->addWidget(Edit2, 1, 1, 1, 2);
    billingGrid->addWidget(label(billing, QStringLiteral("ex. klíč"), Edit3), 2, 0);
    billingGrid->addWidget(Edit3, 2, 1, 1, 2);
    billingGrid->addWidget(label(billing, QStringLiteral("Ulice"), Edit4), 3, 0);
    billingGrid->addWidget(Edit4, 3, 1, 1, 2);
    billingGrid->addWidget(label(billing, QStringLiteral("PSČ Obec"), Edit5), 4, 0);
    billingGrid->addWidget(Edit5, 4, 1);
    billingGrid->addWidget(Edit6, 4, 2);
    billingGrid->setColumnStretch(2, 1);
    PageControl1->addTab(billing, QStringLiteral("Adresa fakturační"));

    auto* delivery = new QWidget(PageControl1);
    delivery->setObjectName(QStringLiteral("TabSheet2"));
    auto* deliveryGrid = new QGridLayout(delivery);
    Edit12 = edit(delivery, "Edit12", "ulice2", 50);
    Edit13 = edit(delivery, "Edit13", "psc2", 6);
    Edit14 = edit(delivery, "Edit14", "obec2", 50);
    Edit13->setMaximumWidth(64);
    deliveryGrid->addWidget(label(delivery, QStringLiteral("Ulice"), Edit12), 0, 0);
    deliveryGrid->addWidget(Edit12, 0, 1, 1, 2);
    deliveryGrid->addWidget(label(delivery, QStringLiteral("PSČ Obec"), Edit13), 1, 0);
    deliveryGrid->addWidget(Edit13, 1, 1);
    deliveryGrid->addWidget(Edit14, 1, 2);
    deliveryGrid->setColumnStretch(2, 1);
    deliveryGrid->setRowStretch(2, 1);
    PageControl1->addTab(delivery, QStringLiteral("Adresa dodací"));
    row->addWidget(PageControl1, 3);

    auto* map = new QGroupBox(QStringLiteral(" Mapa "), top);
    map->setObjectName(QStringLiteral("GroupBox1"));
    auto* mapGrid = new QGridLayout(map);
    Edit7 = edit(map, "Edit7", "x", 50);
    Edit8 = edit(map, "Edit8", "y", 50);
    // X and Y are bound and saved like the other fields but cannot be typed into; their values
    // arrive through SetPosition. LockFields leaves these two disabled even when it unlocks the
    // rest.
    for (QLineEdit* position : {Edit7, Edit8}) {
        position->setReadOnly(true);
        position->setEnabled(false);
    }
    SpeedButton1 = SmallButton(map, "SpeedButton1", QStringLiteral("Mapa"));
    // Checkable because its pressed state has a meaning: while it is down, the next click on the
    // map sets the position, and that click releases it (KartoviControl1MapLButtonDown).
    SpeedButton1->setCheckable(true);
    SpeedButton2 = SmallButton(map, "SpeedButton2", QStringLiteral("PSČ"));
    mapGrid->addWidget(label(map, QStringLiteral("X"), Edit7), 0, 0);
    mapGrid->addWidget(Edit7, 0, 1);
    mapGrid->addWidget(label(map, QStringLiteral("Y"), Edit8), 1, 0);
    mapGrid->addWidget(Edit8, 1, 1);
    auto* mapButtons = new QHBoxLayout;
    mapButtons->addWidget(SpeedButton1);
    mapButtons->addWidget(SpeedButton2);
    mapGrid->addLayout(mapButtons, 2, 0, 1, 2);
    mapGrid->setRowStretch(3, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    row->addWidget(map, 1);

    auto* contact = new QGroupBox(QStringLiteral(" Kontakt "), top);
    contact->setObjectName(QStringLiteral("GroupBox2"));
    auto* contactGrid = new QGridLayout(contact);
    Edit9 = edit(contact, "Edit9", "tel", 20);
    Edit10 = edit(contact, "Edit10", "mob", 20);
    Edit11 = edit(contact, "Edit11", "fax", 20);
    Edit15 = edit(contact, "Edit15", "email", 50);
    Edit16 = edit(contact, "Edit16", "www", 50);
    Edit19 = edit(contact, "Edit19", "heslo", 50);
    Edit19->setEchoMode(QLineEdit::Password);
    auto* hashes = new HashPasswordStyle;
    // QWidget::setStyle does not take ownership, so the style is made a child of the field and is
    // deleted with it.
    hashes->setParent(Edit19);
    Edit19->setStyle(hashes);
    SpeedButton8 =
        SmallButton(contact, "SpeedButton8", QStringLiteral("..."), QStringLiteral("Odeslat email..."));
    SpeedButton9 = SmallButton(contact, "SpeedButton9", QStringLiteral("..."),
                               QStringLiteral("Zobrazit příslušné stránky..."));
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    contactGrid->addWidget(label(contact, QStringLiteral("Tel."), Edit9), 0, 0);
    contactGrid->addWidget(Edit9, 0, 1, 1, 2);
    contactGrid->addWidget(label(contact, QStringLiteral("Mobil"), Edit10), 1, 0);
    contactGrid->addWidget(Edit10, 1, 1, 1, 2);
    contactGrid->addWidget(label(contact, QStringLiteral("Fax"), Edit11), 2, 0);
    contactGrid->addWidget(Edit11, 2, 1, 1, 2);
    contactGrid->addWidget(label(contact, QStringLiteral("Email"), Edit15), 3, 0);
    contactGrid->addWidget(Edit15, 3, 1);
    contactGrid->addWidget(SpeedButton8, 3, 2);
    contactGrid->addWidget(label(contact, QStringLiteral("WWW"), Edit16), 4, 0);
    contactGrid->addWidget(Edit16, 4, 1);
    contactGrid->addWidget(SpeedButton9, 4, 2);
    contactGrid->addWidget(label(contact, QStringLiteral("Heslo pro přístup (www)"), Edit19), 5, 0, 1, 3);
    contactGrid->addWidget(Edit19, 6, 0, 1, 3);
    row->addWidget(contact, 2);

    auto* business = new QGroupBox(QStringLiteral(" Obchodní "), top);
    business->setObjectName(QStringLiteral("GroupBox3"));
    auto* businessGrid = new QGridLayout(business);
    Edit17 = edit(business, "Edit17", "ico", 50);
    Edit18 = edit(business, "Edit18", "dic", 50);
    businessGrid->addWidget(label(business, QStringLiteral("IČO"), Edit17), 0, 0);
    businessGrid->addWidget(Edit17, 1, 0);
    businessGrid->addWidget(label(business, QStringLiteral("DIČ"), Edit18), 2, 0);
    businessGrid->addWidget(Edit18, 3, 0);
    businessGrid->setRowStretch(4, 1);
    row->addWidget(business, 1);

    ClientLayout->addWidget(top);
}

void TADFrm::BuildLowerPages()
{
    PageControl2 = new QTabWidget(ClientArea);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    auto* list = new QWidget(PageControl2);
    list->setObjectName(QStringLiteral("TabSheet3"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // The base form supplies the list; here it moves onto the first page of the lower tabs.
    ListView1->setParent(list);
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels(
        {QStringLiteral("Firma"), QStringLiteral("Ulice"), QStringLiteral("Obec"), QStringLiteral("PSČ")});
    QHeaderView* header = ListView1->header();
    // The first column stretches over the room left by the other three, which the user may resize.
    // The widths set below therefore start at column 1.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        header->setSectionResizeMode(c, QHeaderView::Interactive);
    ListView1->setColumnWidth(1, 120);
    ListView1->setColumnWidth(2, 120);
    ListView1->setColumnWidth(3, 70);
    listLayout->addWidget(ListView1);
    PageControl2->addTab(list, QStringLiteral("*"));

    MapArea = new QWidget(PageControl2);
    MapArea->setObjectName(QStringLiteral("TabSheet4"));
    auto* mapLayout = new QVBoxLayout(MapArea);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    PageControl2->addTab(MapArea, QStringLiteral("Mapa"));

    auto* settings = new QWidget(PageControl2);
    settings->setObjectName(QStringLiteral("TabSheet5"));
    auto* settingsRow = new QHBoxLayout(settings);
    GroupBox4 = new QGroupBox(settings);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* routes = new QGridLayout(GroupBox4);
    CheckBox1 = new QCheckBox(QStringLiteral("Oblíbené trasy"), GroupBox4);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(CheckBox1, &QCheckBox::toggled, this, &TADFrm::MarkChanged);
    routes->addWidget(CheckBox1, 0, 0, 1, 4);
    for (int day = 0; day < 7; ++day) {
        auto* combo = new TDropDownCombo(GroupBox4);
        combo->setObjectName(QStringLiteral("ComboBox%1").arg(day + 1));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(WeekdayLength);
        combo->setMinimumWidth(140);
        // The routes are fetched when a box is first opened, not when the form is built. A box
        // that already has items is left alone; one that stayed empty is tried again at the next
        // opening.
        combo->OnDropDown = [this, combo] {
            if (combo->count() > 0)
                return;
            // Filling keeps the typed text and is no edit.
            TInOutManager* io = InOut();
            if (!io)
                return;
            // Filling makes MarkChanged ignore the signals that adding items and restoring the
            // text send out. Without it, merely opening the box would mark the record as changed.
            Filling = true;
            const QString text = combo->currentText();
            io->FillFavouriteRoutesCombo(combo);
            combo->setEditText(text);
            Filling = false;
        };
        connect(combo, &QComboBox::editTextChanged, this, &TADFrm::MarkChanged);
        WeekdayCombos[static_cast<size_t>(day)] = combo;
        // The captions hold Czech letters outside Latin-1, so they are read as UTF-8; the column
        // names are plain ASCII and can use fromLatin1.
        auto* caption = new QLabel(QString::fromUtf8(WeekdayNames[day]), GroupBox4);
        caption->setBuddy(combo);
        // Four days go below each other, then the next pair of columns begins. Friday has index 4:
        // 4 % 4 gives row 1, and (4 / 4) * 2 gives column 2 for the caption and 3 for the box. Row
        // 0 belongs to the check box.
        routes->addWidget(caption, 1 + day % 4, (day / 4) * 2);
        routes->addWidget(combo, 1 + day % 4, (day / 4) * 2 + 1);
    }
    settingsRow->addWidget(GroupBox4, 2);

    auto* access = new QGroupBox(QStringLiteral(" Přístupnost "), settings);
    access->setObjectName(QStringLiteral("GroupBox5"));
    auto* accessGrid = new QGridLayout(access);
    DateTimePicker1 = new QTimeEdit(access);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("H:mm:ss"));
    connect(DateTimePicker1, &QTimeEdit::timeChanged, this, &TADFrm::MarkChanged);
    SpeedButton11 = SmallButton(access, "SpeedButton11", QStringLiteral("..."));
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
    auto* delay = new QLabel(QStringLiteral("Zdržení"), access);
    delay->setBuddy(DateTimePicker1);
    accessGrid->addWidget(delay, 0, 0);
    accessGrid->addWidget(DateTimePicker1, 0, 1);
    accessGrid->addWidget(new QLabel(QStringLiteral("Omezující"), access), 1, 0);
    accessGrid->addWidget(SpeedButton11, 1, 1, Qt::AlignLeft);
    accessGrid->setRowStretch(2, 1);
    settingsRow->addWidget(access, 1);
    PageControl2->addTab(settings, QStringLiteral("Nastavení rozvozu"));

    ClientLayout->addWidget(PageControl2, 1);
}

// Adds this agenda's own items to the record menu and to the list's popup. Both menus must already
// hold the base form's items, since the popup is arranged around Zobrazit1.
void TADFrm::BuildMenus()
{
    Zznam1->addSeparator();
    Uritpozicizmapy1 = AddItem(Zznam1, "Uritpozicizmapy1", QStringLiteral("Určit pozici z mapy"),
                               [this] { Uritpozicizmapy1Click(Uritpozicizmapy1); });
    UritpozicizPS1 = AddItem(Zznam1, "UritpozicizPS1", QStringLiteral("Určit pozici z PSČ"),
                             [this] { UritpozicizPS1Click(UritpozicizPS1); });

    // The popup: the map items and the filter before the view styles.
    Zmnapolohy1 =
        AddItem(PopupMenu1, "Zmnapolohy1", QStringLiteral("Změna polohy"), [this] { Zmnapolohy1Click(); });
    Zobrazitnamap1 = AddItem(PopupMenu1, "Zobrazitnamap1", QStringLiteral("Zobrazit na mapě"),
                             [this] { Zobrazitnamap1Click(); });
    QAction* views = Zobrazit1->menuAction();
    // The two items were appended at the end of the popup, so they are taken out and put in front
    // of Zobrazit1. Each goes directly before it, which keeps their order; the separator and Vbr1
    // follow in the same way. The result is Zmnapolohy1, Zobrazitnamap1, separator, Vbr1,
    // Zobrazit1.
    for (QAction* item : {Zmnapolohy1, Zobrazitnamap1}) {
        PopupMenu1->removeAction(item);
        PopupMenu1->insertAction(views, item);
    }
    PopupMenu1->insertSeparator(views);
    Vbr1 = new QMenu(QStringLiteral("Výběr"), PopupMenu1);
    Vbr1->setObjectName(QStringLiteral("Vbr1"));
    Bezurenpolohy1 = AddItem(Vbr1, "Bezurenpolohy1", QStringLiteral("Bez určené polohy"),
                             [this] { Bezurenpolohy1Click(); });
    Vechny1 = AddItem(Vbr1, "Vechny1", QStringLiteral("Všechny"), [this] { Vechny1Click(); });
    PopupMenu1->insertMenu(views, Vbr1);
}

// Returns the warning triangle for 1 and the card for any other value.
QIcon TADFrm::RowIcon(int Image)
{
    // Drawn once, at the first call, and then shared by the rows. A local static also puts the
    // drawing off until the application object exists, which QPixmap requires.
    static const QIcon pictures[2] = {
        [] {
            QIcon icon(DrawRowPicture(0, 16));
            icon.addPixmap(DrawRowPicture(0, 32));
            return icon;
        }(),
        [] {
            QIcon icon(DrawRowPicture(1, 16));
            icon.addPixmap(DrawRowPicture(1, 32));
            return icon;
        }(),
    };
    return pictures[Image == 1 ? 1 : 0];
}

// ---------------------------------------------------------------------------------------------
// Column widths

void TADFrm::RestoreColumnWidths()
{
    // The current widths go in as the starting values. The loop below checks both the column count
    // and the vector's size, so a vector of another length cannot be read past its end.
    std::vector<int> widths;
    for (int c = 0; c < ListView1->columnCount(); ++c)
        widths.push_back(ListView1->columnWidth(c));
    TNastaveniADFForm().Load(widths);
    // The first column takes the room the others leave.
    for (int c = 1; c < ListView1->columnCount() && c < int(widths.size()); ++c)
        ListView1->setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

void TADFrm::SaveColumnWidths()
{
    // Column 0 is included although RestoreColumnWidths skips it, so that an index in the vector
    // stays equal to the column number.
    std::vector<int> widths;
    for (int c = 0; c < ListView1->columnCount(); ++c)
        widths.push_back(ListView1->columnWidth(c));
    TNastaveniADFForm().Save(widths);
}

// ---------------------------------------------------------------------------------------------
// Records

bool TADFrm::HasNoPosition(const QString& X, const QString& Y)
{
    // The values are compared as text. X "0" with Y "0" is no position, and neither is "0" with an
    // empty Y, but "0" with a Y of "15" is one. A change here belongs in NoPositionFilter too.
    return X.isEmpty() || Y.isEmpty() || (X == u"0" && Y == u"0");
}

// The common target of the change signals of the fields. While Filling is set, the change comes
// from the program and does not count as the user's edit.
void TADFrm::MarkChanged()
{
    if (!Filling)
        Changed = true;
}

// Rebuilds the list from the database under the current Filter. It clears the fields and the
// Changed mark on the way, so edits are lost unless the caller has gone through LeaveRecord first,
// as the two filter commands do.
void TADFrm::FillList()
{
    // Must be read before ClearFields empties Edit1; the name is used at the end to find the row
    // again.
    const QString remembered = Edit1->text();
    QString sql = QStringLiteral("select klic, firma, ulice, obec, psc, x, y from adf");
    // Filter is inserted as it stands, so it has to be a complete SQL condition. Empty means the
    // whole table.
    if (!Filter.isEmpty())
        sql += QStringLiteral(" where ") + Filter;

    ListView1->setEnabled(false);
    ListView1->setUpdatesEnabled(false);
    ClearRows();
    ClearFields();
    // The rows are collected here and handed to the list in one call, after the block has ended
    // the data set.
    QList<QTreeWidgetItem*> rows;
    {
        TLookupDataSet data(ListDataSet, sql, {}, ConnectionName);
        const QString firma = QStringLiteral("firma");
        const QString ulice = QStringLiteral("ulice");
        const QString obec = QStringLiteral("obec");
        const QString psc = QStringLiteral("psc");
        const QString klic = QStringLiteral("klic");
        const QString x = QStringLiteral("x");
        const QString y = QStringLiteral("y");
        data.ForEachRow([&] {
            auto* row = new TAgendaRow(data.Integer(klic),
                                       {data.Text(firma), data.Text(ulice), data.Text(obec), data.Text(psc)});
            // x and y are read just for this test; the row itself keeps the key and the four texts
            // shown.
            const bool warning = HasNoPosition(data.Text(x), data.Text(y));
            row->setIcon(0, RowIcon(warning ? 1 : 0));
            if (warning)
                for (int c = 0; c < 4; ++c)
                    row->setToolTip(c, QStringLiteral("Adresa nemá určenou polohu!"));
            rows.append(row);
        });
    }
    ListView1->addTopLevelItems(rows);
    // The rows now stand in the order of the query, whatever SortState says, so PrintOrder must
    // not pass a sort order on until a header is clicked again.
    ListSorted = false;
    ListView1->setEnabled(true);
    ListView1->setUpdatesEnabled(true);

    // With no row there is no record to edit, so the fields and the record commands are switched
    // off. The commands are not switched back on here, unlike the fields, which are unlocked
    // below.
    if (rows.isEmpty()) {
        LockFields(true);
        EnableRecordCommands(false);
        return;
    }
    LockFields(false);
    // The last row of the remembered name, else the first.
    QTreeWidgetItem* chosen = nullptr;
    // Goes from the end, so of several rows with the same name the last one wins. If the first
    // three rows are "A", "B", "A" and "A" is remembered, the third is chosen.
    for (auto it = rows.crbegin(); it != rows.crend() && !chosen; ++it)
        if ((*it)->text(0) == remembered)
            chosen = *it;
    SelectRow(chosen ? chosen : rows.first());
}

// Fills the fields from the record with this key. Key 0 stands for a row not stored yet: nothing
// is read and the fields are cleared, and the same happens when the key is no longer in the table.
void TADFrm::LoadRecord(int Key)
{
    bool found = false;
    // Dropped before reading, so that a record that is not found cannot leave the values of the
    // previous one behind as the basis for the next save.
    AsRead.Clear();
    if (Key != 0) {
        TLookupDataSet data(RecordDataSet, RecordQuery, {{QStringLiteral("klic"), Key}}, ConnectionName);
        data.FirstRow([&] {
            found = true;
            // Kept at the moment of reading, from the same row that fills the fields. SaveRecord
            // later hands AsRead to OpenForSave and posts through it.
            AsRead.Keep(data.Name());
            for (const auto& [column, field] : TextFields)
                field->setText(data.Text(column));
            DateTimePicker1->setTime(data.Field(QStringLiteral("zdrzeni")).toDateTime().time());
            // Any value but 0 counts as checked, while WriteFields stores -1.
            CheckBox1->setChecked(data.Integer(QStringLiteral("pouzivatot")) != 0);
            for (int day = 0; day < 7; ++day)
                WeekdayCombos[static_cast<size_t>(day)]->setEditText(
                    data.Text(QString::fromLatin1(WeekdayColumns[day])));
        });
    }
    if (!found)
        ClearFields();
    // Must come last: setting the texts above has fired MarkChanged, and a freshly loaded record
    // has no edits.
    Changed = false;
}

// Puts every bound field, the delay, the check box and the seven weekday texts into the open data
// set. It is the mirror of LoadRecord, so a column added to one belongs in the other. MainManager
// must not be null; SaveRecord checks that beforehand.
void TADFrm::WriteFields(const QString& DataSet)
{
    for (const auto& [column, field] : TextFields)
        MainManager->DataVexlor->SetFieldValue(DataSet, column, field->text());
    // The column holds a date with a time, so the delay is stored as a time on the program's zero
    // date. LoadRecord takes only the time part back.
    MainManager->DataVexlor->SetFieldValue(
        DataSet, QStringLiteral("zdrzeni"),
        QDateTime(vx::text::zeroDateTime().date(), DateTimePicker1->time()));
    MainManager->DataVexlor->SetFieldValue(DataSet, QStringLiteral("pouzivatot"),
                                           CheckBox1->isChecked() ? -1 : 0);
    for (int day = 0; day < 7; ++day)
        MainManager->DataVexlor->SetFieldValue(DataSet, QString::fromLatin1(WeekdayColumns[day]),
                                               WeekdayCombos[static_cast<size_t>(day)]->currentText());
}

// Opens the record, writes the fields and posts them. It returns Failed when there is no
// MainManager or the record cannot be opened; otherwise SaveOutcome turns the result of the post
// into the answer.
TAgendaForm::TSaveResult TADFrm::SaveRecord(int Key)
{
    if (!MainManager)
        return TSaveResult::Failed;
    bool insert = false;
    // Starts as Failed and is declared outside the block, because SaveOutcome needs it after the
    // data set has gone out of scope.
    TRecordAsRead::TPost posted = TRecordAsRead::TPost::Failed;
    {
        TLookupDataSet data(RecordDataSet, RecordQuery, {{QStringLiteral("klic"), Key}}, ConnectionName);
        if (!OpenForSave(data, Key, AsRead, insert))
            return TSaveResult::Failed;
        const QString& handle = data.Name();
        // Only the fields changed since the record was read are written.
        WriteFields(handle);
        posted = AsRead.Post(handle);
    }
    return SaveOutcome(AsRead, posted, Key, insert);
}

// Tells the user that the save failed and that the edits are still in the fields. The data layer's
// own message is added when there is one and it has not been shown yet; without a data layer the
// general sentence stands alone.
void TADFrm::ReportSaveFailure()
{
    QString text = QStringLiteral("Záznam se nepodařilo uložit. Změny zůstávají v polích.");
    // The data layer has shown its reason only when it reports in message boxes.
    const TADODataSetsList* layer =
        MainManager && MainManager->DataVexlor ? MainManager->DataVexlor->DataSetsList : nullptr;
    if (layer && layer->ReportMode != 1 && layer->ReportMode != 3 && !layer->LastMessage.isEmpty())
        text += QStringLiteral("\n") + layer->LastMessage;
    messageBox(this, text, CaptionError, MB_OK | MB_ICONERROR);
}

// Puts a note before the base form's question when orders or saved delivery plans refer to the
// address. It only informs: the counts do not prevent the deletion. A row with key 0 is not
// stored, so nothing can refer to it.
QString TADFrm::DeleteQuestionText(int Key)
{
    const QString question = TAgendaForm::DeleteQuestionText(Key);
    if (Key == 0)
        return question;
    // Runs a count bound to this key. The query must name its result "n"; when no row comes back,
    // the count stays 0.
    const auto count = [&](const char* sql) {
        int n = 0;
        TLookupDataSet data(ListDataSet, QString::fromLatin1(sql), {{QStringLiteral("klic"), Key}},
                            ConnectionName);
        data.FirstRow([&] { n = data.Integer(QStringLiteral("n")); });
        return n;
    };
    const int orders = count("select count(*) as n from fa where idadf=:klic");
    // One plan can stop at the same address several times, so distinct plans are counted, not
    // stops: three stops within one plan give 1.
    const int plans =
        count("select count(*) as n from (select distinct idrozvoz from rozstop where idadf=:klic) "
              "as p");
    if (orders == 0 && plans == 0)
        return question;
    QStringList named;
    if (orders > 0)
        named << QStringLiteral("objednávky: %1").arg(orders);
    if (plans > 0)
        named << QStringLiteral("uložené rozvozy: %1").arg(plans);
    // With 4 orders and 1 plan the note lists "objednávky: 4, uložené rozvozy: 1"; a count of 0 is
    // left out. The usual question follows on the next line.
    return QStringLiteral("Záznam uvádějí %1. Ty zůstanou beze změny.\n")
               .arg(named.join(QStringLiteral(", "))) +
           question;
}

void TADFrm::DeleteRecord(int Key)
{
    DeleteRecordIfPresent(RecordDataSet, RecordQuery, Key, ConnectionName);
}

// Reads the four shown columns again and changes the row's texts in place, so the list need not be
// rebuilt. If the key is not found in the table, the list stays as it is.
void TADFrm::RefreshRow(int Key)
{
    TLookupDataSet data(ListDataSet,
                        QStringLiteral("select firma, ulice, obec, psc from adf where klic=:klic"),
                        {{QStringLiteral("klic"), Key}}, ConnectionName);
    data.FirstRow([&] {
        const QStringList texts{data.Text(QStringLiteral("firma")), data.Text(QStringLiteral("ulice")),
                                data.Text(QStringLiteral("obec")), data.Text(QStringLiteral("psc"))};
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            TAgendaRow* row = ListView1->Row(i);
            if (row->Key() == Key)
                for (int c = 0; c < 4; ++c)
                    row->setText(c, texts[c]);
        }
    });
}

// Empties the fields for a new or missing record. Clearing fires MarkChanged as well, hence the
// reset of Changed at the end.
void TADFrm::ClearFields()
{
    for (const auto& entry : TextFields)
        entry.second->clear();
    for (QComboBox* combo : WeekdayCombos)
        combo->setEditText(QString());
    DateTimePicker1->setTime(QTime(0, 0, 0));
    // "Oblíbené trasy" keeps its state: a new record takes it over.
    Changed = false;
}

// Switches between a form with a record to edit and one without. The colour and the enabled state
// are set together for each field, and the map commands follow the same switch.
void TADFrm::LockFields(bool Locked)
{
    QList<QWidget*> fields;
    for (const auto& entry : TextFields)
        fields.append(entry.second);
    fields.append(DateTimePicker1);
    for (QComboBox* combo : WeekdayCombos)
        fields.append(combo);
    for (QWidget* field : fields) {
        SetFieldColour(field, Locked);
        // X and Y stay disabled even when unlocked, because they are set through the map, the
        // postcode or the picker and not by typing.
        field->setEnabled(!Locked && field != Edit7 && field != Edit8);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBox1, SpeedButton1, SpeedButton2,
                                                            SpeedButton8, SpeedButton9, GroupBox4, MapArea})
        control->setEnabled(!Locked);
    // The tab is disabled along with its page, so the user cannot switch to a map that has no
    // address to show.
    PageControl2->setTabEnabled(PageControl2->indexOf(MapArea), !Locked);
    Uritpozicizmapy1->setEnabled(!Locked);
    UritpozicizPS1->setEnabled(!Locked);
    SetMapEnabled(!Locked);
}

void TADFrm::EnableRecordCommands(bool Enable)
{
    TAgendaForm::EnableRecordCommands(Enable);
    Zmnapolohy1->setEnabled(Enable);
    Zobrazitnamap1->setEnabled(Enable);
    // These items are looked up by object name in the main menu, and a name that is not found is
    // skipped. Renaming one of them would silently take it out of this switch.
    for (const char* name : {"Uloit2", "Smazat3", "Uritpozicizmapy1", "UritpozicizPS1"})
        if (QAction* item = MainItem(name))
            item->setEnabled(Enable);
}

// Brings the billing page to the front first, since a field on a hidden page cannot take the
// focus.
QWidget* TADFrm::FirstField()
{
    PageControl1->setCurrentIndex(0);
    return Edit1;
}

void TADFrm::NewRowStarted()
{
    // The menu items wait for the record; the "Uložit" button saves it.
    Smazat1->setEnabled(false);
    Uloit1->setEnabled(false);
}

void TADFrm::ListView1ContextPopup()
{
    TAgendaForm::ListView1ContextPopup();
    const bool selected = ListView1->SelectedRow() != nullptr;
    Zmnapolohy1->setEnabled(selected);
    Zobrazitnamap1->setEnabled(selected);
}

// A click on the column already held in SortState turns the direction; another column takes over
// the direction in force. After a descending sort by column 0, a click on column 2 sorts by column
// 2, also descending.
void TADFrm::ListView1ColumnClick(int Column)
{
    if (Column == SortState.Column)
        SortState.Descending = !SortState.Descending;
    else
        SortState.Column = Column;
    ListView1->SortByColumn(SortState.Column, SortState.Descending);
    // From now on the order shown is that of SortState, and PrintOrder may pass it to the print
    // dialog.
    ListSorted = true;
}

void TADFrm::EnableAgendaLinks(bool Enabled)
{
    Royvoy1->setEnabled(Enabled);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TADFrm::Bezurenpolohy1Click()
{
    // Filter changes only after the user has agreed to leave the record. If it changed earlier, a
    // refusal would leave the old rows on screen under a new filter.
    if (!LeaveRecord())
        return;
    Filter = NoPositionFilter;
    RequestFillList();
}

void TADFrm::Vechny1Click()
{
    if (!LeaveRecord())
        return;
    Filter.clear();
    RequestFillList();
}

void TADFrm::Tisk1Click(QObject* Sender)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    const TAgendaRow* row = CurrentRow();
    // The current row becomes a condition such as "klic=12"; without a row the filter is empty.
    const QString filter = row ? QStringLiteral("klic=") + QString::number(row->Key()) : QString();
    io->ShowPrintDialog(QStringLiteral("Adresar"), filter, QString(), QString(), QString(), PrintOrder());
}

// Translates the sort shown in the list into field names for printing. Sorted by column 2
// descending, the result is "obec DESC"; an unsorted list gives an empty field list for the table
// adf.
TPrintListOrder TADFrm::PrintOrder() const
{
    // The list's columns are these fields of adf.
    static const std::array<const char*, 4> fields{"firma", "ulice", "obec", "psc"};
    TPrintListOrder order{QStringLiteral("adf"), QString()};
    if (ListSorted && SortState.Column >= 0 && SortState.Column < int(fields.size()))
        order.Fields = QString::fromLatin1(fields[size_t(SortState.Column)]) +
                       (SortState.Descending ? QStringLiteral(" DESC") : QString());
    return order;
}

// Checks the form of an address, not whether it exists. The part before "@" may not begin with a
// dot or a hyphen, each part of the domain begins and ends with a letter or digit, and at least
// one dot is required: "firma.cz" passes as a domain, "firma" does not. Letters with accents are
// allowed. The caller trims the text first.
bool TADFrm::IsMailAddress(const QString& Text)
{
    static const QRegularExpression address(QStringLiteral(
        R"(^[\p{L}\p{N}!#$%&'*+/=?^_`{|}~][\p{L}\p{N}.!#$%&'*+/=?^_`{|}~-]*@[\p{L}\p{N}](?:[\p{L}\p{N}-]*[\p{L}\p{N}])?(?:\.[\p{L}\p{N}](?:[\p{L}\p{N}-]*[\p{L}\p{N}])?)+$)"));
    return address.match(Text).hasMatch();
}

QString TADFrm::WebAddress(const QString& Text)
{
    QString address = Text.trimmed();
    if (address.isEmpty())
        return {};
    // A scheme is a word before ":" that is followed by "//" or holds no dot (a host with a
    // port, "firma.cz:8080", has none).
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//)?"));
    // In "firma.cz:8080" the word before the colon holds a dot and no "//" follows, so it is taken
    // as a host and gets the prefix. In "mailto:" there is no dot, so it counts as a scheme and is
    // refused below.
    const QRegularExpressionMatch match = scheme.match(address);
    const bool hasScheme =
        match.hasMatch() && (!match.captured(2).isEmpty() || !match.captured(1).contains(u'.'));
    if (!hasScheme)
        address.prepend(QStringLiteral("http://"));
    // StrictMode does not repair malformed text, so a slip in the field is reported to the user
    // instead of being opened as something else.
    const QUrl url(address, QUrl::StrictMode);
    const QString kind = url.scheme().toLower();
    if (!url.isValid() || (kind != u"http" && kind != u"https") || url.host().isEmpty())
        return {};
    return address;
}

void TADFrm::SpeedButton8Click()
{
    const QString address = Edit15->text().trimmed();
    if (!IsMailAddress(address)) {
        messageBox(this,
                   address.isEmpty() ? QStringLiteral("Adresa nemá zadaný e-mail.")
                                     : QStringLiteral("„%1“ není platná e-mailová adresa.").arg(address),
                   CaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    if (TInOutManager* io = InOut())
        io->ShowPrefilledMailDialog(address, QString(), QString(), QString(), QString(), 1);
}

void TADFrm::SpeedButton9Click()
{
    // Kept apart from the converted address, so that the message can tell an empty field from a
    // wrong entry and quote what was typed. Only an http or https address gets as far as
    // ShellOpen.
    const QString text = Edit16->text().trimmed();
    const QString address = WebAddress(text);
    if (address.isEmpty()) {
        messageBox(this,
                   text.isEmpty() ? QStringLiteral("Adresa nemá zadanou webovou stránku.")
                                  : QStringLiteral("„%1“ není webová adresa (http, https).").arg(text),
                   CaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    if (TInOutManager* io = InOut())
        io->ShellOpen(address);
}

void TADFrm::SpeedButton11Click()
{
    const TAgendaRow* row = CurrentRow();
    if (!row)
        return;
    // Links of a record not saved yet would belong to no address.
    if (row->Key() == 0) {
        messageBox(this, QStringLiteral("Omezující podmínky lze zadat až po uložení záznamu."),
                   CaptionInformation, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (TInOutManager* io = InOut())
        io->ShowExtraConstraintsDialog(3, row->Key(), {});
}

// ---------------------------------------------------------------------------------------------
// Positions on the map

void TADFrm::BuildMap()
{
    // The window must work without the map as well. A control that cannot be created leaves
    // KartoviControl1 null, and the methods that use it test for that, some of them showing "not
    // available".
    try {
        KartoviControl1 = TKartoviControl::Create(MapArea);
    } catch (...) {
        KartoviControl1.reset();
    }
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Zadatrouadnice1 = AddItem(PopupMenu2, "Zadatrouadnice1", QStringLiteral("Určit pozici z mapy"),
                              [this] { Zadatrouadnice1Click(); });
    UritpozicizPS2 = AddItem(PopupMenu2, "UritpozicizPS2", QStringLiteral("Určit pozici z PSČ"),
                             [this] { Button1Click(); });
    if (KartoviControl1) {
        if (QWidget* map = KartoviControl1->Widget()) {
            map->setObjectName(QStringLiteral("KartoviControl1"));
            MapArea->layout()->addWidget(map);
            // Qt emits customContextMenuRequested only under this policy. The point arrives in the
            // map's own coordinates, so it is converted to screen coordinates for the popup.
            map->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(map, &QWidget::customContextMenuRequested, this,
                    [this, map](const QPoint& At) { PopupMenu2->popup(map->mapToGlobal(At)); });
        }
        KartoviControl1->OnMapLButtonDown = [this](const QString& X, const QString& Y) {
            KartoviControl1MapLButtonDown(X, Y);
        };
        KartoviControl1->OnGetBubbleHelpText = [this](const QString& X, const QString& Y, const QString&,
                                                      int) { KartoviControl1GetBubbleHelpText(X, Y); };
    }
    // Connected after the pages have been added, because QTabWidget already emits currentChanged
    // when its first page goes in.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });

    // Ctrl+Space: from the map page back to the list; in the list, "Zobrazit na mapě".
    auto* back = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), MapArea);
    // The same keys serve two commands, so each is limited to its place: this one to the map page
    // and what lies on it, the other to the list alone.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { PageControl2->setCurrentIndex(0); });
    Zobrazitnamap1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    Zobrazitnamap1->setShortcutContext(Qt::WidgetShortcut);
    // A shortcut with WidgetShortcut context works in the widgets that hold the action. Without
    // this line the keys would do nothing while the list has the focus.
    ListView1->addAction(Zobrazitnamap1);

    // A child of the viewport, not of the list, because ShowMunicipalityPicker places it with
    // coordinates counted from the viewport, below the header.
    ComboBox8 = new QComboBox(ListView1->viewport());
    ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
    ComboBox8->setEditable(true);
    ComboBox8->setInsertPolicy(QComboBox::NoInsert);
    ComboBox8->hide();
    // Both the box and its edit line are watched, since a double click on the text goes to the
    // edit line.
    ComboBox8->installEventFilter(this);
    ComboBox8->lineEdit()->installEventFilter(this);
}

// Gives the municipality picker its keys: Enter or a double click takes the choice, Escape closes
// it, and so does losing the focus to another widget. Returning true stops the event there;
// everything else goes on to the base form.
bool TADFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    // The first test covers events that come before BuildMap has made the picker. While it is
    // hidden, its events get no special treatment.
    if (ComboBox8 && (Watched == ComboBox8 || Watched == ComboBox8->lineEdit()) && ComboBox8->isVisible()) {
        switch (Event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ObecList1DblClick();
                return true;
            }
            if (key == Qt::Key_Escape) {
                HidePicker();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            ObecList1DblClick();
            return true;
        // The decision is queued, because the focus is still moving while this event is handled.
        // Once it has settled the conditions are tested again, so a picker that has been closed or
        // has got the focus back in the meantime is left alone.
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(Event)->reason();
            // The picker's own list takes the focus while it is open.
            if (reason != Qt::PopupFocusReason && !ComboBox8->view()->isVisible() &&
                !ComboBox8->isAncestorOf(QApplication::focusWidget()))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (ComboBox8->isVisible() && !ComboBox8->hasFocus() &&
                            !ComboBox8->view()->isVisible() &&
                            QApplication::focusWidget() != ComboBox8->lineEdit())
                            HidePicker();
                    },
                    Qt::QueuedConnection);
            break;
        }
        default:
            break;
        }
    }
    return TAgendaForm::eventFilter(Watched, Event);
}

// The menu items exist even without a map control, so they are switched in either case; the
// control itself only when there is one.
void TADFrm::SetMapEnabled(bool Enabled)
{
    if (KartoviControl1)
        KartoviControl1->SetEnabled(Enabled);
    Zadatrouadnice1->setEnabled(Enabled);
    UritpozicizPS2->setEnabled(Enabled);
}

// Prepares the map at first use. It may be called freely, as PageControl2Change does on each
// change of page: once an atlas is set it returns at once and leaves the user's zoom alone.
void TADFrm::SetUpMap()
{
    TInOutManager* io = InOut();
    if (!KartoviControl1 || !io || !KartoviControl1->Atlas().isEmpty())
        return;
    KartoviControl1->SetZoom(1000);
    KartoviControl1->SetDataVersion(short(io->MapVersion));
    KartoviControl1->SetAtlas(io->AtlasCode);
}

void TADFrm::ShowAddressSymbol(const QString& X, const QString& Y, short Code, const QString& Label)
{
    if (!KartoviControl1)
        return;
    // Deleted first, so that a second call with the same code moves the symbol instead of leaving
    // one at the old place. The callers here all use code 1, so the map shows one address at a
    // time.
    KartoviControl1->ObjectDelete(Code);
    KartoviControl1->ObjectAdd(Code, X, Y, Label,
                               QDir(GetProgramDirectory()).filePath(QStringLiteral("KVS.ICO")));
}

// The common end of the map click, the postcode search and the picker. Setting the fields marks
// the record as changed through textChanged; storing it is left to the save command.
void TADFrm::SetPosition(const QString& X, const QString& Y)
{
    Edit7->setText(X);
    Edit8->setText(Y);
    ShowAddressSymbol(Edit7->text(), Edit8->text(), 1, Edit1->text());
}

void TADFrm::PageControl2Change()
{
    SetUpMap();
    ShowAddressSymbol(Edit7->text(), Edit8->text(), 1, Edit1->text());
}

// Without a map the button is released again, so it does not look active. Releasing it by hand
// just cancels the pick; pressing it opens the map page and waits for a click there.
void TADFrm::SpeedButton1Click()
{
    if (!KartoviControl1) {
        SpeedButton1->setChecked(false);
        ShowNotAvailable();
        return;
    }
    if (!SpeedButton1->isChecked())
        return;
    PageControl2->setCurrentWidget(MapArea);
    SetUpMap();
}

void TADFrm::Zadatrouadnice1Click()
{
    // setChecked does not emit clicked, so the handler has to be called directly.
    SpeedButton1->setChecked(true);
    SpeedButton1Click();
}

void TADFrm::Uritpozicizmapy1Click(QObject* Sender)
{
    if (!KartoviControl1) {
        ShowNotAvailable();
        return;
    }
    // Each use turns the lasting pick mode on or off. While it is on, every map click sets the
    // position, whereas SpeedButton1 alone allows a single one.
    PickMode = !PickMode;
    if (PickMode)
        Zadatrouadnice1Click();
}

void TADFrm::KartoviControl1MapLButtonDown(const QString& X, const QString& Y)
{
    // Without a current row there is no record to take the position.
    if (!CurrentRow())
        return;
    // In pick mode the button stays pressed and further clicks move the position again. Otherwise
    // the click counts only while SpeedButton1 is down, and it releases the button.
    if (PickMode) {
        SetPosition(X, Y);
    } else if (SpeedButton1->isChecked()) {
        SetPosition(X, Y);
        SpeedButton1->setChecked(false);
    }
}

// Names the nearest municipality and its postcode in the map's bubble. When none is found, the
// bubble text is not touched.
void TADFrm::KartoviControl1GetBubbleHelpText(const QString& X, const QString& Y)
{
    TInOutManager* io = InOut();
    if (!io || !KartoviControl1)
        return;
    if (const TObec* town = io->FindNearestMunicipality(X, Y))
        KartoviControl1->SetBubbleHelpText(QStringLiteral("Obec: ") + town->Nazev +
                                           QStringLiteral(", PSČ: ") + town->PSC);
}

// Fetches the list at first need and keeps the pointer. Without a controller it stays null, which
// FindMunicipalityByPostcode accepts and answers with null.
void TADFrm::EnsureMunicipalityList()
{
    if (!Municipalities)
        if (TInOutManager* io = InOut())
            Municipalities = io->GetMunicipalityList();
}

// X and Y are written only on success; when the postcode is not found they keep the caller's
// values.
bool TADFrm::FindPositionByPostcode(TObecList* List, const QString& Town, const QString& Code, QString& X,
                                    QString& Y)
{
    const TObec* taken = FindMunicipalityByPostcode(List, Town, Code);
    if (!taken)
        return false;
    X = taken->X;
    Y = taken->Y;
    return true;
}

// Several municipalities can share a postcode, so the town decides between them. The first entry
// is the fallback, and a later one replaces it when the names agree over the length of the
// shorter. Null means no list, an empty code or no entry.
const TObec* TADFrm::FindMunicipalityByPostcode(TObecList* List, const QString& Town, const QString& Code)
{
    // Five characters are brought to the spaced form used for the search: "11000" becomes "110
    // 00". Any other length is searched as typed.
    const QString code = Code.size() == 5 ? Code.left(3) + u' ' + Code.right(2) : Code;
    if (!List || code.isEmpty())
        return nullptr;
    const QString town = Town.toUpper();
    const TObec* taken = nullptr;
    List->ForEachWithPostcode(code, [&](const TObec* entry) {
        if (!taken) {
            taken = entry;
            return;
        }
        const QString name = entry->Nazev.toUpper();
        // With the town "Praha" and the entry "Praha 4" the shorter length is 5, both beginnings
        // are "PRAHA", and the entry is taken. As the walk goes on, the last agreeing entry wins.
        // An empty town gives length 0, which agrees with every entry.
        const qsizetype n = std::min(name.size(), town.size());
        if (QStringView(name).left(n) == QStringView(town).left(n))
            taken = entry;
    });
    return taken;
}

// Sets the position from the postcode and town of the billing address. The button and both menu
// items end here. An unknown postcode changes nothing.
void TADFrm::Button1Click()
{
    if (!CurrentRow())
        return;
    EnsureMunicipalityList();
    const TObec* town = FindMunicipalityByPostcode(Municipalities, Edit6->text(), Edit5->text());
    if (!town)
        return;
    SetPosition(town->X, town->Y);
    // an empty town takes the code's municipality
    if (Edit6->text().trimmed().isEmpty())
        Edit6->setText(town->Nazev);
}

void TADFrm::SpeedButton2Click()
{
    Button1Click();
}

void TADFrm::UritpozicizPS1Click(QObject* Sender)
{
    Button1Click();
}

void TADFrm::Zmnapolohy1Click()
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    if (io->PrahaAtlas) {
        const TAgendaRow* row = ListView1->SelectedRow();
        // The reload asks first about unsaved edits.
        if (row && row->Key() != 0 && LeaveRecord())
            RequestFillList();
        return;
    }
    ShowMunicipalityPicker();
}

// Lays an editable list of municipalities over the town cell of the selected row. The list is
// filled once and kept for later uses; the text starts with the row's own town.
void TADFrm::ShowMunicipalityPicker()
{
    TAgendaRow* row = ListView1->SelectedRow();
    TInOutManager* io = InOut();
    if (!row || !io)
        return;
    if (ComboBox8->count() == 0)
        io->FillMunicipalityCombo(ComboBox8);
    ComboBox8->setEditText(row->text(2));
    const QRect place = ListView1->visualItemRect(row);
    // The left edge of the third column: with widths of 300 and 120 for the first two it lies at
    // 420. The position of column 0 is added because it turns negative when the list is scrolled
    // sideways.
    const int left =
        ListView1->columnViewportPosition(0) + ListView1->columnWidth(0) + ListView1->columnWidth(1);
    // A combo box needs more height than a narrow row offers, so the larger of the two is used.
    ComboBox8->setGeometry(left, place.top(), ListView1->columnWidth(2),
                           std::max(place.height(), ComboBox8->sizeHint().height()));
    ComboBox8->show();
    ComboBox8->raise();
    ComboBox8->setFocus();
    ComboBox8->showPopup();
    ListView1->viewport()->unsetCursor();
}

// Takes the picker's choice. A text that matches no municipality leaves the position as it was,
// but the picker closes and the save command runs in either case.
void TADFrm::ObecList1DblClick()
{
    TInOutManager* io = InOut();
    if (io)
        if (const TObec* town = io->FindMunicipalityByLabel(ComboBox8->currentText()))
            SetPosition(town->X, town->Y);
    HidePicker();
    Uloit1Click(Uloit1);
}

// Also returns the focus to the list, so the keyboard goes on working there after the picker has
// gone.
void TADFrm::HidePicker()
{
    ComboBox8->hidePopup();
    ComboBox8->hide();
    ListView1->setFocus();
}

void TADFrm::Zobrazitnamap1Click()
{
    if (!KartoviControl1) {
        ShowNotAvailable();
        return;
    }
    // The setup has to come before the zoom below, because SetUpMap sets the zoom to 1000 and
    // would undo the closer view of 200.
    if (KartoviControl1->Atlas().isEmpty()) {
        PageControl2->setCurrentWidget(MapArea);
        SetUpMap();
    }
    // The symbol, the zoom and the centre are set first and the page is shown last, so the map
    // appears with the address already in the middle.
    ShowAddressSymbol(Edit7->text(), Edit8->text(), 1, Edit1->text());
    KartoviControl1->SetZoom(200);
    KartoviControl1->SetXPos(Edit7->text());
    KartoviControl1->SetYpos(Edit8->text());
    PageControl2->setCurrentWidget(MapArea);
}
