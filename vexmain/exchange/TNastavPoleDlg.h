#pragma once
// "Nastavení polí": the field pairs of one table pair (rows of imexpole). "Vložít" adds a pair
// chosen in the field-choice dialog, "Smazat" deletes the selected one and "Operace" gives it the
// code-page conversion "K2L"; each is stored at once, so "Ok" and "Storno" only close.

#include "vexmain/exchange/dialogrows.h"
#include "vexmain/shell/TDialogFactory.h"

#include <QString>

class QPushButton;

class TNastavPoleDlg : public vx::exchange::TPairListDialog, public INastavPoleDlg {
public:
    explicit TNastavPoleDlg(QWidget* Owner = nullptr);
    ~TNastavPoleDlg() override;

    // Keeps the pair and its tables and fills the list; shows nothing. The known-source flag is
    // not needed here.
    void Execute(int pairKey, int definitionKey, const QString& sourceConnection, const QString& targetPath,
                 const QString& sourceTable, const QString& targetTable, int knownSource) override;
    int Exec() override { return exec(); }

    void FillFieldPairList();
    // 1 when the pair is stored; a pair missing either field is not.
    int InsertFieldPair(const QString& sourceField, const QString& targetField);
    int DeleteFieldPair(int key);
    int SetFieldPairOperation(int key, const QString& operation);

    void Button5Click(); // "Vložít"
    void Button4Click(); // "Smazat"
    void Button3Click(); // "Operace"
    void ListView1SelectItem();

    int PairKey = 0;
    int DefinitionKey = 0;
    QString SourceConnection;
    QString TargetPath;
    QString SourceTable;
    QString TargetTable;

    QPushButton* Button3 = nullptr;
};
