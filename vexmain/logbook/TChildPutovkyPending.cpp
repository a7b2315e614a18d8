// Members of the log-book window whose work is not built yet. Commands tell the user that the
// function is not available; helpers that the frame calls do nothing. The work that builds a
// member defines it in its own file and removes it from here.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/mainform/mainformservices.h"

// ---- The trip record, the trips list, the route link ----
void TChildPutovky::Vlodek1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Vloitdek1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Smazat1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Svzatsrozvozem2Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Tisk1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::OpenTripsList(const QString&) {}
void TChildPutovky::SetTripColumns(bool, bool, bool, bool) {}
void TChildPutovky::SetTripFilter(const QString&) {}
QString TChildPutovky::PeriodFilterText()
{
    return {};
}
void TChildPutovky::UpdateTripCommands() {}
