/*
 * Shows the properties of one layout element on up to five pages and writes them back to it.
 * Execute lets FillFromElement load the controls and choose the pages by the element's kind, then
 * runs the dialog; "Ok" and "Použít" both lead to ApplyToElement, which reads the controls through
 * the Store methods, the counterparts of the Load methods. Between loading and applying, the
 * edited values live in the controls alone, hidden ones included. The controls' change signals
 * drive two previews, a sample text and a miniature page, and they fire during loading too, so the
 * pages must be fully built before that.
 */
#include "layoutor/TVlLabelDlg.h"

#include "layoutor/dialogparts.h"
#include "layoutor/layoutorhelp.h"

#include "platform/report/Bands.h"
#include "platform/report/Elements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace vx::report;
using vx::layoutor::TColorShape;

namespace vx::layoutor {

// The miniature page of "Stránka": the report's page at its zoom, with its margins dashed.
class TPageMiniature : public QWidget {
public:
    // The report is held by reference, not copied: MiniaturePageChange alters it and asks for a
    // repaint, and the new values are read in the next paintEvent. It must therefore exist
    // whenever this widget is painted.
    TPageMiniature(const TQuickRep& report, QWidget* parent) : QWidget(parent), m_report(report) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TPageValues page = m_report.Page();
        const bool landscape = m_report.Orientation() == poLandscape;
        // The page's measures are in tenths of a millimetre, so one factor turns them all into
        // pixels at the report's zoom; a zoom of 8 gives 8/100 of the full size.
        const double pixelsPerTenth = TenthsMmToPixels(1.0) * m_report.Zoom() / 100.0;
        // Width and Length describe the upright page and are swapped here for landscape: an A4
        // page of 2100 × 2970 tenths is drawn 2970 wide and 2100 high.
        const double width = (landscape ? page.Length : page.Width) * pixelsPerTenth;
        const double height = (landscape ? page.Width : page.Length) * pixelsPerTenth;
        QPainter p(this);
        const QRectF sheet(2, 2, width, height);
        // The grey shadow is painted before the white sheet, which covers all of it but a strip
        // two pixels wide at the right and the bottom.
        p.fillRect(sheet.translated(2, 2), QColor(128, 128, 128));
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(sheet);
        const QRectF inner =
            sheet.adjusted(page.LeftMargin * pixelsPerTenth, page.TopMargin * pixelsPerTenth,
                           -page.RightMargin * pixelsPerTenth, -page.BottomMargin * pixelsPerTenth);
        // When opposite margins meet or overlap, the inner rectangle has no positive size, and the
        // margin line is left out.
        if (inner.width() > 0 && inner.height() > 0) {
            p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DotLine));
            p.drawRect(inner);
        }
    }

private:
    const TQuickRep& m_report;
};

} // namespace vx::layoutor

using vx::layoutor::TPageMiniature;

namespace {

const QString BaseCaption = QStringLiteral("Vlastnosti objektu");
const QString PreviewPlaceholder = QStringLiteral("Náhled textu...");
constexpr int UpDownMax = 100;

// The page size is shown only; its fields take any page.
constexpr int PageSizeMax = 9999;

// Returns the widget it was given, with its own type, so that creating, naming and storing it fit
// in one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    return label;
}

QSpinBox* upDown(QWidget* parent, const char* name, int x, int y, int max = UpDownMax)
{
    auto* spin = named(new QSpinBox(parent), name);
    // The range also binds values set by code: QSpinBox cuts a setValue above max down to max.
    // Fields that must show larger numbers, such as the 210 mm width of an A4 page, need a max of
    // their own.
    spin->setRange(0, max);
    spin->setGeometry(x, y, 60, 22);
    return spin;
}

// The list's selected row; -1 when nothing is selected.
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// A match makes the row current, which fires the list's currentRowChanged when the row changes;
// for the font lists that writes the same text back into the edit field. Without a match only the
// selection is cleared, and the edit field keeps its value: a size of 13 is not in ListBox2, so no
// row is marked while Edit3 still reads 13.
void selectEqual(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        list->clearSelection();
    else
        list->setCurrentItem(found.first());
}

// A little line in each pen style, beside the style's number.
QIcon penStyleIcon(TPenStyle style)
{
    QPixmap line(36, 12);
    line.fill(Qt::transparent);
    if (style != psClear) {
        // Indexed directly by the style, so the entries must follow the order of TPenStyle. The
        // Qt::NoPen entry is never drawn, because psClear keeps an empty picture, but it holds the
        // place that lets psInsideFrame find its solid line.
        static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
        QPainter p(&line);
        p.setPen(QPen(Qt::black, 1, styles[style]));
        p.drawLine(1, 6, 34, 6);
    }
    return QIcon(line);
}

QComboBox* penStyleList(QWidget* parent, const char* name, int x, int y)
{
    auto* combo = named(new QComboBox(parent), name);
    // The position in the list is the style itself, which the Load and Store methods rely on, and
    // this takes psSolid to be 0. Only the label is one higher: position 0 reads "1".
    for (int i = psSolid; i <= psInsideFrame; ++i)
        combo->addItem(penStyleIcon(TPenStyle(i)), QString::number(i + 1));
    combo->setIconSize(QSize(36, 12));
    combo->setGeometry(x, y, 90, 22);
    return combo;
}

