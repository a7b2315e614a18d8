/*
 * Asks which source requests are read from, for which day and with which options. FillSources
 * comes first, as it builds the source list and resets the day, operator and time window; Execute
 * then lays the caller's values over those defaults, runs the dialog and writes the answers back
 * after "Ok". The incoming day, operator and field are also kept in the Stored members, against
 * which Button2Click compares the current choice before it lets the dialog close. Changes of the
 * selection and the combos go through UpdateOk, which enables the confirming button.
 */
#include "vexmain/engine/ui/TReadNeedsDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/DateEdit.h"
#include "platform/win/MessageBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

// Reads and writes the window's texts in Execute, apart from the pickers' own display format. A
// text without seconds, such as "08:00", does not parse and leaves the picker as it was.
const QString TimeFormat = QStringLiteral("hh:mm:ss");

QCheckBox* checkBox(QWidget* owner, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, owner);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QTimeEdit* timePicker(QWidget* owner, const char* name)
{
    auto* picker = new QTimeEdit(owner);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("H:mm:ss"));
    return picker;
}

} // namespace

TReadNeedsDlg::TReadNeedsDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("ReadNeedsDlg"));
    setWindowTitle(QStringLiteral("Načti požadavky"));
    SetHelpContext(this, HelpReadRequests);
    // the dialog's small type: the options and both time pickers fit beside the picture band
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Co načíst?"));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    // The frame's outer layout must have a second item, because itemAt(1) is used directly. If
    // that item is not a box layout the cast gives null and the margins stay as built.
    if (auto* right = qobject_cast<QBoxLayout*>(layout()->itemAt(1)->layout()))
        right->setContentsMargins(10, 8, 6, 8);
    frame.Content->setSpacing(2);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("Popis")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setColumnWidth(0, 150);
    frame.Content->addWidget(ListView1, 1);

    CheckBox5 = checkBox(this, "CheckBox5", QStringLiteral("Zjednodušený import"));
    CheckBox8 = checkBox(this, "CheckBox8", QStringLiteral("Neimportovat s nulovou hmotností"));
    // the caller's two options first; side by side they do not fit the band's width
    frame.Content->addWidget(CheckBox5);
    frame.Content->addWidget(CheckBox8);
    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("Před načtením spustit přenos dat."));
    CheckBox3 = checkBox(this, "CheckBox3", QStringLiteral("Chybějící adresu doplnit do adresáře"));
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("Chybějící zboží doplnit do seznamu zboží"));
    CheckBox6 = checkBox(this, "CheckBox6", QStringLiteral("Načíst jen chybějící požadavky"));
    for (QCheckBox* box : {CheckBox1, CheckBox3, CheckBox4, CheckBox6})
        frame.Content->addWidget(box);

    Label2 = new QLabel(QStringLiteral("Vyberte den"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("datum"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // These texts are themselves the values: Execute finds the caller's operator among them and
    // returns the chosen one as it stands. "=" must stay first, since FillSources selects index 0
    // as the default.
    ComboBox2->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<="),
                         QStringLiteral(">="), QStringLiteral("<>")});
    DateTimePicker1 = new vx::win::DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    auto* day = new QHBoxLayout;
    day->addWidget(Label2);
    day->addWidget(ComboBox1);
    day->addWidget(ComboBox2);
    day->addWidget(DateTimePicker1, 1);
    frame.Content->addLayout(day);

    CheckBox7 = checkBox(this, "CheckBox7", QStringLiteral("Požadavky na obsloužení mezi"));
    DateTimePicker3 = timePicker(this, "DateTimePicker3");
    Label3 = new QLabel(QStringLiteral("a"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    DateTimePicker4 = timePicker(this, "DateTimePicker4");
    frame.Content->addWidget(CheckBox7);
    auto* window = new QHBoxLayout;
    window->addSpacing(20);
    window->addWidget(DateTimePicker3);
    window->addWidget(Label3);
    window->addWidget(DateTimePicker4);
    window->addStretch(1);
    frame.Content->addLayout(window);

    // The signals are connected after the combos got their items, because adding the first item
    // moves the index from -1 to 0 and would already run the change handlers.
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1SelectItem(); });
    // A click on the row already selected changes no selection and so sends no
    // itemSelectionChanged; this connection covers that click.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { UpdateOk(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
    // The clicked signal comes from the user's action only, not from setChecked, which is why
    // Execute calls the handler itself.
    connect(CheckBox7, &QCheckBox::clicked, this, [this] { CheckBox7Click(); });
    FormCreate();
}

