// The settings sheet, its pages, the colour dialog and the palette functions.

#include "mapengine/mapview/sheet.h"
#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/mapview/active.h"
#include "mapengine/mapview/frame.h"
#include "platform/text/Cp1250.h"
#include "platform/win/HelpWindow.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

using namespace vx::win;

namespace {

constexpr const char* SystemTemplate = "SETUP_SYSTEM";
constexpr const char* CoordTemplate = "SETUP_COORD";
constexpr const char* ActivTemplate = "SETUP_ACTIV";

// The shared body of the three page procedures: it turns a notification into a call of Activate or
// Apply on the page. A widget of another class, or one still inside the MapSetupPage constructor,
// fails the cast and the message is ignored.
template <class Page> LRESULT pageProcedure(HWND dialog, UINT message, LPARAM lParam)
{
    if (message != WM_NOTIFY || !lParam)
        return 0;
    auto* page = dynamic_cast<Page*>(windowWidget(dialog));
    if (!page)
        return 0;
    switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case MapPageSetActive:
        page->Activate();
        break;
    case MapPageApply:
        page->Apply();
        break;
    }
    return 0;
}

// The header lives on this function's stack, so a page must not keep its address after handling
// the message.
void notifyPage(HWND page, UINT code)
{
    NMHDR header;
    header.hwndFrom = page;
    header.code = code;
    sendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

// Gives null when the window in Param is not a map window; MapMakeSettingsSheet then leaves the
// tab out. Otherwise the new page belongs to parent.
template <class Page> QWidget* makePage(const MapPropPage& record, QWidget* parent)
{
    return MapWinOf(record.Param) ? new Page(record.Param, parent) : nullptr;
}

QString text(const char* bytes)
{
    return vx::text::fromCp1250(QByteArray(bytes));
}

// Only asks the drawing surface for an update. A window without map data or without a surface is
// passed over.
void repaintMap(HWND map)
{
    if (MapWin* win = MapWinOf(map))
        if (QWidget* surface = MapChildWidget(*win, MapIdPaint))
            surface->update();
}

} // namespace

MapSetupPage::MapSetupPage(const char* name, HWND map, QWidget* parent) : QWidget(parent), m_map(map)
{
    setObjectName(QString::fromLatin1(name));
    // The first page built registers all three classes, and later pages skip this. It must come
    // before createWindow, which uses the page's name as the class name.
    static const bool registered = [] {
        registerClass(QString::fromLatin1(SystemTemplate), SetupSystemProc);
        registerClass(QString::fromLatin1(CoordTemplate), SetupCoordProc);
        registerClass(QString::fromLatin1(ActivTemplate), SetupActivProc);
        return true;
    }();
    (void)registered;
    m_self = createWindow(QString::fromLatin1(name), nullptr, this, LPARAM(map));
}

// System page

namespace {
// One check box of the system page and the window style bit that it shows. The index in
// SystemBoxes is also the index in m_box, so the order of the table matters: the first four boxes
// lie on the page itself, the others in the status group, and index 2 switches that group.
struct SystemBox {
    int Control;
    const char* Text;
    std::uint32_t Bit;
};
constexpr SystemBox SystemBoxes[9] = {
    {100, "Měřítka", MapStyleRulers},
    {101, "Zoom a pozice", MapStyleScroll},
    {102, "Stavová řádka", MapStyleStatus},
    {103, "Nástrojová lišta", MapStyleToolBar},
    {104, "Ukazovat akci", MapStyleAction},
    {105, "Vypisovat objekt", MapStyleObject},
    {106, "Ukazovat souřadnice", MapStyleCoords},
    {107, "Ukazovat měřítko číselně", MapStyleScaleNumber},
    {108, "Ukazovat měřítko obrázkem", MapStyleScalePicture},
};
} // namespace

SetupSystemPage::SetupSystemPage(HWND map, QWidget* parent) : MapSetupPage(SystemTemplate, map, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* status = new QGroupBox(QString::fromUtf8("Stavová řádka"), this);
    status->setObjectName(QStringLiteral("109"));
    auto* statusLayout = new QVBoxLayout(status);
    for (int i = 0; i < 9; ++i) {
        const SystemBox& b = SystemBoxes[i];
        m_box[i] = new QCheckBox(QString::fromUtf8(b.Text), i < 4 ? static_cast<QWidget*>(this) : status);
        m_box[i]->setObjectName(QString::number(b.Control));
        (i < 4 ? layout : statusLayout)->addWidget(m_box[i]);
    }
    layout->addWidget(status);
    layout->addStretch();
    connect(m_box[2], &QCheckBox::toggled, this, [this] { enableStatus(); });
}

