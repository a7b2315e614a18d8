#include "mapengine/ruvo/CRoutePlanPropertyPage.h"

#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/RoutingStrings.h"

#include <QLabel>
#include <QPushButton>

CRoutePlanPropertyPage::CRoutePlanPropertyPage() : CToolTipPropertyPage(101, QStringLiteral("Plán trasy")) {}

void CRoutePlanPropertyPage::CreateControls()
{
    auto* note = Place(new QLabel(QStringLiteral("Plán trasy není v této verzi programu k dispozici."), this),
                       0, 7, 7, 336, 20);
    note->setWordWrap(true);
}

bool CRoutePlanPropertyPage::OnSetActive()
{
    if (CRoutePropertySheet* sheet = Sheet()) {
        if (QPushButton* ok = sheet->Button(1))
            ok->setText(RoutingString(IDS_FIND_ROUTE));
        sheet->ShowPrintButton(false);
        sheet->ShowCopyButton(false);
    }
    return true;
}
