#pragma once
// "Nastavení GPS": the table of a track database and its columns for the values of a point
// (longitude, latitude, speed, time, distance, trip). The lists offer only what the source's
// catalog holds.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

#include <array>

class QComboBox;
class QGroupBox;
class QPushButton;

class TVyberTabulkyDlg : public vx::logbook::TModalForm, public IVyberTabulkyDlg {
public:
    explicit TVyberTabulkyDlg(QWidget* Owner = nullptr);
    ~TVyberTabulkyDlg() override;

    // The tables of the source listed, the first that is not a system table chosen; run
    // modally. The chosen table's name (empty after "Storno"); on OK the six column names
    // (longitude, latitude, speed, time, distance, trip) in Texts.
    QString Execute(const QString& ConnectionString, std::array<QString, 6>& Texts) override;

    // The tables of the source, in catalog order (system tables among them).
    void FillTableList(QComboBox* List);
    // The columns of the table, in catalog order; none when the catalog has no such table.
    void FillColumnList(QComboBox* List, const QString& Table);
    // Selects the entry equal to the text, both upper-cased; none equal: nothing selected.
    static void SelectItem(QComboBox* List, const QString& Text);
    // Selects the first table whose name does not begin with "MSYS" (any case); false when none.
    bool SelectFirstUserTable();
    void ComboBox1Change();
    void Button1Click(); // "Ok"
    void Button2Click(); // "Storno"

    QComboBox* ComboBox1 = nullptr; // "Vyberte ze seznamu tabulku"
    // "Zeměpisná délka", "Zeměpisná šířka", "Rychlost", "Čas", "Vzdálenost", "Jízda".
    std::array<QComboBox*, 6> Columns{};
    QComboBox*& ComboBox2 = Columns[0];
    QComboBox*& ComboBox7 = Columns[5];
    QGroupBox* GroupBox1 = nullptr; // "Návaznost polí"
    QPushButton* Button1 = nullptr; // "Ok"
    QPushButton* Button2 = nullptr; // "Storno"

private:
    QString Connection;
};
