// The route property sheet of the application object.

#include "mapengine/ruvo/CCarsDefinitionPropertyPage.h"
#include "mapengine/ruvo/CRouteDescriptionPropertyPage.h"
#include "mapengine/ruvo/CRouteOptionsPropertyPage.h"
#include "mapengine/ruvo/CRoutePlanPropertyPage.h"
#include "mapengine/ruvo/CRoutePropertySheet.h"
#include "mapengine/ruvo/CRoutingModuleApp.h"

// Hands out the route property sheet, building it on first use with its plan, cars, options and
// description pages. A sheet destroyed since is replaced by a new one, so fetch it anew instead of
// keeping the pointer.
CRoutePropertySheet* CRoutingModuleApp::PropertySheet()
{
    if (!m_pSheet || m_pSheet->IsDestroyed()) {
        m_pSheet = new CRoutePropertySheet({new CRoutePlanPropertyPage, new CCarsDefinitionPropertyPage,
                                            new CRouteOptionsPropertyPage, new CRouteDescriptionPropertyPage},
                                           0, vx::win::windowWidget(m_MapWindow));
        m_pSheet->Create();
    }
    return m_pSheet;
}
