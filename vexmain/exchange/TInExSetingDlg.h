#pragma once
// "Nastavení výměny dat": the wizard that creates and edits one exchange definition. Its row of
// imex is written directly (on "Další >" from the first page and on "Dokončit"); the table pairs
// and field pairs through the pair dialogs, the file copies through "Před importem". A definition
// created in the wizard and not finished is removed with all its rows when the wizard closes.
//
// Every write needs the exchange right; without it the wizard says so and writes nothing.

#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/wizardlook.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TInOutManager;

namespace vx::exchange {
struct TDefinitionTablePair;
}

class TInExSetingDlg : public QDialog, public TWizard, public IInExSetingDlg {
public:
    explicit TInExSetingDlg(QWidget* Owner = nullptr);
    ~TInExSetingDlg() override;

    // Sets the wizard up for the key: 0 a new definition, a positive key an existing one, -1 to
    // -5 the accounting presets (which "Nastavit" stores at once). Page 0 is shown.
    void Prepare(int key) override;
    int Exec() override { return exec(); }

    // Writes the controls into the definition's row (a new row while the key is 0) and takes its
    // key; false when nothing was written (no right, the row is gone, the data layer failed, or
    // another user changed a field the user changed too: the pages then show the definition as
    // stored now with the user's other changes over it, and the box says so).
    bool SaveDefinition();
    // The definition's row written from the pages: an edit of the row as read, or a new row.
    TRecordAsRead::TPost PostDefinition();
    void LoadDefinition(int key);
    // Fills the tree below the parent node with the pairs whose parent is parentKey; every level
    // reads through a handle of its own (the handle with "1" appended).
    void FillTableTree(int definitionKey, int parentKey, QTreeWidgetItem* parentNode, const QString& handle);
    // Clears, fills and expands the tree.
    void RefillTableTree();
    // The new row's key; 0 when it was not stored.
    int AddTablePair(int definitionKey, int parentKey, const QString& sourceTable, const QString& targetTable,
                     const QString& link);
    int AddFieldPair(int pairKey, const QString& sourceField, const QString& targetField,
                     const QString& operation = QString());
    // Adds the pairs to the definition in one transaction (with replace, in place of the pairs
    // and field pairs it has); a pair whose parent index is -1 becomes a top pair. False, after the
    // box that tells why, when nothing was stored.
    bool StoreTablePairs(const QList<vx::exchange::TDefinitionTablePair>& pairs, bool replace);
    // The ready pairs of the accounting programs' documents (Money kinds 1 to 4, Pohoda kinds 1
    // and 2); other kinds add nothing. With replace they take the place of the existing pairs.
    bool ApplyMoneyDocumentPreset(int kind, bool replace = false);
    bool ApplyPohodaDocumentPreset(int kind, bool replace = false);
    // The definition's pairs below the parent, depth first, appended to the list for the file;
    // parentIndex is the parent's place in the list (-1 for none).
    void WriteTablePairs(QList<vx::exchange::TDefinitionTablePair>& pairs, int depth, int parentKey,
                         int parentIndex);
    // The pair with its field pairs appended; its place in the list, -1 when it is not found.
    int WriteTablePair(QList<vx::exchange::TDefinitionTablePair>& pairs, int depth, int pairKey,
                       int parentIndex);
    void WriteFieldPairs(vx::exchange::TDefinitionTablePair& pair, int depth, int pairKey);
    // Deletes the pair with the pairs below it and all their field pairs, in one transaction.
    bool DeleteTablePair(int key);
    // Deletes the definition's row with its table pairs, field pairs and file copies, in one
    // transaction.
    bool DeleteDefinitionRow(int key);
    void EnableSourceControls(int kind);

    // The connection text of the connection-string source, whole (Edit6 shows it with the
    // password masked).
    QString ConnectionText() const { return ConnectionString; }
    void SetConnectionText(const QString& text);
    // The text shown for a connection string: the value of every "Password=" item masked.
    static QString MaskPassword(const QString& text);

