#pragma once
// The common frame of the master-data agenda windows, each an MDI child of the main window: its
// own menu bar (MainMenu1) with the commands that open the other agendas, the help and support
// commands and the record menu; the tool bar; the record list in four view styles with its popup;
// what happens on activation, maximising, restoring and closing; and the record protocol: every
// list row holds the key of its record (0 for a new, unsaved one), the changed flag guards unsaved
// edits, and "Vložit", "Uložit" and "Smazat" insert, save and delete.
//
// A window derives from it, places ListView1 and its record controls into ClientArea and gives
// the record operations. The frame's menu items show the shortcuts that the main window's items
// carry for the agenda; those items own the keys, so no key is bound twice.

#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/masterdata/TAgendaListView.h"
#include "vexmain/shell/TMdiWindow.h"
#include "vexmain/shell/helptopics.h"

#include <QKeySequence>
#include <QString>

#include <functional>

class TLookupDataSet;

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QVBoxLayout;
class TInOutManager;

class TAgendaForm : public TMdiWindow {
    Q_OBJECT
public:
    // What the frame tells the main window of its agenda.
    struct TAgendaInfo {
        QString Kind;  // the main window's menu state ("Adresar", "Zbozi", "Trans")
        QString Title; // the agenda title; empty: the window's caption
        THelpContext HelpContext = HelpMainWindow;
        const char* OwnItem; // the item of the menu that opens this agenda, disabled here
    };
    explicit TAgendaForm(const TAgendaInfo& Info, QWidget* Owner = nullptr);
    ~TAgendaForm() override;

    // ---- The record protocol ----
    enum class TSaveResult { Failed, Updated, Inserted };
    // Sets the connection every query of the window uses.
    void SetConnection(const QString& Name) { ConnectionName = Name; }
    virtual void FillList() = 0;
    virtual void LoadRecord(int Key) = 0;
    // Writes the fields into the record of the key (0: a new record). Failed: nothing changed,
    // the user has been told why.
    virtual TSaveResult SaveRecord(int Key) = 0;
    virtual void DeleteRecord(int Key) = 0;
    virtual void RefreshRow(int Key) = 0;
    virtual void ClearFields() = 0;
    virtual void LockFields(bool Locked) = 0;

    // "Vložit", "Uložit", "Smazat" of the menus, the tool bar and the popup.
    virtual void Vloit1Click(QObject* Sender);
    virtual void Uloit1Click(QObject* Sender);
    virtual void Smazat1Click(QObject* Sender);
    // The print command; the base prints nothing.
    virtual void Tisk1Click(QObject* Sender) {}
    // Asked before a changed record is left; false: the change is cancelled (the save failed).
    bool ListView1Changing();
    // Reloads the list now, or right after the list's change notification when asked inside it.
    void RequestFillList();
    // True when the shown record may be left: unchanged, saved, or its edits dropped (the
    // changing question). Reloaded: whether that reloaded the list meanwhile.
    bool LeaveRecord(bool* Reloaded = nullptr);

    // ---- Activation, closing ----
    void FormActivate();
    // False: the window stays open.
    bool FormCloseQuery();
    void FormClose();

    TInOutManager* InOut() const;
    // The main window's item of the name; null without a main window.
    static QAction* MainItem(const char* Name);

    // ---- State ----
    QString ConnectionName;
    bool Changed = false;
    bool Closing = false;
    const TAgendaInfo Info;