TColorShape* swatch(QWidget* parent, const char* name, int x, int y)
{
    auto* shape = named(new TColorShape(parent), name);
    shape->move(x, y);
    return shape;
}

QPushButton* dotsButton(QWidget* parent, const char* name, int x, int y)
{
    auto* button = named(new QPushButton(QStringLiteral("..."), parent), name);
    // In a QDialog push buttons are auto-default, so one with the focus would take Enter away from
    // "Ok".
    button->setAutoDefault(false);
    button->setGeometry(x, y, 25, 21);
    return button;
}

// Whole millimetres of a length in tenths, cut toward zero.
int wholeMillimetres(double tenths)
{
    // For example 127 tenths give 12, and -5 tenths give 0.
    return int(std::trunc(tenths / 10.0));
}

// A spin box's own text as a whole number, if it is one.
std::optional<int> typedNumber(const QSpinBox* spin)
{
    // Reads the text instead of value(), so that an emptied field can be told from a number: it
    // yields no value, and the caller keeps what the element had. A number outside the range is
    // clamped, so 150 would give 100 in a field of 0 to 100.
    bool ok = false;
    const int value = spin->cleanText().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::clamp(value, spin->minimum(), spin->maximum());
}

} // namespace

TVlLabelDlg::TVlLabelDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("VlLabelDlg"));
    setWindowTitle(BaseCaption);
    SetLayoutorHelp(this);
    setFixedSize(497, 359);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setGeometry(4, 4, 489, 318);
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    TabSheet3 = named(new QWidget, "TabSheet3");
    TabSheet4 = named(new QWidget, "TabSheet4");
    TabSheet5 = named(new QWidget, "TabSheet5");
    PageControl1->addTab(TabSheet1, QStringLiteral("Text"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Písmo"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Rámeček"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Data"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Stránka"));
    // All five pages are built before any value is loaded. Memo1Change, connected on the first
    // page, writes to Label5, which exists only after the second page is built, so nothing may be
    // put into Memo1 in between.
    BuildTextPage();
    BuildFontPage();
    BuildFramePage();
    BuildDataPage();
    BuildPagePage();
    PageControl1->setCurrentWidget(TabSheet3);

    Button2 = named(new QPushButton(QStringLiteral("Ok"), this), "Button2");
    Button2->setGeometry(244, 328, 75, 25);
    Button2->setDefault(true);
    Button1 = named(new QPushButton(QStringLiteral("Storno"), this), "Button1");
    Button1->setGeometry(327, 328, 75, 25);
    Button1->setAutoDefault(false);
    Button4 = named(new QPushButton(QStringLiteral("Použít"), this), "Button4");
    Button4->setGeometry(410, 328, 75, 25);
    Button4->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &TVlLabelDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TVlLabelDlg::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TVlLabelDlg::Button4Click);

    // The miniature page: an A4 page with 10 mm margins at zoom 8.
    MiniReport.SetIdentifierProperty("Page.Orientation", "poPortrait");
    MiniReport.SetIdentifierProperty("Page.PaperSize", "A4");
    MiniReport.SetPage(TPageValues());
    MiniReport.SetIdentifierProperty("Units", "MM");
    MiniReport.SetZoom(8);
}

TVlLabelDlg::~TVlLabelDlg() = default;

void TVlLabelDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vx::layoutor::CentreOnScreen(this);
}

void TVlLabelDlg::BuildTextPage()
{
    Memo1 = named(new QPlainTextEdit(TabSheet1), "Memo1");
    Memo1->setGeometry(6, 6, 471, 276);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TVlLabelDlg::Memo1Change);
}

