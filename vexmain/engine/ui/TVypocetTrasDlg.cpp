/*
 * Leads through seven pages of settings for the route calculation and reports whether the user
 * finished. The caller fills the controls with LoadSettings, LoadCars, ShowRequestStats and the
 * Set methods, runs Exec and reads the choices back with the Get methods. Settings and vehicle
 * ticks live only in the controls until "Dokončit", when Button2Click writes them to the caller's
 * vehicles and settings list; cancelling leaves both untouched. The ticked row of ListView2 holds
 * the method and also decides whether the page for favourite routes is part of the way. The dialog
 * keeps plain pointers to the caller's lists, which have to outlive its use of them.
 */
#include "vexmain/engine/ui/TVypocetTrasDlg.h"

#include "vexmain/engine/vehicleplaces.h"

#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/engine/ui/widgetparts.h"

#include "platform/text/CzechFormat.h"
#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace vx::engineui;

namespace {

// The headings of the pages, in page order.
const char* const PageHeadings[] = {
    "Průvodce výpočtem tras",
    "Způsob výpočtu",
    "Nastavení zvoleného druhu výpočtu",
    "Vozidla",
    "Obecné nastavení tras",
    "Speciální nastevení",
    "Dokončení",
};
// Entry i names the page whose heading is entry i above, so the two arrays must keep the same
// length and order.
const char* const PageNames[] = {"TabSheet1", "TabSheet2", "TabSheet21", "TabSheet3",
                                 "TabSheet4", "TabSheet5", "TabSheet6"};

// The rows are numbered in the order in which FormCreate adds them, the pages by their place in
// PageHeadings. Inserting a row or a page means changing these numbers too.
constexpr int FavouriteRow = 0;
constexpr int OptimalRow = 1;
constexpr int FavouritePage = 2;
constexpr int VehiclesPage = 3;
constexpr int GeneralPage = 4;
constexpr int LastPage = 6;

QLabel* Wording(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Ten steps stand for 0 to 100: BuildSettings stores the position times ten.
QSlider* Priority(QWidget* parent, const char* name)
{
    auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
    bar->setRange(0, 10);
    bar->setTickInterval(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setPageStep(1);
    bar->setMinimumWidth(120);
    return bar;
}

QComboBox* Reference(QWidget* parent, const char* name)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems({QStringLiteral("Minimální"), QStringLiteral("Maximální"), QStringLiteral("Průměrnou")});
    // Index 2 is "Průměrnou"; reordering the texts would preselect another one.
    combo->setCurrentIndex(2);
    return combo;
}

// Only the list is set up here. The check boxes come from the flags and states that FormCreate and
// LoadCars give to each row.
QTreeWidget* CheckList(QWidget* parent, const char* name, const QStringList& columns)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    return list;
}

// Reads back the address that LoadCars put into column 0. A row without one gives null, which the
// callers test. The row does not own the vehicle, so the pointer is good only while the vehicle
// list keeps it.
TCar* RowCar(const QTreeWidgetItem* row)
{
    return reinterpret_cast<TCar*>(row->data(0, Qt::UserRole).value<quintptr>());
}

} // namespace

