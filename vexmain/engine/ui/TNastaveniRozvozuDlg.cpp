/*
 * Edits the planning defaults from two sources: a settings list handed in by the caller and the
 * current user's registry. BuildSettings binds list names to controls through small pairs of
 * functions, one to show a stored text and one to give the text back; the road speeds and the
 * slider bypass these and are read and written directly. Execute loads both sources, runs the
 * dialog and saves when OkFlag is set. Button2Click sets that flag after CheckNumbers has passed,
 * so a refused number keeps the dialog open with nothing written.
 */
#include "vexmain/engine/ui/TNastaveniRozvozuDlg.h"

#include "vexmain/database/utilities.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/routingdefaults.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/registry/Registry.h"
#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace vx::engineui;
using vx::registry::Root;

// Name serves both as the label beside the box and as the registry value name, so changing a
// caption here also changes where the speed is stored. The names are UTF-16 literals and need
// fromUtf16, unlike the other tables of text in this dialog.
const TNastaveniRozvozuDlg::RoadSpeed TNastaveniRozvozuDlg::RoadSpeeds[6] = {
    {u"Dálnice", "Edit5", 90},         {u"Rychlostní silnice", "Edit7", 90},
    {u"Hlavní silnice", "Edit11", 90}, {u"Silnice 1.třídy", "Edit8", 70},
    {u"Silnice 2.třídy", "Edit9", 50}, {u"Ostatní", "Edit10", 50},
};

namespace {

QString ProgramSectionKey()
{
    return QString::fromLatin1(TSetingManager::ProgramKey) + ProgramSection;
}

// A whole-number value of the current user's store; none when it is missing or of another type.
std::optional<int> StoredInteger(const QString& key, const QString& name)
{
    // The type is tested as well as the presence, so a value stored as text counts as missing and
    // the caller falls back to its own default.
    const std::optional<vx::registry::Value> value = vx::registry::readValue(Root::CurrentUser, key, name);
    if (!value || value->type != vx::registry::ValueType::DWord)
        return std::nullopt;
    // The cast through a signed 32-bit integer turns the stored unsigned number back into a signed
    // one: 4294967295 is read as -1.
    return int(std::int32_t(value->number));
}

// A typed number with a decimal comma or point; none when the text is no number.
std::optional<double> TypedNumber(const QString& text)
{
    bool ok = false;
    // The point is turned into a comma before parsing, so 1.5 and 1,5 are read alike.
    const double value = vx::text::parseNumber(DotToDecimalComma(text), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Grams or cubic centimetres shown in thousands (kg, dm3), stored back from the typed thousands.
TSettingForm ThousandsForm(QLineEdit* edit)
{
    return {[edit](const QString& v) {
                // The fraction is cut first and the integer division then drops the remainder, so
                // 12500 is shown as 12 and 999 as 0. Text that is no number is shown as it stands.
                const std::optional<double> n = TypedNumber(v);
                edit->setText(n ? QString::number(qint64(std::trunc(*n)) / 1000) : v);
            },
            [edit](const QString& stored) {
                // Typed 1,5 goes back as 1500. When the box holds no number, the stored text is
                // returned unchanged.
                const std::optional<double> n = TypedNumber(edit->text());
                return n ? vx::text::formatNumber(*n * 1000.0) : stored;
            }};
}

// A time read from a stored time or date-time text; an invalid time when it is neither.
QTime StoredTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    QTime time = vx::text::parseTime(trimmed);
    // For a date-time such as "30.12.1899 0:15:00" the whole text is no time, so the part after
    // the last space, "0:15:00", is tried. Trimming first matters: a trailing space would make
    // that last part empty.
    if (!time.isValid() && trimmed.contains(QLatin1Char(' ')))
        time = vx::text::parseTime(trimmed.section(QLatin1Char(' '), -1));
    return time;
}

TSettingForm TimeForm(QTimeEdit* picker)
{
    // A text that holds no time leaves the picker as it is, which is midnight on a newly built
    // dialog. The way back ignores the stored text and gives two-digit hours, so 0:05:00 on screen
    // is returned as 00:05:00.
    return {[picker](const QString& v) {
                const QTime time = StoredTime(v);
                if (time.isValid())
                    picker->setTime(time);
            },
            [picker](const QString&) { return picker->time().toString(QStringLiteral("hh:mm:ss")); }};
}

// Ticked unless "0"; stores "1" / "0".
TSettingForm OneZeroForm(QCheckBox* box)
{
    // The comparison is with the exact text "0", so an empty text ticks the box too.
    return {[box](const QString& v) { box->setChecked(v != QLatin1String("0")); },
            [box](const QString&) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }};
}

QTimeEdit* TimePicker(QWidget* parent, const char* name)
{
    auto* picker = Named(new QTimeEdit(parent), name);
    picker->setDisplayFormat(QStringLiteral("H:mm:ss"));
    picker->setTime(QTime(0, 0));
    return picker;
}

QWidget* WithUnit(QWidget* control, const QString& unit, QWidget* parent)
{
    // Adding the control to this row's layout makes box its parent in place of the page it was
    // created on, so the control and its unit move and are destroyed together.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 1);
    row->addWidget(new QLabel(unit, box));
    return box;
}

} // namespace

