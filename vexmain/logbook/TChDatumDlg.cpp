/*
 * Runs the shared date prompt with one picker, started from the caller's date or from today when
 * that date is invalid, and hands back the date picked.
 */
#include "vexmain/logbook/TChDatumDlg.h"
#include "vexmain/shell/helptopics.h"

#include <QDateEdit>

TChDatumDlg::TChDatumDlg(QWidget* Owner) : TDatePromptDlg(Owner, 1, 257, 110)
{
    setObjectName(QStringLiteral("ChDatumDlg"));
    SetHelpContext(this, HelpPlanFile);
}

TChDatumDlg::~TChDatumDlg() = default;

bool TChDatumDlg::Execute(const QString& Caption, const QString& Prompt, QDate& Date)
{
    DateTimePicker1->setDate(Date.isValid() ? Date : QDate::currentDate());
    if (!RunPrompt(Caption, Prompt))
        return false;
    Date = DateTimePicker1->date();
    return true;
}
