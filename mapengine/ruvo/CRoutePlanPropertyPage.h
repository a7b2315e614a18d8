#pragma once
// The page "Plán trasy" of the route property sheet (page 0): the route input of the current
// atlas as a tree of four groups, the point taken from the map window's choosers, the order of
// the through points, the optimisation mode, the car and the favourite routes.

#include "mapengine/lxapp/CColorComboBoxEx.h"
#include "mapengine/ruvo/CToolTipPropertyPage.h"
#include "mapengine/ruvo/routeplan.h"

#include <QStringList>

class CTreeListFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

class CRoutePlanPropertyPage : public CToolTipPropertyPage, public CCtlColorHandler {
    Q_OBJECT
public:
    CRoutePlanPropertyPage();
    bool OnSetActive() override;
    bool OnCtlColor(QWidget* control, QColor* text, QColor* background) override;

    // The handlers of the page's buttons and combos.
    void OnSetStart() { TakePoint(TPlanGroup::Start); }
    void OnAddThrough() { TakePoint(TPlanGroup::Through); }
    void OnSetEnd() { TakePoint(TPlanGroup::End); }
    void OnRemove();
    void OnRemoveAll();
    void OnMove(bool up);
    void OnOptimize();
    void OnReverse();
    void OnStopDuration();
    void OnObjectChooser();
    void OnOptimizationChanged(int position);
    void OnCarChanged(int position);
    void OnSaveFavorite();
    void OnLoadFavorite();
    void OnDeleteFavorite();
    void UpdateFavoriteButtons();
    void UpdateButtons();
    // Builds the plan tree anew; with redraw the route-input marks are drawn again as well.
    void RebuildPlan(bool redraw);

    CTreeListFrame* PlanTree() const { return m_pTree; }
    // What the tree's current item is; false when nothing is selected.
    bool Selection(TPlanSelection* selection) const;
    // Selects the child of the group with the data (or the root with -2).
    void Select(TPlanGroup group, std::int32_t data);

    // The object chosen by the map window's chooser.
    QString m_ObjectName;
    QString m_ObjectNote;
    std::int32_t m_ObjectX = 0;
    std::int32_t m_ObjectY = 0;
    bool m_ObjectChosen = false;
    int m_SearchMode = 0;

protected:
    void CreateControls() override;

private:
    void TakePoint(TPlanGroup group);
    bool FillPoint(RoutingWaypoint* point);
    RoutingAtlasState* State() const;
    void ShowHouseNumber(bool show);

    CTreeListFrame* m_pTree = nullptr;
    QTreeWidgetItem* m_Roots[4] = {};
    CColorComboBoxEx* m_pObject = nullptr;
    CColorComboBoxEx* m_pOptimization = nullptr;
    CColorComboBoxEx* m_pCar = nullptr;
    QComboBox* m_pFavorite = nullptr;
    QLineEdit* m_pPostcode = nullptr;
    QLineEdit* m_pHouse = nullptr;
    QLabel* m_pHouseLabel = nullptr;
    QRadioButton* m_pModeObject = nullptr;
    QRadioButton* m_pModePostcode = nullptr;
    QStringList m_Favorites;
    int m_ComboFullWidth = 0;
};
