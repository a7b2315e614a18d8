#include "mapengine/ruvo/CRouteDescriptionPropertyPage.h"

#include "mapengine/lxapp/CTreeListCtrl.h"
#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"
#include "mapengine/ruvo/RoutingStrings.h"
#include "mapengine/ruvo/foundroutelist.h"
#include "mapengine/ruvo/routecomputation.h"
#include "mapengine/ruvo/routedescription.h"
#include "mapengine/ruvo/routedrawing.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

CRouteDescriptionPropertyPage::CRouteDescriptionPropertyPage()
    : CToolTipPropertyPage(102, QStringLiteral("Nalezené trasy"))
{
}

void CRouteDescriptionPropertyPage::CreateControls()
{
    m_pRoutes = Place(new QComboBox(this), 2006, 7, 7, 200, 13);
    m_pRoutes->setEditable(true);
    m_pRoutes->setInsertPolicy(QComboBox::NoInsert);
    m_pRename = Place(new QPushButton(QStringLiteral("Přejmenovat"), this), 2073, 212, 6, 63, 14);
    m_pDelete = Place(new QPushButton(QStringLiteral("Smazat"), this), 2059, 280, 6, 63, 14);
    connect(m_pRoutes, &QComboBox::activated, this, [this] { OnRouteSelected(); });
    connect(m_pRoutes, &QComboBox::editTextChanged, this, [this] { UpdateRenameButton(); });
    connect(m_pRename, &QPushButton::clicked, this, &CRouteDescriptionPropertyPage::OnRenameRoute);
    connect(m_pDelete, &QPushButton::clicked, this, &CRouteDescriptionPropertyPage::OnDeleteRoute);
    m_pTree = Place(new CTreeListFrame(this), 2002, 7, 25, 336, 148);
    m_pTree->SubclassDlgItem(2002, this, false);
    static const int widths[] = {60, 70, 300, 70};
    for (int c = 0; c < CDescriptionTree::ColumnsCount; ++c)
        m_pTree->Tree().InsertColumn(c, CDescriptionTree::ColumnText(c), c == 2 ? 0 : 1, widths[c]);
    FillRouteList();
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
    FillRouteList();
    if (!app.m_Interactive && Sheet() && Sheet()->IsModal())
        Sheet()->EndDialog(id);
    return id;
}

void CRouteDescriptionPropertyPage::OnCommand(int id)
{
    if (id != 2003)
        return CToolTipPropertyPage::OnCommand(id);
    const QString text = GetDescriptionText(-1);
    // The description tree is built anew for the text: show it again.
    ShowDescriptionTree(RoutingApp().m_DescriptionTree, &m_pTree->Tree());
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void CRouteDescriptionPropertyPage::FillRouteList()
{
    const RoutingAtlasState* state = RoutingCurrentAtlasState();
    const QSignalBlocker blocker(m_pRoutes);
    m_pRoutes->clear();
    for (const TFoundRouteListEntry& entry : RoutingApp().m_FoundRouteList)
        m_pRoutes->addItem(entry.m_Name, entry.m_ID);
    m_pRoutes->setCurrentIndex(state ? state->m_SelectedListIndex : -1);
    m_pDelete->setEnabled(m_pRoutes->currentIndex() >= 0);
    UpdateRenameButton();
}

void CRouteDescriptionPropertyPage::OnRouteSelected()
{
    CRoutingModuleApp& app = RoutingApp();
    RoutingAtlasState* state = RoutingCurrentAtlasState();
    const int index = m_pRoutes->currentIndex();
    if (state)
        state->m_SelectedListIndex = index;
    m_pDelete->setEnabled(index >= 0);
    m_pTree->Tree().DeleteAllItems();
    if (index >= 0 && BuildRouteDescription(m_pRoutes->itemData(index).toInt()))
        ShowDescriptionTree(app.m_DescriptionTree, &m_pTree->Tree());
    update();
}

void CRouteDescriptionPropertyPage::UpdateRenameButton()
{
    m_pRename->setEnabled(FoundRouteRenameAllowed(m_pRoutes->currentText()));
}

void CRouteDescriptionPropertyPage::OnRenameRoute()
{
    if (RenameSelectedFoundRoute(m_pRoutes->currentText()) >= 0)
        FillRouteList();
}

void CRouteDescriptionPropertyPage::OnDeleteRoute()
{
    if (!DeleteSelectedFoundRoute())
        return;
    FillRouteList();
    m_pRoutes->setEditText(QString());
    OnRouteSelected();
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