TVypocetTrasDlg::TVypocetTrasDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("VypocetTrasDlg"));
    setWindowTitle(QStringLiteral("Výpočet tras"));
    SetHelpContext(this, HelpRouteWizard);
    // Comes before the page blocks, which take their parent widgets from Pages.
    BuildWizard(this, *this, PageHeadings, PageNames);
    setFixedSize(640, 480);
    // The first page has nothing before it; a step back from there would ask for page -1.
    Button3->setEnabled(false);
    const std::vector<QWidget*>& pages = Pages;

    // Page 0: the steps and the statistics.
    {
        QWidget* page = pages[0];
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(
            Wording(QStringLiteral("Tento průvodce Vás provede nastavením výpočtu tras:"), page));
        layout->addWidget(Wording(QStringLiteral("1. výběr způsobu výpočtu,\n"
                                                 "2. nastavení zvoleného druhu výpočtu,\n"
                                                 "3. výběr vozidel,\n"
                                                 "4. obecné nastavení tras,\n"
                                                 "5. speciální nastavení."),
                                  page));
        auto* box = Named(new QGroupBox(QStringLiteral("Statistika"), page), "GroupBox1");
        auto* grid = new QGridLayout(box);
        Label12 = Named(new QLabel(box), "Label12");
        Label13 = Named(new QLabel(box), "Label13");
        Label14 = Named(new QLabel(box), "Label14");
        Label15 = Named(new QLabel(box), "Label15");
        grid->addWidget(new QLabel(QStringLiteral("Požadavky:"), box), 0, 0);
        grid->addWidget(Label12, 0, 1);
        grid->addWidget(Label13, 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Vozidla:"), box), 1, 0);
        grid->addWidget(Label14, 1, 1);
        grid->addWidget(Label15, 1, 2);
        grid->setColumnStretch(2, 1);
        layout->addWidget(box);
        layout->addStretch(1);
    }

    // Page 1: the method.
    {
        QWidget* page = pages[1];
        auto* layout = new QVBoxLayout(page);
        ListView2 = CheckList(page, "ListView2", {QStringLiteral("Metoda"), QStringLiteral("Popis")});
        layout->addWidget(ListView2);
    }

    // Page 2: the favourite distribution and the weekday.
    {
        QWidget* page = pages[FavouritePage];
        auto* layout = new QVBoxLayout(page);
        ComboBox3 = Named(new TDropDownComboBox(page), "ComboBox3");
        // The name can be typed as well as picked, and NoInsert keeps typed text from becoming an
        // entry of the list.
        ComboBox3->setEditable(true);
        ComboBox3->setInsertPolicy(QComboBox::NoInsert);
        ComboBox3->OnDropDown = [this] { ComboBox3DropDown(); };
        ComboBox4 = Named(new QComboBox(page), "ComboBox4");
        ComboBox4->addItems({QStringLiteral("Pondělí"), QStringLiteral("Úterý"), QStringLiteral("Středa"),
                             QStringLiteral("Čtvrtek"), QStringLiteral("Pátek"), QStringLiteral("Sobota"),
                             QStringLiteral("Neděle")});
        layout->addWidget(Wording(QStringLiteral("Vyberte podle přednovloné trasy"), page));
        layout->addWidget(ComboBox3);
        layout->addSpacing(12);
        layout->addWidget(Wording(QStringLiteral("Vyberte den pro který se bude rozvoz řešit"), page));
        layout->addWidget(ComboBox4);
        layout->addStretch(1);
    }

    // Page 3: the vehicles.
    {
        QWidget* page = pages[VehiclesPage];
        auto* layout = new QVBoxLayout(page);
        ListView3 = CheckList(page, "ListView3",
                              {QStringLiteral("SPZ"), QStringLiteral("Název"), QStringLiteral("Nosnost")});
        CheckBox6 = Named(new QCheckBox(QStringLiteral("Používat externí vozidla"), page), "CheckBox6");
        layout->addWidget(ListView3);
        layout->addWidget(CheckBox6);
    }

    // Page 4: general limits and places.
    {
        QWidget* page = pages[GeneralPage];
        auto* form = new QGridLayout(page);
        Edit1 = Named(new QLineEdit(page), "Edit1");
        Edit2 = Named(new QLineEdit(page), "Edit2");
        Edit3 = Named(new QLineEdit(page), "Edit3");
        // Edit3, Edit4 and CheckBox3 are disabled for the user but still bound in BuildSettings,
        // so their settings are loaded and stored with the rest.
        Edit3->setEnabled(false);
        Edit4 = Named(new QLineEdit(page), "Edit4");
        Edit4->setEnabled(false);
        ComboBox1 = MunicipalityCombo(page, "ComboBox1");
        CheckBox1 = Named(new QCheckBox(QStringLiteral("pro všechna vozidla"), page), "CheckBox1");
        ComboBox2 = MunicipalityCombo(page, "ComboBox2");
        CheckBox2 = Named(new QCheckBox(QStringLiteral("pro všechna vozidla"), page), "CheckBox2");
        CheckBox3 = Named(new QCheckBox(QStringLiteral("Používat jen nové trasy"), page), "CheckBox3");
        CheckBox3->setEnabled(false);
        ComboBox7 = Named(new QComboBox(page), "ComboBox7");
        ComboBox7->addItem(QStringLiteral("Rovnoměrně"));
        ComboBox7->setCurrentIndex(0);
        int row = 0;
        // Adds one row to the form and advances the shared row counter, so the order of the calls
        // below is the order on the page.
        const auto line = [&](const QString& text, QWidget* control, QWidget* beside = nullptr) {
            form->addWidget(Wording(text, page), row, 0);
            form->addWidget(control, row, 1);
            if (beside)
                form->addWidget(beside, row, 2);
            ++row;
        };
        line(QStringLiteral("Maximální počet zastávek na trase"), Edit1);
        line(QStringLiteral("Maximální použití vozidla"), Edit2);
        line(QStringLiteral("Maximální pracovní doba"), Edit3);
        line(QStringLiteral("Maximální délka trasy"), Edit4);
        line(QStringLiteral("Začátek trasy"), ComboBox1, CheckBox1);
        line(QStringLiteral("Konec trasy"), ComboBox2, CheckBox2);
        form->addWidget(CheckBox3, row++, 0, 1, 3);
        line(QStringLiteral("Opakované použití vozidla"), ComboBox7);
        form->setColumnStretch(1, 1);
        form->setColumnMinimumWidth(1, 260);
        form->setRowStretch(row, 1);
    }

    // Page 5: load, angle, distance and priorities.
    {
        QWidget* page = pages[5];
        auto* grid = new QGridLayout(page);
        grid->setVerticalSpacing(4);
        Edit5 = Named(new QSpinBox(page), "Edit5");
        // The spin box forces values into its range: a stored 250 is shown, and later stored, as
        // 200.
        Edit5->setRange(1, 200);
        Edit5->setValue(100);
        TrackBar1 = Priority(page, "TrackBar1");
        TrackBar1->setValue(10);
        CheckBox4 = Named(new QCheckBox(QStringLiteral("Úhel zařazování zastávek"), page), "CheckBox4");
        Edit6 = Named(new QSpinBox(page), "Edit6");
        Edit6->setRange(0, 180);
        Edit6->setValue(45);
        Edit6->setSuffix(QStringLiteral("°"));
        ComboBox5 = Reference(page, "ComboBox5");
        TrackBar2 = Priority(page, "TrackBar2");
        TrackBar2->setValue(9);
        CheckBox5 =
            Named(new QCheckBox(QStringLiteral("Vzdálenost od ostatních zastávek"), page), "CheckBox5");
        Edit7 = Named(new QLineEdit(page), "Edit7");
        Edit7->setText(QStringLiteral("200"));
        Edit7->setMaximumWidth(80);
        ComboBox6 = Reference(page, "ComboBox6");
        TrackBar3 = Priority(page, "TrackBar3");
        TrackBar3->setValue(9);
        TrackBar4 = Priority(page, "TrackBar4");
        TrackBar4->setValue(9);

        // Each switch with its value takes a whole row; the reference and priority rows follow it.
        const auto whole = [&](int row, QWidget* first, QWidget* value, const QString& unit, int span) {
            auto* line = new QHBoxLayout;
            line->addWidget(first);
            line->addWidget(value);
            if (!unit.isEmpty())
                line->addWidget(new QLabel(unit, page));
            line->addStretch(1);
            grid->addLayout(line, row, 0, 1, span);
        };
        // The counter moves on only with the last widget of each row, where row++ stands; the
        // calls before it share the row. The rows of height 8 are empty gaps between the groups.
        int row = 0;
        whole(row, new QLabel(QStringLiteral("Vytěžování vozidel na"), page), Edit5, QStringLiteral("%."), 2);
        grid->addWidget(new QLabel(QStringLiteral("Priorita"), page), row, 2);
        grid->addWidget(TrackBar1, row++, 3);
        grid->setRowMinimumHeight(row++, 8);
        whole(row++, CheckBox4, Edit6, {}, 4);
        grid->addWidget(new QLabel(QStringLiteral("Počítat vždy"), page), row, 0);
        grid->addWidget(ComboBox5, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Priorita"), page), row, 2);
        grid->addWidget(TrackBar2, row++, 3);
        grid->setRowMinimumHeight(row++, 8);
        whole(row++, CheckBox5, Edit7, QStringLiteral("km."), 4);
        grid->addWidget(new QLabel(QStringLiteral("Počítat vždy"), page), row, 0);
        grid->addWidget(ComboBox6, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Priorita"), page), row, 2);
        grid->addWidget(TrackBar3, row++, 3);
        grid->setRowMinimumHeight(row++, 8);
        grid->addWidget(new QLabel(QStringLiteral("Celková priorita pro splnění"), page), row, 0, 1, 3);
        grid->addWidget(TrackBar4, row++, 3);
        grid->setColumnStretch(3, 1);
        grid->setRowStretch(row, 1);
    }

    // Page 6: the closing texts.
    {
        QWidget* page = pages[LastPage];
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(Wording(QStringLiteral("Nastavení výpočtu tras je dokončeno."), page));
        layout->addWidget(
            Wording(QStringLiteral("Stiskem tlačítka „Dokončit“ se nastavení uloží a spustí se "
                                   "výpočet tras. Tlačítkem „< Zpět“ se můžete k nastavení vrátit."),
                    page));
        layout->addStretch(1);
    }

    // Needs all the controls of the pages, because the bindings capture their pointers.
    BuildSettings();

    connect(Button2, &QPushButton::clicked, this, &TVypocetTrasDlg::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TVypocetTrasDlg::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TVypocetTrasDlg::Button1Click);
    connect(ListView2, &QTreeWidget::itemClicked, this, [this] { ListView2Click(); });
    // The click and the change of selection are both connected, so choosing a method with the
    // keyboard moves the tick as well.
    connect(ListView2, &QTreeWidget::itemSelectionChanged, this, &TVypocetTrasDlg::ListView2SelectItem);
    // A tick changed by the planner follows the rule of a click.
    connect(ListView2, &QTreeWidget::itemChanged, this, &TVypocetTrasDlg::ListView2Click);
    // Mouse presses in a tree widget arrive at its viewport, so the filter has to sit there and
    // not on the list itself.
    ListView2->viewport()->installEventFilter(this);
    // toggled also fires when code changes the box, so settings loaded after the vehicles can
    // change the ticks of the external ones.
    connect(CheckBox6, &QCheckBox::toggled, this, &TVypocetTrasDlg::CheckBox6Click);

    // Comes last: it fills ListView2 and shows the first page, so the pages must be complete.
    FormCreate();
}

TVypocetTrasDlg::~TVypocetTrasDlg() = default;

// Puts the wizard into its starting state: two method rows with the optimal one ticked, not
// finished, page 0.
void TVypocetTrasDlg::FormCreate()
{
    PaintSideBand(Panel2, Image1);
    // The list is already connected, and without the blocker each row set up here would run
    // ListView2Click.
    const QSignalBlocker quiet(ListView2);
    ListView2->clear();
    const char* const rows[][2] = {{"Oblíbených tras", "Trasy jsou pevně dány..."},
                                   {"Optimální trasy", "Tvorba nejoptimálnějších tras..."}};
    for (const auto& r : rows) {
        auto* row = new QTreeWidgetItem(ListView2, {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
    }
    ListView2->resizeColumnToContents(0);
    TickMethodRow(ListView2->topLevelItem(OptimalRow));
    FinishedFlag = false;
    ShowPage(0);
}

// Ties each setting's name to a pair of functions, one that puts a stored text into a control and
// one that gives the text to store. The control's pointer is captured, so a setting moved to
// another control is changed only here. The values travel later, through LoadSettings and
// SaveSettings.
void TVypocetTrasDlg::BuildSettings()
{
    // Up-down position = number; unchanged when the text is no whole number.
    const auto position = [](QSpinBox* spin) {
        return TSettingForm{[spin](const QString& v) {
                                int n = 0;
                                if (ToWholeNumber(v, n))
                                    spin->setValue(n);
                            },
                            [spin](const QString&) { return QString::number(spin->value()); }};
    };
    // Track-bar position = number div 10; the fallback position when it is no whole number.
    const auto priority = [](QSlider* bar, int fallback) {
        return TSettingForm{[=](const QString& v) {
                                int n = 0;
                                // Whole tens survive, the rest is cut: "87" goes to position 8 and
                                // is stored as 80. A number above 100 ends at position 10, the end
                                // of the bar. A text that is no whole number takes the fallback,
                                // so with 9 it is stored as 90.
                                bar->setValue(ToWholeNumber(v, n) ? n / 10 : fallback);
                            },
                            [=](const QString&) { return QString::number(bar->value() * 10); }};
    };
    const auto distance = [](QLineEdit* edit) {
        return TSettingForm{[edit](const QString& v) {
                                int n = 0;
                                // The same "200" stands in on loading and on storing, so an
                                // unreadable text such as "abc" never reaches the settings.
                                edit->setText(ToWholeNumber(v, n) ? QString::number(n)
                                                                  : QStringLiteral("200"));
                            },
                            [edit](const QString&) {
                                int n = 0;
                                return ToWholeNumber(edit->text(), n) ? edit->text() : QStringLiteral("200");
                            }};
    };
    Settings.Add("MaxZastavek", TextForm(Edit1));
    Settings.Add("MaxPouzitiAuta", TextForm(Edit2));
    Settings.Add("MaxCasTrasy", TextForm(Edit3));
    Settings.Add("MaxDelkaTrasy", TextForm(Edit4));
    Settings.Add("MistoOdjezdu", TextForm(ComboBox1));
    Settings.Add("MistoOdjezduProAll", YesNoForm(CheckBox1));
    Settings.Add("MistoDojezdu", TextForm(ComboBox2));
    Settings.Add("MistoDojezduProAll", YesNoForm(CheckBox2));
    Settings.Add("JenNoveTrasy", YesNoForm(CheckBox3));
    Settings.Add("ObsazVozidel", ItemIndexForm(ComboBox7, 0, 0));
    Settings.Add("VychoziVytizenostVozidel", position(Edit5));
    // The fallbacks, 10 here and 9 for the other three bars, equal the positions set when page 5
    // is built; change them together.
    Settings.Add("VychoziPrioritaVytizenost", priority(TrackBar1, 10));
    Settings.Add("VychoziZpusobPouzivaniUhlu", YesNoForm(CheckBox4));
    Settings.Add("VychoziVelikostUhlu", position(Edit6));
    Settings.Add("VychoziTypZarazovaniUhlu", ItemIndexForm(ComboBox5, 1, 2));
    Settings.Add("VychoziPrioritaUhel", priority(TrackBar2, 9));
    Settings.Add("VychoziPouzivatVzdalenostOdZastavek", YesNoForm(CheckBox5));
    Settings.Add("VychoziVzdalenostOdZastavek", distance(Edit7));
    Settings.Add("VychoziTypZarazovaniVzdalenosti", ItemIndexForm(ComboBox6, 1, 2));
    Settings.Add("VychoziPrioritaVzdalenost", priority(TrackBar3, 9));
    Settings.Add("VychoziPrioritaCelkem", priority(TrackBar4, 9));
    Settings.Add("ExterniVozidla", YesNoForm(CheckBox6));
}

// Empties the four text fields first, so nothing from an earlier list stays in them. The list is
// remembered, not copied: SaveSettings writes into the same one, so it must still exist when the
// wizard finishes.
void TVypocetTrasDlg::LoadSettings(TNastaveniEngineItemList* List)
{
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4})
        edit->clear();
    SettingsList = List;
    Settings.Show(List);
    ShowPage(0);
}

void TVypocetTrasDlg::SaveSettings()
{
    Settings.Store(SettingsList);
}

// Rebuilds the vehicle rows, skipping null entries, and totals the vehicles marked for
// distribution. The counts and the load on the first page show the state at loading, not later
// ticks. Call it after LoadSettings, which would otherwise overwrite the places filled in at the
// end.
void TVypocetTrasDlg::LoadCars(TCarList* Cars)
{
    CarList = Cars;
    ListView3->clear();
    int ticked = 0, unticked = 0;
    qint64 capacity = 0; // whole grams
    if (Cars) {
        for (TCar* car : Cars->Items()) {
            if (!car)
                continue;
            // The load is held in grams and shown in kilograms: 3 500 000 becomes 3500.
            auto* row = new QTreeWidgetItem(
                ListView3, {car->spz, car->name, vx::text::formatNumber(double(car->nosnost) * 0.001)});
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(car)));
            // The tick starts from the vehicle's own flag; the way back is ApplyVehicleChecks, at
            // the finish.
            row->setCheckState(0, car->prorozvoz ? Qt::Checked : Qt::Unchecked);
            row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            if (car->prorozvoz) {
                ++ticked;
                // Adds as floating point and drops any fraction of a gram at each step, so the
                // total stays a whole number.
                capacity = qint64(std::trunc(double(capacity) + double(car->nosnost)));
            } else {
                ++unticked;
            }
        }
    }
    for (int c = 0; c < 3; ++c)
        ListView3->resizeColumnToContents(c);
    // Ticked before unticked: three marked vehicles out of five show "3 / 2".
    Label14->setText(QStringLiteral("%1 / %2").arg(ticked).arg(unticked));
    Label15->setText(QStringLiteral("%1 kg").arg(capacity / 1000));
    // Places not set yet start as the vehicles' own "Místo výjezdu".
    std::vector<const TCar*> all;
    if (Cars)
        for (const TCar* car : Cars->Items())
            all.push_back(car);
    const QString place = vx::engine::vehiclesPlace(all);
    // Only blank fields are filled, so a place from the settings wins over the vehicles' own, and
    // an empty result changes nothing.
    for (QComboBox* combo : {ComboBox1, ComboBox2})
        if (combo->currentText().trimmed().isEmpty() && !place.isEmpty())
            combo->setEditText(place);
}

