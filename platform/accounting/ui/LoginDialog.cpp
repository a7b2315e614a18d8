/*
 * Asks for a user name and password and checks them against the configured users of a kind. The
 * constructor builds the window; Run shows it once and returns the verdict, leaving it to the
 * caller to record the login.
 */
#include "platform/accounting/ui/LoginDialog.h"

#include "platform/accounting/ToolsSettings.h"
#include "platform/accounting/ui/dialogbuttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::accounting {

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Přihlášení"));

    UserName = new QLineEdit(this);
    UserName->setObjectName(QStringLiteral("UserName"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // Made after the two edit boxes, so the Tab key goes from the name to the password and then to
    // the buttons.
    QHBoxLayout* buttons = OkCancelRow(this, Ok, Cancel);

    auto* heading = new QLabel(QStringLiteral("Přihlaste se k účetnímu programu."), this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Uživatel:"), UserName);
    fields->addRow(QStringLiteral("Heslo:"), Password);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(320, 150);
}

bool LoginDialog::Run(int kind, QWidget* parent)
{
    LoginDialog dialog(parent);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // The text is taken out before the box is emptied, which happens after a cancel too. A
    // cancelled dialog and a wrong password both give false.
    const QString password = dialog.Password->text();
    dialog.Password->clear();
    return confirmed && CheckToolsUser(kind, dialog.UserName->text(), password);
}

} // namespace vx::accounting
