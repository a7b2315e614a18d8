#include "mapengine/ruvo/CRouteDescriptionPropertyPage.h"

#include "mapengine/lxapp/CTreeListCtrl.h"
#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/routecomputation.h"
#include "mapengine/ruvo/routedescription.h"
#include "mapengine/ruvo/routedrawing.h"

#include <QPushButton>
#include <QTimer>

CRouteDescriptionPropertyPage::CRouteDescriptionPropertyPage()
    : CToolTipPropertyPage(102, QStringLiteral("Nalezené trasy"))
{
}

void CRouteDescriptionPropertyPage::CreateControls()
{
    m_pTree = Place(new CTreeListFrame(this), 2002, 7, 7, 336, 166);
    m_pTree->SubclassDlgItem(2002, this, false);
    static const int widths[] = {60, 70, 300, 70};
    for (int c = 0; c < CDescriptionTree::ColumnsCount; ++c)
        m_pTree->Tree().InsertColumn(c, CDescriptionTree::ColumnText(c), c == 2 ? 0 : 1, widths[c]);
}

bool CRouteDescriptionPropertyPage::OnSetActive()
{
    if (CRoutePropertySheet* sheet = Sheet()) {
        if (QPushButton* ok = sheet->Button(1))
            ok->setText(RoutingString(IDS_HIGHLIGHT_ROUTE));
        sheet->ShowPrintButton(true);
        sheet->ShowCopyButton(true);
    }
    // The computation runs once the activation is over.
    QTimer::singleShot(0, this, [this] { OnComputeRoute(); });
    return true;
}

void CRouteDescriptionPropertyPage::OnOK() {}

bool CRouteDescriptionPropertyPage::OnKillActive()
{
    RoutingEndSectionHighlight();
    return CToolTipPropertyPage::OnKillActive();
}

void CRouteDescriptionPropertyPage::OnDestroy()
{
    RoutingEndSectionHighlight();
    CToolTipPropertyPage::OnDestroy();
}

int CRouteDescriptionPropertyPage::OnComputeRoute()
{
    CRoutingModuleApp& app = RoutingApp();
    const std::int32_t id = RoutingComputeCurrentRoute();
    m_pTree->Tree().DeleteAllItems();
    if (id > 0 && BuildRouteDescription(id))
        ShowDescriptionTree(app.m_DescriptionTree, &m_pTree->Tree());
    if (!app.m_Interactive && Sheet() && Sheet()->IsModal())
        Sheet()->EndDialog(id);
    return id;
}

void ShowDescriptionTree(const CDescriptionTree& tree, CTreeListCtrl* list)
{
    list->DeleteAllItems();
    list->setUpdatesEnabled(false);
    auto add = [list](const CDescriptionTree::Row& row, HTREEITEM parent) {
        HTREEITEM item = list->InsertItem(row.m_Texts[0], parent);
        for (int c = 1; c < CDescriptionTree::ColumnsCount; ++c)
            list->SetItemText(item, c, row.m_Texts[std::size_t(c)]);
        list->SetItemColor(item, row.m_Colour, false);
        list->SetItemBold(item, row.m_Bold, false);
        list->SetItemItalic(item, row.m_Italic, false);
        return item;
    };
    for (const auto& row : tree.Rows()) {
        HTREEITEM item = add(*row, nullptr);
        for (const auto& child : row->m_Children)
            add(*child, item);
    }
    list->setUpdatesEnabled(true);
}