void TVlLabelDlg::BuildFontPage()
{
    QWidget* page = TabSheet2;
    caption(page, QStringLiteral("Písmo:"), 8, 4);
    Edit1 = named(new QLineEdit(page), "Edit1");
    Edit1->setGeometry(8, 20, 160, 22);
    ListBox1 = named(new QListWidget(page), "ListBox1");
    ListBox1->setGeometry(8, 44, 160, 116);

    caption(page, QStringLiteral("Řez písma:"), 176, 4);
    ListBox3 = named(new QListWidget(page), "ListBox3");
    ListBox3->addItems({QStringLiteral("obyčejné"), QStringLiteral("kurziva"), QStringLiteral("tučné"),
                        QStringLiteral("tučné kurziva")});
    ListBox3->setGeometry(176, 20, 112, 84);
    caption(page, QStringLiteral("Barva:"), 176, 114);
    Shape1 = swatch(page, "Shape1", 176, 132);
    Button3 = dotsButton(page, "Button3", 206, 132);

    caption(page, QStringLiteral("Velikost:"), 296, 4);
    Edit3 = named(new QLineEdit(page), "Edit3");
    Edit3->setGeometry(296, 20, 56, 22);
    ListBox2 = named(new QListWidget(page), "ListBox2");
    // Only suggestions: Edit3 also takes other sizes, and StoreFont reads the edit field, not this
    // list.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        ListBox2->addItem(QString::number(size));
    ListBox2->setGeometry(296, 44, 56, 116);

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Zarovnání "), page), "GroupBox1");
    GroupBox1->setGeometry(360, 4, 117, 96);
    // Radio buttons exclude one another within their parent widget, so each set needs its own
    // group box. Placed directly on the page, sets would cancel each other's choice.
    RadioButton1 = named(new QRadioButton(QStringLiteral("Vlevo"), GroupBox1), "RadioButton1");
    RadioButton1->move(10, 22);
    RadioButton2 = named(new QRadioButton(QStringLiteral("Na střed"), GroupBox1), "RadioButton2");
    RadioButton2->move(10, 46);
    RadioButton3 = named(new QRadioButton(QStringLiteral("Vpravo"), GroupBox1), "RadioButton3");
    RadioButton3->move(10, 70);

    GroupBox2 = named(new QGroupBox(QStringLiteral(" Styl "), page), "GroupBox2");
    GroupBox2->setGeometry(8, 166, 160, 116);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Přeškrtnuté"), GroupBox2), "CheckBox1");
    CheckBox1->move(10, 20);
    CheckBox2 = named(new QCheckBox(QStringLiteral("Podtržené"), GroupBox2), "CheckBox2");
    CheckBox2->move(10, 43);
    CheckBox3 = named(new QCheckBox(QStringLiteral("Zalamovat"), GroupBox2), "CheckBox3");
    CheckBox3->move(10, 66);
    CheckBox4 = named(new QCheckBox(QStringLiteral("Přizpůsobit"), GroupBox2), "CheckBox4");
    CheckBox4->move(10, 89);

    GroupBox3 = named(new QGroupBox(QStringLiteral(" Náhled "), page), "GroupBox3");
    GroupBox3->setGeometry(176, 166, 301, 116);
    Label5 = named(new QLabel(PreviewPlaceholder, GroupBox3), "Label5");
    Label5->setGeometry(8, 20, 285, 88);
    Label5->setAutoFillBackground(true);
    QPalette white = Label5->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label5->setPalette(white);
    // The sample shows the caption as typed; with Qt's automatic format a text such as "<b>x</b>"
    // would appear as bold x.
    Label5->setTextFormat(Qt::PlainText);

    // Both signals are needed. currentRowChanged follows the keyboard, but stays silent on a click
    // on the row that is already current; itemClicked covers that case, for instance when the name
    // was typed over in Edit1 and the same row is clicked to restore it.
    connect(ListBox1, &QListWidget::itemClicked, this, &TVlLabelDlg::ListBox1Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TVlLabelDlg::ListBox1Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TVlLabelDlg::ListBox2Click);
    connect(ListBox2, &QListWidget::currentRowChanged, this, &TVlLabelDlg::ListBox2Click);
    connect(ListBox3, &QListWidget::itemSelectionChanged, this, &TVlLabelDlg::UpdatePreview);
    connect(Edit1, &QLineEdit::textChanged, this, &TVlLabelDlg::UpdatePreview);
    connect(Edit3, &QLineEdit::textChanged, this, &TVlLabelDlg::UpdatePreview);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        connect(box, &QCheckBox::toggled, this, &TVlLabelDlg::UpdatePreview);
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3})
        connect(button, &QRadioButton::toggled, this, &TVlLabelDlg::UpdatePreview);
    // A press on the colour swatch does the same as its "..." button; the swatches of the frame
    // page work alike.
    Shape1->OnPress = [this] { Button3Click(); };
    connect(Button3, &QPushButton::clicked, this, &TVlLabelDlg::Button3Click);
}

