// Commands of the distribution window whose work the window does not do yet: each tells the
// user that the function is not available.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/mainform/mainformservices.h"
#include "vexmain/planmap/postweight.h"
#include "vexmain/shell/TSetingManager.h"

#define VX_NOT_AVAILABLE(Name)                                                                               \
    void TMDIChild::Name(QObject*)                                                                           \
    {                                                                                                        \
        ShowNotAvailable();                                                                                  \
    }

VX_NOT_AVAILABLE(Pejmenovat1Click)
VX_NOT_AVAILABLE(P59stupnost1Click)
VX_NOT_AVAILABLE(PehrvaGPS1Click)
