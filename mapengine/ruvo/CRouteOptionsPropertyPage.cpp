/*
 * Edits the routing settings, with each change written at once and no separate apply step.
 * CreateControls() builds the controls, loads the stored values and connects the signals last, so
 * that loading does not look like user input. The handlers write to RoutingApp().m_Settings or to
 * the engine's roads array. Changes to preferences, city speed, turn restrictions and road
 * distances then call SetInputChanged(), those to times, units and formats set
 * m_DescriptionSettingsChanged, and prices and highlighting raise neither. OnDestroy() hands the
 * road classes over for storing.
 */
#include "mapengine/ruvo/CRouteOptionsPropertyPage.h"

#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/ruvo/CRoadUsageDialog.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/CTimePicker.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/numbertext.h"
#include "platform/win/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// Same order as PickerSettings below: one index selects the picker, its id and its two settings.
const int PickerIDs[4] = {2012, 2013, 2015, 2016};
// Indexed by fuel kind, which is not the order of the ids: kind 3 is box 2035 and kind 4 is box
// 2034.
const int PriceIDs[6] = {2030, 2032, 2033, 2035, 2034, 2036};
const QString Format24 = QStringLiteral("H:mm");
const QString Format12 = QStringLiteral("h:mm AP");

// Pointers to members, so one loop can load or store the four times; minutes holds the value and
// used tells whether it counts.
struct PickerSetting {
    std::int32_t TRoutingSettings::*minutes;
    std::int32_t TRoutingSettings::*used;
};
const PickerSetting PickerSettings[4] = {
    {&TRoutingSettings::m_RouteStartTime, &TRoutingSettings::m_UseRouteStartTime},
    {&TRoutingSettings::m_RouteEndTime, &TRoutingSettings::m_UseRouteEndTime},
    {&TRoutingSettings::m_RoutePauseAfter, &TRoutingSettings::m_UseRoutePauseAfter},
    {&TRoutingSettings::m_RoutePauseFor, &TRoutingSettings::m_UseRoutePauseFor},
};

} // namespace

CRouteOptionsPropertyPage::CRouteOptionsPropertyPage()
    : CToolTipPropertyPage(104, QStringLiteral("Nastavení"))
{
}

CRouteOptionsPropertyPage::~CRouteOptionsPropertyPage() = default;

// Returns 0 for a kind outside 0 to 5.
int CRouteOptionsPropertyPage::PriceBoxID(int kind)
{
    return kind >= 0 && kind < 6 ? PriceIDs[kind] : 0;
}

