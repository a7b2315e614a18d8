#pragma once
// The display settings of the distribution window ("Nastavení zobrazení"): eleven switches of
// what the hints of its route and request lists show, each an integer value 1 / 0 under the
// current user's "\ProgramSeting". "Ok" writes all eleven; "Storno", Esc and the close box
// write nothing.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class TNastZobRozvoz : public QDialog, public IExecuteDlg {
public:
    explicit TNastZobRozvoz(QWidget* Owner = nullptr);
    ~TNastZobRozvoz() override;

    // Loads, runs modally and saves on "Ok"; 1 on "Ok", else 0.
    int Execute() override;
    void LoadSettings();
    void SaveSettings();

    void FormCreate();
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"

    struct Switch {
        const char* Control;
        const char* Caption;
        const char* Name; // the value under "\ProgramSeting"
        bool Default;     // when the value is missing
        int Page;         // 0 "Trasy", 1 "Požadavky"
    };
    static const Switch Switches[11];

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QCheckBox* CheckBoxes[11] = {}; // CheckBox1 ... CheckBox11
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    bool OkFlag = false;
};
