/*
 * Makes the program's dialogs and hands them out as interfaces, so that callers need not know the
 * dialog classes. Most methods create one dialog over the main window and pass its ownership to
 * the caller in a unique_ptr. The route choice, the restrictions window and the GPS player are
 * different: they are shown or started here and returned as raw QWidget pointers. The last two
 * reach their distribution window through small link objects, which hold a guarded pointer and do
 * nothing once that window is gone.
 */
#include "vexmain/app/TProgramDialogFactory.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/engine/ui/TDopOmezeniDlg.h"
#include "vexmain/engine/ui/TNastZobRozvoz.h"
#include "vexmain/engine/ui/TOmezeni.h"
#include "vexmain/engine/ui/TVypVzdalenostiDlg.h"
#include "vexmain/engine/ui/TNastaveniRozvozuDlg.h"
#include "vexmain/engine/ui/TPozadavekDlg.h"
#include "vexmain/engine/ui/TStatistikaDlg.h"
#include "vexmain/engine/ui/TVyberCar.h"
#include "vexmain/engine/ui/TVyberTrasDlg.h"
#include "vexmain/engine/ui/TVypocetTrasDlg.h"
#include "vexmain/engine/ui/TZmenaZdrDlg.h"
#include "vexmain/exchange/TCisRadyDlg.h"
#include "vexmain/exchange/TInExSetingDlg.h"
#include "vexmain/exchange/TNastavPoleDlg.h"
#include "vexmain/exchange/TPolEditDlg.h"
#include "vexmain/exchange/TVlastnostiTabulky.h"
#include "vexmain/exchange/TVlozeniPoliDlg.h"
#include "vexmain/exchange/ui/TCiglerNastavDlg.h"
#include "vexmain/exchange/ui/TPruFakturaciDlg.h"
#include "vexmain/logbook/TChDatumDlg.h"
#include "vexmain/logbook/TFilterPutDlg.h"
#include "vexmain/logbook/TImpKJDlg.h"
#include "vexmain/logbook/TJizdaDlg.h"
#include "vexmain/logbook/TNastaveniRekDlg.h"
#include "vexmain/logbook/TPutovkaDlg.h"
#include "vexmain/logbook/TRozmeziDatumuDlg.h"
#include "vexmain/logbook/TServisDlg.h"
#include "vexmain/logbook/TFilterGPSDlg.h"
#include "vexmain/logbook/TPlayerGPS.h"
#include "vexmain/logbook/TVyberTabulkyDlg.h"
#include "vexmain/logbook/TVyberVozidelDlg.h"
#include "vexmain/masterdata/TNastavMJ.h"
#include "vexmain/planmap/TNastaveniMapDlg.h"
#include "vexmain/planmap/TExportNETDlg.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/planning/TReadRozvozDlg.h"
#include "vexmain/printing/TPrintNewDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMDlg.h"
#include "vexmain/shell/TMainWindowHost.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The main window, as the parent of the program's dialogs.
QWidget* MainWindow()
{
    // Looked up again at each call, since the main form is filled in by the controller. Without a
    // controller or a main form the result is nullptr, and the dialog is then made without a
    // parent.
    TInOutManager* controller = Controller();
    return controller && controller->MainForm ? controller->MainForm->Window() : nullptr;
}

// The map window: shown without waiting, it lives on by itself until it is closed.
class MDlg : public IMDlg {
public:
    // The adapter keeps no pointer to the dialog, so destroying the adapter does not close a map
    // window left open. Who frees the dialog depends on modal: this method after a modal run, Qt
    // on closing otherwise.
    void Open(const QString& atlas, const QString& dataVersion, bool modal) override
    {
        auto* dialog = new TMDlg(MainWindow());
        // Set before Open, so that closing the window frees it however early that happens. A modal
        // dialog must not have it, because it is deleted below and would be freed twice.
        if (!modal)
            dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->Open(atlas, dataVersion, modal);
        if (modal)
            delete dialog;
    }
};

} // namespace