// Goes by the ticks in the list and not by the vehicles' flags, which do not follow the ticks
// before the finish.
std::vector<const TCar*> TVypocetTrasDlg::TickedCars() const
{
    std::vector<const TCar*> out;
    for (int i = 0; i < ListView3->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView3->topLevelItem(i);
        if (const TCar* car = RowCar(row); car && row->checkState(0) == Qt::Checked)
            out.push_back(car);
    }
    return out;
}

// Null stops are neither counted nor added. The total is divided once at the end, so two stops of
// 600 show 1 kg, where dividing each would give 0.
void TVypocetTrasDlg::ShowRequestStats(TRouteStopList* Requests)
{
    RequestList = Requests;
    int count = 0;
    qint64 grams = 0;
    if (Requests)
        for (TRouteStop* stop : Requests->Items())
            if (stop) {
                ++count;
                grams += stop->g;
            }
    Label12->setText(QString::number(count));
    Label13->setText(QStringLiteral("%1 kg").arg(grams / 1000));
}

// 2 and 3 both tick the optimal row, and GetMethod answers 3 for it, so a 2 set here comes back as
// 3. Other numbers leave the tick where it is.
void TVypocetTrasDlg::SetMethod(int Method)
{
    if (Method == 1)
        TickMethodRow(ListView2->topLevelItem(FavouriteRow));
    else if (Method == 2 || Method == 3)
        TickMethodRow(ListView2->topLevelItem(OptimalRow));
}

