#pragma once
// The page "Nalezené trasy" of the route property sheet (page 3): its activation runs the route
// computation of the current atlas and shows the found route's description tree in the tree list
// 2002. Without a user (the exports) the sheet's modal run ends with the route id.

#include "mapengine/ruvo/CToolTipPropertyPage.h"

class CDescriptionTree;
class CTreeListCtrl;
class CTreeListFrame;

class CRouteDescriptionPropertyPage : public CToolTipPropertyPage {
    Q_OBJECT
public:
    CRouteDescriptionPropertyPage();
    bool OnSetActive() override;
    void OnOK() override;
    // A section highlight that the map window still shows goes, and the route is drawn again.
    bool OnKillActive() override;
    void OnDestroy() override;
    // Computes the route and shows it; the route id or the computation's failure value.
    int OnComputeRoute();
    CTreeListFrame* TreeList() const { return m_pTree; }

protected:
    void CreateControls() override;

private:
    CTreeListFrame* m_pTree = nullptr;
};

// Fills the tree list with the rows of the description tree (the list's own rows go first).
void ShowDescriptionTree(const CDescriptionTree& tree, CTreeListCtrl* list);