std::unique_ptr<IMDlg> TProgramDialogFactory::CreateMDlg()
{
    // Holds no dialog yet: TMDlg is made in Open, when it is known whether it is modal.
    return std::make_unique<MDlg>();
}

std::unique_ptr<IReadRozvozDlg> TProgramDialogFactory::CreateReadRozvozDlg()
{
    return std::make_unique<TReadRozvozDlg>(MainWindow());
}

std::unique_ptr<IVypocetTrasDlg> TProgramDialogFactory::CreateVypocetTrasDlg()
{
    return std::make_unique<TVypocetTrasDlg>(MainWindow());
}

std::unique_ptr<INastaveniRozvozuDlg> TProgramDialogFactory::CreateNastaveniRozvozuDlg()
{
    return std::make_unique<TNastaveniRozvozuDlg>(MainWindow());
}

std::unique_ptr<IExecuteDlg> TProgramDialogFactory::CreateNastZobRozvoz()
{
    // Comes back as the general IExecuteDlg, as does the number series dialog at the end.
    return std::make_unique<TNastZobRozvoz>(MainWindow());
}

std::unique_ptr<IPozadavekDlg> TProgramDialogFactory::CreatePozadavekDlg()
{
    return std::make_unique<TPozadavekDlg>(MainWindow());
}

std::unique_ptr<IZmenaZdrDlg> TProgramDialogFactory::CreateZmenaZdrDlg()
{
    return std::make_unique<TZmenaZdrDlg>(MainWindow());
}

std::unique_ptr<IDopOmezeniDlg> TProgramDialogFactory::CreateDopOmezeniDlg()
{
    return std::make_unique<TDopOmezeniDlg>(MainWindow());
}

std::unique_ptr<IVyberTrasDlg> TProgramDialogFactory::CreateVyberTrasDlg()
{
    // The same class also serves CreateRouteChoiceWindow. Here the caller owns the dialog and runs
    // it, and LoadDistribution is not set.
    return std::make_unique<TVyberTrasDlg>(MainWindow());
}

QWidget* TProgramDialogFactory::CreateRouteChoiceWindow(QWidget* distributionWindow)
{
    // The parent is the distribution window, not the main window as for the other dialogs. The raw
    // pointer goes to the caller, and Execute is already called when it gets it.
    auto* navigator = new TVyberTrasDlg(distributionWindow);
    // "Otevřít" loads the chosen plan straight into the window, without the save question.
    navigator->LoadDistribution = [](QWidget* Window, int Key) {
        // The cast gives null for a null pointer or another kind of window. That case and key 0,
        // which stands for no plan, return false and load nothing; true says that LoadDistribution
        // was called, not that it succeeded.
        auto* distribution = qobject_cast<TMDIChild*>(Window);
        if (!distribution || Key == 0)
            return false;
        distribution->LoadDistribution(Key);
        return true;
    };
    // Needed as arguments of Execute; their values are not read afterwards.
    int first = 0, second = 0;
    // Called after LoadDistribution is set, so that the hook is in place for a choice made from
    // the first moment.
    navigator->Execute(first, second, true, false, true, distributionWindow);
    return navigator;
}

std::unique_ptr<IStatistikaDlg> TProgramDialogFactory::CreateStatistikaDlg()
{
    return std::make_unique<TStatistikaDlg>(MainWindow());
}

std::unique_ptr<IVyberCar> TProgramDialogFactory::CreateVyberCar()
{
    return std::make_unique<TVyberCar>(MainWindow());
}

std::unique_ptr<INastavMJ> TProgramDialogFactory::CreateNastavMJ()
{
    return std::make_unique<TNastavMJ>(MainWindow());
}

