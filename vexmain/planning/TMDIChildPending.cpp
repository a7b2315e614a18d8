// Commands of the distribution window whose work the window does not do yet: each tells the
// user that the function is not available.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/mainform/mainformservices.h"

#define VX_NOT_AVAILABLE(Name)                                                                               \
    void TMDIChild::Name(QObject*)                                                                           \
    {                                                                                                        \
        ShowNotAvailable();                                                                                  \
    }
#define VX_NOT_AVAILABLE_PLAIN(Name)                                                                         \
    void TMDIChild::Name()                                                                                   \
    {                                                                                                        \
        ShowNotAvailable();                                                                                  \
    }

void TMDIChild::ExportWeb(int)
{
    ShowNotAvailable();
}

VX_NOT_AVAILABLE(Otevtnavigtor1Click)
VX_NOT_AVAILABLE_PLAIN(ExportDistributionExcel)
VX_NOT_AVAILABLE_PLAIN(ExportGraphicsExcel)
VX_NOT_AVAILABLE(Tisk1Click)
VX_NOT_AVAILABLE(Pejmenovat1Click)
VX_NOT_AVAILABLE(Zmnapolohynamap1Click)
VX_NOT_AVAILABLE(P59stupnost1Click)
VX_NOT_AVAILABLE(Uloitdosouboru1Click)
VX_NOT_AVAILABLE(Uloitdoschnky1Click)
VX_NOT_AVAILABLE(PehrvaGPS1Click)
VX_NOT_AVAILABLE(Zobrazitceloumapu1Click)
VX_NOT_AVAILABLE(Zobrazitdetail2Click)
VX_NOT_AVAILABLE(P5ib96it1Click)
VX_NOT_AVAILABLE(Oddlit1Click)
VX_NOT_AVAILABLE(Nastaven2Click)