void TReadNeedsDlg::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
    ShowMainWindowPicture(Image1);
}

bool TReadNeedsDlg::event(QEvent* Event)
{
    // Comes each time the window becomes active, for example again after the question of
    // Button2Click is closed. The event still goes on to the base class.
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(Event);
}

void TReadNeedsDlg::FormActivate()
{
    UpdateOk();
}

void TReadNeedsDlg::AddSource(int Key, const QString& Caption, const QString& Description)
{
    // Giving the list as parent both appends the row and hands the list its ownership. The key
    // sits in the user data of column 0, where SelectedSource and Execute look for it.
    auto* item = new QTreeWidgetItem(ListView1, {Caption, Description});
    item->setData(0, Qt::UserRole, Key);
}

bool TReadNeedsDlg::HiddenForFirm(int Key)
{
    const TInOutManager* controller = Controller();
    const QString firm = controller ? controller->FirmFileName : QString();
    // For a FirmFileName of "abc" and key 7 the setting is "Nezobrazovat_abc_7"; without a
    // controller the firm part is empty and the name becomes "Nezobrazovat__7".
    const QString name = QStringLiteral("Nezobrazovat_") + firm + QLatin1Char('_') + QString::number(Key);
    TSetingManager settings(QStringLiteral("\\RozvozFormSeting"), 0);
    // A source is hidden only by an existing, non-zero value. With no setting stored it is shown,
    // and the value is not read at all.
    return settings.ValueExists(name) && settings.ReadInteger(name) != 0;
}

void TReadNeedsDlg::FillSources(const QString& Day)
{
    const QDate date = vx::text::parseDate(Day);
    // A day that does not parse leaves the picker on the date it had.
    if (date.isValid())
        DateTimePicker1->setDate(date);
    DateTimePicker3->setTime(QTime(0, 0, 0));
    DateTimePicker4->setTime(QTime(23, 59, 59));
    ListView1->clear();
    // Added before and independently of the database, so the list has a row 0 even when there is
    // no MainManager, and the selection below has something to select.
    AddSource(OrdersSource, QStringLiteral("Ručně zadané objednávky"),
              QStringLiteral("Objednávky zadané v agendě objednávky"));
    if (MainManager) {
        TLookupDataSet sources(QStringLiteral("Open"), QStringLiteral("select * from imex"));
        sources.ForEachRow([&] {
            const int key = sources.Integer(QStringLiteral("klic"));
            // The test of the definition comes first, so the settings are opened only for
            // definitions that bring requests.
            if (sources.Integer(QStringLiteral("pozadavky")) != 0 && !HiddenForFirm(key))
                AddSource(key, sources.Text(QStringLiteral("nazev")), sources.Text(QStringLiteral("popis")));
        });
    }
    // In single selection mode making the row current also selects it, and the selection is what
    // SelectedSource reads.
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    UpdateOk();
}

bool TReadNeedsDlg::Execute(int& Source, QString& Day, QString& Field, QString& Operator, bool& RunExchange,
                            bool& AddAddresses, bool& AddGoods, bool& SimplifiedImport, bool& OnlyMissing,
                            bool& TimeWindow, QString& WindowStart, QString& WindowEnd, bool& DropZeroWeight)
{
    CheckBox1->setChecked(RunExchange);
    CheckBox3->setChecked(AddAddresses);
    CheckBox4->setChecked(AddGoods);
    CheckBox5->setChecked(SimplifiedImport);
    CheckBox6->setChecked(OnlyMissing);
    CheckBox7->setChecked(TimeWindow);
    CheckBox8->setChecked(DropZeroWeight);
    // Copies of the values as they came in. The widgets cannot serve for this, because they change
    // with the user's choice and may not accept the caller's value in the first place.
    StoredDay = Day;
    StoredOperator = Operator;
    StoredField = Field;
    if (!Day.isEmpty()) {
        const QDate date = vx::text::parseDate(Day);
        if (date.isValid())
            DateTimePicker1->setDate(date);
    }
    // An operator not in the list leaves the one already selected. If all three stored values are
    // filled and the day agrees, Button2Click then sees a difference and asks, though the user
    // changed nothing.
    if (!Operator.isEmpty() && ComboBox2->findText(Operator) >= 0)
        ComboBox2->setCurrentIndex(ComboBox2->findText(Operator));
    if (!Field.isEmpty() && ComboBox1->findText(Field) >= 0)
        ComboBox1->setCurrentIndex(ComboBox1->findText(Field));
    // Brings the time pickers in line with the check box just set, as setChecked does not run the
    // click handler.
    CheckBox7Click();
    const QTime start = QTime::fromString(WindowStart, TimeFormat);
    const QTime end = QTime::fromString(WindowEnd, TimeFormat);
    if (start.isValid())
        DateTimePicker3->setTime(start);
    if (end.isValid())
        DateTimePicker4->setTime(end);
    // If no row carries the caller's key, the selection made by FillSources remains.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == Source) {
            ListView1->setCurrentItem(item);
            break;
        }
    }
    UpdateOk();

    // Closing by Storno or Esc leaves this false, so all the arguments keep the caller's values.
    OkFlag = false;
    exec();
    if (!OkFlag)
        return false;
    int key = 0;
    // The source and its date condition are returned together or not at all. The options and the
    // time window below are returned in either case.
    if (SelectedSource(key)) {
        Source = key;
        Day = PickedDay();
        Operator = ComboBox2->currentText();
        Field = ComboBox1->currentText();
    }
    RunExchange = CheckBox1->isChecked();
    AddAddresses = CheckBox3->isChecked();
    AddGoods = CheckBox4->isChecked();
    SimplifiedImport = CheckBox5->isChecked();
    OnlyMissing = CheckBox6->isChecked();
    TimeWindow = CheckBox7->isChecked();
    DropZeroWeight = CheckBox8->isChecked();
    // The times are written back even with the window switched off; TimeWindow tells the caller
    // whether they apply.
    WindowStart = DateTimePicker3->time().toString(TimeFormat);
    WindowEnd = DateTimePicker4->time().toString(TimeFormat);
    return true;
}

