#pragma once
// The agenda windows of the program: each agenda's window, made by the subsystem that has it.

#include "vexmain/mainform/mainformservices.h"

class TProgramAgendaFactory : public TAgendaWindowFactory {
public:
    QWidget* CreateAgendaWindow(TAgenda Agenda, const QString& Caption) override;
};
