#pragma once
// "Nastavení měrné jednotky": one unit of measure as four texts (short name, full name, the base
// unit chosen from the firm's units, the coefficient). It touches no table; the caller writes.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TNastavMJ : public QDialog, public INastavMJ {
    Q_OBJECT
public:
    explicit TNastavMJ(QWidget* Owner = nullptr);

    // Unit, name, base unit, coefficient; true and the four texts when confirmed with "Ok".
    bool Execute(QString& T1, QString& T2, QString& T3, QString& T4) override;

    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"
    void ComboBox1DropDown();

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FillUnits();
    bool Ok = false;
};
