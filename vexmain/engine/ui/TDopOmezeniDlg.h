#pragma once
// The restriction codes dialog ("Omezení"): every code name with a check box, the codes of the
// edited record ticked. A request (mode 0) or a route (mode 1) is edited in memory, a vehicle,
// an address or a goods item (modes 2, 3, 4) through its links in "propojeniomezeni". A request
// also gets its service window. Names are added and deleted at once, whatever the final button.

#include "vexmain/shell/TDialogFactory.h"

#include <QDialog>
#include <QSet>

#include <functional>

class QLabel;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TDopOmezeniDlg : public QDialog, public IDopOmezeniDlg {
public:
    explicit TDopOmezeniDlg(QWidget* Owner = nullptr);
    ~TDopOmezeniDlg() override;

    // True when "Ok" was pressed and the codes were stored (for modes 2 to 4: written).
    bool Execute(int Mode, int SourceKey, TConstraintsObject Object) override;

    void FillNames();
    void CheckLinkedCodes(int SourceKey, int Kind);
    // Stores the codes the user ticked or cleared since the codes of (Kind, SourceKey) were read,
    // in one transaction: a code cleared loses its link, a code ticked gets one unless it has one
    // (another user's changes of other codes stay); false (and nothing changed) when a step
    // failed.
    bool StoreLinks(int SourceKey, int Kind);

    void SpeedButton1Click(); // "Vložit"
    void SpeedButton2Click(); // "Smazat"
    void ListView1SelectItem();
    void Button2Click(); // "Ok"
    void Button1Click(); // "Storno"

    // The name of a new code; replaced in tests.
    std::function<QString(const QString& Caption, const QString& Prompt, const QString& Value)> InputBox;

    QTreeWidget* ListView1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QTimeEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void TickCurrentCodes();
    void Tick(int Code);
    int TickedCount() const;
    void ItemChanged(QTreeWidgetItem* Item);
    void StoreInMemory();

    int Mode = 0;
    int SourceKey = 0;
    TConstraintsObject Object;
    bool OkFlag = false;
    bool Filling = false;
    // The codes linked to the record when they were read (modes 2 to 4).
    QSet<int> LinkedAsRead;
};