TNastaveniRozvozuDlg::TNastaveniRozvozuDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("NastaveniRozvozuDlg"));
    setWindowTitle(QStringLiteral("Globální nastavení rozvozu"));
    SetHelpContext(this, HelpPlanningSettings);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Globální nastavení rozvozu"));
    setFixedSize(620, 460);
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    frame.Content->addWidget(PageControl1);

    // "Trasy"
    {
        auto* page = Named(new QWidget(PageControl1), "TabSheet1");
        auto* form = new QFormLayout(page);
        Edit3 = Named(new QLineEdit(page), "Edit3");
        ComboBox1 = MunicipalityCombo(page, "ComboBox1");
        ComboBox2 = MunicipalityCombo(page, "ComboBox2");
        ComboBox3 = VehicleCombo(page, "ComboBox3");
        Edit1 = Named(new QLineEdit(page), "Edit1");
        Edit6 = Named(new QLineEdit(page), "Edit6");
        CheckBox2 =
            Named(new QCheckBox(QStringLiteral("Umožnit přepsat vypočtenou vzdálenost"), page), "CheckBox2");
        form->addRow(QStringLiteral("Výchozí název"), Edit3);
        form->addRow(QStringLiteral("Výchozí místo odjezdu"), ComboBox1);
        form->addRow(QStringLiteral("Výchozí místo dojezdu"), ComboBox2);
        form->addRow(QStringLiteral("Výchozí vozidlo"), ComboBox3);
        form->addRow(QStringLiteral("Výchozí nosnost"), WithUnit(Edit1, QStringLiteral("kg"), page));
        form->addRow(QStringLiteral("Výchozí objem"), WithUnit(Edit6, QStringLiteral("dm3"), page));
        form->addRow(CheckBox2);
        PageControl1->addTab(page, QStringLiteral("Trasy"));
    }
    // "Požadavky"
    {
        auto* page = Named(new QWidget(PageControl1), "TabSheet2");
        auto* form = new QFormLayout(page);
        Edit2 = Named(new QLineEdit(page), "Edit2");
        Edit4 = Named(new QLineEdit(page), "Edit4");
        DateTimePicker1 = TimePicker(page, "DateTimePicker1");
        CheckBox1 =
            Named(new QCheckBox(QStringLiteral("Při neexistenci požadavek vyřadit"), page), "CheckBox1");
        form->addRow(QStringLiteral("Výchozí hmotnost"), WithUnit(Edit2, QStringLiteral("g"), page));
        form->addRow(QStringLiteral("Výchozí objem"), WithUnit(Edit4, QStringLiteral("cm3"), page));
        form->addRow(QStringLiteral("Výchozí zdržení"), DateTimePicker1);
        auto* note = new QLabel(
            QStringLiteral("Při otevírání rozvozu kontrolovat existenci zdrojového dokladu."), page);
        note->setWordWrap(true);
        form->addRow(note);
        form->addRow(CheckBox1);
        PageControl1->addTab(page, QStringLiteral("Požadavky"));
    }
    // "Optimalizace"
    {
        auto* page = Named(new QWidget(PageControl1), "TabSheet3");
        auto* form = new QFormLayout(page);
        ComboBox4 = Named(new QComboBox(page), "ComboBox4");
        ComboBox4->addItems({QStringLiteral("Bez optimalizace"), QStringLiteral("Shell")});
        DateTimePicker2 = TimePicker(page, "DateTimePicker2");
        form->addRow(QStringLiteral("Způsob optimalizace"), ComboBox4);
        form->addRow(
            new QLabel(QStringLiteral("* tento algoritmus řeší problém obchodního cestujícího"), page));
        form->addRow(QStringLiteral("Čas na zastávkách zaokrouhlit na"), DateTimePicker2);
        PageControl1->addTab(page, QStringLiteral("Optimalizace"));
    }
    // "Routing"
    {
        auto* page = Named(new QWidget(PageControl1), "TabSheet4");
        auto* layout = new QVBoxLayout(page);
        auto* speeds = Named(new QGroupBox(QStringLiteral("Rychlost vozidla"), page), "GroupBox1");
        auto* grid = new QGridLayout(speeds);
        for (int i = 0; i < 6; ++i) {
            const RoadSpeed& road = RoadSpeeds[i];
            SpeedEdits[i] = Named(new QLineEdit(speeds), road.Control);
            SpeedEdits[i]->setMaximumWidth(60);
            // The six classes fill two blocks of three rows, each block taking three columns for
            // label, box and unit. For i = 4 the row is 1 and the columns are 3, 4 and 5.
            grid->addWidget(new QLabel(QString::fromUtf16(road.Name), speeds), i % 3, (i / 3) * 3);
            grid->addWidget(SpeedEdits[i], i % 3, (i / 3) * 3 + 1);
            grid->addWidget(new QLabel(QStringLiteral("km/h"), speeds), i % 3, (i / 3) * 3 + 2);
        }
        layout->addWidget(speeds);
        layout->addWidget(
            new QLabel(QStringLiteral("Rychlost vozidla ve městě je (%) rychlosti mimo město"), page));
        TrackBar1 = Named(new QSlider(Qt::Horizontal, page), "TrackBar1");
        // LoadSettings tests the stored value against the same limits, 10 and 100, and falls back
        // to the same 50 as set below; change them together.
        TrackBar1->setRange(10, 100);
        TrackBar1->setTickInterval(10);
        TrackBar1->setSingleStep(1);
        TrackBar1->setPageStep(10);
        TrackBar1->setTickPosition(QSlider::TicksBelow);
        TrackBar1->setValue(50);
        layout->addWidget(TrackBar1);
        ComboBox5 = Named(new QComboBox(page), "ComboBox5");
        ComboBox5->addItems({QStringLiteral("Čas"), QStringLiteral("Vzdálenost")});
        ComboBox5->setEnabled(false);
        auto* optimise = new QHBoxLayout;
        optimise->addWidget(new QLabel(QStringLiteral("Optimalizovat na"), page));
        optimise->addWidget(ComboBox5, 1);
        layout->addLayout(optimise);
        layout->addStretch(1);
        PageControl1->addTab(page, QStringLiteral("Routing"));
    }

    // Has to follow the creation of the controls, because the forms capture the control pointers
    // by value and would otherwise hold null.
    BuildSettings();
    connect(Button2, &QPushButton::clicked, this, &TNastaveniRozvozuDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNastaveniRozvozuDlg::Button1Click);
    FormCreate();
}

