// The wizard's commands that this version does not have yet: the accounting presets
// ("Nastavit") and the definition file ("Importovat", "Exportovat").

#include "vexmain/exchange/TInExSetingDlg.h"

#include "vexmain/shell/shellservices.h"

void TInExSetingDlg::Button9Click()
{
    vx::shell::ShowNotAvailable();
}

void TInExSetingDlg::Button11Click()
{
    vx::shell::ShowNotAvailable();
}

void TInExSetingDlg::Button12Click()
{
    vx::shell::ShowNotAvailable();
}
