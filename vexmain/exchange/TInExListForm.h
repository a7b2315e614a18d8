#pragma once
// The data-exchange window ("Výměna dat"): the open firm's exchange definitions (table `imex`)
// after five entries that create new ones. A definition is opened in the exchange wizard, deleted
// with everything that belongs to it, run at once under the progress window, switched to run
// periodically for the open firm, hidden from or shown to the current user's request dialog,
// and printed. Run, delete and the switches need the exchange right.
//
// An agenda window on the common frame; the frame's save commands are not used here. The main
// window's record menu (kind "Import") forwards its commands here (TExchangeCommands), and the
// window enables those items as its selection changes.

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/masterdata/TAgendaForm.h"

#include <QString>

class TInExListForm : public TAgendaForm, public TExchangeCommands {
    Q_OBJECT
public:
    explicit TInExListForm(QWidget* Owner = nullptr);

    // The keys of the create entries, in their order (0 the empty wizard, the others presets).
    static constexpr int CreateKeys[5] = {0, -1, -2, -4, -5};
    // The image of a row (Qt::UserRole + 1 of column 0): 2 a create entry, 0 a definition.
    static constexpr int ImageRole = Qt::UserRole + 1;
    // The target text of a definition that names the open firm database.
    static const QString CurrentDatabase;

    // "Prenos_" or "Nezobrazovat_", the open firm's file name, "_" and the key.
    static QString SwitchName(const QString& Prefix, int Key);
    // The source text as listed: a "Password=" value masked.
    static QString MaskedSource(const QString& Source);
    // Tells, once, the queued documents that runs of this program run refused.
    void TellTransferRefusals();

    // ---- Records ----
    void FillList() override;
    // Deletes the definition with its table pairs, field pairs, conditions and file copies in
    // one transaction, and the open firm's switches of its key; false when nothing was deleted
    // (the user has been told why).
    bool DeleteDefinition(int Key);
    void EnableAgendaLinks(bool Enable);

    // ---- What the main window calls ----
    void EnableAgendaMenus(bool Enable) override { EnableAgendaLinks(Enable); }
    void Vlozit1Click(QObject* Sender) override;
    void Smazat1Click(QObject* Sender) override;
    void Spustit1Click(QObject* Sender) override;
    void ListView1DblClick(QObject* Sender) override;
    void Tisk1Click(QObject* Sender) override;

    // ---- Own commands ----
    void Opakovanspustn1Click();       // "Opakované spustění"
    void Nezobrazovatuivateli1Click(); // "Nezobrazovat aktuálnímu uživateli"
    void Zobrazovatuivateli1Click();   // "Zobrazovat aktuálnímu uživateli"

    // The frame's "Vložit" is the wizard for a new definition.
    void Vloit1Click(QObject* Sender) override { Vlozit1Click(Sender); }

    // ---- Components ----
    QAction* Spustit1 = nullptr;
    QAction* Vlastnosti1 = nullptr;
    QAction* SpeedButton1 = nullptr; // "Spustit"
    QAction* SpeedButton2 = nullptr; // "Vlastnosti"
    QAction* Spustit2 = nullptr;
    QAction* Vlastnosti2 = nullptr;
    QAction* Opakovanspustn1 = nullptr;
    QAction* Nezobrazovatuivateli1 = nullptr;
    QAction* Zobrazovatuivateli1 = nullptr;

    // The record protocol of the frame: the window has no record fields.
    void LoadRecord(int) override {}
    TSaveResult SaveRecord(int) override { return TSaveResult::Failed; }
    void DeleteRecord(int) override {}
    void RefreshRow(int) override {}
    void ClearFields() override {}
    void LockFields(bool) override {}

protected:
    void ListView1SelectItem(TAgendaRow* Row) override;
    void EnableRecordCommands(bool Enable) override;
    void ListView1ContextPopup() override;
    void DropEdits() override {}
    QWidget* FirstField() override { return nullptr; }

private:
    // The selected row's key when it is a definition the user may change; 0 otherwise.
    int ChangeableDefinition();
    void WriteSwitch(const QString& Prefix, int Value);
    void ApplySelectionRules(TAgendaRow* Row);
};