void TVlLabelDlg::BuildFramePage()
{
    QWidget* page = TabSheet3;
    CheckBox5 = named(new QCheckBox(QStringLiteral("Nahoře"), page), "CheckBox5");
    CheckBox5->move(12, 10);
    CheckBox6 = named(new QCheckBox(QStringLiteral("Vlevo"), page), "CheckBox6");
    CheckBox6->move(12, 34);
    CheckBox7 = named(new QCheckBox(QStringLiteral("Vpravo"), page), "CheckBox7");
    CheckBox7->move(12, 58);
    CheckBox8 = named(new QCheckBox(QStringLiteral("Dole"), page), "CheckBox8");
    CheckBox8->move(12, 82);
    caption(page, QStringLiteral("Šířka:"), 12, 116);
    Edit2 = upDown(page, "Edit2", 62, 112);
    caption(page, QStringLiteral("Barva:"), 12, 146);
    Shape2 = swatch(page, "Shape2", 62, 143);
    Button5 = dotsButton(page, "Button5", 92, 143);
    caption(page, QStringLiteral("Styl:"), 12, 176);
    ComboBox1 = penStyleList(page, "ComboBox1", 62, 172);

    GroupBox4 = named(new QGroupBox(QStringLiteral("Plocha"), page), "GroupBox4");
    GroupBox4->setGeometry(172, 6, 136, 60);
    Shape3 = swatch(GroupBox4, "Shape3", 12, 26);
    Button6 = dotsButton(GroupBox4, "Button6", 42, 26);

    GroupBox5 = named(new QGroupBox(QStringLiteral(" Typ "), page), "GroupBox5");
    GroupBox5->setGeometry(172, 74, 136, 76);
    RadioButton6 = named(new QRadioButton(QStringLiteral("Obdélním"), GroupBox5), "RadioButton6");
    RadioButton6->move(12, 22);
    RadioButton7 = named(new QRadioButton(QStringLiteral("Elipsa"), GroupBox5), "RadioButton7");
    RadioButton7->move(12, 46);

    GroupBox6 = named(new QGroupBox(QStringLiteral(" Pero "), page), "GroupBox6");
    GroupBox6->setGeometry(316, 6, 161, 144);
    caption(GroupBox6, QStringLiteral("Šířka:"), 10, 30);
    Edit4 = upDown(GroupBox6, "Edit4", 60, 26);
    caption(GroupBox6, QStringLiteral("Barva:"), 10, 64);
    Shape4 = swatch(GroupBox6, "Shape4", 60, 61);
    Button7 = dotsButton(GroupBox6, "Button7", 90, 61);
    caption(GroupBox6, QStringLiteral("Styl:"), 10, 98);
    ComboBox2 = penStyleList(GroupBox6, "ComboBox2", 60, 94);

    Shape2->OnPress = [this] { Button5Click(); };
    Shape3->OnPress = [this] { Button6Click(); };
    Shape4->OnPress = [this] { Button7Click(); };
    connect(Button5, &QPushButton::clicked, this, &TVlLabelDlg::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TVlLabelDlg::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TVlLabelDlg::Button7Click);
}

void TVlLabelDlg::BuildDataPage()
{
    QWidget* page = TabSheet4;
    Label12 = named(new QLabel(page), "Label12");
    Label12->setGeometry(8, 6, 469, 20);
    Label12->setTextFormat(Qt::PlainText);
    QFont bold = Label12->font();
    bold.setBold(true);
    Label12->setFont(bold);
    TreeView1 = named(new QTreeWidget(page), "TreeView1");
    TreeView1->setGeometry(8, 30, 300, 252);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    caption(page, QStringLiteral("Formát:"), 318, 30);
    Edit11 = named(new QLineEdit(page), "Edit11");
    Edit11->setGeometry(318, 48, 159, 22);
    Edit12 = named(new QLineEdit(page), "Edit12");
    Edit12->setGeometry(318, 80, 159, 22);
    // Never shown: it carries the name of the bound data field from FillFromElement or
    // TreeView1Change to ApplyToElement.
    Edit12->hide();
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TreeView1Change(current); });
}

void TVlLabelDlg::BuildPagePage()
{
    QWidget* page = TabSheet5;
    GroupBox7 = named(new QGroupBox(QStringLiteral(" Papír "), page), "GroupBox7");
    GroupBox7->setGeometry(8, 6, 196, 150);
    caption(GroupBox7, QStringLiteral("Formát:"), 10, 28);
    ComboBox3 = named(new QComboBox(GroupBox7), "ComboBox3");
    ComboBox3->addItem(QStringLiteral("A4"));
    ComboBox3->setGeometry(64, 24, 120, 22);
    ComboBox3->setEnabled(false);
    RadioButton4 = named(new QRadioButton(QStringLiteral("Na výšku"), GroupBox7), "RadioButton4");
    RadioButton4->move(10, 56);
    RadioButton5 = named(new QRadioButton(QStringLiteral("Na šířku"), GroupBox7), "RadioButton5");
    RadioButton5->move(100, 56);
    caption(GroupBox7, QStringLiteral("Šířka:"), 10, 90);
    Edit5 = upDown(GroupBox7, "Edit5", 64, 86, PageSizeMax);
    caption(GroupBox7, QStringLiteral("mm"), 130, 90);
    caption(GroupBox7, QStringLiteral("Výška:"), 10, 120);
    Edit6 = upDown(GroupBox7, "Edit6", 64, 116, PageSizeMax);
    caption(GroupBox7, QStringLiteral("mm"), 130, 120);
    // These two show the page size only. StorePage does not read them, so the size of the report's
    // page is not changed here.
    for (QSpinBox* shownOnly : {Edit5, Edit6})
        shownOnly->setReadOnly(true);

    GroupBox8 = named(new QGroupBox(QStringLiteral(" Okraje "), page), "GroupBox8");
    GroupBox8->setGeometry(212, 6, 156, 150);
    const char* const names[] = {"Edit7", "Edit8", "Edit9", "Edit10"};
    const QString captions[] = {QStringLiteral("Nahoře:"), QStringLiteral("Vlevo:"),
                                QStringLiteral("Vpravo:"), QStringLiteral("Dole:")};
    // The three arrays run in parallel, and the addresses let the loop fill the members
    // themselves. The order top, left, right, bottom must match the use of Edit7 to Edit10 in
    // LoadPage and StorePage. The fields lie 30 pixels apart, at y = 24, 54, 84 and 114.
    QSpinBox** edits[] = {&Edit7, &Edit8, &Edit9, &Edit10};
    for (int i = 0; i < 4; ++i) {
        const int y = 24 + 30 * i;
        caption(GroupBox8, captions[i], 10, y + 4);
        *edits[i] = upDown(GroupBox8, names[i], 64, y);
        caption(GroupBox8, QStringLiteral("mm"), 130, y + 4);
        connect(*edits[i], &QSpinBox::valueChanged, this, &TVlLabelDlg::MiniaturePageChange);
    }

    QuickRep1 = named(new TPageMiniature(MiniReport, page), "QuickRep1");
    QuickRep1->setGeometry(376, 10, 101, 101);
    // A change of orientation toggles both buttons, so the slot runs twice. That is harmless: it
    // stores the same state again and only asks for a repaint.
    connect(RadioButton4, &QRadioButton::toggled, this, &TVlLabelDlg::MiniaturePageChange);
    connect(RadioButton5, &QRadioButton::toggled, this, &TVlLabelDlg::MiniaturePageChange);
}

