#pragma once
// The distribution statistics ("Statistika"): stored routes filtered by the distribution's
// date, vehicle and driver with their totals ("  Filtr"), and a collected route list
// ("Seznam tras") with totals of its own. Nothing is written to the database.

#include "vexmain/engine/ui/statisticsrules.h"
#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TDropDownComboBox;

class TStatistikaDlg : public QDialog, public IStatistikaDlg {
public:
    explicit TStatistikaDlg(QWidget* Owner = nullptr);
    ~TStatistikaDlg() override;

    // Both dates today, the filter list filled, then modal.
    void Execute() override;

    QString BuildQuery(QVariantMap& Parameters) const;
    // Runs the query into the route list (ToRouteList) or the filter list (emptied first) and
    // sets the filter totals.
    void Filter(bool ToRouteList);
    void SumList();

    void FilterChange(); // the dates, the vehicle or the driver changed
    void ComboBox3DropDown();
    void ComboBox4DropDown();
    void Button3Click();             // "Přidat"
    void Smazat1Click();             // "Smazat"
    void Smazatvechnyzznamy1Click(); // "Smazat všechny záznamy"

    QLineEdit* Edit1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    TDropDownComboBox* ComboBox3 = nullptr; // "Vozidlo"
    TDropDownComboBox* ComboBox4 = nullptr; // "Řidič"
    QPushButton* Button3 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* ListView1 = nullptr; // "Seznam tras"
    QTreeWidget* ListView2 = nullptr; // "  Filtr"
    QAction* Smazat1 = nullptr;
    QAction* Smazatvechnyzznamy1 = nullptr;
    QPushButton* Button1 = nullptr; // "Ok"
    QPushButton* Button2 = nullptr; // "Storno"
    // The totals: count, actual distance, computed distance, weight, volume.
    std::array<QLabel*, 5> FilterTotals{};
    std::array<QLabel*, 5> ListTotals{};

private:
    bool Executing = false;
};
