#pragma once
// "Vlastnosti tabulky": one table pair of an exchange definition (a row of imextab) with its
// source and target table, its link to the parent pair and its synchronisation fields. Source
// tables and columns come from the source connection's catalog as handed in, target ones from
// the catalog of the firm database at the target path. "Ok" stores the pair: the pair's own row
// when it has a key, a new row below the parent otherwise.
//
// The catalog queries serve the field-choice dialog too: each makes a data hub of its own that
// reports in message boxes.

#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class TDropDownComboBox;

class TVlastnostiTabulky : public QDialog, public IVlastnostiTabulky {
public:
    explicit TVlastnostiTabulky(QWidget* Owner = nullptr);
    ~TVlastnostiTabulky() override;

    // Fills the dialog for the pair (pairKey 0: a new pair below the parent); shows nothing.
    void Execute(const QString& sourceConnection, const QString& targetPath, int definitionKey,
                 int knownSource, const QString& parentSourceTable, int parentKey, int pairKey) override;
    int Exec() override { return exec(); }

    // The catalog queries. A known source has no catalog: its tables are the accounting program's
    // fixed list. An empty connection text has no catalog either and gives nothing.
    static void FillTableList(QComboBox* combo, const QString& connection, int knownSource);
    // The index of the table in the catalog, names compared in upper case; -1 when there is none
    // or the catalog does not open.
    static int FindTableIndex(const QString& connection, const QString& table);
    // Adds the table's columns in catalog order; nothing for a table the catalog lacks.
    static void FillColumnList(QComboBox* combo, const QString& connection, const QString& table);
    // Selects the last entry equal to the text; no equal entry leaves the selection as it is.
    static void SelectComboItem(QComboBox* combo, const QString& text);
    // The accounting program's tables offered for a known source.
    static const QStringList KnownSourceTables;

    // Stores the pair: a new one, or the fields changed since the pair was read; 1 when it is
    // posted (PairKey is then its key), else 0. When another user changed a field the user
    // changed too, the dialog shows the pair as stored now with the user's other changes over it, and
    // the box says so.
    int SaveTablePair(int definitionKey);

    void ComboBox1Change(); // the parent's table
    void ComboBox2Change(); // the source table
    void ComboBox5Change(); // the target table
    void Button2Click();    // "Ok"
    void Button1Click();    // "Storno"

    QString SourceConnection;
    QString TargetConnection; // built from the target path
    int DefinitionKey = 0;
    int KnownSource = 0;
    int ParentKey = 0;
    int PairKey = 0;
    // The parent pair's source table given to Execute.
    QString ParentSourceTable;
    // The pair's row as the dialog shows it.
    TRecordAsRead PairAsRead;

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // the heading
    QLabel* Label2 = nullptr; // "Zdrojová tabulky"
    QLabel* Label3 = nullptr; // "Cílová tabulka"
    QLabel* Label6 = nullptr; // "-->"
    QLabel* Label4 = nullptr; // "Rodičovská tabulka"
    QLabel* Label5 = nullptr; // "Definice relace"
    QLabel* Label7 = nullptr; // "Synchronizaci provést pomocí polí"
    TDropDownComboBox* ComboBox2 = nullptr;
    TDropDownComboBox* ComboBox5 = nullptr;
    TDropDownComboBox* ComboBox1 = nullptr;
    TDropDownComboBox* ComboBox3 = nullptr;
    TDropDownComboBox* ComboBox6 = nullptr;
    TDropDownComboBox* ComboBox4 = nullptr;
    TDropDownComboBox* ComboBox7 = nullptr;
    TDropDownComboBox* ComboBox8 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    // The pair's row (none for a new pair) shown in the controls, the table lists filled.
    void ShowPair();
    // The controls written into the pair's row.
    TRecordAsRead::TPost PostPair(int definitionKey);

    // The source table's columns (none for a known source, which has no catalog).
    void FillSourceColumns(QComboBox* combo, const QString& table, bool emptyFirst);
    void FillTargetColumns(QComboBox* combo, const QString& table);
};