// Returns true only after "Ok". After "Použít" and then "Storno" it returns false although the
// element has changed; Applied tells the two cases apart. The element is used through a plain
// pointer and must outlive the run, and a null element ends the call before anything is touched.
bool TVlLabelDlg::Execute(TComponent* element, const VlastnostiSestavy& record)
{
    if (!element)
        return false;
    // 1. The data fields of the record under the root "Data".
    Record = record;
    TreeView1->clear();
    RootNode = new QTreeWidgetItem(TreeView1, {QStringLiteral("Data")});
    for (const TSlovo& field : Record.DataFields)
        new QTreeWidgetItem(RootNode, {field.DBPopis});
    RootNode->setExpanded(true);

    // 2. The element, and nothing chosen yet.
    Element = element;
    Edit12->clear();
    Edit11->clear();
    OkFlag = false;
    Applied = false;
    // FillFromElement only ever sets these flags to true, so they must be cleared first, or pages
    // of the element edited before would remain visible.
    ShowText = ShowFont = ShowFrame = ShowData = ShowPage = ShowType = ShowPen = false;

    // 3. The pages by the element's class.
    setWindowTitle(BaseCaption);
    FillFromElement();

    // 4. The shown pages and groups; the dialog opens on "Rámeček".
    const std::pair<QWidget*, bool> pages[] = {
        {TabSheet1, ShowText}, {TabSheet2, ShowFont}, {TabSheet3, ShowFrame},
        {TabSheet4, ShowData}, {TabSheet5, ShowPage},
    };
    // Pages are hidden, not removed, so indexOf finds every sheet on the next run as well.
    for (const auto& [sheet, shown] : pages)
        PageControl1->setTabVisible(PageControl1->indexOf(sheet), shown);
    if (ShowFrame)
        PageControl1->setCurrentWidget(TabSheet3);
    GroupBox5->setVisible(ShowType);
    GroupBox6->setVisible(ShowPen);
    exec();

    // 5.
    if (!OkFlag)
        return false;
    ApplyToElement();
    return true;
}

