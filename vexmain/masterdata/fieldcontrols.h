#pragma once
// Small pieces shared by the master-data windows: a combo box that tells when its list drops
// down, the locked look of a record field, and deleting a record that may be gone already.

#include <QComboBox>

#include <functional>

class QWidget;

// A combo box that tells when its list is about to drop down.
class TDropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};

// Locked fields take the button-face colour, others the window colour.
void SetFieldColour(QWidget* Field, bool Locked);

// Deletes the record of the key through the dataset handle when the query (with :klic) finds it.
void DeleteRecordIfPresent(const QString& DataSet, const QString& Query, int Key, const QString& Connection);
