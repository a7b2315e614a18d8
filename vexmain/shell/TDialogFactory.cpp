#include "vexmain/shell/TDialogFactory.h"

#include "vexmain/shell/TUsersDlg.h"

namespace {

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

std::unique_ptr<IUsersDlg> TDialogFactory::CreateUsersDlg(const QString& usersFile)
{
    return std::make_unique<UsersDlg>(usersFile);
}