// The element's Kind() chooses the static_cast, so it must agree with the element's real class.
// Each case loads its controls and sets the flags of the pages and groups that Execute then shows;
// ApplyToElement has the matching cases, and a kind added to one needs its case in the other.
void TVlLabelDlg::FillFromElement()
{
    switch (Element->Kind()) {
    case ComponentKind::Label:
    case ComponentKind::DBText: {
        const auto* text = static_cast<const TQRCustomLabel*>(Element);
        const bool dataBound = Element->Kind() == ComponentKind::DBText;
        ShowText = !dataBound;
        ShowFont = ShowFrame = ShowData = true;
        setWindowTitle(BaseCaption +
                       (dataBound ? QStringLiteral(" Databázové pole") : QStringLiteral(" Textové pole")));
        LoadFont(text->Font());
        // Setting the memo also fires Memo1Change, so the sample text follows, even for a
        // data-bound text whose page "Text" is hidden.
        SetMemoText(text->Caption());
        CheckBox4->setChecked(text->AutoSize());
        CheckBox3->setChecked(text->WordWrap());
        SetAlignment(text->Alignment());
        LoadFrame(text->Frame());
        Shape3->SetValue(text->Color());
        if (dataBound) {
            const auto* dbText = static_cast<const TQRDBText*>(Element);
            // Taken from the element before the search in the record. A field the record does not
            // list selects nothing in the tree, yet its name stays here and goes back unchanged
            // when the dialog is confirmed.
            Edit12->setText(dbText->DataField());
            Edit11->setText(dbText->Mask());
            const TSlovo* bound = nullptr;
            for (const TSlovo& field : Record.DataFields)
                if (field.DB == dbText->DataField())
                    bound = &field;
            if (bound) {
                Label12->setText(bound->DBPopis);
                for (int i = 0; i < RootNode->childCount(); ++i)
                    if (RootNode->child(i)->text(0) == bound->DBPopis) {
                        // Making the node current fires TreeView1Change, which fills Label12 and
                        // Edit12 by the node's description.
                        TreeView1->setCurrentItem(RootNode->child(i));
                        break;
                    }
            }
        }
        break;
    }
    case ComponentKind::Shape: {
        const auto* shape = static_cast<const TQRShape*>(Element);
        ShowFrame = ShowType = ShowPen = true;
        setWindowTitle(BaseCaption + QStringLiteral(" obrazec"));
        LoadFrame(shape->Frame());
        // A shape of another kind (a line, from a layout made elsewhere) selects neither type,
        // so that it keeps its kind unless one is chosen.
        for (QRadioButton* button : {RadioButton6, RadioButton7})
            button->setAutoExclusive(false);
        // Clearing both works only while auto-exclusion is off, since Qt refuses to uncheck the
        // checked button of an exclusive set. Without it, a choice left from an earlier shape
        // would survive and ApplyToElement would write it to this one.
        RadioButton6->setChecked(shape->Shape() == qrsRectangle);
        RadioButton7->setChecked(shape->Shape() == qrsCircle);
        for (QRadioButton* button : {RadioButton6, RadioButton7})
            button->setAutoExclusive(true);
        LoadPen(shape->Pen());
        break;
    }
    case ComponentKind::QuickRep: {
        const auto* report = static_cast<const TQuickRep*>(Element);
        ShowText = ShowFont = ShowFrame = ShowPage = true;
        setWindowTitle(QStringLiteral("Nastavení stránky"));
        LoadFont(report->Font());
        SetMemoText(report->ReportTitle());
        LoadFrame(report->Frame());
        Shape3->SetValue(report->PaintColor());
        LoadPage(*report);
        break;
    }
    case ComponentKind::SubDetail: {
        const auto* band = static_cast<const TQRSubDetail*>(Element);
        ShowFont = ShowFrame = true;
        setWindowTitle(QStringLiteral("Nastavení sekce"));
        LoadFont(band->Font());
        LoadFrame(band->Frame());
        Shape3->SetValue(band->Color());
        break;
    }
    default: // bands, group bands and what the editor does not edit: no page
        break;
    }
}

// Runs from "Použít" while the dialog stays open, and from Execute after "Ok", so it must be
// repeatable: it reads the controls and leaves them as they are. Each compound value starts as the
// element's own, is changed by a Store method and set back whole, so whatever the controls do not
// cover is kept.
void TVlLabelDlg::ApplyToElement()
{
    if (!Element)
        return;
    Applied = true;
    // Shared by the kinds that have both a font and a frame. A shape has no font page, so its case
    // stores the frame by itself.
    auto storeFontAndFrame = [this](TReportControl* control) {
        TFont font = control->Font();
        StoreFont(font);
        control->SetFont(font);
        TQRFrame frame = control->Frame();
        StoreFrame(frame);
        control->SetFrame(frame);
    };
    switch (Element->Kind()) {
    case ComponentKind::Label:
    case ComponentKind::DBText: {
        auto* text = static_cast<TQRCustomLabel*>(Element);
        // A data-bound text's page "Text" is hidden: its caption stays as it is.
        if (Element->Kind() == ComponentKind::Label)
            text->SetCaption(MemoText());
        storeFontAndFrame(text);
        text->SetAutoSize(CheckBox4->isChecked());
        text->SetWordWrap(CheckBox3->isChecked());
        text->SetAlignment(GetAlignment());
        text->SetColor(Shape3->Value());
        if (auto* dbText = dynamic_cast<TQRDBText*>(Element)) {
            dbText->SetDataField(Edit12->text());
            dbText->SetMask(Edit11->text());
        }
        break;
    }
    case ComponentKind::Shape: {
        auto* shape = static_cast<TQRShape*>(Element);
        TQRFrame frame = shape->Frame();
        StoreFrame(frame);
        shape->SetFrame(frame);
        // With neither button checked the shape keeps its kind, which is how a line passes through
        // the dialog unchanged.
        if (RadioButton7->isChecked())
            shape->SetShape(qrsCircle);
        else if (RadioButton6->isChecked())
            shape->SetShape(qrsRectangle);
        TPen pen = shape->Pen();
        StorePen(pen);
        shape->SetPen(pen);
        break;
    }
    case ComponentKind::QuickRep: {
        auto* report = static_cast<TQuickRep*>(Element);
        storeFontAndFrame(report);
        report->SetReportTitle(MemoText());
        report->SetPaintColor(Shape3->Value());
        StorePage(*report);
        break;
    }
    case ComponentKind::SubDetail: {
        auto* band = static_cast<TQRSubDetail*>(Element);
        storeFontAndFrame(band);
        band->SetColor(Shape3->Value());
        break;
    }
    default:
        break;
    }
}

