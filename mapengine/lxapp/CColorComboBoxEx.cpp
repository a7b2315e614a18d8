/*
 * Colours a combo box and its drop-down list from an ancestor's answer, asked for at each show
 * event and whenever RefreshColours is called.
 */
#include "mapengine/lxapp/CColorComboBoxEx.h"

#include <QAbstractItemView>
#include <QPalette>

CColorComboBoxEx::CColorComboBoxEx(QWidget* parent) : QComboBox(parent) {}

CColorComboBoxEx::~CColorComboBoxEx() = default;

void CColorComboBoxEx::RefreshColours()
{
    CCtlColorHandler* handler = nullptr;
    // Stops at the first ancestor that implements the interface, even if that one then declines.
    for (QWidget* w = parentWidget(); w && !handler; w = w->parentWidget())
        handler = dynamic_cast<CCtlColorHandler*>(w);
    QColor text;
    QColor background;
    if (!handler || !handler->OnCtlColor(this, &text, &background)) {
        // The default colours.
        setPalette(QPalette());
        // The drop-down view has a palette of its own, so both are set.
        view()->setPalette(QPalette());
        return;
    }
    // Starting from the current palette keeps the roles not listed below.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        colours.setColor(role, text);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        colours.setColor(role, background);
    setPalette(colours);
    view()->setPalette(colours);
    update();
}

void CColorComboBoxEx::showEvent(QShowEvent* event)
{
    // Runs before the base class so that the box first appears in its colours.
    RefreshColours();
    QComboBox::showEvent(event);
}
