#pragma once
// What the main window calls on its agenda windows. Each kind of agenda window implements the
// interface of its kind; the frame forwards a command of an agenda's menu group only to the
// active window, and only when that window implements the group's interface. Where the
// operation is the window's own menu handler, the frame's menu item comes as the sender.

#include <QString>

class QObject;

// The links of an agenda window to other agendas (its menu "Agendy").
class TAgendaLinks {
public:
    virtual ~TAgendaLinks() = default;
    virtual void EnableAgendaMenus(bool Enable) = 0;
};

// The distribution window ("Rozvoz", TMDIChild).
class TDistributionCommands : public TAgendaLinks {
public:
    // Set-up right after the frame created the window.
    virtual void ComboBox1DropDown(QObject* Sender) = 0;
    virtual void ComboBox2DropDown(QObject* Sender) = 0;
    virtual void OpenMap(const QString& AtlasCode, int MapVersion) = 0;
    virtual void ApplyHotTrack() = 0;

    // "Soubor"
    virtual void Nov1Click(QObject* Sender) = 0;
    virtual void NactizDB1Click(QObject* Sender) = 0;
    virtual void Otevtnavigtor1Click(QObject* Sender) = 0;
    virtual void Uloit1Click(QObject* Sender) = 0;
    virtual void UlozdoDB1Click(QObject* Sender) = 0;
    virtual void ImportXml() = 0;
    virtual void SpeedButton55Click(QObject* Sender) = 0;
    virtual void ExportDistributionExcel() = 0;
    virtual void ExportGraphicsExcel() = 0;
    virtual void Tisk1Click(QObject* Sender) = 0;
    // "Trasy"
    virtual void Vloit2Click(QObject* Sender) = 0;
    virtual void Smazat2Click(QObject* Sender) = 0;
    virtual void Obrtitsmrjzdy1Click(QObject* Sender) = 0;
    virtual void SpeedButton19Click(QObject* Sender) = 0;
    virtual void Aktuln1Click(QObject* Sender) = 0;
    virtual void Vypocetvsech1Click(QObject* Sender) = 0;
    virtual void Aktuln2Click(QObject* Sender) = 0;
    virtual void Vechny1Click(QObject* Sender) = 0;
    virtual void FitRouteToTimeWindows() = 0;
    virtual void FitAllRoutesToTimeWindows() = 0;
    virtual void Aktulntrasu2Click(QObject* Sender) = 0;
    virtual void Vechnytrasy2Click(QObject* Sender) = 0;
    virtual void Aktulntrasu1Click(QObject* Sender) = 0;
    virtual void Vechnytrasy1Click(QObject* Sender) = 0;
    virtual void Aktu8ln91Click(QObject* Sender) = 0;
    virtual void Oznaen1Click(QObject* Sender) = 0;
    // Route key; -1 = all routes.
    virtual void ExportWeb(int RouteKey) = 0;
    virtual void Vpoettras1Click(QObject* Sender) = 0;
    virtual void ShowOptimisationDialog() = 0;
    virtual void Nastaven4Click(QObject* Sender) = 0;
    // "Požadavky"
    virtual void Vloit1Click(QObject* Sender) = 0;
    virtual void Smazat1Click(QObject* Sender) = 0;
    virtual void Pejmenovat1Click(QObject* Sender) = 0;
    virtual void Zmnafirmy1Click(QObject* Sender) = 0;
    virtual void Zmnaulice1Click(QObject* Sender) = 0;
    virtual void Zmnaobce1Click(QObject* Sender) = 0;
    virtual void Zmnapolohynamap1Click(QObject* Sender) = 0;
    virtual void Zmnakg1Click(QObject* Sender) = 0;
    virtual void Zmnaobjemu1Click(QObject* Sender) = 0;
    virtual void P59stupnost1Click(QObject* Sender) = 0;
    virtual void Nast1Click(QObject* Sender) = 0;
    // "Mapa"
    virtual void Smazatvechnytrasy1Click(QObject* Sender) = 0;
    virtual void Uloitdosouboru1Click(QObject* Sender) = 0;
    virtual void Uloitdoschnky1Click(QObject* Sender) = 0;
    virtual void Objky1Click(QObject* Sender) = 0;
    virtual void Vyhledn1Click(QObject* Sender) = 0;
    virtual void PehrvaGPS1Click(QObject* Sender) = 0;
    virtual void Zobrazitceloumapu1Click(QObject* Sender) = 0;
    virtual void Zobrazitdetail2Click(QObject* Sender) = 0;
    virtual void P5ib96it1Click(QObject* Sender) = 0;
    virtual void Oddlit1Click(QObject* Sender) = 0;
    virtual void Nastaven2Click(QObject* Sender) = 0;
};