// PreviewFont is set first, because the controls filled below fire UpdatePreview one after another
// and it builds on that font. The closing call covers what no signal reports, such as the colour,
// and the case where no control changed.
void TVlLabelDlg::LoadFont(const TFont& font)
{
    PreviewFont = font;
    ListBox1->clear();
    ListBox1->addItems(QFontDatabase::families());
    CheckBox2->setChecked(font.Underline);
    CheckBox1->setChecked(font.StrikeOut);
    // The rows are plain, italic, bold and bold italic, so bold counts 2 and italic 1: bold italic
    // is row 3. StoreFont decodes the same numbers.
    ListBox3->setCurrentRow(font.Bold ? (font.Italic ? 3 : 2) : (font.Italic ? 1 : 0));
    Edit3->setText(QString::number(font.Size()));
    selectEqual(ListBox2, Edit3->text());
    Edit1->setText(font.Name);
    selectEqual(ListBox1, font.Name);
    Shape1->SetValue(font.Color);
    UpdatePreview();
}

// Changes the font it is given. ApplyToElement passes the element's font and UpdatePreview a copy
// of PreviewFont, so a value that is skipped here keeps what that font had.
void TVlLabelDlg::StoreFont(TFont& font) const
{
    font.Underline = CheckBox2->isChecked();
    font.StrikeOut = CheckBox1->isChecked();
    // Without a selected row this is -1, and the font becomes neither bold nor italic.
    const int style = selectedRow(ListBox3);
    font.Bold = style == 2 || style == 3;
    font.Italic = style == 1 || style == 3;
    bool whole = false;
    const int size = Edit3->text().trimmed().toInt(&whole);
    // An empty, fractional, zero or negative size is ignored and the font's own size stays. This
    // also matters while typing, when the field is briefly empty and the preview must still have a
    // size.
    if (whole && size > 0)
        font.SetSize(size);
    font.Name = Edit1->text();
    font.Color = Shape1->Value();
}

TAlignment TVlLabelDlg::GetAlignment() const
{
    if (RadioButton2->isChecked())
        return taCenter;
    if (RadioButton1->isChecked())
        return taLeftJustify;
    if (RadioButton3->isChecked())
        return taRightJustify;
    return taLeftJustify;
}

// "Vlevo" is checked first, so any value other than centre or right shows as left, and nothing
// remains from the element edited before. The exclusive group releases it again when one of the
// others is checked.
void TVlLabelDlg::SetAlignment(TAlignment alignment)
{
    RadioButton1->setChecked(true);
    if (alignment == taCenter)
        RadioButton2->setChecked(true);
    else if (alignment == taRightJustify)
        RadioButton3->setChecked(true);
}

void TVlLabelDlg::LoadFrame(const TQRFrame& frame)
{
    CheckBox5->setChecked(frame.DrawTop);
    CheckBox6->setChecked(frame.DrawLeft);
    CheckBox7->setChecked(frame.DrawRight);
    CheckBox8->setChecked(frame.DrawBottom);
    Edit2->setValue(frame.Width);
    Shape2->SetValue(frame.Color);
    ComboBox1->setCurrentIndex(frame.Style);
}

void TVlLabelDlg::StoreFrame(TQRFrame& frame) const
{
    frame.DrawTop = CheckBox5->isChecked();
    frame.DrawLeft = CheckBox6->isChecked();
    frame.DrawRight = CheckBox7->isChecked();
    frame.DrawBottom = CheckBox8->isChecked();
    // An emptied width field leaves the frame's width as it was, instead of setting it to 0.
    if (const std::optional<int> width = typedNumber(Edit2))
        frame.Width = *width;
    frame.Color = Shape2->Value();
    // The index is -1 when no style is selected, and the old style is then kept.
    if (ComboBox1->currentIndex() >= 0)
        frame.Style = TPenStyle(ComboBox1->currentIndex());
}

void TVlLabelDlg::LoadPen(const TPen& pen)
{
    Edit4->setValue(pen.Width);
    Shape4->SetValue(pen.Color);
    ComboBox2->setCurrentIndex(pen.Style);
}

void TVlLabelDlg::StorePen(TPen& pen) const
{
    if (const std::optional<int> width = typedNumber(Edit4))
        pen.Width = *width;
    pen.Color = Shape4->Value();
    if (ComboBox2->currentIndex() >= 0)
        pen.Style = TPenStyle(ComboBox2->currentIndex());
}

// The orientation is set before the margins because each change of a margin runs
// MiniaturePageChange, and StorePage then reads the radio buttons. The miniature passes through
// mixed states while the fields fill, and the last change leaves it right. Lengths come in tenths
// and are shown in whole millimetres, so 100 becomes 10.
void TVlLabelDlg::LoadPage(const TQuickRep& report)
{
    if (report.Orientation() == poLandscape)
        RadioButton5->setChecked(true);
    else
        RadioButton4->setChecked(true);
    const TPageValues page = report.Page();
    Edit7->setValue(wholeMillimetres(page.TopMargin));
    Edit8->setValue(wholeMillimetres(page.LeftMargin));
    Edit9->setValue(wholeMillimetres(page.RightMargin));
    Edit10->setValue(wholeMillimetres(page.BottomMargin));
    Edit5->setValue(wholeMillimetres(page.Width));
    Edit6->setValue(wholeMillimetres(page.Length));
}

