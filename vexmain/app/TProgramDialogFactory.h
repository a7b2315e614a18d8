#pragma once
// The dialogs of the program: the shell's own (the base) and those of the other subsystems.

#include "vexmain/shell/TDialogFactory.h"

class TProgramDialogFactory : public TDialogFactory {
public:
    std::unique_ptr<IReadRozvozDlg> CreateReadRozvozDlg() override;
    std::unique_ptr<IVypocetTrasDlg> CreateVypocetTrasDlg() override;
    std::unique_ptr<INastaveniRozvozuDlg> CreateNastaveniRozvozuDlg() override;
    std::unique_ptr<IExecuteDlg> CreateNastZobRozvoz() override;
    std::unique_ptr<IPozadavekDlg> CreatePozadavekDlg() override;
    std::unique_ptr<IZmenaZdrDlg> CreateZmenaZdrDlg() override;
    std::unique_ptr<IDopOmezeniDlg> CreateDopOmezeniDlg() override;
    std::unique_ptr<IVyberTrasDlg> CreateVyberTrasDlg() override;
    QWidget* CreateRouteChoiceWindow(QWidget* distributionWindow) override;
    std::unique_ptr<IStatistikaDlg> CreateStatistikaDlg() override;
    std::unique_ptr<IVyberCar> CreateVyberCar() override;
    std::unique_ptr<INastavMJ> CreateNastavMJ() override;
    // Orders, road restrictions and the distance dialog.
    std::unique_ptr<IOmezeniEditDlg> CreateOmezeniEditDlg() override;
    QWidget* CreateRestrictionsWindow(QWidget* distributionWindow) override;
    std::unique_ptr<IVypVzdalenostiDlg> CreateVypVzdalenostiDlg() override;
    std::unique_ptr<INastaveniMapDlg> CreateNastaveniMapDlg() override;
    // The map window.
    std::unique_ptr<IMDlg> CreateMDlg() override;
    // The web export's options.
    std::unique_ptr<IExportNETDlg> CreateExportNETDlg() override;
    // The log book's waybill and trip dialogs and the date prompts.
    std::unique_ptr<IPutovkaDlg> CreatePutovkaDlg() override;
    std::unique_ptr<IJizdaDlg> CreateJizdaDlg() override;
    std::unique_ptr<IFilterPutDlg> CreateFilterPutDlg() override;
    std::unique_ptr<IChDatumDlg> CreateChDatumDlg() override;
    std::unique_ptr<IRozmeziDatumuDlg> CreateRozmeziDatumuDlg() override;
    // The accounting link's settings and the invoicing wizard.
    std::unique_ptr<ICiglerNastavDlg> CreateCiglerNastavDlg() override;
    std::unique_ptr<IPruFakturaciDlg> CreatePruFakturaciDlg() override;
    // The log book's service record dialog and the statistics' vehicle choice.
    std::unique_ptr<IServisDlg> CreateServisDlg() override;
    std::unique_ptr<IVyberVozidelDlg> CreateVyberVozidelDlg() override;
    // The GPS track's table dialog, the GPS player and its trip filter.
    std::unique_ptr<IVyberTabulkyDlg> CreateVyberTabulkyDlg() override;
    std::unique_ptr<IFilterGPSDlg> CreateFilterGPSDlg() override;
    QWidget* CreateGpsPlayer(QWidget* distributionWindow) override;
    // The log book's completion wizard and import options.
    std::unique_ptr<INastaveniRekDlg> CreateNastaveniRekDlg() override;
    std::unique_ptr<IImpKJDlg> CreateImpKJDlg() override;
    // The print dialog with the report catalogue.
    std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() override;
    // The exchange-definition wizard.
    std::unique_ptr<IInExSetingDlg> CreateInExSetingDlg() override;
    // The exchange wizard's table-pair and field-pair dialogs; document items and number series.
    std::unique_ptr<IVlastnostiTabulky> CreateVlastnostiTabulky() override;
    std::unique_ptr<INastavPoleDlg> CreateNastavPoleDlg() override;
    std::unique_ptr<IVlozeniPoliDlg> CreateVlozeniPoliDlg() override;
    std::unique_ptr<IPolEditDlg> CreatePolEditDlg() override;
    std::unique_ptr<IExecuteDlg> CreateCisRadyDlg() override;
};