TNastaveniRozvozuDlg::~TNastaveniRozvozuDlg() = default;

void TNastaveniRozvozuDlg::FormCreate()
{
    PaintSideBand(Panel2, Image1);
}

// Binds each name of the settings list to the control that edits it; runs once, from the
// constructor. The route capacity and volume are converted by a thousand, while the request weight
// and volume are labelled g and cm3 and pass through as plain text.
void TNastaveniRozvozuDlg::BuildSettings()
{
    Settings.Add("VychoziNazev", TextForm(Edit3));
    Settings.Add("MistoOdjezdu", TextForm(ComboBox1));
    Settings.Add("MistoDojezdu", TextForm(ComboBox2));
    Settings.Add("VychoziVozidlo", TextForm(ComboBox3));
    Settings.Add("VychoziNosnost", ThousandsForm(Edit1));
    Settings.Add("VychoziObjem", ThousandsForm(Edit6));
    Settings.Add("UmoznitPrepisKm", OneZeroForm(CheckBox2));
    Settings.Add("VychoziGPozadavku", TextForm(Edit2));
    Settings.Add("VychoziOPozadavku", TextForm(Edit4));
    Settings.Add("VychoziZdrzeni", TimeForm(DateTimePicker1));
    Settings.Add("SmazatNeexistujiciPozdavky", OneZeroForm(CheckBox1));
    // A stored value that is no item of the two shows none and is kept unless one is chosen.
    Settings.Add("VychoziZpusobOptimalizace", ItemIndexForm(ComboBox4, 0, -1));
    Settings.Add("VychoziZaokrouhleniCasu", TimeForm(DateTimePicker2));
}

bool TNastaveniRozvozuDlg::Execute(TNastaveniEngineItemList* List)
{
    OkFlag = false;
    LoadSettings(List);
    exec();
    if (OkFlag)
        SaveSettings();
    return OkFlag;
}

