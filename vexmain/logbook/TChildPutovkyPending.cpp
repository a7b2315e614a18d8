// Members of the log-book window whose work is not built yet. Commands tell the user that the
// function is not available; helpers that the frame calls do nothing. The work that builds a
// member defines it in its own file and removes it from here.

#include "vexmain/logbook/TChildPutovky.h"

#include "vexmain/mainform/mainformservices.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A page of work not built yet: a note in place of its contents; choosing it says so.
void PendingPage(QWidget* Page)
{
    Page->setProperty("pending", true);
    auto* layout = new QVBoxLayout(Page);
    auto* note = new QLabel(QStringLiteral("Tato funkce není v této verzi programu k dispozici."), Page);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
}

} // namespace

// ---- The vehicle register and the person register ----
void TChildPutovky::BuildVehiclePage()
{
    PendingPage(TabSheet4);
}
void TChildPutovky::BuildPersonPage()
{
    PendingPage(TabSheet5);
}
void TChildPutovky::Vloitvozidlo1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Uloit1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Vloitidie1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Vloitzvoznka1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Vloitmechanika1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::Vloitzkaznka1Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::NewOtherPerson()
{
    ShowNotAvailable();
}
void TChildPutovky::Uloit3Click(QObject*)
{
    ShowNotAvailable();
}
void TChildPutovky::LoadCar(int, const QString&) {}
void TChildPutovky::ClearVehiclePage() {}
void TChildPutovky::LoadPerson(int, const QString&) {}
void TChildPutovky::ClearPersonPage() {}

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
