#pragma once
// "Import jízd": how the trips of a log-book file are added (a new vehicle, in place of the
// current vehicle's listed trips, or added to them), whether they keep the file's plate, and the
// new vehicle's plate and log-book setting.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TImpKJDlg : public vx::logbook::TModalForm, public IImpKJDlg {
public:
    explicit TImpKJDlg(QWidget* Owner = nullptr);
    ~TImpKJDlg() override;

    // Checks the mode's button (0 keeps mode 2), sets the boxes and the plate and runs the
    // dialog; after "Ok" the chosen mode (1 to 4), the two flags and the plate are written back.
    bool Execute(TLogBookImportArgs& Args) override;
    // The chosen mode, 1 to 4.
    int Mode() const;

    void Button2Click(); // "Ok"
    // The radio buttons' handlers: the new vehicle's controls usable in mode 1 only.
    void RadioButtonClick();

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Vytvořit nové vozidlo"
    QRadioButton* RadioButton2 = nullptr; // "Nahradit jízdy u aktuálního vozidla"
    QRadioButton* RadioButton3 = nullptr; // "Nadradit pouze importované období", disabled
    QRadioButton* RadioButton4 = nullptr; // "Přidat bez ohledu na stávající obsah"
    QCheckBox* CheckBox1 = nullptr;       // "U jízdy zachovat původní SPZ"
    QLabel* Label2 = nullptr;             // "nové SPZ"
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // "Kniha jízd"
    QLabel* Label3 = nullptr;       // the note under it
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"
};
