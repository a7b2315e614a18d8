// The main program.
#include "vexmain/shell/TAgendyDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/programentry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProgramEntry entry;
    entry.Configure = [](TInOutManager& controller) { InstallFirmList(controller); };
    return RunProgram(entry);
}
