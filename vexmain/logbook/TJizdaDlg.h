#pragma once
// The trip dialog ("Jízda"): date or date range, driver, route and purpose, odometer readings,
// fuel, trailer and private-trip marks of one log-book trip, with the travel compensation worked
// out while the user types, regular trips offered as route templates, and the distance measured
// on the map. In template mode it edits a regular trip itself. The values go back only on "Ok".

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TDropDownComboBox;

class TJizdaDlg : public vx::logbook::TModalForm, public IJizdaDlg {
public:
    explicit TJizdaDlg(QWidget* Owner = nullptr);
    ~TJizdaDlg() override;

    // Shows the values, works the compensation out afresh, runs modally; on "Ok" writes the
    // controls back and returns true, otherwise touches no argument.
    bool Execute(TTripArgs& Args) override;

    // "Náhrada" from the fields, the rate and fuel-price files and the vehicle's state.
    void ComputeCompensation();
    static bool IsNumber(const QString& Text);
    // The route list: the route texts of the regular trips, sorted, duplicates kept.
    void FillRouteTemplates();

    void FormCreate();
    void Button2Click(); // "Ok"
    void Button3Click(); // "...": the distance on the map
    void Edit4Change();
    void Edit5Change();
    void Edit5Exit();
    void Edit6Change();
    void Edit7Change();
    void Edit8Change();
    void Edit1Change();
    void Edit9Change();
    void DateTimePicker1Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void ComboBox2DropDown();
    void ComboBox2Change();

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* Label1 = nullptr;               // "Datum"
    QLabel* Label2 = nullptr;               // "do"
    QLabel* Label6 = nullptr;               // "Počátek km"
    QLabel* Label7 = nullptr;               // "Konec km"
    QLabel* Label8 = nullptr;               // "Rozdíl"
    QLabel* Label13 = nullptr;              // the distance measured on the map
    QLabel* Label20 = nullptr;              // "Náhrada"
    QLabel* Label22 = nullptr;              // the nahrada value, hidden
    QLabel* Label23 = nullptr;              // the consumption, hidden
    QLabel* Label24 = nullptr;              // the price source, hidden
    QLabel* Label25 = nullptr;              // why "Náhrada" keeps the stored amount
    QComboBox* ComboBox1 = nullptr;         // driver
    TDropDownComboBox* ComboBox2 = nullptr; // route
    QPushButton* Button3 = nullptr;
    QLineEdit* Edit1 = nullptr;     // price per litre
    QLineEdit* Edit2 = nullptr;     // plate
    QLineEdit* Edit3 = nullptr;     // purpose
    QLineEdit* Edit4 = nullptr;     // start reading
    QLineEdit* Edit5 = nullptr;     // end reading
    QLineEdit* Edit6 = nullptr;     // difference
    QLineEdit* Edit7 = nullptr;     // trailer percentage
    QLineEdit* Edit8 = nullptr;     // litres
    QLineEdit* Edit9 = nullptr;     // fuel amount
    QLineEdit* Edit10 = nullptr;    // refuelling place
    QCheckBox* CheckBox1 = nullptr; // "Jízda s přívěsem"
    QCheckBox* CheckBox2 = nullptr; // "Soukromá jízda"
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"

private:
    enum class TReading { StartChanged, EndChanged, EndLeft };
    void ReadingChanged(TReading Reading);
    QString TripDateText() const;
    void KeepStoredCompensation(const QString& Reason);

    // While the route list is filled, its text changes are no choice of a route.
    bool FillingRoutes = false;
    // While Execute fills the fields, the compensation waits for the last of them.
    bool Filling = false;
    // The first day as "do" last followed it.
    QDate FirstDay;
    int VehicleKind = 1;
    bool CompensationApplies = false;
    int FuelKind = 0;
    // The compensation handed in, kept while no rate or price applies to the trip's date.
    QString StoredCompensation;
};
