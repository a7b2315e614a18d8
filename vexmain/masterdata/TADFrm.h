#pragma once
// The address book ("Adresář"): the firm's customers and delivery places, one record of table adf
// each, listed by firm name, street, municipality and postal code and edited one at a time in the
// frame of the agenda windows. A row without a position on the map shows the warning picture.
//
// The map page shows the address as a symbol on the map control (when the program has one); a
// position is set by clicking the map, from the billing postal code, or by choosing a
// municipality over the list row. X and Y are never typed.

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/masterdata/TAgendaForm.h"
#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TDialogFactory.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class TKartoviControl;
class TObec;
class TObecList;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTimeEdit;
class QToolButton;

class TADFrm : public TAgendaForm, public TAddressBookCommands {
    Q_OBJECT
public:
    explicit TADFrm(QWidget* Owner = nullptr);
    ~TADFrm() override;

    // ---- Records ----
    void FillList() override;
    void LoadRecord(int Key) override;
    TSaveResult SaveRecord(int Key) override;
    void DeleteRecord(int Key) override;
    void RefreshRow(int Key) override;
    void ClearFields() override;
    void LockFields(bool Locked) override;
    // The item "Rozvoz" of the menu "Agendy".
    void EnableAgendaLinks(bool Enabled);

    // ---- What the main window calls ----
    void EnableAgendaMenus(bool Enable) override { EnableAgendaLinks(Enable); }
    void Vloit1Click(QObject* Sender) override { TAgendaForm::Vloit1Click(Sender); }
    void Uloit1Click(QObject* Sender) override { TAgendaForm::Uloit1Click(Sender); }
    void Smazat1Click(QObject* Sender) override { TAgendaForm::Smazat1Click(Sender); }
    void Tisk1Click(QObject* Sender) override;
    void Uritpozicizmapy1Click(QObject* Sender) override;
    void UritpozicizPS1Click(QObject* Sender) override;

    // ---- Own commands ----
    void Bezurenpolohy1Click();
    void Vechny1Click();
    void SpeedButton8Click();  // e-mail
    void SpeedButton9Click();  // web page
    void SpeedButton11Click(); // restriction codes
    // ---- Positions on the map ----
    void SpeedButton1Click();    // "Mapa" pressed or raised
    void SpeedButton2Click();    // "PSČ"
    void Button1Click();         // position from the billing postal code
    void Zadatrouadnice1Click(); // map popup "Určit pozici z mapy"
    void Zmnapolohy1Click();     // "Změna polohy"
    void Zobrazitnamap1Click();  // "Zobrazit na mapě"
    void PageControl2Change();
    void KartoviControl1MapLButtonDown(const QString& X, const QString& Y);
    void KartoviControl1GetBubbleHelpText(const QString& X, const QString& Y);
    void ObecList1DblClick(); // a municipality taken in the picker
    void ShowAddressSymbol(const QString& X, const QString& Y, short Code, const QString& Label);
    // The rule over a list: the code of 5 characters as "123 45"; of the entries of that postal
    // code the last whose name agrees with the town (upper case, the shorter length), else the
    // first.
    static bool FindPositionByPostcode(TObecList* List, const QString& Town, const QString& Code, QString& X,
                                       QString& Y);
    // The municipality of that rule; null when the code has none.
    static const TObec* FindMunicipalityByPostcode(TObecList* List, const QString& Town, const QString& Code);
    void ShowMunicipalityPicker();
    void EnsureMunicipalityList();
    // The map set up on first use: whole map, the open atlas's data version and code.
    void SetUpMap();
    bool PickMode = false;

    // A record has no position when x or y is empty or both are "0".
    static bool HasNoPosition(const QString& X, const QString& Y);
    // The condition of "Bez určené polohy".
    static const QString NoPositionFilter;
    // The address to open for the text of the web field: "http://" put before a text without a
    // scheme; empty unless that is an http or https address with a host.
    static QString WebAddress(const QString& Text);
    // One e-mail address, nothing else (no list, no blanks, no leading "-").
    static bool IsMailAddress(const QString& Text);
    // The row pictures: 0 an address, 1 the warning of a missing position.
    static QIcon RowIcon(int Image);

