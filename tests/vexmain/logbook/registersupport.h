#pragma once
// The register tests' program: the log-book tests' program (a copy of the fixture firm, a main
// window, recorded boxes) with the log-book window itself, as the program makes it, over a firm
// that also has the units cm3, dm3 and m3. Rows are read back straight from the firm file.

#include "logbooksupport.h"

#include "vexmain/shell/TDialogFactory.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QAction;
class QTreeWidgetItem;

namespace vx::test {

class RegisterTest : public LogBookTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window made as the program's agenda factory makes it, placed and laid out.
    TChildPutovky* openTrips();
    // The statement run on the firm as it stands (SQLite's own dialect).
    void exec(const QString& Sql);
    // Every row of the query, its columns joined by "|" as the sqlite3 shell prints them (a
    // real with ".0" when it is whole, an empty column as nothing).
    QStringList rows(const QString& Sql);
    QString value(const QString& Sql);
    // The node under the group with the caption, in the window opened.
    QTreeWidgetItem* item(vx::logbook::TGroup Group, const QString& Caption = QString()) const;
    QAction* treeItem(const char* Name) const;
    // The unit picked in the picker of a new volume row with the Enter key.
    void addVolume(const QString& Unit, const QString& Count);
    // The answers of the main window's input box, in order; the questions asked.
    std::vector<QString> inputs;
    QStringList prompts;

    struct ConstraintsDouble : IDopOmezeniDlg {
        explicit ConstraintsDouble(std::vector<std::pair<int, int>>& Calls) : Calls(Calls) {}
        bool Execute(int Kind, int Key, TConstraintsObject) override
        {
            Calls.emplace_back(Kind, Key);
            return true;
        }
        std::vector<std::pair<int, int>>& Calls;
    };
    struct Dialogs : TDialogFactory {
        std::unique_ptr<IDopOmezeniDlg> CreateDopOmezeniDlg() override
        {
            return std::make_unique<ConstraintsDouble>(Calls);
        }
        std::vector<std::pair<int, int>> Calls;
    };
    Dialogs dialogs;
    TChildPutovky* trips = nullptr;
};

} // namespace vx::test
