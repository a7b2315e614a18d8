#pragma once
// The date-range prompt: the caller's caption as the window title, its prompt above the first
// and the second date. Both dates go back only on "Ok", as entered: they are not compared.

#include "vexmain/logbook/dialogparts.h"
#include "vexmain/shell/TDialogFactory.h"

class TRozmeziDatumuDlg : public vx::logbook::TDatePromptDlg, public IRozmeziDatumuDlg {
public:
    explicit TRozmeziDatumuDlg(QWidget* Owner = nullptr);
    ~TRozmeziDatumuDlg() override;

    bool Execute(const QString& Caption, const QString& Prompt, QDate& First, QDate& Second) override;
};
