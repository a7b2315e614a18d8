#pragma once
// "Výběr polí": one column of the source table and one of the target table, for a new field
// pair. The source columns come from the source connection's catalog as handed in (a known
// source, given as a folder or file path, has none), the target ones from the firm database at
// the target path. "Ok" is refused until both are chosen.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TDropDownComboBox;

class TVlozeniPoliDlg : public QDialog, public IVlozeniPoliDlg {
public:
    explicit TVlozeniPoliDlg(QWidget* Owner = nullptr);
    ~TVlozeniPoliDlg() override;

    // Shows the dialog; true on "Ok" with the chosen source and target fields.
    bool Execute(const QString& sourceConnection, const QString& sourceTable, const QString& targetPath,
                 const QString& targetTable, QString& sourceField, QString& targetField) override;

    // Whether the source text is one that a catalog can be opened on (a data link or a connection
    // string), not a known source's folder, file or "XML přenos".
    static bool HasCatalog(const QString& connection);

    void Button1Click(); // "Ok"
    void Button2Click(); // "Storno"

    QLabel* Label1 = nullptr; // "Z tabulky"
    QLabel* Label2 = nullptr; // "-->"
    QLabel* Label3 = nullptr; // "Do tabulky"
    QLabel* Label4 = nullptr; // the source table
    QLabel* Label5 = nullptr; // the target table
    TDropDownComboBox* ComboBox1 = nullptr;
    TDropDownComboBox* ComboBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
