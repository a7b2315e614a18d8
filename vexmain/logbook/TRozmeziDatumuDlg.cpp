/*
 * Shows a modal prompt over two inherited date fields. Execute fills them from the caller's dates,
 * runs the prompt and writes both dates back after Ok; after a cancel First and Second keep what
 * they held.
 */
#include "vexmain/logbook/TRozmeziDatumuDlg.h"
#include "vexmain/shell/helptopics.h"

#include <QDateEdit>

TRozmeziDatumuDlg::TRozmeziDatumuDlg(QWidget* Owner) : TDatePromptDlg(Owner, 2, 345, 122)
{
    setObjectName(QStringLiteral("RozmeziDatumuDlg"));
    SetHelpContext(this, HelpPlanFile);
}

TRozmeziDatumuDlg::~TRozmeziDatumuDlg() = default;

bool TRozmeziDatumuDlg::Execute(const QString& Caption, const QString& Prompt, QDate& First, QDate& Second)
{
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(First.isValid() ? First : today);
    DateTimePicker2->setDate(Second.isValid() ? Second : today);
    if (!RunPrompt(Caption, Prompt))
        return false;
    First = DateTimePicker1->date();
    Second = DateTimePicker2->date();
    return true;
}