namespace {

// The restrictions window's view of its distribution window.
class TRestrictionsLink : public TRestrictionsHost {
public:
    // The window may be null or be destroyed later; the methods below test it again at each call.
    explicit TRestrictionsLink(QWidget* window) : Window(window) {}
    QRect WindowGeometry() const override { return Window ? Window->frameGeometry() : QRect(); }
    void ArmRestrictionPoint() override
    {
        // The cast covers both cases at once: a window already destroyed and one that is not a
        // distribution window. The request is then dropped without a message.
        if (auto* child = qobject_cast<TMDIChild*>(Window.data()))
            child->RestrictionPoint = true;
    }
    void PlaceMapObject(const QString& x, const QString& y, short code, const QString& label, int kind,
                        int state, int coordinateMode) override
    {
        if (auto* child = qobject_cast<TMDIChild*>(Window.data()))
            child->PlaceMapObject(x, y, code, label, kind, state, coordinateMode);
    }
    void ObjectDelete(short code) override
    {
        // The control is tested as well as the window, because a distribution window can be open
        // without a map control.
        if (auto* child = qobject_cast<TMDIChild*>(Window.data()); child && child->KartoviControl1)
            child->KartoviControl1->ObjectDelete(code);
    }

private:
    // QPointer turns null by itself when the widget is destroyed. A plain pointer would dangle if
    // the distribution window closed before the restrictions window.
    QPointer<QWidget> Window;
};

} // namespace

std::unique_ptr<IOmezeniEditDlg> TProgramDialogFactory::CreateOmezeniEditDlg()
{
    return std::make_unique<TOmezeniEditDlg>(MainWindow());
}

QWidget* TProgramDialogFactory::CreateRestrictionsWindow(QWidget* distributionWindow)
{
    // Owned by the application: the controller frees it.
    auto* window = new TOmezeni(std::make_unique<TRestrictionsLink>(distributionWindow));
    // The link is handed over in the constructor, so the window can already ask for the
    // distribution window's geometry when it is shown.
    window->ShowFor();
    return window;
}

std::unique_ptr<IVypVzdalenostiDlg> TProgramDialogFactory::CreateVypVzdalenostiDlg()
{
    return std::make_unique<TVypVzdalenostiDlg>(MainWindow());
}

std::unique_ptr<INastaveniMapDlg> TProgramDialogFactory::CreateNastaveniMapDlg()
{
    return std::make_unique<TNastaveniMapDlg>(MainWindow());
}

std::unique_ptr<IExportNETDlg> TProgramDialogFactory::CreateExportNETDlg()
{
    return std::make_unique<TExportNETDlg>(MainWindow());
}

std::unique_ptr<IPutovkaDlg> TProgramDialogFactory::CreatePutovkaDlg()
{
    return std::make_unique<TPutovkaDlg>(MainWindow());
}

std::unique_ptr<IJizdaDlg> TProgramDialogFactory::CreateJizdaDlg()
{
    return std::make_unique<TJizdaDlg>(MainWindow());
}

std::unique_ptr<IFilterPutDlg> TProgramDialogFactory::CreateFilterPutDlg()
{
    return std::make_unique<TFilterPutDlg>(MainWindow());
}

std::unique_ptr<IChDatumDlg> TProgramDialogFactory::CreateChDatumDlg()
{
    return std::make_unique<TChDatumDlg>(MainWindow());
}

std::unique_ptr<IRozmeziDatumuDlg> TProgramDialogFactory::CreateRozmeziDatumuDlg()
{
    return std::make_unique<TRozmeziDatumuDlg>(MainWindow());
}

std::unique_ptr<ICiglerNastavDlg> TProgramDialogFactory::CreateCiglerNastavDlg()
{
    return std::make_unique<TCiglerNastavDlg>(MainWindow());
}

std::unique_ptr<IPruFakturaciDlg> TProgramDialogFactory::CreatePruFakturaciDlg()
{
    return std::make_unique<TPruFakturaciDlg>(MainWindow());
}

std::unique_ptr<IServisDlg> TProgramDialogFactory::CreateServisDlg()
{
    return std::make_unique<TServisDlg>(MainWindow());
}

std::unique_ptr<IVyberVozidelDlg> TProgramDialogFactory::CreateVyberVozidelDlg()
{
    return std::make_unique<TVyberVozidelDlg>(MainWindow());
}

std::unique_ptr<IVyberTabulkyDlg> TProgramDialogFactory::CreateVyberTabulkyDlg()
{
    return std::make_unique<TVyberTabulkyDlg>(MainWindow());
}