void CRouteOptionsPropertyPage::CreateControls()
{
    CRoutingModuleApp& app = RoutingApp();
    TRoutingSettings& s = app.m_Settings;

    Place(new QGroupBox(QStringLiteral("Denní časový plán"), this), 0, 7, 4, 160, 72);
    static const char* const timeLabels[] = {"Vyjet v", "Skončit v", "Přestávka po", "na dobu"};
    for (int i = 0; i < 4; ++i) {
        const int y = 17 + 14 * i;
        Place(new QLabel(QString::fromUtf8(timeLabels[i]), this), 0, 14, y + 2, 55, 8);
        m_pPickers[i] = Place(new CTimePicker(this), PickerIDs[i], 70, y, 55, 13);
        Place(new QLabel(QStringLiteral("hod:min"), this), 0, 128, y + 2, 35, 8);
    }

    Place(new QGroupBox(this), 0, 7, 80, 160, 95);
    m_pUsePreferences = Place(new QCheckBox(QStringLiteral("Preference"), this), 2018, 12, 80, 60, 10);
    Place(new QLabel(QStringLiteral("Typ silnice"), this), 0, 14, 96, 45, 8);
    m_pRoadClass = Place(new QComboBox(this), 2020, 60, 94, 100, 13);
    Place(new QLabel(QStringLiteral("Preferovat"), this), 0, 14, 114, 60, 8);
    Place(new QLabel(QStringLiteral("Ne"), this), 0, 14, 130, 14, 8);
    m_pPreference = Place(new QSlider(Qt::Horizontal, this), 2022, 28, 126, 110, 16);
    Place(new QLabel(QStringLiteral("Ano"), this), 0, 142, 130, 20, 8);
    m_pReset = Place(new QPushButton(QStringLiteral("Vynulovat vše"), this), 2024, 60, 152, 70, 14);

    Place(new QGroupBox(QStringLiteral("Jednotky"), this), 0, 175, 4, 82, 40);
    m_pUnits[0] = Place(new QRadioButton(QStringLiteral("evropské (km/h)"), this), 2026, 181, 16, 74, 10);
    m_pUnits[1] = Place(new QRadioButton(QStringLiteral("britské (mph)"), this), 2028, 181, 29, 74, 10);
    Place(new QGroupBox(QStringLiteral("Časový formát"), this), 0, 261, 4, 82, 40);
    m_pFormat[0] = Place(new QRadioButton(QStringLiteral("12ti hodinový"), this), 2046, 267, 16, 74, 10);
    m_pFormat[1] = Place(new QRadioButton(QStringLiteral("24ti hodinový"), this), 2048, 267, 29, 74, 10);
    // The four radio buttons share one parent, so without separate groups Qt would let only one of
    // them be checked.
    for (QRadioButton** group : {m_pUnits, m_pFormat}) {
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(group[0]);
        buttons->addButton(group[1]);
    }

    Place(new QGroupBox(QStringLiteral("Ceny paliv"), this), 0, 175, 47, 168, 60);
    static const char* const priceLabels[] = {"Natural", "Natural 98", "Nafta", "Special", "Super", "Jiné"};
    static const int shownIDs[] = {2030, 2032, 2033, 2034, 2035, 2036};
    // Lays the boxes out three to a row in the order shown, then files each under its fuel kind.
    // For i = 3 the box goes to x 181, y 81 with id 2034, which is kind 4, so it lands in
    // m_pPrices[4].
    for (int i = 0; i < 6; ++i) {
        const int x = 181 + 54 * (i % 3);
        const int y = 57 + 24 * (i / 3);
        Place(new QLabel(QString::fromUtf8(priceLabels[i]), this), 0, x, y, 50, 8);
        auto* box = Place(new QLineEdit(this), shownIDs[i], x, y + 9, 50, 12);
        for (int kind = 0; kind < 6; ++kind)
            if (PriceIDs[kind] == shownIDs[i])
                m_pPrices[kind] = box;
    }

    Place(new QGroupBox(QStringLiteral("Rychlost ve městě je (%) rychlosti mimo město"), this), 0, 175, 110,
          168, 34);
    Place(new QLabel(QStringLiteral("10%"), this), 0, 180, 126, 16, 8);
    m_pSlowDown = Place(new QSlider(Qt::Horizontal, this), 2091, 196, 122, 122, 16);
    Place(new QLabel(QStringLiteral("100%"), this), 0, 320, 126, 20, 8);
    m_pHighlight =
        Place(new QCheckBox(QStringLiteral("Zvýraznit novou trasu"), this), 2088, 175, 149, 110, 10);
    m_pIgnore =
        Place(new QCheckBox(QStringLiteral("Ignorovat zákazy odbočení"), this), 2101, 175, 162, 110, 10);
    m_pExpert = Place(new QPushButton(QStringLiteral("Pro odborníky"), this), 2061, 290, 158, 53, 14);

    // OnInitDialog.
    m_pUnits[s.m_UnitsFormat == 1 ? 1 : 0]->setChecked(true);
    m_pFormat[s.m_TimeFormat == 0 ? 0 : 1]->setChecked(true);
    m_pUsePreferences->setChecked(s.m_UseRoadPreferences != 0);
    if (s.m_TimeFormat == 0)
        OnTimeFormat12();
    else
        OnTimeFormat24();
    for (int i = 0; i < 4; ++i) {
        // The last two pickers hold durations, so they keep the 24-hour form whichever time format
        // is chosen.
        if (i >= 2)
            m_pPickers[i]->SetFormat(Format24);
        m_pPickers[i]->SetMinutes(s.*PickerSettings[i].minutes);
        m_pPickers[i]->SetHasValue(s.*PickerSettings[i].used != 0);
    }
    CRoutesEngine* engine = app.Engine();
    m_pRoads = engine ? engine->GetRoadsArray() : nullptr;
    // Inserts each class by name without regard to case, equal names in array order. The combo
    // position thus differs from the array index, which is kept as item data: B, a, C come out as
    // a (1), B (0), C (2).
    for (std::uint32_t i = 0; m_pRoads && i < m_pRoads->GetSize(); ++i) {
        const QString name = m_pRoads->GetAt(i).m_Name;
        int position = 0;
        while (position < m_pRoadClass->count() &&
               m_pRoadClass->itemText(position).compare(name, Qt::CaseInsensitive) <= 0)
            ++position;
        m_pRoadClass->insertItem(position, name, int(i));
    }
    // Qt selects the first entry added to an empty combo box, so the selection is removed here.
    m_pRoadClass->setCurrentIndex(-1);
    // Without road classes there is nothing to prefer. EnablePreferences() looks at whether
    // m_pUsePreferences is enabled, so the controls stay off later too.
    if (!m_pRoads || m_pRoads->GetSize() == 0)
        for (QWidget* w : std::initializer_list<QWidget*>{m_pRoadClass, m_pPreference, m_pReset,
                                                          m_pUsePreferences, m_pExpert})
            w->setEnabled(false);
    m_pPreference->setRange(-5, 5);
    m_pPreference->setPageStep(1);
    m_pPreference->setSingleStep(1);
    m_pPreference->setTickInterval(1);
    m_pPreference->setTickPosition(QSlider::TicksBelow);
    m_pPreference->setValue(0);
    // The range has to precede the value: a new slider ends at 99 and would cut a stored 100.
    m_pSlowDown->setRange(10, 100);
    m_pSlowDown->setPageStep(10);
    m_pSlowDown->setSingleStep(10);
    m_pSlowDown->setTickInterval(10);
    m_pSlowDown->setTickPosition(QSlider::TicksBelow);
    m_pSlowDown->setValue(s.m_SlowDownInCityTo);
    // The user's preferences and distances, read again whenever the page is made.
    app.LoadRoadClassSettings(engine, true);
    // Read from the stored copy, which is why OnHighlight() updates both.
    m_pHighlight->setChecked(app.m_StoredHilightNewRoute != 0);
    m_pIgnore->setChecked(s.m_IgnoreRestrictions != 0);
    EnablePreferences();

    // The connections follow the loading on purpose. The text and slider signals also fire on
    // changes made by code, so later code that sets those controls has to block them.
    connect(m_pFormat[0], &QRadioButton::clicked, this, &CRouteOptionsPropertyPage::OnTimeFormat12);
    connect(m_pFormat[1], &QRadioButton::clicked, this, &CRouteOptionsPropertyPage::OnTimeFormat24);
    connect(m_pUnits[0], &QRadioButton::clicked, this, [this] { OnUnits(0); });
    connect(m_pUnits[1], &QRadioButton::clicked, this, [this] { OnUnits(1); });
    for (int i = 0; i < 4; ++i)
        connect(m_pPickers[i], &CTimePicker::TimeChanged, this, [this, i] { OnTimeChange(PickerIDs[i]); });
    for (QLineEdit* box : m_pPrices)
        connect(box, &QLineEdit::textChanged, this, &CRouteOptionsPropertyPage::OnPriceChange);
    connect(m_pUsePreferences, &QCheckBox::clicked, this, &CRouteOptionsPropertyPage::OnUsePreferences);
    connect(m_pRoadClass, &QComboBox::currentIndexChanged, this,
            &CRouteOptionsPropertyPage::OnRoadClassChange);
    connect(m_pPreference, &QSlider::valueChanged, this, &CRouteOptionsPropertyPage::OnPreferenceMoved);
    connect(m_pSlowDown, &QSlider::valueChanged, this, &CRouteOptionsPropertyPage::OnSlowDownMoved);
    connect(m_pReset, &QPushButton::clicked, this, &CRouteOptionsPropertyPage::OnResetPreferences);
    connect(m_pHighlight, &QCheckBox::clicked, this, &CRouteOptionsPropertyPage::OnHighlight);
    connect(m_pIgnore, &QCheckBox::clicked, this, &CRouteOptionsPropertyPage::OnIgnoreRestrictions);
    connect(m_pExpert, &QPushButton::clicked, this, &CRouteOptionsPropertyPage::OnExpert);
}

