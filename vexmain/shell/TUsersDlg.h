#pragma once
// The users dialog "Přístupová práva": inserts, edits and deletes users and their nine rights.
// Changes are kept in the dialog's recordset and written to the users file when it closes.
// The password box is never filled: left empty it keeps the stored password of an existing user.

#include "vexmain/shell/TUserRights.h"

#include "platform/ado/Recordset.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TUsersDlg : public QDialog {
    Q_OBJECT
public:
    TUsersDlg(const QString& usersFile, QWidget* parent = nullptr);
    ~TUsersDlg() override;

    // Runs the dialog and writes the users file when it closes (a missing file is made then).
    // False when the file could not be read or written; the error has been shown.
    bool Execute();

    void FillUsers();
    void ShowUser(int key);
    void ClearFields();
    void EnableFields(bool flag);
    int NextKey();

    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    std::array<QCheckBox*, RightCount> CheckBoxes{};
    QTreeWidget* ListView1;
    vx::ado::Recordset ADODataSet1;

private:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void ListView1SelectItem(QTreeWidgetItem* item);
    bool StoreFields(bool newUser);

    QString UsersFile;
    bool NewUser = false;
};

// Runs the users dialog for a user who holds the right to edit users; false, with nothing
// shown, for one who does not.
bool ShowUsersDialog(const TUserRights& rights, const QString& usersFile, QWidget* parent = nullptr);