    void Button2Click(); // "Další >" / "Dokončit"
    void Button3Click(); // "< Zpět"
    void Button1Click(); // "Storno"
    // "Nastavit", "Importovat" and "Exportovat": the accounting presets and the definition file.
    virtual void Button9Click();
    virtual void Button11Click();
    virtual void Button12Click();
    void CheckBox1Click();
    void ComboBox1Change();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void Button10Click(); // "Procházet"
    void Button13Click(); // "Vytvořit"
    void Button14Click(); // "Konfigurovat"
    void Button15Click(); // "Před importem"
    void Button5Click();  // "Vložit..."
    void Button6Click();  // "Smazat"
    void Button7Click();  // "Vlastnosti..."
    void Button4Click();  // "Položky..."
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void ComboBox2DropDown();
    void ComboBox3DropDown();
    void FormCreate();
    void FormClose();

    // The chosen path of the wizard's file dialog ("OpenDialog1" or "SaveDialog1") started in the
    // folder "Připojení"; empty when cancelled or the folder cannot be made.
    QString ChooseFile(bool save, const QString& filter, const QString& defaultSuffix,
                       const QString& initialName);
    // The folder "Připojení" beside the program, made when missing; empty after "Nelze vytvořit
    // adresář." when it cannot be made.
    QString ConnectionsFolder();

    int DefinitionKey = 0;
    // The definition's row as the pages show it (a save writes only the fields changed since).
    TRecordAsRead DefinitionAsRead;
    bool CreatedHere = false;

    // Page 0.
    QLineEdit* Edit1 = nullptr;     // "Název"
    QLineEdit* Edit2 = nullptr;     // "Popis"
    QCheckBox* CheckBox1 = nullptr; // "Známý zdroj"
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button9 = nullptr; // "Nastavit"
    // Page 1.
    QTreeWidget* ListView1 = nullptr; // the agendas
    QLineEdit* Edit3 = nullptr;
    // Page 2.
    QRadioButton* RadioButton5 = nullptr; // "Použít připojovací soubor UDL"
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button15 = nullptr;      // "Před importem"
    QPushButton* Button10 = nullptr;      // "Procházet"
    QPushButton* Button13 = nullptr;      // "Vytvořit"
    QPushButton* Button14 = nullptr;      // "Konfigurovat"
    QRadioButton* RadioButton7 = nullptr; // "Použít připojovací řetězec"
    QLineEdit* Edit6 = nullptr;
    QPushButton* Button8 = nullptr;       // "Vytvořit", never enabled
    QRadioButton* RadioButton6 = nullptr; // "Známý zdroj"
    QLabel* Label16 = nullptr;
    // Page 3.
    QTreeWidget* TreeView1 = nullptr;
    QPushButton* Button5 = nullptr;  // "Vložit..."
    QPushButton* Button6 = nullptr;  // "Smazat"
    QPushButton* Button7 = nullptr;  // "Vlastnosti..."
    QPushButton* Button4 = nullptr;  // "Položky..."
    QPushButton* Button11 = nullptr; // "Importovat"
    QPushButton* Button12 = nullptr; // "Exportovat"
    // Page 4.
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // "navíc přihrát nové záznamy"
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    // Page 5.
    QRadioButton* RadioButton4 = nullptr; // "Rozvoz"
    QRadioButton* RadioButton8 = nullptr; // "Svoz"
    QLineEdit* Edit5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLineEdit* Edit7 = nullptr;

    // The pair key a tree node bears (0 for none).
    static int NodeKey(const QTreeWidgetItem* node);

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    // Page 3 has nothing to show for an XML file or the transfer queue.
    bool SkipsTablePairs() const;
    // False, after telling the user, while the exchange right is off.
    bool MayWrite();
    QString SourceConnection() const;
    int KnownSourceFlag() const;
    QString TargetPath() const;
    static TInOutManager* Controller();
    void FillKeyFields(QComboBox* combo, const char* column);
    // The accounting presets of "Nastavit".
    void ApplyMoneyPreset(int program);
    void ApplyPohodaPreset();
    bool ApplyAddressBookPreset(const QString& agenda, bool replace);
    // False when the definition has pairs and the user does not want them replaced; replace
    // tells whether there are pairs to replace.
    bool MayReplacePairs(bool& replace);
    // The document kind and marking asked in the link settings (the orders offered too, or only
    // the invoices), the replace question, the marking set and the definition saved; false when
    // nothing is to be stored.
    bool PrepareDocumentPreset(bool orders, int& kind, bool& replace);
    QString SelectedAgenda() const;

    QString ConnectionString;
    bool Closed = false;
    // The pairs written to the file so far (a pair is written once).
    QSet<int> WrittenPairs;
};