std::uint32_t SetupSystemPage::StyleBit(int control)
{
    for (const SystemBox& b : SystemBoxes)
        if (b.Control == control)
            return b.Bit;
    return 0;
}

// Disabling the group greys the boxes inside it but keeps their ticks, and Apply still collects
// them.
void SetupSystemPage::enableStatus()
{
    const bool on = m_box[2]->isChecked();
    findChild<QGroupBox*>(QStringLiteral("109"))->setEnabled(on);
}

void SetupSystemPage::Activate()
{
    const std::uint32_t style = windowStyle(Map());
    for (int i = 0; i < 9; ++i)
        m_box[i]->setChecked((style & SystemBoxes[i].Bit) != 0);
    // The toggled signal comes only when a tick changes, so the group is also set here for the
    // case where box 2 already had the right state.
    enableStatus();
}

void SetupSystemPage::Apply()
{
    if (!MapWinOf(Map()))
        return;
    // The bits are gathered from zero, so an unticked box hands its style over as off.
    std::uint32_t bits = 0;
    for (int i = 0; i < 9; ++i)
        if (m_box[i]->isChecked())
            bits |= SystemBoxes[i].Bit;
    MapSetStyle(Map(), bits);
}

// Coordinate page

SetupCoordPage::SetupCoordPage(HWND map, QWidget* parent) : MapSetupPage(CoordTemplate, map, parent)
{
    auto* layout = new QVBoxLayout(this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("100"));
    m_x = new QLabel(this);
    m_x->setObjectName(QStringLiteral("101"));
    m_y = new QLabel(this);
    m_y->setObjectName(QStringLiteral("102"));
    layout->addWidget(m_combo);
    layout->addWidget(m_x);
    layout->addWidget(m_y);
    layout->addStretch();
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { preview(); });
}

void SetupCoordPage::Activate()
{
    const MapWin* win = MapWinOf(Map());
    if (!win)
        return;
    // Refilling the combo box moves its current index, and each move would start a preview. The
    // signals are held back until the list is complete, and one preview is made explicitly at the
    // end.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    char name[64] = {};
    LoadCoordString(1, name, sizeof name);
    // Each entry carries its coordinate type as item data, which preview and Apply read back. Type
    // 1 is put in by hand at the head of the list.
    m_combo->addItem(text(name), 1);
    FillCoordCombo(this, 100, MapAtlasName(*win), win->CoordType);
    // findData gives -1 for a type that is not in the list; the maximum turns this into the first
    // entry.
    m_combo->setCurrentIndex(std::max(m_combo->findData(int(win->CoordType)), 0));
    preview();
}

void SetupCoordPage::preview()
{
    const MapWin* win = MapWinOf(Map());
    if (!win || m_combo->currentIndex() < 0)
        return;
    const LfCom& c = win->Lf.Com;
    // Halving before adding avoids overflow: two edges of 2000000000 would exceed 32 bits as a
    // sum, but their halves add up to 2000000000. Odd edges can shift the centre by a unit, as 3
    // and 5 give 3.
    const std::int32_t centre[2] = {c.Left / 2 + c.Right / 2, c.Top / 2 + c.Bottom / 2};
    char x[64] = {}, y[64] = {};
    DisplayKartovia(MapAtlasName(*win), m_combo->currentData().toUInt(), centre, x, y, 0);
    m_x->setText(text(x));
    m_y->setText(text(y));
}

// With an empty list there is no chosen type, and the window keeps the one it has.
void SetupCoordPage::Apply()
{
    if (m_combo->currentIndex() >= 0)
        SetCoordType(Map(), std::uint16_t(m_combo->currentData().toUInt()));
}

// Colour strip

namespace {
constexpr int CellSize = 24;
constexpr int CellsPerRow = 16;
} // namespace