    // ---- Components ----
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Soubor1 = nullptr;
    QMenu* Agendy1 = nullptr;
    QMenu* Nastaven1 = nullptr;
    QMenu* Zznam1 = nullptr;
    QMenu* Npovda1 = nullptr;
    QAction* Tisk1 = nullptr;
    QAction* Vloit1 = nullptr;
    QAction* Uloit1 = nullptr;
    QAction* Smazat1 = nullptr;
    QAction* Royvoy1 = nullptr;
    QWidget* CoolBar1 = nullptr;
    QToolBar* ToolBar1 = nullptr; // the close and print buttons
    QToolBar* ToolBar2 = nullptr; // the record buttons
    QAction* SpeedButton3 = nullptr;
    QAction* SpeedButton4 = nullptr;
    QAction* SpeedButton5 = nullptr;
    QAction* SpeedButton10 = nullptr;
    QAction* SpeedButton6 = nullptr;
    QAction* SpeedButton7 = nullptr;
    TAgendaListView* ListView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Vloit2 = nullptr;
    QAction* Uloit2 = nullptr;
    QAction* Smazat2 = nullptr;
    QMenu* Zobrazit1 = nullptr;
    // Where the window places its list and record controls.
    QWidget* ClientArea = nullptr;
    QVBoxLayout* ClientLayout = nullptr;

    // The menu item (of MainMenu1 or the popup) by name; null when none.
    QAction* Item(const QString& Name) const;

protected:
    // The end of a SaveRecord that posted through AsRead. Saved: Updated or Inserted. Refused
    // (another user changed a field the user changed too): the record as stored now with the
    // user's other changes over it, and the box that says so. Gone (another user deleted it): the
    // fields go in as a new record when the user wants. Failed: the save's failure box.
    TSaveResult SaveOutcome(TRecordAsRead& AsRead, TRecordAsRead::TPost Posted, int Key, bool Insert);
    // The record of the key (0: a new one) opened in Data for a save: edited as AsRead holds it,
    // or inserted (Insert set) when new or deleted meanwhile and the user wants the fields to go
    // in as a new record. False when it cannot be opened (the failure box unless the user said
    // no).
    bool OpenForSave(TLookupDataSet& Data, int Key, TRecordAsRead& AsRead, bool& Insert);
    // Whether the fields of a record deleted meanwhile go in as a new one (the user's answer).
    bool SaveAsNewRecord();
    // The box of a save that wrote nothing; the edits stay in the fields.
    virtual void ReportSaveFailure();
    // The question "Smazat" asks before it deletes the record of the key (0: an unsaved row).
    virtual QString DeleteQuestionText(int Key);
    // A record row was selected (null: none is); the frame has loaded it or cleared the fields.
    virtual void ListView1SelectItem(TAgendaRow* Row);
    // The delete and save commands that follow the selection.
    virtual void EnableRecordCommands(bool Enable);
    // The edits are dropped (the No answer of the changing question).
    virtual void DropEdits() = 0;
    // The field that gets the focus for a new record.
    virtual QWidget* FirstField() = 0;
    // A new row has been added and selected.
    virtual void NewRowStarted() {}
    // Before the popup opens.
    virtual void ListView1ContextPopup();
    virtual void ListView1ColumnClick(int Column) {}
    virtual void SaveColumnWidths() {}

    // Menu items that run a handler.
    QAction* AddItem(QMenu* Menu, const char* Name, const QString& Caption,
                     const std::function<void()>& Handler, const QKeySequence& Shortcut = {});
    // Selects the row (null: none) as a click would.
    void SelectRow(QTreeWidgetItem* Row);
    // Empties the list without the selection handling; the window clears its fields itself.
    void ClearRows();
    // The row whose record is in the fields; null when none.
    TAgendaRow* CurrentRow() const { return Current; }

    void closeEvent(QCloseEvent* Event) override;
    void AgendaActivated() override { FormActivate(); }
    void SubWindowStateChanged(Qt::WindowStates Before, Qt::WindowStates Now) override;

private:
    void BuildMenu();
    void BuildToolBar();
    void BuildList();
    void SelectionChanged();
    void ShowStatusPosition(TAgendaRow* Row);
    void ShowHelp(int Context);
    // Saves the shown record with its follow-up (row refresh or reload); false when it failed.
    bool SaveCurrent();

    TAgendaRow* Current = nullptr;
    // Inside the list's change notification; reloads wait until it is over.
    bool InChangeNotification = false;
    bool ReloadQueued = false;
    int Reloads = 0;
    // Selection changes made by the frame itself, not by the user.
    bool SelectingQuietly = false;
    bool Querying = false;
};
