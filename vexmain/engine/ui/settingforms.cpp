/*
 * Turns stored setting texts into control states and back through pairs of closures. A dialog
 * registers one pair per setting name; showing pushes the list's values into the controls, and
 * storing asks each control for its text, handing it the old one so that a control without a
 * choice can keep it. The closures hold plain widget pointers, so they must not be called after
 * their widgets are gone. The combo helpers load labels only when an empty list drops down.
 */
#include "vexmain/engine/ui/settingforms.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/wizardlook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QScreen>

namespace vx::engineui {

namespace {

TDropDownComboBox* FilledCombo(QWidget* parent, const char* name, void (TInOutManager::*fill)(QComboBox*))
{
    auto* combo = new TDropDownComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Typed text must not become an item: with one item in the list the combo would no longer
    // count as empty, and the filling on drop-down would not run.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(16);
    // Tens of thousands of labels: the list lays its rows out by the first one.
    if (auto* list = qobject_cast<QListView*>(combo->view()))
        list->setUniformItemSizes(true);
    // The controller is looked up at each filling, not when the combo is built. Without one the
    // list stays empty and the next drop-down tries again.
    FillWhenEmpty(combo, [fill](QComboBox* c) {
        if (TInOutManager* controller = Controller())
            (controller->*fill)(c);
    });
    return combo;
}

} // namespace

TDropDownComboBox* MunicipalityCombo(QWidget* parent, const char* name)
{
    return FilledCombo(parent, name, &TInOutManager::FillMunicipalityCombo);
}

TDropDownComboBox* VehicleCombo(QWidget* parent, const char* name)
{
    return FilledCombo(parent, name, &TInOutManager::FillCarsCombo);
}

bool ToWholeNumber(const QString& text, int& number)
{
    if (!IsIntegerText(text))
        return false;
    number = text.toInt();
    return true;
}

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("ano") : QStringLiteral("ne");
}

void SetItemIndex(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

QString StoredItemIndex(const QComboBox* combo, int offset, const QString& stored)
{
    const int index = combo->currentIndex();
    // With offset 1, item 0 is stored as "1". Without a choice the index is -1, and the old text
    // is kept instead of a "0" that nobody chose.
    return index < 0 ? stored : QString::number(index + offset);
}

TSettingForm TextForm(QLineEdit* edit)
{
    return {[edit](const QString& v) { edit->setText(v); }, [edit](const QString&) { return edit->text(); }};
}

TSettingForm TextForm(QComboBox* combo)
{
    return {[combo](const QString& v) {
                combo->setEditText(v);
                if (combo->lineEdit())
                    combo->lineEdit()->setCursorPosition(0); // the start of a long label shows
            },
            [combo](const QString&) { return combo->currentText(); }};
}

TSettingForm YesNoForm(QCheckBox* box)
{
    return {[box](const QString& v) { box->setChecked(v == QLatin1String("ano")); },
            [box](const QString&) { return YesNo(box->isChecked()); }};
}

TSettingForm ItemIndexForm(QComboBox* combo, int offset, int fallback)
{
    return {[=](const QString& v) {
                int n = 0;
                // With offset 1 the text "3" chooses item 2. In a list of three, "9" leaves no
                // item chosen, so storing keeps "9"; the fallback serves only texts that are no
                // whole number.
                SetItemIndex(combo, ToWholeNumber(v, n) ? n - offset : fallback);
            },
            [=](const QString& stored) { return StoredItemIndex(combo, offset, stored); }};
}

void TSettingForms::Show(TNastaveniEngineItemList* list) const
{
    if (!list)
        return;
    for (const TNastaveniEngineItem* item : list->Items())
        for (const auto& [name, form] : Forms)
            if (item && item->name == QLatin1String(name))
                form.Show(item->value);
}

void TSettingForms::Store(TNastaveniEngineItemList* list) const
{
    if (!list)
        return;
    // Null items are skipped. When several items share a name, each hands in its own old text and
    // gets its own answer.
    for (TNastaveniEngineItem* item : list->Items())
        for (const auto& [name, form] : Forms)
            if (item && item->name == QLatin1String(name))
                item->value = form.Store(item->value);
}

bool TSettingForms::Holds(TNastaveniEngineItemList* list, const char* name)
{
    if (list)
        for (const TNastaveniEngineItem* item : list->Items())
            if (item && item->name == QLatin1String(name))
                return true;
    return false;
}

void FillWhenEmpty(TDropDownComboBox* combo, std::function<void(QComboBox*)> fill)
{
    combo->OnDropDown = [combo, fill = std::move(fill)] {
        if (combo->count() == 0)
            FillKeepingText(combo, fill);
    };
}

void FillKeepingText(QComboBox* combo, const std::function<void(QComboBox*)>& fill)
{
    const QString text = combo->currentText();
    fill(combo);
    // No item is chosen: the first one that a fill chooses would replace the text.
    combo->setCurrentIndex(-1);
    // This must follow the index reset, which empties the edit field of an editable combo.
    combo->setEditText(text);
}

void CentreOnScreen(QWidget* dialog)
{
    // The dialog needs its final size by now, because half of its width and height is subtracted
    // from the centre.
    if (const QScreen* s = dialog->screen())
        dialog->move(s->availableGeometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void PaintSideBand(QWidget* panel, QLabel* image)
{
    SetPanelColour(panel, QColor(19, 41, 85));
    ShowMainWindowPicture(image);
}

} // namespace vx::engineui
