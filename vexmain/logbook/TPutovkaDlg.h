#pragma once
// The waybill dialog ("Puťovka"): the day, number, vehicles, drivers, customer and fuel of one
// waybill and its four measures (km, engine hours, volume, hours) with their accepted quantities,
// unit prices and totals, recalculated while the user types. The values go back only on "Ok".

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

#include <array>

class QDateEdit;
class QLineEdit;
class QPushButton;
class TDropDownComboBox;

class TPutovkaDlg : public vx::logbook::TModalForm, public IPutovkaDlg {
public:
    explicit TPutovkaDlg(QWidget* Owner = nullptr);
    ~TPutovkaDlg() override;

    // Sets the groups by the switches, shows the values, runs modally; on "Ok" writes every
    // control back and returns true, otherwise touches no argument.
    bool Execute(TWaybillArgs& Args) override;

    // The km, engine-hours and volume columns usable exactly when their switch is on.
    void EnableGroups(bool Km, bool EngineHours, bool Volume);
    // A number text as the amount of the "Celkem" fields; a text that is no number stays.
    static QString FormatAmount(const QString& Text);

    void Button2Click(); // "Ok"
    void ComboBox1DropDown();
    void ComboBox3DropDown();
    void ComboBox4DropDown();
    void ComboBox5DropDown();
    // Leaving a field of the measure grid: "." becomes ",", a text that is no number is removed;
    // readings then give the difference and the accepted quantity, quantities and prices the total.
    void Edit3Exit();
    void Edit4Exit();
    void Edit5Exit();
    void Edit6Exit();
    void Edit7Exit();
    void Edit9Exit();
    void Edit10Exit();
    void Edit11Exit();
    void Edit12Exit();
    void Edit13Exit();
    void Edit15Exit();
    void Edit16Exit();
    void Edit19Exit();
    void Edit20Exit();
    void Edit21Exit();
    void Edit22Exit();
    // A change of an accepted quantity updates its group's total; of a total, the grand total.
    void Edit6Change();
    void Edit12Change();
    void Edit15Change();
    void Edit21Change();
    void Edit8Change();
    void Edit14Change();
    void Edit17Change();
    void Edit23Change();
    void Edit18Change();

    QDateEdit* DateTimePicker1 = nullptr;
    // Edit[n] is EditN (Edit[0] stays null).
    std::array<QLineEdit*, 26> Edit{};
    TDropDownComboBox* ComboBox1 = nullptr; // "Řidič I."
    TDropDownComboBox* ComboBox3 = nullptr; // "Zákazník"
    TDropDownComboBox* ComboBox4 = nullptr; // "Řidič II."
    TDropDownComboBox* ComboBox5 = nullptr; // "Přípoj. voz."
    QPushButton* Button2 = nullptr;         // "Ok"
    QPushButton* Button1 = nullptr;         // "Storno"

private:
    // The field's text with "." turned into ","; false when that is no number (the field is then
    // emptied).
    bool NormaliseNumber(int Field);
    // A reading of the group left: the difference of both readings into "Rozdíl" and "Uznáno".
    void ReadingLeft(int Field, int Start, int End, int Difference, int Accepted);
    // Group: the fields of the accepted quantity, the unit price and the total.
    void QuantityOrPriceLeft(int Field, const int (&Group)[3]);
    void UpdateTotal(const int (&Group)[3]);
    void UpdateGrandTotal();
    void FuelLeft(int Field);
    // The leave handler of the field that has the focus, for "Ok" pressed by the Enter key.
    void LeavePending();
};