// Serves both the edited report and the miniature's MiniReport. Anything but a checked "Na výšku"
// counts as landscape, which is sound because LoadPage checks one of the two buttons first.
void TVlLabelDlg::StorePage(TQuickRep& report) const
{
    report.SetOrientation(RadioButton4->isChecked() ? poPortrait : poLandscape);
    // Read after the orientation is set, and only its margins are changed, so the page size goes
    // back just as it was read. A margin of 10 mm is stored as 100.0 tenths.
    TPageValues page = report.Page();
    page.TopMargin = Edit7->value() * 10.0;
    page.LeftMargin = Edit8->value() * 10.0;
    page.RightMargin = Edit9->value() * 10.0;
    page.BottomMargin = Edit10->value() * 10.0;
    report.SetPage(page);
}

// Builds the font the way ApplyToElement would, by StoreFont, but on a copy of PreviewFont, so the
// preview shows the unsaved choice without touching the element or the font loaded.
void TVlLabelDlg::UpdatePreview()
{
    TFont font = PreviewFont;
    StoreFont(font);
    QFont shown(font.Name);
    // The height may be negative, and QFont takes only pixel sizes above zero: -13 becomes 13, and
    // 0 becomes 1.
    shown.setPixelSize(std::max(1, std::abs(font.Height)));
    shown.setBold(font.Bold);
    shown.setItalic(font.Italic);
    shown.setUnderline(font.Underline);
    shown.setStrikeOut(font.StrikeOut);
    Label5->setFont(shown);
    QPalette palette = Label5->palette();
    const QColor colour = toQColor(font.Color);
    // A colour that does not convert to a valid QColor is shown as black.
    palette.setColor(QPalette::WindowText, colour.isValid() ? colour : QColor(Qt::black));
    Label5->setPalette(palette);
    const TAlignment alignment = GetAlignment();
    const Qt::Alignment horizontal = alignment == taCenter         ? Qt::AlignHCenter
                                     : alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    Label5->setAlignment(horizontal | Qt::AlignTop);
    Label5->setWordWrap(CheckBox3->isChecked());
}

void TVlLabelDlg::Button2Click()
{
    OkFlag = true;
    accept();
}

// Closes without storing; what "Použít" has already written to the element stays there.
void TVlLabelDlg::Button1Click()
{
    reject();
}

void TVlLabelDlg::Button4Click()
{
    ApplyToElement();
}

void TVlLabelDlg::Button3Click()
{
    // A swatch reports no change of its colour to the preview, so it is refreshed here, and only
    // when a colour was chosen. The other three swatches have no preview; their values are simply
    // read when the element is stored.
    if (vx::layoutor::ChooseSwatchColor(Shape1))
        UpdatePreview();
}

void TVlLabelDlg::Button5Click()
{
    vx::layoutor::ChooseSwatchColor(Shape2);
}

void TVlLabelDlg::Button6Click()
{
    vx::layoutor::ChooseSwatchColor(Shape3);
}

void TVlLabelDlg::Button7Click()
{
    vx::layoutor::ChooseSwatchColor(Shape4);
}

void TVlLabelDlg::ListBox1Click()
{
    // There is no current item after the list has been cleared, and the edit field then keeps its
    // text. Setting the text fires UpdatePreview through textChanged.
    if (const QListWidgetItem* item = ListBox1->currentItem())
        Edit1->setText(item->text());
}

void TVlLabelDlg::ListBox2Click()
{
    if (const QListWidgetItem* item = ListBox2->currentItem())
        Edit3->setText(item->text());
}

void TVlLabelDlg::Memo1Change()
{
    const QString text = Memo1->toPlainText();
    // The placeholder is only shown in the sample, never stored: MemoText reads Memo1, where an
    // empty text stays empty.
    Label5->setText(text.isEmpty() ? PreviewPlaceholder : text);
}

void TVlLabelDlg::MiniaturePageChange()
{
    // The miniature is driven by the same StorePage that writes the real report, so it shows what
    // would be stored; the edited report itself is not touched.
    StorePage(MiniReport);
    QuickRep1->update();
}

void TVlLabelDlg::TreeView1Change(QTreeWidgetItem* node)
{
    // The root "Data" is only a heading, so choosing it, or nothing, leaves the field bound so far
    // in place.
    if (!node || node == RootNode)
        return;
    // The nodes hold only the description, so the field is found again by comparing that text with
    // the record.
    for (const TSlovo& field : Record.DataFields)
        if (field.DBPopis == node->text(0)) {
            Label12->setText(field.DBPopis);
            Edit12->setText(field.DB);
        }
}

// Line breaks of captions are the class library's (CR LF); the memo holds plain LF.
QString TVlLabelDlg::MemoText() const
{
    // The memo's text holds bare LF, so no CR is doubled: two lines "a" and "b" become "a", CR LF,
    // "b".
    return Memo1->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void TVlLabelDlg::SetMemoText(const QString& text)
{
    // The inverse of MemoText. The text is copied because replace() changes the string it is
    // called on.
    Memo1->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
