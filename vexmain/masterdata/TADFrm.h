#pragma once
// The address book ("Adresář"): the firm's customers and delivery places, one record of table adf
// each, listed by firm name, street, municipality and postal code and edited one at a time in the
// frame of the agenda windows. A row without a position on the map shows the warning picture.
//
// The map page and the commands that set a position belong to the map work of the window; until
// it is there they are virtual members that tell the user that they are not available.

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/masterdata/TAgendaForm.h"

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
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
    // The map work of the window.
    virtual void SpeedButton1Click();
    virtual void SpeedButton2Click();
    virtual void Zmnapolohy1Click();
    virtual void Zobrazitnamap1Click();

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
    void ReportSaveFailure();
    void MarkChanged();

    // Text columns with their fields, in table order.
    std::vector<std::pair<QString, QLineEdit*>> TextFields;
    // While the controls are filled by the window itself, their changes are no edits.
    bool Filling = false;
};
