/*
 * Edits the car types held by the application object against the speed categories of the current
 * network. Activation loads the cars, makes one speed row per category and selects the current
 * car, and ShowCarType copies a stored car into the controls. Typed values stay in the controls
 * until OnAddCarType has checked them and stores a whole car. Leaving or destroying the page
 * writes the list to the store. The combo box holds names only, so adding and deleting must change
 * both it and the car list.
 */
#include "mapengine/ruvo/CCarsDefinitionPropertyPage.h"

#include "mapengine/routes/CSpeedCategoriesArray.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/cartypes.h"
#include "mapengine/ruvo/numbertext.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int IDC_SPEEDS = 2037;
constexpr unsigned ErrorFlags = 0x12010;

// Inserts the text at its place in a list sorted without regard to case.
int InsertSorted(QComboBox* combo, const QString& text, const QVariant& data = {})
{
    int position = 0;
    // Items that compare as equal are passed too, so a new text goes after its equals.
    while (position < combo->count() && combo->itemText(position).compare(text, Qt::CaseInsensitive) <= 0)
        ++position;
    combo->insertItem(position, text, data);
    return position;
}

} // namespace

CCarsDefinitionPropertyPage::CCarsDefinitionPropertyPage()
    : CToolTipPropertyPage(103, QStringLiteral("Definice automobilů"))
{
}

CCarsDefinitionPropertyPage::~CCarsDefinitionPropertyPage() = default;

void CCarsDefinitionPropertyPage::CreateControls()
{
    CRoutingModuleApp& app = RoutingApp();
    Place(new QLabel(QStringLiteral("Název typu automobilu"), this), 0, 7, 7, 150, 8);
    m_pName = Place(new QComboBox(this), 2038, 7, 17, 150, 13);
    m_pName->setEditable(true);
    // Enter must not put the typed text into the list by itself; names get there through AddName,
    // which keeps the order.
    m_pName->setInsertPolicy(QComboBox::NoInsert);
    m_pAdd = Place(new QPushButton(RoutingString(IDS_ADD), this), 2103, 165, 16, 55, 14);
    m_pDelete = Place(new QPushButton(QStringLiteral("Smazat"), this), 2105, 225, 16, 55, 14);
    Place(new QLabel(QStringLiteral("Průměrné rychlosti na jednotlivých typech silnic"), this), 0, 7, 37, 200,
          8);
    m_pSpeeds = Place(new CEditListCtrl(this), IDC_SPEEDS, 7, 47, 200, 126);
    Place(new QLabel(QStringLiteral("Palivo"), this), 0, 215, 47, 100, 8);
    m_pFuel = Place(new CColorComboBoxEx(this), 2040, 215, 57, 128, 13);
    static const char* const captions[] = {"Spotřeba ve městě", "Spotřeba na dálnici", "Spotřeba jinde"};
    static const int edits[] = {2041, 2042, 2043};
    static const int units[] = {2044, 2045, 2047};
    for (int i = 0; i < 3; ++i) {
        const int y = 78 + 30 * i;
        Place(new QLabel(QString::fromUtf8(captions[i]), this), 0, 215, y, 128, 8);
        m_pConsumption[i] = Place(new QLineEdit(this), edits[i], 215, y + 10, 60, 13);
        m_pUnits[i] =
            Place(new QLabel(RoutingString(IDS_LITRES_PER_100KM), this), units[i], 280, y + 12, 63, 8);
    }

    // OnInitDialog: the names of the list, the speeds' two columns and the six fuels.
    for (const TCarType& car : app.m_CarTypes)
        AddName(car.Name());
    m_pSpeeds->InsertColumn(0, RoutingString(IDS_ROAD_TYPE), 0, 200);
    m_pSpeeds->InsertColumn(1, QString(), 0, 100);
    // The six fuel strings need consecutive IDs, as the kind 0 to 5 is added to the first. The
    // kind is also stored as item data, because sorting by name loses its order.
    for (int kind = 0; kind < 6; ++kind)
        InsertSorted(m_pFuel, RoutingString(IDS_FUEL_NATURAL + kind), kind);
    // A combo box selects an item when its first one is inserted; this clears the choice again.
    m_pFuel->setCurrentIndex(-1);

    // Picking a listed name loads its values, while typing a name leaves them alone. A car can
    // therefore be copied by picking it, typing a new name and adding.
    connect(m_pName, &QComboBox::currentIndexChanged, this, [this] { ShowCarType(); });
    connect(m_pName, &QComboBox::editTextChanged, this, [this] { UpdateCarButtons(); });
    connect(m_pAdd, &QPushButton::clicked, this, &CCarsDefinitionPropertyPage::OnAddCarType);
    connect(m_pDelete, &QPushButton::clicked, this, &CCarsDefinitionPropertyPage::OnDeleteCarType);
}

