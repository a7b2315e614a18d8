#pragma once
// The new-firm wizard: where the new firm's database is made, a database file (its path) or a
// database on the server that the data link "SQL/DefaultSQL.udl" reaches (its name). It only
// collects the values; TInOutManager::CreateFirmDatabase makes the database.

#include "vexmain/shell/helptopics.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TInOutManager;

class TNewFirma : public QDialog {
public:
    explicit TNewFirma(TInOutManager* inOut, QWidget* parent = nullptr);
    // The help topic of the dialog (the new-firm page); F1 opens it.
    static constexpr int HelpContext = HelpNewFirm;

    // Fills the page from the arguments (an empty path proposes "Firma01.mdb" of the data
    // folder) and runs the wizard. On "Ok": serverChosen, and database (server) or path (file);
    // false and nothing changed otherwise.
    bool Execute(QString& path, QString& database, bool& serverChosen);

    void EnableServerFields(bool server);

    void CheckBox1Click();
    void Button4Click();
    void Edit5Change();
    void Button2Click();
    void Button1Click();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void FormCreate();
    // Why the values on the page cannot make a new firm; empty when they can.
    QString CheckValues() const;

    TInOutManager* InOut;
    QWidget* Panel2 = nullptr;
    bool OkFlag = false;
};
