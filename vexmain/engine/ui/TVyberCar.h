#pragma once
// The vehicle chooser ("Výběr vozidla"): a vehicle for a route, with a date and the picture of
// that vehicle's routes on that day as bars on a 0-24 h axis.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

#include <vector>

class QDateEdit;
class QPushButton;
class TDropDownComboBox;

class TVyberCar : public QDialog, public IVyberCar {
public:
    explicit TVyberCar(QWidget* Owner = nullptr);
    ~TVyberCar() override;

    // On "Ok" the drop-down's text goes into Chosen and true comes back.
    bool Execute(const QString& Text, const QDate& Date, QString& Chosen) override;

    // Reads the chosen vehicle's routes of the chosen day and redraws the picture.
    void DrawDay();
    void Button3Click(); // "Ok"
    void Button4Click(); // "Storno"

    // One route of the day: departure and return as hours from midnight, within 0 to 24.
    struct TDayBar {
        QString Route;
        double From = 0;
        double To = 0;
    };
    // The bar of a departure (a time of day) and a driving time (days).
    static TDayBar DayBar(const QString& Route, double Departure, double Duration);

    TDropDownComboBox* ComboBox3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    std::vector<TDayBar> Bars; // what the picture shows

private:
    bool OkFlag = false;
};
