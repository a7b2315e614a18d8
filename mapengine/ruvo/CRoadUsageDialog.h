#pragma once
// "Nastavení pro odborníky": the maximum distance from the start or the target within which each
// road class may be used, in whole kilometres (empty for unlimited), most important class first.

#include "mapengine/lxapp/CEditListCtrl.h"

#include <QDialog>

class CRoadsArray;

class CRoadUsageDialog : public QDialog, public CEditListHandler {
    Q_OBJECT
public:
    CRoadUsageDialog(CRoadsArray* roads, QWidget* parent = nullptr);

    CEditListCtrl* List() const { return m_pList; }
    // Every row's distance as the network gives it; the table changes only with OK.
    void OnPresets();
    void accept() override;

    int OnAskEditType(CEditListCtrl* list, int row, int column) override;
    bool OnEndLabelEdit(CEditListCtrl* list, const TListEditNotice& notice) override;

private:
    static QString DistanceText(std::uint32_t metres);

    CRoadsArray* m_pRoads;
    CEditListCtrl* m_pList;
};