void TNastaveniRozvozuDlg::LoadSettings(TNastaveniEngineItemList* List)
{
    // Kept because SaveSettings and CheckNumbers need the list after this call returns. The dialog
    // does not own it, so the caller must keep it alive until Execute ends.
    SettingsList = List;
    Settings.Show(List);

    const QString routing = QString::fromLatin1(vx::shell::RoutingSettingsKey);
    const QString slowDown = QString::fromLatin1(SlowDownName);
    // Without a stored value the slider stays where it is, at 50 on a newly built dialog.
    if (vx::registry::valueExists(Root::CurrentUser, routing, slowDown)) {
        const int value = StoredInteger(routing, slowDown).value_or(0);
        // A value of another type was read as 0, so it lands here with the out-of-range ones: 80
        // is shown as 80, but 5 and 0 give 50. Passing 5 to the slider directly would have clamped
        // it to 10 instead.
        TrackBar1->setValue(value < 10 || value > 100 ? 50 : value);
    }

    for (int i = 0; i < 6; ++i) {
        const std::optional<int> speed =
            StoredInteger(ProgramSectionKey(), QString::fromUtf16(RoadSpeeds[i].Name));
        // A missing or non-integer speed shows the default of its class, for example 70 for the
        // third-row class with Edit8. "Ok" then writes that default as a stored value.
        SpeedEdits[i]->setText(QString::number(speed.value_or(RoadSpeeds[i].Default)));
    }
    PageControl1->setCurrentIndex(0);
}

void TNastaveniRozvozuDlg::SaveSettings()
{
    // The list is updated before the registry and outside the try block, so a registry error
    // reported below does not undo it.
    Settings.Store(SettingsList);
    try {
        TSetingManager store(ProgramSection, 0);
        const QString routing = QString::fromLatin1(vx::shell::RoutingSettingsKey);
        const QString slowDown = QString::fromLatin1(SlowDownName);
        // The routing module writes the value; it is only changed here, never created.
        if (vx::registry::valueExists(Root::CurrentUser, routing, slowDown))
            store.WriteKeyInteger(routing, slowDown, TrackBar1->value());
        for (int i = 0; i < 6; ++i) {
            int speed = 0;
            // A box whose text is no whole number is skipped: that class keeps its stored speed
            // and the remaining classes are still written.
            if (ToWholeNumber(SpeedEdits[i]->text(), speed))
                store.WriteInteger(QString::fromUtf16(RoadSpeeds[i].Name), speed);
        }
    } catch (const vx::registry::Error& error) {
        vx::win::messageBox(this,
                            QStringLiteral("Nastavení routingu se nepodařilo uložit: ") + error.message(),
                            vx::win::CaptionError, vx::win::MB_ICONERROR);
    }
}

// Stops at the first bad field, so a single message appears even when both are wrong. The speeds
// are not checked here; SaveSettings deals with them one by one.
bool TNastaveniRozvozuDlg::CheckNumbers()
{
    const struct {
        const char* Name;
        QLineEdit* Edit;
        const char* Message;
    } numbers[] = {
        {"VychoziNosnost", Edit1, "Výchozí nosnost musí být číslo!"},
        {"VychoziObjem", Edit6, "Výchozí objem musí být číslo!"},
    };
    for (const auto& n : numbers) {
        // A name the list does not hold is passed over, so its box cannot block "Ok".
        if (!TSettingForms::Holds(SettingsList, n.Name) || IsDecimalText(n.Edit->text()))
            continue;
        // Both checked boxes lie on the first tab. It is brought to the front before the message
        // and the focus, otherwise the user could be sent to a field on a hidden page.
        PageControl1->setCurrentIndex(0);
        vx::win::messageBox(this, QString::fromUtf8(n.Message), vx::win::CaptionError,
                            vx::win::MB_ICONWARNING);
        n.Edit->setFocus();
        n.Edit->selectAll();
        return false;
    }
    return true;
}

void TNastaveniRozvozuDlg::Button2Click()
{
    // Returning before OkFlag and accept leaves exec running, so the user can correct the number.
    if (!CheckNumbers())
        return;
    vx::win::messageBox(
        this, QStringLiteral("Některé změny nastavení se projeví až při opětovném spuštění programu."),
        vx::win::CaptionInformation, vx::win::MB_ICONINFORMATION);
    OkFlag = true;
    accept();
}

void TNastaveniRozvozuDlg::Button1Click()
{
    reject();
}

void TNastaveniRozvozuDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    CentreOnScreen(this);
}
