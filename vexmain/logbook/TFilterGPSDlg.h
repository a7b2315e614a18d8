#pragma once
// "Filtrování jízd": one trip of the GPS player's track, chosen among the trips the track holds
// ("...všechny..." first, then each trip in the order it first appears). The dates beside it are
// shown but take no part in the filter.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

class TFilterGPSDlg : public vx::logbook::TModalForm, public IFilterGPSDlg {
public:
    explicit TFilterGPSDlg(QWidget* Owner = nullptr);
    ~TFilterGPSDlg() override;

    // Lists the trips of the track "GPS" by the trip column named in Trip and runs the dialog;
    // on "Ok" Trip is the chosen entry (empty when none was chosen) and the four values those of
    // the pickers, and true.
    bool Execute(QString& Trip, double& DateFrom, double& DateTo, double& TimeFrom, double& TimeTo) override;
    // The trips of the track's column into the list.
    void FillTrips(const QString& Column);
    static bool ContainsItem(const QComboBox* List, const QString& Text);
    void Button1Click(); // "Ok"
    void Button2Click(); // "Storno"
    void CheckBox1Click();
    void CheckBox2Click();

    QComboBox* ComboBox2 = nullptr; // "Jízda"
    QCheckBox* CheckBox1 = nullptr; // "Datum od"
    QCheckBox* CheckBox2 = nullptr; // "Datum do"
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QPushButton* Button1 = nullptr; // "Ok"
    QPushButton* Button2 = nullptr; // "Storno"
};
