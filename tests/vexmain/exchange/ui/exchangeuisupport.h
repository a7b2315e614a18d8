#pragma once
// The accounting link's tests: a tool library that counts the objects it makes and can be told to
// answer or fail in one member, over our own tool library; the controller making the link's
// dialogs; a settings folder of their own and recorded message boxes.

#include "vexmain/exchange/ui/TCiglerNastavDlg.h"
#include "vexmain/exchange/ui/TPruFakturaciDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/ModalSupport.h"
#include "common/TestSupport.h"
#include "platform/accounting/MnTools.h"
#include "platform/accounting/ToolsSettings.h"
#include "platform/accounting/ui/toollibrary.h"
#include "platform/password/PasswordHash.h"
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vx::test {

// What the counting library changes in the objects it makes.
struct ToolScript {
    bool failCreateTools = false;
    bool failCreateRegistr = false;
    bool failInitRegistr = false;
    QString failIn;                  // a member of the tool object that raises ToolsError
    std::optional<QString> isLogged; // the reader's answer in place of the library's
};

class CountingLibrary : public vx::accounting::ToolLibrary {
public:
    CountingLibrary() { previous = vx::accounting::InstallToolLibrary(this); }
    ~CountingLibrary() override { vx::accounting::InstallToolLibrary(previous); }
    CountingLibrary(const CountingLibrary&) = delete;
    CountingLibrary& operator=(const CountingLibrary&) = delete;

    std::unique_ptr<vx::accounting::clsMnTools> CreateTools(int kind) override;
    std::unique_ptr<vx::accounting::Registr> CreateRegistr(int kind) override;

    ToolScript script;
    int made = 0;  // objects made
    int alive = 0; // objects not freed yet
    QStringList calls;

private:
    vx::accounting::OwnToolLibrary own;
    vx::accounting::ToolLibrary* previous = nullptr;
};

class LinkDialogs : public TDialogFactory {
public:
    std::unique_ptr<ICiglerNastavDlg> CreateCiglerNastavDlg() override
    {
        return std::make_unique<TCiglerNastavDlg>();
    }
    std::unique_ptr<IPruFakturaciDlg> CreatePruFakturaciDlg() override
    {
        return std::make_unique<TPruFakturaciDlg>();
    }
};

class LinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        savedCost = vx::password::SetPasswordCost(vx::password::MinimumPasswordCost());
    }
    static void TearDownTestSuite() { vx::password::SetPasswordCost(savedCost); }
    void SetUp() override
    {
        io.Dialogs = &dialogs;
        for (int kind : {1, 2})
            vx::accounting::SetToolsLoggedIn(kind, false);
    }

    static vx::password::PasswordCost savedCost;
    ScopedSettingsFolder settings;
    vx::win::ScriptedAnswerer answers;
    TInOutManager io;
    LinkDialogs dialogs;
};

} // namespace vx::test
