// Members of the log-book window whose work is not built yet. Commands tell the user that the
// function is not available; helpers that the frame calls do nothing. The work that builds a
// member defines it in its own file and removes it from here.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/mainform/mainformservices.h"

// ---- The route link ----
void TChildPutovky::Svzatsrozvozem2Click(QObject*)
{
    ShowNotAvailable();
}
