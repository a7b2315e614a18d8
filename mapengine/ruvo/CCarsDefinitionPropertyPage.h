#pragma once
// The page "Definice automobilů": the car types of the module (name, fuel, speeds per speed
// category of the current network, three consumptions), shown and typed in the units chosen on
// the options page. The list is read from the store when the page becomes active and written back
// when it stops being active and when its window goes.

#include "mapengine/lxapp/CColorComboBoxEx.h"
#include "mapengine/lxapp/CEditListCtrl.h"
#include "mapengine/ruvo/CToolTipPropertyPage.h"

class CSpeedCategoriesArray;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCarsDefinitionPropertyPage : public CToolTipPropertyPage,
                                    public CEditListHandler,
                                    public CCtlColorHandler {
    Q_OBJECT
public:
    CCarsDefinitionPropertyPage();
    ~CCarsDefinitionPropertyPage() override;

    void LoadCarTypes();
    void SaveCarTypes();
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnDestroy() override;

    void ShowCarType();
    void UpdateCarButtons();
    void OnAddCarType();
    void OnDeleteCarType();

    int OnAskEditType(CEditListCtrl* list, int row, int column) override;
    bool OnEndLabelEdit(CEditListCtrl* list, const TListEditNotice& notice) override;
    bool OnCtlColor(QWidget* control, QColor* text, QColor* background) override;

protected:
    void CreateControls() override;

private:
    // The position of the name in the combo's list (exact, without regard to case); -1 none.
    int FindName(const QString& name) const;
    void AddName(const QString& name);
    void ErrorBox(int textID) const;

    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pAdd = nullptr;
    QComboBox* m_pName = nullptr;
    CColorComboBoxEx* m_pFuel = nullptr;
    CEditListCtrl* m_pSpeeds = nullptr;
    QLineEdit* m_pConsumption[3] = {};
    QLabel* m_pUnits[3] = {};
    const CSpeedCategoriesArray* m_pSpeedCategories = nullptr;
    bool m_Destroyed = false;
};