    // The condition the list query appends; empty: all records.
    QString Filter;
    // The sorted column and direction, kept for the run of the program.
    static TListSortState SortState;
    // The list stands in SortState's order: sorted by a column click since it was filled.
    bool ListSorted = false;
    // The order the list shows adf in, for printing it.
    TPrintListOrder PrintOrder() const;

    // ---- Components ----
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* Edit1 = nullptr;                // firma
    QLineEdit* Edit2 = nullptr;                // dodatek
    QLineEdit* Edit3 = nullptr;                // exklic
    QLineEdit* Edit4 = nullptr;                // ulice
    QLineEdit* Edit5 = nullptr;                // psc
    QLineEdit* Edit6 = nullptr;                // obec
    QLineEdit* Edit12 = nullptr;               // ulice2
    QLineEdit* Edit13 = nullptr;               // psc2
    QLineEdit* Edit14 = nullptr;               // obec2
    QLineEdit* Edit7 = nullptr;                // x
    QLineEdit* Edit8 = nullptr;                // y
    QLineEdit* Edit9 = nullptr;                // tel
    QLineEdit* Edit10 = nullptr;               // mob
    QLineEdit* Edit11 = nullptr;               // fax
    QLineEdit* Edit15 = nullptr;               // email
    QLineEdit* Edit16 = nullptr;               // www
    QLineEdit* Edit19 = nullptr;               // heslo
    QLineEdit* Edit17 = nullptr;               // ico
    QLineEdit* Edit18 = nullptr;               // dic
    QTimeEdit* DateTimePicker1 = nullptr;      // zdrzeni
    QCheckBox* CheckBox1 = nullptr;            // pouzivatot
    std::array<QComboBox*, 7> WeekdayCombos{}; // ComboBox1 ... ComboBox7: otpo ... otne
    QGroupBox* GroupBox4 = nullptr;            // the favourite routes
    QToolButton* SpeedButton1 = nullptr;       // "Mapa"
    QToolButton* SpeedButton2 = nullptr;       // "PSČ"
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QTabWidget* PageControl2 = nullptr; // "*", "Mapa", "Nastavení rozvozu"
    QWidget* MapArea = nullptr;
    std::unique_ptr<TKartoviControl> KartoviControl1; // null: the program has no map control
    QMenu* PopupMenu2 = nullptr;
    QAction* Zadatrouadnice1 = nullptr;
    QAction* UritpozicizPS2 = nullptr;
    QComboBox* ComboBox8 = nullptr; // the municipality picker over the list row
    TObecList* Municipalities = nullptr;
    QAction* Uritpozicizmapy1 = nullptr;
    QAction* UritpozicizPS1 = nullptr;
    QMenu* Vbr1 = nullptr;
    QAction* Bezurenpolohy1 = nullptr;
    QAction* Vechny1 = nullptr;
    QAction* Zmnapolohy1 = nullptr;
    QAction* Zobrazitnamap1 = nullptr;

protected:
    void EnableRecordCommands(bool Enable) override;
    void DropEdits() override { RequestFillList(); }
    QWidget* FirstField() override;
    void NewRowStarted() override;
    void ListView1ContextPopup() override;
    void ListView1ColumnClick(int Column) override;
    void SaveColumnWidths() override;

private:
    void BuildRecordPanel();
    void BuildLowerPages();
    void BuildMenus();
    void RestoreColumnWidths();
    // Writes the controls into the current row of the dataset.
    void WriteFields(const QString& DataSet);
    void ReportSaveFailure() override;
    // With the number of orders and stored plans that still name the customer, when any do.
    QString DeleteQuestionText(int Key) override;
    void MarkChanged();
    void BuildMap();
    void SetPosition(const QString& X, const QString& Y);
    void HidePicker();
    void SetMapEnabled(bool Enabled);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // Text columns with their fields, in table order.
    std::vector<std::pair<QString, QLineEdit*>> TextFields;
    // The record shown, as it was read.
    TRecordAsRead AsRead;
    // While the controls are filled by the window itself, their changes are no edits.
    bool Filling = false;
};
