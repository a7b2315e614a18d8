#pragma once
// The vehicle choice of the statistics ("Výběr vozidel"): every vehicle that is not retired with
// a check box; "Ok" gives the keys of the ticked ones.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class TVyberVozidelDlg : public vx::logbook::TModalForm, public IVyberVozidelDlg {
public:
    explicit TVyberVozidelDlg(QWidget* Owner = nullptr);
    ~TVyberVozidelDlg() override;

    // Lists the vehicles and runs the dialog; after "Ok" the keys of the ticked vehicles, each
    // followed by ",", in list order; otherwise the text stays as it was.
    void Execute(QString& Keys) override;
    // The vehicles of cars that are not retired, as "spz name", each holding its key.
    void FillVehicles();
    // "Ok": at most 100 vehicles may be ticked.
    void Button2Click();
    // The keys of the ticked rows in list order.
    QList<int> TickedKeys() const;

    QWidget* Panel2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // "Vyberte vozidla"
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button1 = nullptr; // "Storno"
};
