#pragma once
// A combo box that tells its owner when its list is about to drop down, so that the owner can
// fill it on demand (the list of municipalities, vehicles or favourite routes).

#include <QComboBox>

#include <functional>

class TDropDownComboBox : public QComboBox {
public:
    explicit TDropDownComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    // Called before the list is shown.
    std::function<void()> OnDropDown;

    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};