int CCarsDefinitionPropertyPage::FindName(const QString& name) const
{
    for (int i = 0; i < m_pName->count(); ++i)
        if (vx::text::equalsNoCase(m_pName->itemText(i), name))
            return i;
    return -1;
}

void CCarsDefinitionPropertyPage::AddName(const QString& name)
{
    // An insertion can move the current index; unblocked, that would run ShowCarType and overwrite
    // the values just typed.
    const QSignalBlocker block(m_pName);
    InsertSorted(m_pName, name);
}

void CCarsDefinitionPropertyPage::ErrorBox(int textID) const
{
    RoutingApp().MessageBox(textID, IDS_CAPTION_ERROR, ErrorFlags);
}

void CCarsDefinitionPropertyPage::LoadCarTypes()
{
    CRoutingModuleApp& app = RoutingApp();
    CRoutesEngine* engine = app.Engine();
    // Without an engine the pointer is null, and the page then works with zero categories.
    m_pSpeedCategories = engine ? engine->GetSpeedCategoriesArray() : nullptr;
    app.m_pCarCategories = m_pSpeedCategories;
    ::LoadCarTypes(app.m_CurrentUser, m_pSpeedCategories, &app.m_CarTypes);
}

// Uses the category array kept by the last LoadCarTypes, to which the speeds in the list belong by
// position.
void CCarsDefinitionPropertyPage::SaveCarTypes()
{
    CRoutingModuleApp& app = RoutingApp();
    ::SaveCarTypes(app.m_CurrentUser, m_pSpeedCategories, app.m_CarTypes);
}

// Units and network may differ from the last activation, so captions, cars and rows are all
// renewed. LoadCarTypes must come before the rows, because it sets m_pSpeedCategories.
bool CCarsDefinitionPropertyPage::OnSetActive()
{
    CRoutingModuleApp& app = RoutingApp();
    if (CRoutePropertySheet* sheet = Sheet()) {
        if (QPushButton* ok = sheet->Button(1))
            ok->setText(RoutingString(IDS_FIND_ROUTE));
        sheet->ShowPrintButton(false);
        sheet->ShowCopyButton(false);
    }
    const bool imperial = app.m_Settings.m_UnitsFormat == 1;
    m_pSpeeds->SetColumnText(1, RoutingString(imperial ? IDS_SPEED_MPH : IDS_SPEED_KMH));
    for (QLabel* label : m_pUnits)
        label->setText(RoutingString(imperial ? IDS_MILES_PER_GALLON : IDS_LITRES_PER_100KM));
    LoadCarTypes();
    m_pSpeeds->DeleteAllItems();
    const std::uint32_t n = m_pSpeedCategories ? m_pSpeedCategories->GetSize() : 0;
    for (std::uint32_t i = 0; i < n; ++i)
        m_pSpeeds->InsertItem(int(i), m_pSpeedCategories->GetAt(i).m_Name);
    // Both buttons stay disabled unless ShowCarType finds the current car.
    m_pAdd->setEnabled(false);
    m_pDelete->setEnabled(false);
    m_pSpeeds->setEnabled(n > 0);
    {
        // The signal is blocked and ShowCarType called directly, because setting an unchanged
        // index emits nothing and the new rows would stay without speeds.
        const QSignalBlocker block(m_pName);
        m_pName->setCurrentIndex(FindName(app.m_Settings.m_CurrentCar));
    }
    ShowCarType();
    return true;
}