// Refreshes the price boxes on each activation, so a text that was never accepted gives way to the
// price in force.
bool CRouteOptionsPropertyPage::OnSetActive()
{
    CRoutingModuleApp& app = RoutingApp();
    if (CRoutePropertySheet* sheet = Sheet()) {
        if (QPushButton* ok = sheet->Button(1))
            ok->setText(RoutingString(IDS_FIND_ROUTE));
        sheet->ShowPrintButton(false);
        sheet->ShowCopyButton(false);
    }
    for (int kind = 0; kind < 6; ++kind) {
        // Without the block setText() would run OnPriceChange() and store the rounded text: 29.899
        // shows as 29.90 and would be saved as 29.9.
        const QSignalBlocker block(m_pPrices[kind]);
        m_pPrices[kind]->setText(QString::asprintf("%.02f", app.m_Settings.m_FuelPrices[kind]));
    }
    EnablePreferences();
    return true;
}

// The flag makes a second call harmless, so the road classes are written once.
void CRouteOptionsPropertyPage::OnDestroy()
{
    if (m_Destroyed)
        return;
    m_Destroyed = true;
    RoutingApp().WriteRoadClassSettings(m_pRoads);
}

// Preferences count as on only if the box is ticked and itself enabled, which it is not when there
// are no road classes.
void CRouteOptionsPropertyPage::EnablePreferences()
{
    const bool on = m_pUsePreferences->isChecked() && m_pUsePreferences->isEnabled();
    m_pRoadClass->setEnabled(on);
    m_pPreference->setEnabled(on);
    m_pReset->setEnabled(on);
}

