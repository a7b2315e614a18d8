#pragma once
// The search for good values of three planning settings of the optimal-routes calculation (the
// greatest number of stops, the angle and the distance from the other stops): the planner sets
// their ranges, the distribution window runs one calculation per combination and the dialog lists
// the routes and kilometres of each; a result row can be stored as the planning settings, or
// stored and calculated.

#include "vexmain/engine/optimisationsweep.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TVypOptimalDlg;

// What the dialog asks of the distribution window.
class TOptimisationSweepWindow {
public:
    virtual ~TOptimisationSweepWindow() = default;
    // Runs the trials of the dialog's ranges, each on copies of the window's lists, adding one
    // result row per trial and stopping after the trial in which the dialog's stop flag is set.
    virtual void RunOptimisationSweep(TVypOptimalDlg* dialog) = 0;
    // The route calculation in the given mode (3: optimal routes, without the wizard).
    virtual void CalculateRoutes(int mode) = 0;
};

class TVypOptimalDlg : public QDialog {
public:
    explicit TVypOptimalDlg(QWidget* parent = nullptr);

    void SetOwnerWindow(TOptimisationSweepWindow* window) { OwnerWindow = window; }

    // The nine range fields, and the iterations field.
    SweepRanges Ranges() const;
    int Iterations() const;
    // Before a trial: the bar at the trial within 1 .. the number of combinations, "/ " trial.
    void ShowTrial(int trial);
    // After a trial: its values, its routes and their lengths in metres.
    void AddResultRow(int trial, const SweepValues& values, int routeCount, qint64 totalMetres,
                      qint64 shortestMetres, qint64 longestMetres);

    void Button3Click(); // counts the combinations
    void Button2Click(); // "Start"
    void Button1Click(); // "Zavřít"
    void ListView1ContextPopup();
    void Uloitnastaven1Click();
    void Vytvorozvoz1Click();

    // Esc and the close box close the dialog; during a sweep they ask as "Zavřít" does.
    void reject() override;

    bool StopFlag = false;

    QSpinBox* UpDown1 = nullptr; // stops from
    QSpinBox* UpDown2 = nullptr; // stops to
    QSpinBox* UpDown3 = nullptr; // iterations
    QSpinBox* UpDown4 = nullptr; // angle from
    QSpinBox* UpDown5 = nullptr; // angle to
    QSpinBox* UpDown6 = nullptr; // angle step
    QSpinBox* UpDown7 = nullptr; // distance from
    QSpinBox* UpDown8 = nullptr; // distance to
    QSpinBox* UpDown9 = nullptr; // distance step
    QLabel* Label5 = nullptr;
    QLabel* Label15 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Uloitnastaven1 = nullptr;
    QAction* Vytvorozvoz1 = nullptr;

private:
    // Keeps "od" at most "do" after one of them changed, then counts again.
    void KeepOrdered(QSpinBox* from, QSpinBox* to, bool fromChanged);
    // Stores the selected row's whole-number values; false without a selected row.
    bool StoreSelectedRow();

    TOptimisationSweepWindow* OwnerWindow = nullptr;
};