// The trips window ("Jízdy", TChildPutovky).
class TTripsCommands : public TAgendaLinks {
public:
    virtual void Vloitvozidlo1Click(QObject* Sender) = 0;
    virtual void Uloit1Click(QObject* Sender) = 0;
    virtual void Vloitidie1Click(QObject* Sender) = 0;
    virtual void Vloitzvoznka1Click(QObject* Sender) = 0;
    virtual void Vloitmechanika1Click(QObject* Sender) = 0;
    virtual void Vloitzkaznka1Click(QObject* Sender) = 0;
    virtual void NewOtherPerson() = 0;
    virtual void Uloit3Click(QObject* Sender) = 0;
    virtual void Vlodek1Click(QObject* Sender) = 0;
    virtual void Vloitdek1Click(QObject* Sender) = 0;
    virtual void Smazat1Click(QObject* Sender) = 0;
    virtual void Svzatsrozvozem2Click(QObject* Sender) = 0;
    virtual void Tisk1Click(QObject* Sender) = 0;
    // "Servis"
    virtual void Vlo6it1Click(QObject* Sender) = 0;
    virtual void Editovat1Click(QObject* Sender) = 0;
    virtual void Smazat2Click(QObject* Sender) = 0;
    // "Požadavky na servis"
    virtual void Vloit1Click(QObject* Sender) = 0;
    virtual void Editovat2Click(QObject* Sender) = 0;
    virtual void Smazat3Click(QObject* Sender) = 0;
    virtual void Vytvoitservisnzznam1Click(QObject* Sender) = 0;
    // "Soubor" › "Uložit...": saves the settings page shown.
    virtual void SaveCurrentPage() = 0;
};

// The address book ("Adresář", TADFrm).
class TAddressBookCommands : public TAgendaLinks {
public:
    virtual void Vloit1Click(QObject* Sender) = 0;
    virtual void Uloit1Click(QObject* Sender) = 0;
    virtual void Smazat1Click(QObject* Sender) = 0;
    virtual void Uritpozicizmapy1Click(QObject* Sender) = 0;
    virtual void UritpozicizPS1Click(QObject* Sender) = 0;
    virtual void Tisk1Click(QObject* Sender) = 0;
};

// The data-exchange window ("Výměna dat", TInExListForm).
class TExchangeCommands : public TAgendaLinks {
public:
    virtual void Vlozit1Click(QObject* Sender) = 0;
    virtual void Smazat1Click(QObject* Sender) = 0;
    virtual void Spustit1Click(QObject* Sender) = 0;
    virtual void ListView1DblClick(QObject* Sender) = 0;
    virtual void Tisk1Click(QObject* Sender) = 0;
};

// The goods window ("Zboží", TZboziForm).
class TGoodsCommands : public TAgendaLinks {
public:
    virtual void Vloit1Click(QObject* Sender) = 0;
    virtual void Uloit1Click(QObject* Sender) = 0;
    virtual void Smazat1Click(QObject* Sender) = 0;
    virtual void Tisk1Click(QObject* Sender) = 0;
};

// The units window ("Měrné jednotky", TTransformaceForm): its links only.
class TUnitsCommands : public TAgendaLinks {};

// The orders window ("Objednávky", TObjednavkyForm).
class TOrdersCommands {
public:
    virtual ~TOrdersCommands() = default;
    virtual void SpeedButton5Click(QObject* Sender) = 0;
};
