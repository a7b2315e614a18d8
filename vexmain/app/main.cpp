// The main program.
#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/utilities.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/shell/TAgendyDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/programentry.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

namespace {

// The map control is installed when its library beside the program loads.
class MapControlLibraryProbe : public TMapControlProbe {
public:
    bool TryCreateMapControl() override
    {
        QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kartovi")));
        const bool loaded = library.load();
        if (loaded)
            library.unload();
        return loaded;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MapControlLibraryProbe probe;
    SetMapControlProbe(&probe);
    TProgramAgendaFactory agendas;
    TProgramDialogFactory dialogs;
    TProgramEntry entry;
    entry.MainFormFactory = [&agendas](TInOutManager& controller) {
        TMainWindowHost* host = MakeMainForm(controller);
        if (auto* form = dynamic_cast<TMainForm*>(host))
            form->AgendaFactory = &agendas;
        return host;
    };
    entry.Configure = [&dialogs](TInOutManager& controller) {
        controller.Dialogs = &dialogs;
        controller.InstallMunicipalityLookups();
        InstallFirmList(controller);
    };
    const int result = RunProgram(entry);
    SetMapControlProbe(nullptr);
    return result;
}