// The index follows the order of the entries: 0 is "Pondělí", 6 is "Neděle".
void TVypocetTrasDlg::SetWeekday(int Weekday)
{
    SetItemIndex(ComboBox4, Weekday);
}

// Sets the text instead of choosing an entry, because the list is filled only when it is opened.
void TVypocetTrasDlg::SetFavouriteRoute(const QString& Name)
{
    ComboBox3->setEditText(Name);
}

// Blocks until the dialog closes. True means that "Dokončit" was reached and that the vehicles and
// settings have been written.
bool TVypocetTrasDlg::Exec()
{
    exec();
    return FinishedFlag;
}

// 0 means that neither row is ticked, which happens after a click beside the rows.
int TVypocetTrasDlg::GetMethod()
{
    if (ListView2->topLevelItem(FavouriteRow)->checkState(0) == Qt::Checked)
        return 1;
    return OptimalTicked() ? 3 : 0;
}

// Gives -1 when no day is selected.
int TVypocetTrasDlg::GetWeekday()
{
    return ComboBox4->currentIndex();
}

QString TVypocetTrasDlg::GetFavouriteRoute()
{
    return ComboBox3->currentText();
}

// Writes every tick back to its vehicle, unticked ones included, so the flags match the list
// exactly. In this file only the finish calls it.
void TVypocetTrasDlg::ApplyVehicleChecks()
{
    for (int i = 0; i < ListView3->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView3->topLevelItem(i);
        if (TCar* car = RowCar(row))
            car->prorozvoz = row->checkState(0) == Qt::Checked;
    }
}