std::unique_ptr<IFilterGPSDlg> TProgramDialogFactory::CreateFilterGPSDlg()
{
    return std::make_unique<TFilterGPSDlg>(MainWindow());
}

namespace {

// The GPS player's view of its distribution window.
class TGpsPlayerLink : public TGpsPlayerHost {
public:
    explicit TGpsPlayerLink(QWidget* window) : Window(window) {}
    QRect WindowGeometry() const override
    {
        // An empty rectangle tells the player that there is no window to stand beside.
        if (!Window)
            return {};
        // Inside an MDI area the parent widget is the subwindow with the title bar and border, so
        // its outline is wanted. A window standing alone has no such parent and is measured
        // itself.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(Window->parentWidget());
        if (!frame)
            frame = Window.data();
        // The position is in screen coordinates, since the player is a separate window. A frame at
        // screen point (200, 150) with size 800 x 600 gives a rectangle with left edge 200 and
        // right() 999.
        return {frame->mapToGlobal(QPoint(0, 0)), frame->size()};
    }
    void PlaceMapObject(const QString& x, const QString& y, int code, const QString& label, int kind,
                        int state, int form) override
    {
        // The distribution window takes the code as a short, so the player's codes have to lie
        // within -32768..32767 to arrive unchanged.
        if (auto* child = qobject_cast<TMDIChild*>(Window.data()))
            child->PlaceMapObject(x, y, short(code), label, kind, state, form);
    }
    QString FindNearestTown(const QString& x, const QString& y) override
    {
        auto* child = qobject_cast<TMDIChild*>(Window.data());
        // An empty text stands for a closed window as well, so the caller cannot tell it from a
        // search that returned an empty name.
        return child ? child->FindNearestTown(x, y) : QString();
    }

private:
    // Guarded for the same reason as in TRestrictionsLink: the player can outlive its distribution
    // window.
    QPointer<QWidget> Window;
};

} // namespace

QWidget* TProgramDialogFactory::CreateGpsPlayer(QWidget* distributionWindow)
{
    // Owned by the application: the controller frees it.
    auto* player = new TPlayerGPS(std::make_unique<TGpsPlayerLink>(distributionWindow));
    // Comes after the link is in place, because the position beside the window is taken from it.
    player->ShowBeside();
    return player;
}

std::unique_ptr<INastaveniRekDlg> TProgramDialogFactory::CreateNastaveniRekDlg()
{
    return std::make_unique<TNastaveniRekDlg>(MainWindow());
}

std::unique_ptr<IImpKJDlg> TProgramDialogFactory::CreateImpKJDlg()
{
    return std::make_unique<TImpKJDlg>(MainWindow());
}

std::unique_ptr<IPrintNewDlg> TProgramDialogFactory::CreatePrintNewDlg()
{
    return std::make_unique<TPrintNewDlg>(MainWindow());
}

std::unique_ptr<IInExSetingDlg> TProgramDialogFactory::CreateInExSetingDlg()
{
    return std::make_unique<TInExSetingDlg>(MainWindow());
}

std::unique_ptr<IVlastnostiTabulky> TProgramDialogFactory::CreateVlastnostiTabulky()
{
    return std::make_unique<TVlastnostiTabulky>(MainWindow());
}

std::unique_ptr<INastavPoleDlg> TProgramDialogFactory::CreateNastavPoleDlg()
{
    return std::make_unique<TNastavPoleDlg>(MainWindow());
}

std::unique_ptr<IVlozeniPoliDlg> TProgramDialogFactory::CreateVlozeniPoliDlg()
{
    return std::make_unique<TVlozeniPoliDlg>(MainWindow());
}

std::unique_ptr<IPolEditDlg> TProgramDialogFactory::CreatePolEditDlg()
{
    return std::make_unique<TPolEditDlg>(MainWindow());
}

std::unique_ptr<IExecuteDlg> TProgramDialogFactory::CreateCisRadyDlg()
{
    return std::make_unique<TCisRadyDlg>(MainWindow());
}