bool CCarsDefinitionPropertyPage::OnKillActive()
{
    SaveCarTypes();
    return true;
}

void CCarsDefinitionPropertyPage::OnDestroy()
{
    // A repeated call must not save the list again.
    if (m_Destroyed)
        return;
    m_Destroyed = true;
    SaveCarTypes();
}

void CCarsDefinitionPropertyPage::ShowCarType()
{
    CRoutingModuleApp& app = RoutingApp();
    const int selected = m_pName->currentIndex();
    // The car is looked up by name, not by index, since the combo box is sorted and the car list
    // has its own order.
    TCarType* car = selected >= 0 ? FindCarType(app.m_CarTypes, m_pName->itemText(selected)) : nullptr;
    if (!car) {
        for (int row = 0; row < m_pSpeeds->GetItemCount(); ++row)
            m_pSpeeds->SetItemText(row, 1, QString());
        return;
    }
    const std::int32_t units = app.m_Settings.m_UnitsFormat;
    for (int row = 0; row < m_pSpeeds->GetItemCount(); ++row) {
        // A car may have fewer speeds than the network has categories. With 3 speeds and 5 rows,
        // rows 3 and 4 take the speed 0.
        const std::uint32_t speed =
            std::size_t(row) < car->m_Speeds.size() ? car->m_Speeds[std::size_t(row)] : 0;
        m_pSpeeds->SetItemText(row, 1, QString::number(SpeedShown(speed, units)));
    }
    // The order town, motorway, elsewhere must match the edits made in CreateControls and the
    // array in OnAddCarType.
    const std::int32_t consumptions[] = {car->m_TownConsumption, car->m_MotorwayConsumption,
                                         car->m_OutOfTownConsumption};
    for (int i = 0; i < 3; ++i)
        m_pConsumption[i]->setText(ConsumptionShown(consumptions[i], units));
    // An unlisted kind, such as -1 for no fuel, makes findData return -1, which leaves the box
    // unselected.
    m_pFuel->setCurrentIndex(m_pFuel->findData(car->m_FuelKind));
    m_pAdd->setText(RoutingString(IDS_CHANGE));
    m_pAdd->setEnabled(true);
    m_pDelete->setEnabled(true);
}

// The typed name decides what is offered: change and delete for a known one, add for a new one,
// neither for an empty one.
void CCarsDefinitionPropertyPage::UpdateCarButtons()
{
    const QString name = m_pName->currentText().trimmed();
    const bool found = FindName(name) >= 0;
    m_pAdd->setText(RoutingString(found ? IDS_CHANGE : IDS_ADD));
    m_pDelete->setEnabled(found);
    m_pAdd->setEnabled(!name.isEmpty());
}