MapColourStrip::MapColourStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("104"));
    // 16 columns and 4 rows of 24 pixels give room for 64 cells, the upper limit of the number
    // field. The added 2 is a border of one pixel on each side, so the strip is 386 by 98.
    setFixedSize(CellsPerRow * CellSize + 2, 4 * CellSize + 2);
    setFocusPolicy(Qt::StrongFocus);
}

// Cells run left to right, then down. Cell 17 is column 1 of row 1, so its corner is at 25, 25.
QRect MapColourStrip::CellRect(int cell) const
{
    return QRect(1 + (cell % CellsPerRow) * CellSize, 1 + (cell / CellsPerRow) * CellSize, CellSize,
                 CellSize);
}

// Only cells below the current number can be hit; the empty rest of the strip gives -1.
int MapColourStrip::CellAt(const QPoint& point) const
{
    for (int i = 0; i < MapActiveColours().Number; ++i)
        if (CellRect(i).contains(point))
            return i;
    return -1;
}

// The clamp keeps the selection on an existing cell: with 10 colours left, a selected cell 40
// becomes 9. Activate and SetNumber therefore select the current cell again. Number must be at
// least 1 for the clamp to be valid.
void MapColourStrip::Select(int cell)
{
    m_selected = std::clamp(cell, 0, MapActiveColours().Number - 1);
    update();
}

void MapColourStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    const ActiveColours& t = MapActiveColours();
    for (int i = 0; i < t.Number; ++i) {
        const QRect cell = CellRect(i);
        const ActiveColour& e = t.Entry[i];
        painter.fillRect(cell.adjusted(4, 4, -4, -4), e.Colour);
        painter.setPen(e.Border);
        // A one-pixel outline reaches one pixel beyond the rectangle at the right and bottom. The
        // -5 makes up for this, so the border lies on the edge of the 16 by 16 fill.
        painter.drawRect(cell.adjusted(4, 4, -5, -5));
        painter.drawText(cell, Qt::AlignCenter, QStringLiteral("%1.").arg(i + 1));
        if (i == m_selected) {
            painter.setPen(QPen(palette().windowText().color(), 1, Qt::DotLine));
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
}

void MapColourStrip::mousePressEvent(QMouseEvent* event)
{
    const int cell = CellAt(event->position().toPoint());
    if (cell < 0)
        return;
    // The cell is selected before the right-click callback runs, because ChangeColour works on the
    // selected cell.
    Select(cell);
    if (event->button() == Qt::RightButton && OnRightClick)
        OnRightClick();
}

// Active page

SetupActivPage::SetupActivPage(HWND map, QWidget* parent) : MapSetupPage(ActivTemplate, map, parent)
{
    auto* layout = new QVBoxLayout(this);
    m_auto = new QRadioButton(QString::fromUtf8("Automaticky nejstarší objekt"), this);
    m_auto->setObjectName(QStringLiteral("100"));
    m_manual = new QRadioButton(QString::fromUtf8("Ručně"), this);
    m_manual->setObjectName(QStringLiteral("101"));
    // The number field and its spin buttons are one control here.
    m_number = new QSpinBox(this);
    m_number->setObjectName(QStringLiteral("103"));
    // This lifts the field's start value from 0 to 1. The signal is connected further down, so the
    // change does not reach SetNumber and cut the shared table to one colour.
    m_number->setRange(1, 64);
    m_strip = new MapColourStrip(this);
    auto* change = new QPushButton(QString::fromUtf8("Změnit barvu"), this);
    change->setObjectName(QStringLiteral("105"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_number);
    row->addStretch();
    row->addWidget(change);
    layout->addWidget(m_auto);
    layout->addWidget(m_manual);
    layout->addLayout(row);
    layout->addWidget(m_strip);
    layout->addStretch();
    connect(m_number, &QSpinBox::valueChanged, this, [this](int n) { SetNumber(n); });
    connect(change, &QPushButton::clicked, this, [this] { ChangeColour(); });
    m_strip->OnRightClick = [this] { ChangeColour(); };
}

void SetupActivPage::Activate()
{
    const ActiveColours& t = MapActiveColours();
    (t.Switch == 2 ? m_manual : m_auto)->setChecked(true);
    // Without the blocker, filling the field could call SetNumber, which announces a colour change
    // and repaints the map just because the page is shown.
    const QSignalBlocker block(m_number);
    m_number->setValue(t.Number);
    m_strip->Select(m_strip->Selected());
}

// Changes the shared table at once, so the map shows the result before Apply. Going from 10 to 12
// gives entries 10 and 11 their default colours. Shrinking leaves the entries above in place, but
// growing again resets them to defaults.
void SetupActivPage::SetNumber(int number)
{
    ActiveColours& t = MapActiveColours();
    number = std::clamp(number, 1, 64);
    for (int i = t.Number; i < number; ++i)
        ActiveRebuild(t.Entry[i], ActiveDefaultColour(i));
    // The new number must be set before Select, which clamps against it.
    t.Number = number;
    ActiveColoursChanged();
    m_strip->Select(m_strip->Selected());
    repaintMap(Map());
}

// Like SetNumber, this acts on the shared table immediately; a cancelled dialog leaves the table
// as it was.
void SetupActivPage::ChangeColour()
{
    ActiveColours& t = MapActiveColours();
    const int cell = m_strip->Selected();
    if (cell < 0 || cell >= t.Number)
        return;
    const std::optional<QColor> chosen = MapChooseColour(this, t.Entry[cell].Colour);
    if (!chosen)
        return;
    ActiveRebuild(t.Entry[cell], *chosen);
    ActiveColoursChanged();
    m_strip->update();
    repaintMap(Map());
}

void SetupActivPage::Apply()
{
    ActiveColours& t = MapActiveColours();
    // Only the switch is taken over here, since number and colours are already in the table. The
    // store call then saves the table, and a failure is reported without undoing anything.
    t.Switch = m_manual->isChecked() ? 2 : 1;
    const MapWin* win = MapWinOf(Map());
    if (!ActiveStoreColours(t, win ? win->DataVersion : 90))
        messageBox(this, QString::fromUtf8("Barvy aktivních objektů se nepodařilo uložit do nastavení."),
                   CaptionError, MB_OK | MB_ICONERROR);
}

// Colour dialog and palette

std::optional<QColor> MapChooseColour(QWidget* parent, const QColor& colour)
{
    // Custom colours are shared by all colour dialogs of the application, so they are set to black
    // before each opening.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(0, 0, 0));
    QColorDialog dialog(colour, parent);
    dialog.setObjectName(QStringLiteral("CHOOSERGB"));
    // No display of this system uses a palette, so the nearest-palette button never shows.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor c = dialog.selectedColor();
    // Only red, green and blue are kept, which makes the result opaque.
    return QColor(c.red(), c.green(), c.blue());
}

// Rounds a colour part from 0 to 255 to the nearest multiple of 51: 25 gives 0, 26 gives 51, 100
// gives 102 and 255 stays.
int MapPaletteLevel(int value)
{
    return (value + 25) / 51 * 51;
}

QColor MapNearestPaletteColour(const QColor& colour)
{
    return QColor(MapPaletteLevel(colour.red()), MapPaletteLevel(colour.green()),
                  MapPaletteLevel(colour.blue()));
}

// The sheet

QWidget* MapMakeSettingsSheet(HWND window, std::uint32_t pages, QWidget* parent)
{
    std::vector<MapPropPage> records;
    // The tabs come in this order whatever the mask. A page that GetMapPropWin refuses, such as
    // coordinates without an atlas, is left out.
    for (const std::uint32_t page : {MapPageSystem, MapPageCoord, MapPageActiv}) {
        MapPropPage record;
        if ((pages & page) && GetMapPropWin(window, &record, int(page)))
            records.push_back(record);
    }
    if (records.empty())
        return nullptr;
    auto* sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("MapPropertySheet"));
    sheet->setWindowTitle(QString::fromUtf8("Nastavení"));
    sheet->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* tabs = new QTabWidget(sheet);
    tabs->setObjectName(QStringLiteral("12320"));
    // The list is used by slots that run after this function has returned, so they share its
    // ownership instead of referring to a local variable.
    auto activated = std::make_shared<std::vector<HWND>>();
    std::vector<HWND> handles;
    for (const MapPropPage& r : records) {
        // The cast relies on every Make function creating a class derived from MapSetupPage, as
        // makePage does here.
        auto* page = static_cast<MapSetupPage*>(r.Make(r, tabs));
        if (!page)
            continue;
        tabs->addTab(page, QString::fromUtf8(r.Title));
        handles.push_back(page->Handle());
    }
    const auto activate = [tabs, activated](int index) {
        auto* page = dynamic_cast<MapSetupPage*>(tabs->widget(index));
        if (!page)
            return;
        notifyPage(page->Handle(), MapPageSetActive);
        // Each page is noted once, on its first showing. OK applies only the noted pages: one
        // never shown still has its constructor state, and the system page would then apply all
        // its styles as off.
        if (std::find(activated->begin(), activated->end(), page->Handle()) == activated->end())
            activated->push_back(page->Handle());
    };
    QObject::connect(tabs, &QTabWidget::currentChanged, sheet, activate);
    const auto button = [sheet](int id, const QString& caption) {
        auto* b = new QPushButton(caption, sheet);
        b->setObjectName(QString::number(id));
        // Keeps the buttons from becoming the default when they get the focus; OK is made the
        // default explicitly.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* ok = button(IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = button(IDCANCEL, QStringLiteral("Storno"));
    QPushButton* help = button(9, QString::fromUtf8("Nápověda"));
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, activated] {
        for (HWND page : *activated)
            notifyPage(page, MapPageApply);
        sheet->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, sheet,
                     [] { vx::win::showHelp(QString::fromLatin1(MapSettingsHelpPage)); });
    vx::win::bindHelpKey(sheet, help);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // The first tab became current before the signal was connected, so its activation is made by
    // hand. Without any tab the widget is null and nothing happens.
    activate(0);
    return sheet;
}

extern "C" {

// The caller's memory must have room for a MapPropPage. It is written only at the end, so a
// refused request leaves it untouched.
BOOL GetMapPropWin(HWND window, void* page, int which)
{
    const MapWin* win = MapWinOf(window);
    if (!win || !page)
        return 0;
    MapPropPage record;
    record.Flags = MapPageHasHelp;
    record.Param = window;
    switch (which) {
    case int(MapPageSystem):
        record.Template = SystemTemplate;
        record.Title = "Systém";
        record.Procedure = SetupSystemProc;
        record.Make = makePage<SetupSystemPage>;
        break;
    case int(MapPageCoord):
        // The preview needs the atlas name and the extent of the map, so this page is offered only
        // with an atlas.
        if (!MapHasAtlas(*win))
            return 0;
        record.Template = CoordTemplate;
        record.Title = "Souřadnice";
        record.Procedure = SetupCoordProc;
        record.Make = makePage<SetupCoordPage>;
        break;
    case int(MapPageActiv):
        record.Template = ActivTemplate;
        record.Title = "Aktivní vykreslování";
        record.Procedure = SetupActivProc;
        record.Make = makePage<SetupActivPage>;
        break;
    default:
        return 0;
    }
    *static_cast<MapPropPage*>(page) = record;
    return 1;
}

LRESULT SetupSystemProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    return pageProcedure<SetupSystemPage>(dialog, message, lParam);
}

LRESULT SetupCoordProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    return pageProcedure<SetupCoordPage>(dialog, message, lParam);
}

LRESULT SetupActivProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    return pageProcedure<SetupActivPage>(dialog, message, lParam);
}

BOOL GetMapPropCtl(HWND dialog, int item, void* page, int which)
{
    return GetMapPropWin(dialogItem(dialog, std::uintptr_t(item)), page, which);
}

BOOL MapPropertyWin(HWND window, std::uint32_t pages)
{
    if (!MapWinOf(window))
        return 0;
    QWidget* sheet = MapMakeSettingsSheet(window, pages, windowWidget(window));
    if (!sheet)
        return 0;
    // The call returns when the dialog is closed. The sheet is then deleted here rather than left
    // to its parent, and the result is 1 after Storno as well as after OK.
    static_cast<QDialog*>(sheet)->exec();
    delete sheet;
    return 1;
}

BOOL MapPropertyCtl(HWND dialog, int item, std::uint32_t pages)
{
    return MapPropertyWin(dialogItem(dialog, std::uintptr_t(item)), pages);
}

// No display of this system uses a palette: nothing to realise.
BOOL RestoreColor(HWND, UINT, HWND)
{
    return 0;
}

} // extern "C"
