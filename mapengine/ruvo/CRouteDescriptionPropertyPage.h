#pragma once
// The page "Nalezené trasy" of the route property sheet (page 3): its activation runs the route
// computation of the current atlas and shows the found route's description tree in the tree list
// 2002. Without a user (the exports) the sheet's modal run ends with the route id.

#include "mapengine/ruvo/CToolTipPropertyPage.h"

class CDescriptionTree;
class CTreeListCtrl;
class CTreeListFrame;
class QComboBox;
class QPushButton;

class CRouteDescriptionPropertyPage : public CToolTipPropertyPage {
    Q_OBJECT
public:
    CRouteDescriptionPropertyPage();
    bool OnSetActive() override;
    void OnOK() override;
    // A section highlight that the map window still shows goes, and the route is drawn again.
    bool OnKillActive() override;
    void OnDestroy() override;
    // Copy (2003): the selected route's description text to the clipboard.
    void OnCommand(int id) override;
    // Computes the route and shows it; the route id or the computation's failure value.
    int OnComputeRoute();
    CTreeListFrame* TreeList() const { return m_pTree; }

    // The list of found routes (2006): selection, rename and delete.
    void FillRouteList();
    void OnRouteSelected();
    void UpdateRenameButton();
    void OnRenameRoute();
    void OnDeleteRoute();

protected:
    void CreateControls() override;

private:
    CTreeListFrame* m_pTree = nullptr;
    QComboBox* m_pRoutes = nullptr;
    QPushButton* m_pRename = nullptr;
    QPushButton* m_pDelete = nullptr;
};

// Fills the tree list with the rows of the description tree (the list's own rows go first).
void ShowDescriptionTree(const CDescriptionTree& tree, CTreeListCtrl* list);
