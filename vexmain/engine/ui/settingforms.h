#pragma once
// The shown and stored forms of the planning settings that the route-calculation wizard and the
// planning settings dialog share, and the on-demand filling of their combo boxes.

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TDropDownComboBox;
class TNastaveniEngineItemList;

namespace vx::engineui {

// The number of a whole-number text (an optional sign and digits); false when it is none.
bool ToWholeNumber(const QString& text, int& number);

// Yes/no settings: "ano" or "ne".
QString YesNo(bool yes);

// Item `index` of the combo; an index outside its items leaves no item chosen.
void SetItemIndex(QComboBox* combo, int index);
// The chosen item's index plus the offset as text; the stored text unchanged when no item is chosen.
QString StoredItemIndex(const QComboBox* combo, int offset, const QString& stored);

// How a control shows a setting's stored text, and the text it stores back given the one stored
// before.
struct TSettingForm {
    std::function<void(const QString&)> Show;
    std::function<QString(const QString&)> Store;
};

TSettingForm TextForm(QLineEdit* edit);
TSettingForm TextForm(QComboBox* combo);
// Ticked for "ano"; stores "ano" / "ne".
TSettingForm YesNoForm(QCheckBox* box);
// Item index = the number - offset, the fallback index for a text that is no whole number; stores
// index + offset, or the text stored before when no item is chosen.
TSettingForm ItemIndexForm(QComboBox* combo, int offset, int fallback);

// The settings a dialog shows, by name. Only items of the list with those names are shown and
// stored back; the others pass through unchanged.
class TSettingForms {
public:
    void Add(const char* name, TSettingForm form) { Forms.push_back({name, std::move(form)}); }
    void Show(TNastaveniEngineItemList* list) const;
    void Store(TNastaveniEngineItemList* list) const;
    static bool Holds(TNastaveniEngineItemList* list, const char* name);

private:
    std::vector<std::pair<const char*, TSettingForm>> Forms;
};

// An editable combo of municipality labels, filled on its first drop-down; and one of the
// vehicles usable for distribution.
TDropDownComboBox* MunicipalityCombo(QWidget* parent, const char* name);
TDropDownComboBox* VehicleCombo(QWidget* parent, const char* name);

// Fills an editable combo when its list drops down and has no items yet; the typed or loaded text
// stays.
void FillWhenEmpty(TDropDownComboBox* combo, std::function<void(QComboBox*)> fill);
// Fills it through the filler, keeping its text.
void FillKeepingText(QComboBox* combo, const std::function<void(QComboBox*)>& fill);

// Puts the dialog in the middle of its screen.
void CentreOnScreen(QWidget* dialog);

// The dark blue side band with the picture that the main window keeps hidden for its dialogs.
void PaintSideBand(QWidget* panel, QLabel* image);

} // namespace vx::engineui
