#pragma once
// The page "Plán trasy" of the route property sheet (page 0). Its controls are not here yet: the
// page shows a note that says so.

#include "mapengine/ruvo/CToolTipPropertyPage.h"

class CRoutePlanPropertyPage : public CToolTipPropertyPage {
    Q_OBJECT
public:
    CRoutePlanPropertyPage();
    bool OnSetActive() override;

protected:
    void CreateControls() override;
};
