#include "vexmain/shell/TDialogFactory.h"

#include "vexmain/shell/THesloDlg.h"
#include "vexmain/shell/TUsersDlg.h"

namespace {

class HesloDlg : public IHesloDlg {
public:
    explicit HesloDlg(const QString& usersFile) : File(usersFile) {}
    int Execute(TUserRights& rights) override { return ShowLoginDialog(File, rights); }

private:
    QString File;
};

class UsersDlg : public IUsersDlg {
public:
    explicit UsersDlg(const QString& usersFile) : File(usersFile) {}
    bool Execute() override
    {
        TUsersDlg dialog(File);
        return dialog.Execute();
    }

private:
    QString File;
};

} // namespace

std::unique_ptr<IHesloDlg> TDialogFactory::CreateHesloDlg(const QString& usersFile)
{
    return std::make_unique<HesloDlg>(usersFile);
}

std::unique_ptr<IUsersDlg> TDialogFactory::CreateUsersDlg(const QString& usersFile)
{
    return std::make_unique<UsersDlg>(usersFile);
}
