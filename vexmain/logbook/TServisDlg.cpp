/*
 * Builds and runs the form for one service or cost record. The constructor creates the fields,
 * wires the buttons and ends in the mode of a done vehicle service. A caller then sets the mode,
 * loads the values, runs the form and reads the values back. The record travels in both directions
 * as six texts in one fixed order. The description is held to its stored length while it is
 * edited.
 */
#include "vexmain/logbook/TServisDlg.h"

#include "vexmain/logbook/costrules.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/DateEdit.h"
#include "platform/text/CzechFormat.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vx::logbook;

namespace {

// The band's picture: an open-ended spanner.
QPixmap Picture()
{
    // After the shift to (32, 32) and the turn by -45 degrees, coordinates count from the middle
    // of the 64 by 64 picture along the tilted handle. The head at (0, -20) lands at about (18,
    // 18), in the upper left.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(32, 32);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd8, 0xde, 0xe9));
    p.drawRoundedRect(QRectF(-4.5, -18, 9, 40), 3, 3);
    QPainterPath head;
    head.addEllipse(QPointF(0, -20), 11, 11);
    QPainterPath jaw;
    // The slot runs from y -34 down to -20, the centre of the head circle of radius 11. It passes
    // the circle's top at -31, which leaves the jaw open at the end.
    jaw.addRect(QRectF(-4, -34, 8, 14));
    p.drawPath(head.subtracted(jaw));
    p.setBrush(QColor(0x9a, 0xa8, 0xbf));
    p.drawEllipse(QPointF(0, 17), 2.5, 2.5);
    return pixmap;
}

} // namespace

TServisDlg::TServisDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("ServisDlg"));
    setWindowTitle(QStringLiteral("Náklad"));
    SetHelpContext(this, HelpLogBookCosts);
    // The title starts empty; SetMode at the end of the constructor writes it into Label1.
    const TWizardFrame frame = BuildWizardFrame(this, QString());
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;
    Image1->setPixmap(Picture());

    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    Label2 = label("Label2", QStringLiteral("Datum"));
    Label3 = label("Label3", QStringLiteral("Stav tachometru"));
    Label4 = label("Label4", QStringLiteral("km"));
    Label5 = label("Label5", QStringLiteral("Stav motohodin"));
    Label6 = label("Label6", QStringLiteral("Popis"));
    Label7 = label("Label7", QStringLiteral("Cena"));
    Label8 = label("Label8", QStringLiteral("Kč"));
    Label9 = label("Label9", QStringLiteral("Předkontace"));
    DateTimePicker1 = new vx::win::DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    Edit1 = edit("Edit1");
    Edit3 = edit("Edit3");
    Edit2 = edit("Edit2");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab moves on to the next field instead of putting a tab character into the description.
    Memo1->setTabChangesFocus(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A typed kind is not added to the list, but currentText still returns it.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("Olej"), QStringLiteral("Náhradní díly"),
                         QStringLiteral("Pneumatiky"), QStringLiteral("Práce"), QStringLiteral("Mzdy"),
                         QStringLiteral("Ostatní")});
    // lineEdit() exists only for an editable box, so this must come after setEditable(true).
    ComboBox1->lineEdit()->setMaxLength(CostKindLength);
    // The record keeps 250 characters of the description.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // Length is measured in the stored form, where a line break takes two characters. With a
        // limit of 250, 240 letters and 6 breaks look like 246 but store as 252, so the text is
        // cut.
        const QString text = Memo1->toPlainText();
        if (StoredLineBreaks(text).size() <= DescriptionLength)
            return;
        QString kept = text;
        // Characters go from the end of the text, wherever the typing took place, and the stored
        // length is worked out anew after each one.
        while (!kept.isEmpty() && StoredLineBreaks(kept).size() > DescriptionLength)
            kept.chop(1);
        // setPlainText would emit textChanged and enter this handler again. It also puts the
        // cursor at the start, hence the move to the end below.
        const QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(kept);
        Memo1->moveCursor(QTextCursor::End);
    });

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Label4, 1, 2);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(Label6, 3, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 3, 1, 1, 2);
    grid->addWidget(Label7, 4, 0);
    grid->addWidget(Edit2, 4, 1);
    grid->addWidget(Label8, 4, 2);
    grid->addWidget(Label9, 5, 0);
    grid->addWidget(ComboBox1, 5, 1, 1, 2);
    grid->setRowStretch(3, 1);
    frame.Content->addLayout(grid, 1);
    FirstFocus = DateTimePicker1;

    connect(Button2, &QPushButton::clicked, this, &TServisDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TServisDlg::Button1Click);
    // Both calls work on widgets made above: FormCreate colours Panel2, SetMode writes the labels
    // and shows or hides the reading fields.
    FormCreate();
    SetMode(DoneVehicleService);
}

TServisDlg::~TServisDlg() = default;

void TServisDlg::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
}

// Changes captions and visibility only. For a person's cost the odometer and engine-hour fields
// are hidden but keep their texts, and GetValues still returns them.
void TServisDlg::SetMode(int Mode)
{
    const TServiceModeTexts texts = ServiceModeTexts(Mode);
    Label1->setText(texts.Title);
    Label2->setText(texts.DateLabel);
    Label3->setText(texts.KmLabel);
    Label5->setText(texts.HoursLabel);
    Label7->setText(texts.PriceLabel);
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Edit1, Label4, Label5, Edit3})
        w->setVisible(texts.Measures);
}

// Takes the texts in the order in which GetValues returns them. The date is cut at the first
// space, so "5.3.2024 10:15" leaves "5.3.2024" to be parsed.
void TServisDlg::SetValues(const TServiceTexts& Values)
{
    OK = false;
    // The date as the lists show it; a text that is no date gives today.
    const QDate date = vx::text::parseDate(Values[0].section(QLatin1Char(' '), 0, 0));
    DateTimePicker1->setDate(date.isValid() ? date : QDate::currentDate());
    Edit1->setText(Values[1]);
    Edit3->setText(Values[2]);
    // Setting the text fires textChanged, so a loaded description over the limit is shortened here
    // as well.
    Memo1->setPlainText(EditedLineBreaks(Values[3]));
    Edit2->setText(Values[4]);
    // setEditText shows a kind that is not among the list's entries, which selecting by index
    // could not do.
    ComboBox1->setEditText(Values[5]);
}

bool TServisDlg::Exec()
{
    // The result of the modal run replaces whatever OK held, including the value set by
    // Button2Click.
    OK = RunModal();
    return OK;
}

// Day and month are padded here though the field shows them without zeros: 5 March 2024 is
// displayed as 5.3.2024 and returned as "05.03.2024". Readings and price go back as typed, so
// turning them into numbers is the caller's task.
TServiceTexts TServisDlg::GetValues()
{
    return {DateTimePicker1->date().toString(QStringLiteral("dd.MM.yyyy")),
            Edit1->text(),
            Edit3->text(),
            StoredLineBreaks(Memo1->toPlainText()),
            Edit2->text(),
            ComboBox1->currentText()};
}

void TServisDlg::Button2Click()
{
    OK = true;
    Confirm();
}
