#pragma once
// "Nastavení programu": the program-wide options on ten pages. Machine-wide options lie in
// "\ProgramSeting" (local machine), display options in "\MainSeting" (current user); both are
// read when the dialog opens and written only by "Ok". The rates and fuel prices of the data
// files are edited in two grids and written back by "Ok"; the update server is shown read-only.

#include "platform/ado/RecordsetXml.h"

#include "vexmain/shell/shellservices.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QTreeWidget;
class TInOutManager;

// One of the rate grids with its file: the file's columns and rows as read, so that a save keeps
// what the grid does not show.
struct TRateGrid {
    QTableWidget* Grid = nullptr;
    QString Path;
    vx::ado::RecordsetData Data;
    bool Readable = true; // a file that could not be read is never written over
    bool Changed = false;
};

class TNastvProgramDlg : public QDialog {
    Q_OBJECT
public:
    // The controller gives the installed atlases and the data-link editor; without one there
    // are neither.
    explicit TNastvProgramDlg(TInOutManager* inOut, QWidget* parent = nullptr);

    // Loads, shows the dialog modally and saves on "Ok"; any other way out stores nothing.
    void Execute();
    void Load();
    void Save();
    void LoadRateFiles();
    // Writes the grids that were changed to their files; false (after telling why, with the cell
    // selected) when a cell is no date or amount or a file cannot be written.
    bool SaveRateFiles();
    void AddGridRow(TRateGrid& Rates);    // "Přidat": a row of today's date
    void EditGridRow(TRateGrid& Rates);   // "Editovat": the current cell
    void DeleteGridRow(TRateGrid& Rates); // "Smazat", after asking
    // The data root and users of the program kind chosen in ComboBox4.
    void ShowAccountingKind();
    // The changed data roots must be existing folders, a user typed needs a password and the
    // other way round; false after telling why.
    bool CheckAccountingLink();
    // Stores what CheckAccountingLink passes: the data roots and the user typed (the password as
    // its salted hash); false, after telling why, when one cannot be stored.
    bool SaveAccountingLink();
    void UpdateProxyFields();
    void UpdateDataDirField();

    // The atlas list: "Česká Republika 8", then the entry of each installed atlas ("name [short
    // name]", any letter case) the program knows at data version 90 and at 80, sorted.
    static QStringList AtlasEntries(const QStringList& installed90, const QStringList& installed80);
    // The preview picture of an atlas entry: 0 to 5 (atlases of one country share one), -1 none.
    static int AtlasPreviewIndex(const QString& atlas);

    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"
    void CheckBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void ComboBox3Change();
    void Button4Click(); // "Konfigurovat..."
    void Button6Click(); // "Lichý záznam..."
    void Button7Click(); // "Sudý záznam..."

    // The colour dialog of the colour buttons; an invalid colour when it is cancelled.
    std::function<QColor(const QColor& initial)> ChooseColour;
    // The folder dialog of "..."; empty when it is cancelled.
    std::function<QString(const QString& start)> ChooseFolder;

    QTabWidget* PageControl1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    // "Nastavení připojení"
    QComboBox* ComboBox1 = nullptr; // the update server
    QLineEdit* Edit1 = nullptr;     // "Jméno"
    QLineEdit* Edit2 = nullptr;     // "Heslo"
    QCheckBox* CheckBox1 = nullptr; // "Proxy"
    QLineEdit* Edit3 = nullptr;     // "Adresa"
    QLineEdit* Edit4 = nullptr;     // "Port"
    // "Sazby náhrad" and "PHM"
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    TRateGrid Rates; // "Sazby.xml" in DBGrid1
    TRateGrid Fuel;  // "PHM.xml" in DBGrid2
    // "Zdroj dat"
    QRadioButton* RadioButton1 = nullptr; // "Výchozí nastavení programu"
    QRadioButton* RadioButton2 = nullptr; // "Určení vlastního adresáře"
    QLineEdit* Edit5 = nullptr;
    QTimeEdit* DateTimePicker1 = nullptr;
    // "SQL Server"
    QPushButton* Button4 = nullptr;
    // "GSM"
    QComboBox* ComboBox2 = nullptr; // "Port"
    QLineEdit* Edit6 = nullptr;     // "Kód země"
    // "Mapy"
    QComboBox* ComboBox3 = nullptr;
    QLabel* Image2 = nullptr;
    // "Zobrazení"
    QCheckBox* CheckBox2 = nullptr; // "Barevné odlišení záznamů"
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLabel* Label15 = nullptr;      // hidden: "ColorList1"
    QLabel* Label16 = nullptr;      // hidden: "ColorList2"
    QCheckBox* CheckBox3 = nullptr; // "Dynamický kurzor"
    QCheckBox* CheckBox4 = nullptr; // "Neumožnit přepsat existující rozvoz"
    QCheckBox* CheckBox5 = nullptr; // "Opakované zobrazení dialogu pro tisk"
    // "Fakturace"
    QSpinBox* SpinEdit1 = nullptr; // the reduced VAT rate
    QSpinBox* SpinEdit2 = nullptr; // the standard VAT rate
    QSpinBox* SpinEdit3 = nullptr; // the days from an invoice's issue to its due date
    // "Webové adresy": one field per web page of the program, in the order of WebPages.
    struct TWebPageField {
        vx::shell::ProgramWebPage Page;
        const char* Caption;
    };
    static constexpr std::array<TWebPageField, 5> WebPages = {{
        {vx::shell::ProgramWebPage::Product, "Domovská stránka programu"},
        {vx::shell::ProgramWebPage::Support, "Stránka podpory"},
        {vx::shell::ProgramWebPage::Download, "Stránka ke stažení"},
        {vx::shell::ProgramWebPage::Maker, "Stránka výrobce"},
        {vx::shell::ProgramWebPage::RoadClosures, "Uzavírky silnic"},
    }};
    std::array<QLineEdit*, 5> WebEdits{};
    // The accounting program's tool library: data root and users per program kind.
    QComboBox* ComboBox4 = nullptr; // "Program": Money S3 (2), Money 2000SE (1)
    QLineEdit* Edit7 = nullptr;     // "Adresář s agendami"
    QPushButton* Button14 = nullptr;
    QLabel* Label17 = nullptr;  // the configured users
    QLineEdit* Edit8 = nullptr; // "Uživatel"
    QLineEdit* Edit9 = nullptr; // "Heslo", masked

    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"
    QPushButton* Button3 = nullptr; // "Výchozí", hidden

private:
    void FormCreate();
    void LoadProgramSection();
    void LoadMainSection();
    void FillAtlasList();
    void ListView1CustomDrawItem();
    void ChooseLabelColour(QLabel* label, unsigned defaultColour);
    bool RefuseAccountingLink(const QString& Text, QWidget* Field);

    TInOutManager* InOut;
    bool OkFlag = false;
    QString AccountingRoots[3]; // by kind 1 and 2
    int ShownKind = 0;
};