// Changes just the start and end pickers, which show times of day. CreateControls() calls it
// directly as well, so building the page already marks the description settings as changed.
void CRouteOptionsPropertyPage::OnTimeFormat12()
{
    CRoutingModuleApp& app = RoutingApp();
    app.m_Settings.m_TimeFormat = 0;
    m_pPickers[0]->SetFormat(Format12);
    m_pPickers[1]->SetFormat(Format12);
    app.m_DescriptionSettingsChanged = 1;
}

void CRouteOptionsPropertyPage::OnTimeFormat24()
{
    CRoutingModuleApp& app = RoutingApp();
    app.m_Settings.m_TimeFormat = 1;
    m_pPickers[0]->SetFormat(Format24);
    m_pPickers[1]->SetFormat(Format24);
    app.m_DescriptionSettingsChanged = 1;
}

void CRouteOptionsPropertyPage::OnUnits(int format)
{
    CRoutingModuleApp& app = RoutingApp();
    app.m_Settings.m_UnitsFormat = format;
    app.m_DescriptionSettingsChanged = 1;
}

// An emptied picker clears only its used flag; the last minutes stay in the settings.
void CRouteOptionsPropertyPage::OnTimeChange(int id)
{
    CRoutingModuleApp& app = RoutingApp();
    for (int i = 0; i < 4; ++i) {
        if (PickerIDs[i] != id)
            continue;
        const bool has = m_pPickers[i]->HasValue();
        app.m_Settings.*PickerSettings[i].used = has ? 1 : 0;
        if (has)
            app.m_Settings.*PickerSettings[i].minutes = m_pPickers[i]->Minutes();
    }
    app.m_DescriptionSettingsChanged = 1;
}