// Goes one page on or, on the last one, writes everything back and closes. With the optimal method
// ticked, page 1 leads straight to page 3, since page 2 concerns favourite routes only; otherwise
// 1 leads to 2.
void TVypocetTrasDlg::Button2Click()
{
    // Without one place for all, each vehicle for distribution may start at its own.
    const bool ownPlaces = !CheckBox1->isChecked() && vx::engine::everyVehicleHasAPlace(TickedCars());
    // An empty start is refused only on the page where it can be typed, which both ways through
    // the wizard pass. It is allowed when the box for all vehicles is off and every ticked vehicle
    // has a place of its own.
    if (ActivePage() == GeneralPage && ComboBox1->currentText().trimmed().isEmpty() && !ownPlaces) {
        vx::win::messageBox(this, QStringLiteral("Pro automatický výpočet je nezbytné zadat místo odjezdu!"),
                            vx::win::CaptionError, vx::win::MB_ICONWARNING);
        return;
    }
    if (Finishing()) {
        FinishedFlag = true;
        ApplyVehicleChecks();
        SaveSettings();
        accept();
        return;
    }
    const int page = ActivePage();
    ShowPage(page == 1 && OptimalTicked() ? VehiclesPage : page + 1);
}

// Mirrors the jump in Button2Click: with the optimal method page 3 leads back to page 1, otherwise
// to page 2. The two conditions must change together.
void TVypocetTrasDlg::Button3Click()
{
    const int page = ActivePage();
    ShowPage(page == VehiclesPage && OptimalTicked() ? 1 : page - 1);
}

