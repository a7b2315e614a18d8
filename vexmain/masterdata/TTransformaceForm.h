#pragma once
// The units of measure ("Měrné jednotky"): the units of table mj of the open firm, each with its
// base unit and the coefficient to it, listed in table order. The window edits nothing in place:
// a new or changed unit goes through the unit dialog and is written at once.

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/masterdata/TAgendaForm.h"

class TTransformaceForm : public TAgendaForm, public TUnitsCommands {
    Q_OBJECT
public:
    explicit TTransformaceForm(QWidget* Owner = nullptr);

    void FillList() override;
    void SpeedButton1Click(); // "Vložit"
    void ListView1DblClick(); // "Editovat"
    void SpeedButton2Click(); // "Smazat"
    void UpdateRecordCommands();
    void EnableAgendaMenus(bool Enable) override;

    // A coefficient text as stored: "," or "." as the decimal mark, 0 when it is no number.
    static double CoefficientOf(const QString& Text);
    // The stored coefficient as the list shows it.
    static QString CoefficientText(double Value);

    QAction* SpeedButton3Edit = nullptr; // "Editovat" of the tool bar
    QAction* Editovat1 = nullptr;
    QAction* PopupSmazat1 = nullptr;
    QMenu* Kategorie1 = nullptr;

    // The record protocol has nothing to keep: every dialog is written at once.
    void LoadRecord(int) override {}
    TSaveResult SaveRecord(int) override { return TSaveResult::Updated; }
    void DeleteRecord(int) override {}
    void RefreshRow(int) override {}
    void ClearFields() override {}
    void LockFields(bool) override {}
    void Vloit1Click(QObject*) override { SpeedButton1Click(); }
    void Uloit1Click(QObject*) override { ListView1DblClick(); }
    void Smazat1Click(QObject*) override { SpeedButton2Click(); }

protected:
    void ListView1SelectItem(TAgendaRow* Row) override;
    void EnableRecordCommands(bool) override { UpdateRecordCommands(); }
    void ListView1ContextPopup() override { UpdateRecordCommands(); }
    void DropEdits() override {}
    QWidget* FirstField() override { return nullptr; }

private:
    // Writes the dialog's texts into the current row of the dataset.
    // The texts of the unit of the key as the list shows them, its row kept in AsRead; false when
    // there is no such unit.
    bool ReadUnit(int Key, QString& Name, QString& Description, QString& Base, QString& Coefficient,
                  TRecordAsRead& AsRead);
    void WriteUnit(const QString& DataSet, const QString& Name, const QString& Description,
                   const QString& Base, const QString& Coefficient);
};
