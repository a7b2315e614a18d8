#pragma once
// The page "Nastavení": the daily time plan and breaks, road preferences, units and time format,
// fuel prices, the slow-down in towns, highlighting of a new route and ignoring turn bans. Every
// change goes at once to the module's settings; the road classes' preferences and maximum
// distances are read when the page is made and written when it goes.

#include "mapengine/ruvo/CToolTipPropertyPage.h"

class CRoadsArray;
class CTimePicker;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class CRouteOptionsPropertyPage : public CToolTipPropertyPage {
    Q_OBJECT
public:
    CRouteOptionsPropertyPage();
    ~CRouteOptionsPropertyPage() override;

    bool OnSetActive() override;
    void OnDestroy() override;

    void OnTimeFormat12();
    void OnTimeFormat24();
    void OnUnits(int format);
    void OnTimeChange(int id);
    void OnPriceChange();
    void OnUsePreferences();
    void OnRoadClassChange();
    void OnPreferenceMoved(int position);
    void OnSlowDownMoved(int position);
    void OnResetPreferences();
    void OnHighlight();
    void OnIgnoreRestrictions();
    void OnExpert();

    // The fuel kind's price box: kinds 0 to 5 in the settings' order.
    static int PriceBoxID(int kind);

protected:
    void CreateControls() override;

private:
    void EnablePreferences();

    CTimePicker* m_pPickers[4] = {};
    QCheckBox* m_pUsePreferences = nullptr;
    QComboBox* m_pRoadClass = nullptr;
    QSlider* m_pPreference = nullptr;
    QPushButton* m_pReset = nullptr;
    QPushButton* m_pExpert = nullptr;
    QRadioButton* m_pUnits[2] = {};
    QRadioButton* m_pFormat[2] = {};
    QLineEdit* m_pPrices[6] = {};
    QSlider* m_pSlowDown = nullptr;
    QCheckBox* m_pHighlight = nullptr;
    QCheckBox* m_pIgnore = nullptr;
    CRoadsArray* m_pRoads = nullptr;
    bool m_Destroyed = false;
};
