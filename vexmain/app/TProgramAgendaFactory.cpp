#include "vexmain/app/TProgramAgendaFactory.h"

QWidget* TProgramAgendaFactory::CreateAgendaWindow(TAgenda Agenda, const QString& Caption)
{
    switch (Agenda) {
    default:
        break;
    }
    return nullptr;
}