void TVypocetTrasDlg::Button1Click()
{
    reject();
}

// Makes the tick follow the selection. Clicking the box of the ticked row would clear it, but that
// change leads here and the selected row is ticked again, so a method cannot be switched off
// through its own box.
void TVypocetTrasDlg::ListView2Click()
{
    const QList<QTreeWidgetItem*> selected = ListView2->selectedItems();
    TickMethodRow(selected.isEmpty() ? nullptr : selected.first());
}

void TVypocetTrasDlg::ListView2SelectItem()
{
    ListView2Click();
}

// Makes the check boxes act like radio buttons: all are cleared, then at most one is set. Null
// leaves none ticked.
void TVypocetTrasDlg::TickMethodRow(QTreeWidgetItem* Row)
{
    // Each change of a tick would otherwise signal itemChanged, which runs ListView2Click and so
    // this method again.
    const QSignalBlocker quiet(ListView2);
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        ListView2->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    if (Row) {
        Row->setCheckState(0, Qt::Checked);
        ListView2->setCurrentItem(Row);
    }
}

bool TVypocetTrasDlg::OptimalTicked() const
{
    return ListView2->topLevelItem(OptimalRow)->checkState(0) == Qt::Checked;
}

// Filling the list may replace the text in the field, so the name typed or set before is kept and
// put back. Without a controller the list stays as it is.
void TVypocetTrasDlg::ComboBox3DropDown()
{
    if (TInOutManager* controller = Controller()) {
        const QString text = ComboBox3->currentText();
        controller->FillFavouriteRouteGroupsCombo(ComboBox3);
        if (ComboBox3->currentText() != text)
            ComboBox3->setEditText(text);
    }
}

// Sets all external vehicles at once, overriding ticks made one by one, and leaves the other rows
// alone. Only the rows change here; the vehicles' flags follow at the finish.
void TVypocetTrasDlg::CheckBox6Click()
{
    for (int i = 0; i < ListView3->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView3->topLevelItem(i);
        if (const TCar* car = RowCar(row); car && car->externi)
            row->setCheckState(0, CheckBox6->isChecked() ? Qt::Checked : Qt::Unchecked);
    }
}

void TVypocetTrasDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    CentreOnScreen(this);
}

bool TVypocetTrasDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    // A click beside the method rows selects none of them.
    if (Watched == ListView2->viewport() && Event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // The position is relative to the viewport, which is what itemAt expects, since the filter
        // is installed on the viewport.
        if (!ListView2->itemAt(mouse->position().toPoint())) {
            ListView2->clearSelection();
            ListView2->setCurrentItem(nullptr);
            // With nothing selected this clears both ticks: GetMethod then gives 0, and "next" on
            // page 1 goes to page 2.
            ListView2Click();
            // Ends the press here, so the list does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
