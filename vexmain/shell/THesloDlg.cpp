/*
 * Asks for a user and password and yields that user's rights. Execute loads the users file into a
 * record set and lists its users; Button1Click narrows the set to the chosen user, checks the
 * password and, on success, copies the rights and closes the dialog. A wrong password keeps the
 * dialog open and imposes a growing delay. The record set stays loaded between these steps,
 * because a password in the older form is rewritten through it as a hash.
 */
#include "vexmain/shell/THesloDlg.h"

#include "vexmain/shell/UserPasswords.h"
#include "vexmain/shell/UsersFile.h"
#include "vexmain/shell/UsersList.h"
#include "vexmain/shell/helptopics.h"

#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// One handler for all login dialogs, empty until SetDelayHandler stores one; a function-local
// static is constructed on first use.
THesloDlg::DelayHandler& delayHandler()
{
    static THesloDlg::DelayHandler handler;
    return handler;
}

void holdBack(THesloDlg& dialog, int milliseconds)
{
    dialog.Button1->setEnabled(false);
    dialog.Edit1->setEnabled(false);
    // The dialog is the timer's context object, so if it is destroyed before the time is up the
    // lambda never runs on a dangling reference. Button2 stays enabled, so the user can cancel
    // during the wait.
    QTimer::singleShot(milliseconds, &dialog, [&dialog] {
        dialog.Button1->setEnabled(true);
        dialog.Edit1->setEnabled(true);
        dialog.Edit1->setFocus();
    });
}

} // namespace

THesloDlg::THesloDlg(const QString& usersFile, QWidget* parent) : QDialog(parent), UsersFile(usersFile)
{
    setObjectName(QStringLiteral("HesloDlg"));
    setWindowTitle(QStringLiteral("Přihlášení"));
    SetHelpContext(this, HelpLogin);
    setFixedSize(266, 282);

    Label1 = new QLabel(QStringLiteral("Uživatel"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 250, 16);
    ListView1 = makeUsersList(this, 100);
    ListView1->setGeometry(8, 26, 250, 150);
    Label2 = new QLabel(QStringLiteral("Heslo"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 186, 250, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    Edit1->setGeometry(8, 204, 250, 24);
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->setGeometry(96, 244, 78, 28);
    Button2 = new QPushButton(QStringLiteral("Storno"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(180, 244, 78, 28);

    connect(Button1, &QPushButton::clicked, this, &THesloDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &THesloDlg::Button2Click);
}

THesloDlg::~THesloDlg() = default;

int THesloDlg::Execute()
{
    ListView1->clear();
    if (QFileInfo::exists(UsersFile)) {
        try {
            LoadUsersFile(ADODataSet1, UsersFile);
            // The rows as they were read, taken before any edit; SaveUsersChanges needs them
            // beside the changed record set.
            UsersAsRead = vx::ado::keyedRows(ADODataSet1);
        } catch (const vx::ado::Error& e) {
            vx::win::messageBox(this, e.message(), vx::win::CaptionError,
                                vx::win::MB_OK | vx::win::MB_ICONERROR);
        }
        FillUsers();
    }
    // Reset before the dialog runs, so cancelling or closing it gives -1 even if an earlier run
    // succeeded.
    OkFlag = false;
    Failures = 0;
    // The first user is chosen already: the password is what the user types first.
    Edit1->setFocus();
    exec();
    return OkFlag ? 1 : -1;
}

void THesloDlg::FillUsers()
{
    fillUsersList(ListView1, ADODataSet1);
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

// Doubles from one second: failures 1 to 5 give 1000, 2000, 4000, 8000 and 16000 ms, and from the
// sixth on it is 30000. Testing for more than 5 first also keeps the shift small, so a large count
// cannot overflow it.
int THesloDlg::FailureDelay(int failures)
{
    if (failures <= 0)
        return 0;
    constexpr int First = 1000;
    constexpr int Longest = 30000;
    return failures > 5 ? Longest : std::min(Longest, First << (failures - 1));
}

// Returns the handler it replaces so that the caller can put it back; an empty handler restores
// the built-in holdBack.
THesloDlg::DelayHandler THesloDlg::SetDelayHandler(DelayHandler handler)
{
    DelayHandler previous = std::move(delayHandler());
    delayHandler() = std::move(handler);
    return previous;
}

void THesloDlg::Button1Click()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    // Without a chosen user, a key on its row or a loaded record set there is nothing to check,
    // and no failure is counted.
    if (!item || !item->data(0, KeyRole).isValid() || !ADODataSet1.active())
        return;
    const QString typed = Edit1->text();
    if (filterToUser(ADODataSet1, item->data(0, KeyRole).toInt())) {
        const QString stored = ADODataSet1.asString(QStringLiteral("heslo"));
        if (VerifyPassword(typed, stored)) {
            OkFlag = true;
            // Rights and the hash upgrade both work on the current record, so they must come
            // before the filter is lifted below.
            Rights = RightsFromRecord(ADODataSet1);
            if (!IsPasswordHash(stored))
                UpgradeStoredPassword(typed);
        } else {
            vx::win::messageBox(this, QStringLiteral("Chybné heslo!"), vx::win::CaptionError,
                                vx::win::MB_OK | vx::win::MB_ICONSTOP);
            // The count is raised first, so the first wrong password already costs one second. It
            // lasts for the whole Execute run and is not reset by choosing another user.
            const int delay = FailureDelay(++Failures);
            if (delayHandler())
                delayHandler()(*this, delay);
            else
                holdBack(*this, delay);
        }
    }
    // Lifted after success and failure alike, so the record set shows all users again before the
    // next attempt.
    ADODataSet1.setFiltered(false);
    if (OkFlag)
        accept();
}

void THesloDlg::Button2Click()
{
    reject();
}

// A password of the reversible form is accepted once: the file is rewritten with its hash.
// When the file cannot be written the login still succeeds and the next save replaces it.
void THesloDlg::UpgradeStoredPassword(const QString& typed)
{
    try {
        ADODataSet1.edit();
        ADODataSet1.setValue(QStringLiteral("heslo"), HashPassword(typed));
        ADODataSet1.post();
        SaveUsersChanges(ADODataSet1, UsersAsRead, UsersFile);
    } catch (const std::exception&) {
        // Leaves edit mode if the failure came before the post completed; cancel is skipped once
        // the record set is back in Browse.
        if (ADODataSet1.state() != vx::ado::RecordsetState::Browse)
            ADODataSet1.cancel();
    }
}

int ShowLoginDialog(const QString& usersFile, TUserRights& rights, QWidget* parent)
{
    THesloDlg dialog(usersFile, parent);
    const int result = dialog.Execute();
    // The caller's rights are left untouched unless the login succeeded.
    if (result == 1)
        rights = dialog.Rights;
    return result;
}
