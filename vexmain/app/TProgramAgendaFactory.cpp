/*
 * Builds the window for one agenda. The switch picks the window class, gives it the caption, a
 * connection where the class is told one, and its first content, then returns it as a plain
 * QWidget. No parent is passed, so the caller takes the window over. The distribution window gets
 * one more, optional step: a map control, whose absence or failure leaves the window without a
 * map.
 */
#include "vexmain/app/TProgramAgendaFactory.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TOTForm.h"
#include "vexmain/engine/ui/TObjednavkyForm.h"
#include "vexmain/exchange/TInExListForm.h"
#include "vexmain/logbook/TChildPutovky.h"
#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/masterdata/TTransformaceForm.h"
#include "vexmain/masterdata/TZboziForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"

#include <exception>
#include <memory>

namespace {

// The program's map control in the window's tab "Mapa"; none when the program has no map control
// or it cannot be made (the start check reports that).
void PlaceProgramMapControl(TMDIChild* window)
{
    // Holds the control until the window takes it over, so an early return has nothing to free.
    std::unique_ptr<TKartoviControl> control;
    try {
        control = TKartoviControl::Create(window);
    } catch (const std::exception&) {
        // the tab shows no map, as without a map control
        return;
    }
    if (!control)
        return;
    // Placing comes before the handover: after std::move the local pointer is empty, and
    // control->Widget() would go through null.
    window->PlaceMapControl(control.get(), control->Widget());
    window->OwnMapControl(std::move(control));
}

} // namespace

QWidget* TProgramAgendaFactory::CreateAgendaWindow(TAgenda Agenda, const QString& Caption)
{
    switch (Agenda) {
    case TAgenda::Distribution: {
        // The map control comes from its factory once the program has one; without it the
        // tab "Mapa" stays empty.
        auto* window = new TMDIChild;
        window->setWindowTitle(Caption);
        window->DistributionName = Caption;
        // The connection name is set before AttachDistribution, and the map control comes last,
        // into a window that is already set up.
        window->SetConnectionName(QStringLiteral("Con"));
        window->AttachDistribution();
        PlaceProgramMapControl(window);
        return window;
    }
    case TAgenda::Trips: {
        auto* window = new TChildPutovky;
        window->setWindowTitle(Caption);
        window->FormCreate();
        return window;
    }
    case TAgenda::FavouriteRoutes: {
        auto* window = new TOTForm;
        window->setWindowTitle(Caption);
        window->Refresh();
        return window;
    }
    case TAgenda::AddressBook: {
        auto* window = new TADFrm;
        window->setWindowTitle(Caption);
        window->SetConnection(QStringLiteral("Con"));
        window->FillList();
        return window;
    }
    case TAgenda::Exchange: {
        auto* window = new TInExListForm;
        window->setWindowTitle(Caption);
        window->SetConnection(QStringLiteral("Con"));
        window->FillList();
        return window;
    }
    case TAgenda::Units: {
        auto* window = new TTransformaceForm;
        window->setWindowTitle(Caption);
        window->SetConnection(QStringLiteral("Con"));
        window->FillList();
        return window;
    }
    case TAgenda::Goods: {
        auto* window = new TZboziForm;
        window->setWindowTitle(Caption);
        window->SetConnection(QStringLiteral("Con"));
        window->FillList();
        return window;
    }
    case TAgenda::Orders: {
        // This form takes a whole connection string in its constructor, not the name "Con".
        // Without a controller the string is built from an empty path.
        TInOutManager* io = Controller();
        auto* window =
            new TObjednavkyForm(TInOutManager::BuildConnectionString(io ? io->FirmDatabasePath : QString()));
        window->setWindowTitle(Caption);
        return window;
    }
    // An agenda without a case gives nullptr, so the caller has to test the result.
    default:
        break;
    }
    return nullptr;
}
