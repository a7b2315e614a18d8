#pragma once
// The distance dialog ("Výpočet vzdálenosti"): the road distance between a start, an optional town
// passed through and an end, optionally there and back, measured and shown on a map of its own.
// Execute gives the kilometres (-1 when cancelled or nothing was measured) and, on "Ok", the
// trip's description.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class TDropDownComboBox;
class TKartoviControl;

class TVypVzdalenostiDlg : public QDialog, public IVypVzdalenostiDlg {
public:
    // Control: the map control to use; null makes one through the program's map factory.
    explicit TVypVzdalenostiDlg(QWidget* Owner = nullptr, std::unique_ptr<TKartoviControl> Control = nullptr);
    ~TVypVzdalenostiDlg() override;

    int Execute(QString& Description, const QString& From, const QString& To) override;

    // Field 0 name, 1 postal code, 2 X, 3 Y of the first municipality whose label equals the text
    // (or whose postal code equals a non-empty one); empty when none or another field.
    static QString MunicipalityField(const QString& Label, const QString& PostCode, int Field);

    void FormActivate();
    // "Výpočet"; true when a distance was measured.
    bool Button3Click();
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"
    void CheckBox1Click();
    void Celmapa1Click(); // "Celá mapa"

    TDropDownComboBox* ComboBox1 = nullptr; // "Začátek "
    TDropDownComboBox* ComboBox2 = nullptr; // "Průjezdní město"
    TDropDownComboBox* ComboBox3 = nullptr; // "Konec"
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    QAction* Celmapa1 = nullptr;
    TKartoviControl* KartoviControl1 = nullptr; // null without a map control
    QWidget* MapPlace = nullptr;

protected:
    bool event(QEvent* Event) override;

private:
    void SwitchMapLayer(const QString& Layer, short Draw, short Redraw);
    void AddWaypoint(short Kind, QString X, QString Y);
    void FillOnDropDown(TDropDownComboBox* Combo);

    std::unique_ptr<TKartoviControl> Control;
    bool Accepted = false;
    bool Measured = false;
    int RouteId = -1;
};