QString TReadNeedsDlg::PickedDay() const
{
    // Button2Click compares this text with the stored day letter by letter, so the same date
    // spelled differently from what formatDate writes counts as another day.
    return vx::text::formatDate(DateTimePicker1->date());
}

bool TReadNeedsDlg::SelectedSource(int& Key) const
{
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return false;
    // Single selection mode makes the first item the only one. Key is left untouched when nothing
    // is selected.
    Key = selected.first()->data(0, Qt::UserRole).toInt();
    return true;
}

void TReadNeedsDlg::Button2Click()
{
    QString question;
    const QString tail = QStringLiteral(")\nPřejete si i pres tuto okolnost načít požadavky?");
    // One missing stored value is enough to skip the check. Otherwise only the first difference is
    // asked about, in the order day, operator, field: if both the day and the operator changed,
    // the question names the old day, and one "yes" accepts both changes.
    if (StoredDay.isEmpty() || StoredOperator.isEmpty() || StoredField.isEmpty())
        question.clear();
    else if (PickedDay() != StoredDay)
        question = QStringLiteral("Pro tento rozvoz byl již dříve použit jiný datum! (") + StoredDay + tail;
    else if (ComboBox2->currentText() != StoredOperator)
        question = QStringLiteral("Pro tento rozvoz byla již dříve použita jiná podmínka! (") +
                   StoredOperator + tail;
    else if (ComboBox1->currentText() != StoredField)
        question = QStringLiteral("Pro tento rozvoz bylo již dříve použito jiné datové pole! (") +
                   StoredField + tail;
    // Any answer other than yes returns before the flag is set and leaves the dialog open with the
    // choice as it was.
    if (!question.isEmpty() &&
        vx::win::messageBox(this, question, vx::win::CaptionQuestion,
                            vx::win::MB_YESNO | vx::win::MB_ICONSTOP) != vx::win::IDYES)
        return;
    OkFlag = true;
    accept();
}

void TReadNeedsDlg::Button1Click()
{
    reject();
}

void TReadNeedsDlg::ListView1SelectItem()
{
    UpdateOk();
}

void TReadNeedsDlg::ComboBox1Change()
{
    UpdateOk();
}

void TReadNeedsDlg::ComboBox2Change()
{
    UpdateOk();
}

void TReadNeedsDlg::CheckBox7Click()
{
    const bool on = CheckBox7->isChecked();
    // Only the enabled state changes; the times stay in the pickers, so switching the window off
    // and on again brings the same limits back.
    DateTimePicker3->setEnabled(on);
    DateTimePicker4->setEnabled(on);
    Label3->setEnabled(on);
}

// Turns the button on once a source, a field and an operator are chosen. It has no branch that
// turns it off, so confirming with no source selected is handled by the check in Execute.
void TReadNeedsDlg::UpdateOk()
{
    int key = 0;
    if (SelectedSource(key) && !ComboBox1->currentText().isEmpty() && !ComboBox2->currentText().isEmpty())
        Button2->setEnabled(true);
}
