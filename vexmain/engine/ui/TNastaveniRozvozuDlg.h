#pragma once
// The planning settings dialog ("Globální nastavení rozvozu"): the defaults of new routes and
// requests, the stop-ordering method and the rounding of stop times from the settings list; the
// road-class speeds (current user, "\ProgramSeting") and the city slow-down of the routing
// module from the settings store. Only "Ok" writes, into the list and the store; a capacity or
// volume that is no number is refused on "Ok" and the dialog stays open.

#include "vexmain/engine/ui/settingforms.h"
#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimeEdit;
class TDropDownComboBox;

class TNastaveniRozvozuDlg : public QDialog, public INastaveniRozvozuDlg {
public:
    explicit TNastaveniRozvozuDlg(QWidget* Owner = nullptr);
    ~TNastaveniRozvozuDlg() override;

    // Loads, runs modally and saves on "Ok"; the OK flag.
    bool Execute(TNastaveniEngineItemList* Settings) override;
    void LoadSettings(TNastaveniEngineItemList* Settings);
    void SaveSettings();

    // Handlers.
    void FormCreate();
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"

    // The road classes: value name under "\ProgramSeting", the speed shown when it is missing.
    struct RoadSpeed {
        const char16_t* Name;
        const char* Control;
        int Default;
    };
    static const RoadSpeed RoadSpeeds[6];
    static constexpr const char* SlowDownName = "SlowDownInCityTo";

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Trasy"
    QLineEdit* Edit3 = nullptr;
    TDropDownComboBox* ComboBox1 = nullptr;
    TDropDownComboBox* ComboBox2 = nullptr;
    TDropDownComboBox* ComboBox3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    // "Požadavky"
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QTimeEdit* DateTimePicker1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // "Optimalizace"
    QComboBox* ComboBox4 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    // "Routing": the speeds Edit5, Edit7, Edit11, Edit8, Edit9, Edit10 in the order of RoadSpeeds.
    QLineEdit* SpeedEdits[6] = {};
    QSlider* TrackBar1 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildSettings();
    // False, with the message shown and the field focused, when a capacity or volume is no number.
    bool CheckNumbers();

    vx::engineui::TSettingForms Settings;
    TNastaveniEngineItemList* SettingsList = nullptr;
    bool OkFlag = false;
};
