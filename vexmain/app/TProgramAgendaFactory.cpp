#include "vexmain/app/TProgramAgendaFactory.h"

#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/planning/TMDIChild.h"

QWidget* TProgramAgendaFactory::CreateAgendaWindow(TAgenda Agenda, const QString& Caption)
{
    switch (Agenda) {
    case TAgenda::Distribution: {
        // The map control comes from its factory once the program has one; without it the
        // tab "Mapa" stays empty.
        auto* window = new TMDIChild;
        window->setWindowTitle(Caption);
        window->DistributionName = Caption;
        window->SetConnectionName(QStringLiteral("Con"));
        window->AttachDistribution();
        return window;
    }
    case TAgenda::AddressBook: {
        auto* window = new TADFrm;
        window->setWindowTitle(Caption);
        window->SetConnection(QStringLiteral("Con"));
        window->FillList();
        return window;
    }
    default:
        break;
    }
    return nullptr;
}
