#pragma once
// The favourite routes agenda ("Oblíbené trasy pro rozvoz"): the favourite distributions of
// table "ot" with the names of their routes as a two-level tree, edited in place and written
// back on "Uložit" as far as the user changed it. A route row whose distribution does not exist
// is not shown, so the next save drops it.

#include "vexmain/shell/TMdiWindow.h"

#include <QSet>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TOTForm : public TMdiWindow {
public:
    explicit TOTForm(QWidget* Parent = nullptr);
    ~TOTForm() override;

    void Refresh();
    void LoadTree();
    void LoadRoutes(QTreeWidgetItem* Node, int Key);
    // Writes what the user changed in the tree since it was read into "ot", in one transaction,
    // and reads the tree anew; false (the table as it was) on a failure, which is reported.
    bool Save();
    void UpdateButtons();

    void SpeedButton1Click(); // "Vložit rozvoz"
    void SpeedButton2Click(); // "Smazat rozvoz"
    void SpeedButton3Click(); // "Uložit"
    void SpeedButton6Click(); // "Vložit trasu"
    void SpeedButton7Click(); // "Smazat trasu"
    void SpeedButton8Click(); // "Obnovit"
    void SpeedButton4Click(); // "Zavřít agendu..."
    void FormActivate();

    QTreeWidget* TreeView1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr; // "Tisk...", not available here

protected:
    void AgendaActivated() override { FormActivate(); }

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, const QString& Name);
    // The node of a row read: its key and name as read are kept.
    QTreeWidgetItem* AddRowNode(QTreeWidgetItem* Parent, int Key, const QString& Name);
    QTreeWidgetItem* SelectedNode() const;

    QSet<int> LoadedKeys; // the rows the tree was read from
};
