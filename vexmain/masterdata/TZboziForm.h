#pragma once
// The goods catalogue ("Zboží"): the items of table zbozi of the open firm, listed by name with
// their codes, weight and volume, and edited one at a time in the record fields above the list.

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/masterdata/TAgendaForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimeEdit;
class QToolButton;

class TZboziForm : public TAgendaForm, public TGoodsCommands {
    Q_OBJECT
public:
    explicit TZboziForm(QWidget* Owner = nullptr);

    // ---- Records ----
    void FillList() override;
    void LoadRecord(int Key) override;
    TSaveResult SaveRecord(int Key) override;
    void DeleteRecord(int Key) override;
    void RefreshRow(int Key) override;
    void ClearFields() override;
    void LockFields(bool Locked) override;
    void FillVolumeTypes();
    void FillVolumeUnits();
    // Chooses the first item of exactly that text; with none the combo shows no choice.
    void SelectComboText(QComboBox* Combo, const QString& Text);

    // ---- What the main window calls ----
    void EnableAgendaMenus(bool Enable) override;
    void Vloit1Click(QObject* Sender) override { TAgendaForm::Vloit1Click(Sender); }
    void Uloit1Click(QObject* Sender) override { TAgendaForm::Uloit1Click(Sender); }
    void Smazat1Click(QObject* Sender) override { TAgendaForm::Smazat1Click(Sender); }
    void Tisk1Click(QObject* Sender) override;

    // ---- Own commands ----
    void ComboBox3Change();
    void ComboBox2DropDown();
    void SpeedButton11Click(); // restriction codes

    // A weight or volume text as stored: "," or "." as the decimal mark, 0 when it is no number.
    static double DecimalOf(const QString& Text);
    // A packing size as stored: 1 when the text is no integer.
    static int PackingOf(const QString& Text);
    // Sorted by name since the first header click.
    bool SortedByName = false;

    // ---- Components ----
    QLineEdit* Edit1 = nullptr;     // nazev
    QLineEdit* Edit2 = nullptr;     // kod
    QLineEdit* Edit3 = nullptr;     // kod2
    QLineEdit* Edit4 = nullptr;     // g
    QLineEdit* Edit5 = nullptr;     // objem
    QLineEdit* Edit6 = nullptr;     // baleno
    QLineEdit* Edit7 = nullptr;     // baleno2
    QComboBox* ComboBox1 = nullptr; // mj
    QComboBox* ComboBox2 = nullptr; // mjo
    QComboBox* ComboBox3 = nullptr; // typo
    QTimeEdit* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QToolButton* SpeedButton11 = nullptr; // "..." beside "Omezení"

protected:
    void EnableRecordCommands(bool Enable) override;
    void DropEdits() override;
    QWidget* FirstField() override;
    void ListView1ColumnClick(int Column) override;

private:
    void BuildRecordPanel();
    void MarkChanged();
    void SortRows();
    QStringList RowTexts(const class TLookupDataSet& Data) const;

    bool Filling = false;
    // The record shown, as it was read.
    TRecordAsRead AsRead;
};