// Reads all six boxes whichever one changed. A text that cannot be read, or a price of 0, leaves
// the last good price, so a half-typed or emptied box does no damage to the settings.
void CRouteOptionsPropertyPage::OnPriceChange()
{
    CRoutingModuleApp& app = RoutingApp();
    for (int kind = 0; kind < 6; ++kind) {
        double price = 0;
        if (ReadPrice(m_pPrices[kind]->text(), &price) && price > 0)
            app.m_Settings.m_FuelPrices[kind] = price;
    }
}

void CRouteOptionsPropertyPage::OnUsePreferences()
{
    CRoutingModuleApp& app = RoutingApp();
    app.m_Settings.m_UseRoadPreferences = m_pUsePreferences->isChecked() ? 1 : 0;
    EnablePreferences();
    app.SetInputChanged();
}

void CRouteOptionsPropertyPage::OnRoadClassChange()
{
    // Showing the preference of the chosen class is no change by the user; unblocked, the slider
    // would run OnPreferenceMoved() and mark the input as changed.
    const QSignalBlocker block(m_pPreference);
    const int index = m_pRoadClass->currentIndex();
    if (index < 0 || !m_pRoads) {
        m_pPreference->setValue(0);
        vx::win::messageBeep(0);
        return;
    }
    const std::uint32_t road = m_pRoadClass->itemData(index).toUInt();
    m_pPreference->setValue(road < m_pRoads->GetSize() ? m_pRoads->GetAt(road).m_Preference : 0);
}

// With no class chosen the index becomes the greatest 32-bit value, which fails the size test like
// any index out of range: the page beeps and stores nothing.
void CRouteOptionsPropertyPage::OnPreferenceMoved(int position)
{
    const int index = m_pRoadClass->currentIndex();
    const std::uint32_t road = index >= 0 ? m_pRoadClass->itemData(index).toUInt() : 0xFFFFFFFF;
    if (!m_pRoads || road >= m_pRoads->GetSize()) {
        vx::win::messageBeep(0);
        return;
    }
    m_pRoads->ElementAt(road).m_Preference = position;
    RoutingApp().SetInputChanged();
}

void CRouteOptionsPropertyPage::OnSlowDownMoved(int position)
{
    CRoutingModuleApp& app = RoutingApp();
    app.m_Settings.m_SlowDownInCityTo = position;
    app.SetInputChanged();
}

// Clears the preference of each class, not just the one shown.
void CRouteOptionsPropertyPage::OnResetPreferences()
{
    for (std::uint32_t i = 0; m_pRoads && i < m_pRoads->GetSize(); ++i)
        m_pRoads->ElementAt(i).m_Preference = 0;
    // Blocked because OnPreferenceMoved() would beep when no class is chosen.
    const QSignalBlocker block(m_pPreference);
    m_pPreference->setValue(0);
    RoutingApp().SetInputChanged();
}

void CRouteOptionsPropertyPage::OnHighlight()
{
    CRoutingModuleApp& app = RoutingApp();
    app.m_Settings.m_HilightNewRoute = m_pHighlight->isChecked() ? 1 : 0;
    app.m_StoredHilightNewRoute = app.m_Settings.m_HilightNewRoute;
}

void CRouteOptionsPropertyPage::OnIgnoreRestrictions()
{
    CRoutingModuleApp& app = RoutingApp();
    app.m_Settings.m_IgnoreRestrictions = m_pIgnore->isChecked() ? 1 : 0;
    app.SetInputChanged();
}

// The dialog works on the same array and writes to it only on OK, so a cancel needs no undoing and
// does not mark the input as changed.
void CRouteOptionsPropertyPage::OnExpert()
{
    CRoadUsageDialog dialog(m_pRoads, this);
    if (dialog.exec() == QDialog::Accepted)
        RoutingApp().SetInputChanged();
}
