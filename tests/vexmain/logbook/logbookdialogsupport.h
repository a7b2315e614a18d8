#pragma once
// The log-book dialogs' tests: the program's managers over a program folder and a firm of their
// own, the controller making the log book's dialogs, a distance dialog double, and typing helpers.

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/engineuisupport.h"
#include "vexmain/logbook/TChDatumDlg.h"
#include "vexmain/logbook/TJizdaDlg.h"
#include "vexmain/logbook/TPutovkaDlg.h"
#include "vexmain/logbook/TRozmeziDatumuDlg.h"
#include "vexmain/masterdata/masterdatafixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace vx::test {

// The distance dialog: gives its kilometres and, when they are not negative, its route text.
class DistanceDouble : public IVypVzdalenostiDlg {
public:
    DistanceDouble(int Km, QString Route, int& Runs) : Km(Km), Route(std::move(Route)), Runs(Runs) {}
    int Execute(QString& Description, const QString&, const QString&) override
    {
        ++Runs;
        if (Km >= 0)
            Description = Route;
        return Km;
    }
    int Km;
    QString Route;
    int& Runs;
};

class LogBookDialogs : public TDialogFactory {
public:
    std::unique_ptr<IPutovkaDlg> CreatePutovkaDlg() override { return std::make_unique<TPutovkaDlg>(); }
    std::unique_ptr<IJizdaDlg> CreateJizdaDlg() override { return std::make_unique<TJizdaDlg>(); }
    std::unique_ptr<IChDatumDlg> CreateChDatumDlg() override { return std::make_unique<TChDatumDlg>(); }
    std::unique_ptr<IRozmeziDatumuDlg> CreateRozmeziDatumuDlg() override
    {
        return std::make_unique<TRozmeziDatumuDlg>();
    }
    std::unique_ptr<IVypVzdalenostiDlg> CreateVypVzdalenostiDlg() override
    {
        return std::make_unique<DistanceDouble>(DistanceKm, DistanceRoute, DistanceRuns);
    }
    int DistanceKm = -1;
    QString DistanceRoute;
    int DistanceRuns = 0;
};

class LogBookDialogTest : public DialogFactoryTest<LogBookDialogs> {};

// Puts the caret into the field and types the text over what it holds.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Leaves the field that has the focus with the Tab key.
inline void tabOn()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

inline void pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace vx::test
