#pragma once
// "Nastavení rekonstrukce knihy jízd": the three-page wizard of "Doplnění km". Page 1 the period
// and the odometer range, page 2 the allowed weekdays and the day's kilometres, page 3 what the
// completion will do. The page tabs are not shown; "< Zpět" and "Další >" / "Dokončit" turn the
// pages, and only "Dokončit" confirms.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/wizardlook.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TNastaveniRekDlg : public vx::logbook::TModalForm, public TWizard, public INastaveniRekDlg {
public:
    explicit TNastaveniRekDlg(QWidget* Owner = nullptr);
    ~TNastaveniRekDlg() override;

    // Fills the controls, runs the wizard from page 1; on "Dokončit" every control's value is
    // written back and the result is true; otherwise the values stay.
    bool Execute(TLogBookRebuildArgs& Args) override;

    void Button2Click(); // "Další >" / "Dokončit"
    void Button3Click(); // "< Zpět"
    // Leaving the km edits: "0" in place of a text that is no whole number; the day's km "100".
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();

    QDateEdit* DateTimePicker1 = nullptr; // "od"
    QDateEdit* DateTimePicker2 = nullptr; // "do"
    QLineEdit* Edit1 = nullptr;           // "počáteční"
    QLineEdit* Edit2 = nullptr;           // "koncový"
    std::array<QCheckBox*, 7> Weekdays{}; // CheckBox1 to CheckBox7, Monday to Sunday
    QCheckBox* CheckBox8 = nullptr;       // "Přidávat jízdy i do obsazených dnů", disabled
    QLineEdit* Edit3 = nullptr;           // "Maximální vzdálenost v jednom dni"

private:
};
