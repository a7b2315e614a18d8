#pragma once
// A combo box that tells its owner when its list is about to drop down, so that the owner can
// fill it on demand (the list of municipalities, vehicles or favourite routes). The list is made
// as wide as its longest entry, so that names are not cut at the width of the field.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>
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
        FitListWidth();
        QComboBox::showPopup();
    }

    // The list's least width: its longest entry with the scroll bar, at least the field's width.
    // Measured again only when the entries changed in number.
    void FitListWidth()
    {
        if (count() == measuredCount_)
            return;
        measuredCount_ = count();
        const QFontMetrics metrics(view()->font());
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
        const int extra = view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          4 * view()->frameWidth() + metrics.averageCharWidth() * 2;
        view()->setMinimumWidth(std::max(width(), widest + extra));
    }

private:
    int measuredCount_ = -1;
};
