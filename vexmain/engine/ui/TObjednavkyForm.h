#pragma once
// The orders agenda ("Objednávky"): delivery orders typed by hand, kept as documents of table "fa"
// with the source key -1, listed by transport date with a record panel beside them. The window
// has a connection of its own to the firm's database; an order is saved together with the number
// series it draws its number from, in one transaction.

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/shell/TMdiWindow.h"

#include "platform/ado/Recordset.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QToolButton;
class TDropDownComboBox;
class TOrdersModel;

namespace vx::ado {
class Connection;
}

class TObjednavkyForm : public TMdiWindow, public TOrdersCommands {
public:
    // ConnectionText: the firm database's connection text; the list is opened at once.
    explicit TObjednavkyForm(const QString& ConnectionText, QWidget* Parent = nullptr);
    ~TObjednavkyForm() override;

    // Weight in whole grams of a weight in a unit ("t", "kg", anything else grams), cut toward
    // zero; false when it does not fit a 32-bit integer.
    static bool WeightInGrams(double Weight, const QString& Unit, int& Grams);
    // The next number of a series' number text: + 1, padded with "0" to the old length; empty
    // when the text is not a whole number.
    static QString NextSeriesNumber(const QString& Number);

    void LoadRecord();
    // The panel filled from the current row as it stands (while editing: with the edit's values).
    void ShowRecord();
    void ClearRecord();
    bool SaveOrder();
    void DeleteOrder();
    int FindNumberSeries(const QString& Number);
    bool AdvanceNumberSeries(int SeriesKey, const QString& Number);
    void FillNumberCombo();
    // The next number of the first number series, which a new order takes; empty without one.
    QString FirstSeriesNumber();
    // The address-book key of the first address whose firm equals the text; 0 when none.
    int FindAddress(const QString& Firm);
    void FillCustomer(const QString& Firm);
    // Reads the list again and makes the order of the key current (the first one when none).
    void Requery(int Key = 0);

    void FormActivate();
    void SpeedButton1Click();                         // "Vložit"
    void SpeedButton2Click();                         // "Smazat"
    void SpeedButton3Click();                         // "Uložit"
    void SpeedButton4Click();                         // close
    void SpeedButton5Click(QObject* Sender) override; // print
    void DBGrid1DblClick();
    void Button1Click(); // "..." number series
    // The list's cursor moved to the row.
    void ADODataSet1AfterScroll();

    int CurrentKey();
    bool NewOrder() const { return NewOrderFlag; }

    QTableView* DBGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TDropDownComboBox* ComboBox1 = nullptr; // "Hledej"
    QLineEdit* Edit1 = nullptr;             // "Firma"
    QLineEdit* Edit4 = nullptr;             // "Ulice"
    QLineEdit* Edit5 = nullptr;             // postal code
    QLineEdit* Edit6 = nullptr;             // town
    TDropDownComboBox* Edit9 = nullptr;     // "Číslo"
    QPushButton* Button1 = nullptr;         // "..."
    QDateEdit* DateTimePicker2 = nullptr;   // "Datum"
    QDateEdit* DateTimePicker3 = nullptr;   // "Datum dopravy"
    QTimeEdit* DateTimePicker1 = nullptr;   // "Doba zdržení"
    QCheckBox* CheckBox1 = nullptr;         // "Svoz"
    QCheckBox* CheckBox2 = nullptr;         // "Rozvoz"
    QLineEdit* Edit7 = nullptr;             // "Hmotnost"
    QComboBox* ComboBox2 = nullptr;         // weight unit
    QLineEdit* Edit8 = nullptr;             // "Objem"
    TDropDownComboBox* ComboBox3 = nullptr; // volume unit
    QLabel* Label2 = nullptr;               // address key, hidden
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;

    std::shared_ptr<vx::ado::Connection> Connection;
    vx::ado::Recordset ADODataSet1;

protected:
    void AgendaActivated() override { FormActivate(); }
    void closeEvent(QCloseEvent* Event) override;

private:
    void WriteRecord(int Grams);
    // The key of the order under the cursor, read into ADODataSet1 unless it holds it already;
    // 0 for none (ADODataSet1 then open and empty). Throws vx::ado::Error.
    int ReadCurrentOrder();
    void ShowError(const QString& Text);

    TOrdersModel* Model = nullptr;
    // The order the panel shows as it was read (a save writes only the fields changed since).
    vx::ado::RowValues OrderAsRead;
    bool NewOrderFlag = false;
    bool Opened = false;
    int HeldKey = 0; // the order ADODataSet1 was read for
};