// Serves both adding and changing. The car is built completely from the controls first, so a
// refused value returns before the stored cars are touched.
void CCarsDefinitionPropertyPage::OnAddCarType()
{
    CRoutingModuleApp& app = RoutingApp();
    const std::int32_t units = app.m_Settings.m_UnitsFormat;
    const QString name = m_pName->currentText().trimmed();
    TCarType car;
    car.SetName(name);
    car.m_FuelKind = m_pFuel->currentIndex() >= 0 ? m_pFuel->currentData().toInt() : -1;
    const std::uint32_t n = m_pSpeedCategories ? m_pSpeedCategories->GetSize() : 0;
    car.m_Speeds.assign(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        int typed = 0;
        // Text that cannot be read counts as 0, like an entry that converts to 0. Either one
        // refuses the whole car, because each category needs a speed.
        const std::uint32_t speed =
            ScanWhole(m_pSpeeds->GetItemText(int(i), 1), &typed) ? SpeedEntered(typed, units) : 0;
        if (speed == 0) {
            ErrorBox(IDS_BAD_CAR_SPEEDS);
            return;
        }
        car.m_Speeds[i] = speed;
    }
    std::int32_t* consumptions[] = {&car.m_TownConsumption, &car.m_MotorwayConsumption,
                                    &car.m_OutOfTownConsumption};
    for (int i = 0; i < 3; ++i) {
        const QString text = m_pConsumption[i]->text().trimmed();
        double typed = 0;
        // Unlike a speed, a consumption may be left empty and is then 0; negative or unreadable
        // text is refused.
        if (text.isEmpty()) {
            *consumptions[i] = 0;
        } else if (ScanReal(text, &typed) && typed >= 0) {
            *consumptions[i] = ConsumptionEntered(typed, units);
        } else {
            ErrorBox(IDS_BAD_CONSUMPTION);
            return;
        }
    }
    if (FindName(name) < 0) {
        app.m_CarTypes.push_back(car);
        AddName(name);
        // Selecting the new name silently keeps the typed values instead of reloading them from
        // the stored car.
        const QSignalBlocker block(m_pName);
        m_pName->setCurrentIndex(FindName(name));
    } else {
        // The combo box and the car list are searched separately; if only the combo box knows the
        // name, the car is appended.
        TCarType* stored = FindCarType(app.m_CarTypes, name);
        if (stored)
            *stored = car;
        else
            app.m_CarTypes.push_back(car);
        // Changing the car chosen in the settings changes the input of a route search, so the
        // application is told.
        if (vx::text::equalsNoCase(name, app.m_Settings.m_CurrentCar))
            app.SetInputChanged();
    }
    // After an addition the button must change its caption, which the blocked signals did not do.
    UpdateCarButtons();
}

void CCarsDefinitionPropertyPage::OnDeleteCarType()
{
    CRoutingModuleApp& app = RoutingApp();
    // Read before the combo box changes: clearing the selection also clears the edit text, and the
    // name is still needed for the car list.
    const QString name = m_pName->currentText().trimmed();
    {
        const QSignalBlocker block(m_pName);
        if (const int position = FindName(name); position >= 0)
            m_pName->removeItem(position);
        m_pName->setCurrentIndex(-1);
    }
    for (auto car = app.m_CarTypes.begin(); car != app.m_CarTypes.end(); ++car) {
        if (vx::text::equalsNoCase(car->Name(), name)) {
            // Erasing invalidates the iterator, so the loop must end here.
            app.m_CarTypes.erase(car);
            break;
        }
    }
    UpdateCarButtons();
}

int CCarsDefinitionPropertyPage::OnAskEditType(CEditListCtrl*, int, int column)
{
    // Column 0 holds the category names from the network and cannot be edited.
    return column == 0 ? EditTypeNone : EditTypeEdit;
}

bool CCarsDefinitionPropertyPage::OnEndLabelEdit(CEditListCtrl* list, const TListEditNotice& notice)
{
    if (list->GetDlgCtrlID() != IDC_SPEEDS || !notice.m_Text)
        return false;
    double speed = 0;
    // Accepts positive numbers only, so "0" and "-5" are refused.
    return ScanReal(*notice.m_Text, &speed) && speed > 0;
}

// Colours the fuel box alone, dark red on pale yellow; for other controls both colours are left
// untouched.
bool CCarsDefinitionPropertyPage::OnCtlColor(QWidget* control, QColor* text, QColor* background)
{
    if (control != m_pFuel)
        return false;
    *text = QColor(128, 0, 0);
    *background = QColor(248, 248, 224);
    return true;
}
