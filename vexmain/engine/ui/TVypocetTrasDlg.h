#pragma once
// The route-calculation wizard ("Výpočet tras"): seven pages with hidden tabs, moved through by
// "< Zpět" and "Další >". It shows the requests and vehicles of the calculation, lets the planner
// choose the method (favourite or optimal routes), the favourite distribution and the weekday,
// tick the vehicles and review the calculation settings. Only "Dokončit" writes anything: the
// vehicle ticks into the vehicles' for-distribution flags and the controls into the settings list.
// The wizard owns none of the lists it is given.

#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class TCar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDropDownComboBox;

class TVypocetTrasDlg : public QDialog, public IVypocetTrasDlg {
public:
    explicit TVypocetTrasDlg(QWidget* Owner = nullptr);
    ~TVypocetTrasDlg() override;

    // IVypocetTrasDlg, called by the launcher in this order.
    void LoadSettings(TNastaveniEngineItemList* Settings) override;
    void LoadCars(TCarList* Cars) override;
    void ShowRequestStats(TRouteStopList* Requests) override;
    // 1 favourite routes; 2 and 3 optimal routes; other values change nothing.
    void SetMethod(int Method) override;
    void SetWeekday(int Weekday) override; // 0 Monday ... 6 Sunday
    void SetFavouriteRoute(const QString& Name) override;
    // Runs the wizard; true when it was finished with "Dokončit".
    bool Exec() override;
    // 1 favourite routes, 3 optimal routes, 0 when no method row is ticked.
    int GetMethod() override;
    int GetWeekday() override;
    QString GetFavouriteRoute() override;

    // Run by "Dokončit".
    void ApplyVehicleChecks();
    void SaveSettings();

    // Handlers.
    void FormCreate();
    void Button2Click(); // "Další >" / "Dokončit"
    void Button3Click(); // "< Zpět"
    void Button1Click(); // "Storno"
    void ListView2Click();
    void ListView2SelectItem();
    void ComboBox3DropDown();
    void CheckBox6Click();

    bool Finished() const { return FinishedFlag; }
    int ActivePage() const;

    // The pages: TabSheet1, TabSheet2, TabSheet21, TabSheet3, TabSheet4, TabSheet5, TabSheet6.
    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // the page's heading
    QStackedWidget* PageControl1 = nullptr;
    // Page 0: the statistics.
    QLabel* Label12 = nullptr; // number of requests
    QLabel* Label13 = nullptr; // their weight in kg
    QLabel* Label14 = nullptr; // ticked / unticked vehicles
    QLabel* Label15 = nullptr; // capacity of the ticked vehicles in kg
    // Page 1.
    QTreeWidget* ListView2 = nullptr;
    // Page 2.
    TDropDownComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    // Page 3.
    QTreeWidget* ListView3 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    // Page 4.
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    TDropDownComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TDropDownComboBox* ComboBox2 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    // Page 5.
    QSpinBox* Edit5 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QSpinBox* Edit6 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QSlider* TrackBar3 = nullptr;
    QSlider* TrackBar4 = nullptr;
    // The buttons.
    QPushButton* Button3 = nullptr; // "< Zpět"
    QPushButton* Button2 = nullptr; // "Další >" / "Dokončit"
    QPushButton* Button1 = nullptr; // "Storno"

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The vehicles whose rows are ticked.
    std::vector<const TCar*> TickedCars() const;

    void BuildSettings();
    void ShowPage(int Index);
    void TickMethodRow(QTreeWidgetItem* Row);
    bool OptimalTicked() const;

    vx::engineui::TSettingForms Settings;
    TNastaveniEngineItemList* SettingsList = nullptr;
    TCarList* CarList = nullptr;
    TRouteStopList* RequestList = nullptr;
    bool FinishedFlag = false;
};
