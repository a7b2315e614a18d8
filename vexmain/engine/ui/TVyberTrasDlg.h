#pragma once
// The stored-distribution and route chooser ("Výběr trasy"): the stored distributions with
// their routes as a tree, filtered by the month of the last change. As a navigator ("Otevřít
// rozvoz") it is a tool window beside a distribution window and loads the chosen distribution
// into it; as a chooser it runs modally and confirms a node with "Vložit".

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TVyberTrasDlg : public QDialog, public IVyberTrasDlg {
public:
    explicit TVyberTrasDlg(QWidget* Owner = nullptr);
    ~TVyberTrasDlg() override;

    // Level true: distribution nodes may be confirmed, false: route nodes. Not modal: the
    // window becomes a navigator, is shown and false comes back at once. Modal: on "Vložit"
    // both keys receive the selected node's distribution key and true comes back.
    bool Execute(int& First, int& Second, bool Level, bool Modal, bool OpenMode) override;
    bool Execute(int& First, int& Second, bool Level, bool Modal, bool OpenMode, QWidget* Window);

    void LoadDistributions(int Month);
    void LoadRoutes(const QHash<int, QTreeWidgetItem*>& Distributions);

    void SpeedButton1Click(); // "Vložit" / "Otevřít"
    void SpeedButton2Click(); // "Zavřít"
    void TreeView1Change();
    void ComboBox1Change();

    // Loads a stored distribution (its key) into a distribution window; false when it could
    // not. Unset: loading is not available.
    std::function<bool(QWidget* Window, int Key)> LoadDistribution;

    // The route node's text: name, " - ", vehicle, two blanks, whole kilometres, "km".
    static QString RouteText(const QString& Name, const QString& Car, int Metres);

    QTreeWidget* TreeView1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;

private:
    QWidget* DistributionWindow = nullptr;
    bool Navigator = false;
    bool DistributionLevel = true;
    bool OkFlag = false;
};
