/*
 * Gives property pages their shared start-up, OK and help handling and turns dialog units into
 * pixels of the page's font. OnInitDialog runs the derived page's CreateControls first and looks
 * up the tips afterwards, so a control made later gets none from it.
 */
#include "mapengine/ruvo/CToolTipPropertyPage.h"

#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"

#include <QFontMetrics>

CToolTipPropertyPage::CToolTipPropertyPage(int templateID, const QString& caption)
    : m_TemplateID(templateID), m_Caption(caption)
{
}

CToolTipPropertyPage::~CToolTipPropertyPage() = default;

bool CToolTipPropertyPage::OnInitDialog()
{
    CreateControls();
    SetControlTips(this);
    return true;
}

void CToolTipPropertyPage::OnOK()
{
    if (m_pSheet)
        m_pSheet->ActivateLastPage();
}

void CToolTipPropertyPage::OnHelp()
{
    RoutingApp().ShowHelp(m_TemplateID);
}

void CToolTipPropertyPage::OnCommand(int) {}

int CToolTipPropertyPage::DluX(int units) const
{
    // Adding half the divisor rounds to the nearest pixel: 7 units at base 6 are 42 / 4, so 11 and
    // not 10.
    return (units * DialogBaseUnitX(fontMetrics()) + 2) / 4;
}

int CToolTipPropertyPage::DluY(int units) const
{
    return (units * fontMetrics().height() + 4) / 8;
}

int DialogBaseUnitX(const QFontMetrics& metrics)
{
    // The average width of the Latin letters.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width per 26 letters with rounding, as 52 were measured: 312 pixels give 12, then
    // 13 / 2 = 6.
    return (letters / 26 + 1) / 2;
}

void SetControlTips(QWidget* window)
{
    for (QWidget* child : window->findChildren<QWidget*>()) {
        bool number = false;
        const int id = child->objectName().toInt(&number);
        // Children without such a name, like the inner widgets of Qt controls, keep the tip they
        // have.
        if (number && id > 0)
            child->setToolTip(RoutingString(id));
    }
}
