#pragma once
// The login dialog "Přihlášení": the users of the users file, a password box and "Ok"/"Storno".
// A correct password sets the OK flag and the rights of the chosen user. After each wrong
// password the dialog stays open and "Ok" is held back for a delay that doubles per failure.

#include "vexmain/shell/TUserRights.h"

#include "platform/ado/FileRowsMerge.h"
#include "platform/ado/Recordset.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class THesloDlg : public QDialog {
    Q_OBJECT
public:
    THesloDlg(const QString& usersFile, QWidget* parent = nullptr);
    ~THesloDlg() override;

    // 1 after a correct password, -1 when the dialog closed otherwise.
    int Execute();
    void FillUsers();

    // The rights of the user who logged in (valid when Execute returned 1).
    TUserRights Rights;

    // The delay after the n-th wrong password in a row, in milliseconds.
    static int FailureDelay(int failures);
    // Carries out a delay; the default holds "Ok" and the password box disabled for it.
    // Tests install one that only records. Returns the handler installed before.
    using DelayHandler = std::function<void(THesloDlg& dialog, int milliseconds)>;
    static DelayHandler SetDelayHandler(DelayHandler handler);

    QLabel* Label1;
    QTreeWidget* ListView1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    vx::ado::Recordset ADODataSet1;

private:
    void Button1Click();
    void Button2Click();
    void UpgradeStoredPassword(const QString& typed);

    QString UsersFile;
    vx::ado::KeyedRows UsersAsRead; // the users as the dialog read them
    bool OkFlag = false;
    int Failures = 0;
};

// Runs the login; on 1 the rights are replaced by those of the user, otherwise left alone.
int ShowLoginDialog(const QString& usersFile, TUserRights& rights, QWidget* parent = nullptr);
