#pragma once
// The one-date prompt: the caller's caption as the window title, its prompt above one date
// picker. The date goes back only on "Ok".

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class TChDatumDlg : public vx::logbook::TDatePromptDlg, public IChDatumDlg {
public:
    explicit TChDatumDlg(QWidget* Owner = nullptr);
    ~TChDatumDlg() override;

    bool Execute(const QString& Caption, const QString& Prompt, QDate& Date) override;
};
