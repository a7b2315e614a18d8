#include "platform/accounting/ui/LoginDialog.h"

#include "platform/accounting/ToolsSettings.h"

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
    Ok = new QPushButton(QStringLiteral("Ok"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Storno"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setAutoDefault(false);

    auto* heading = new QLabel(QStringLiteral("Přihlaste se k účetnímu programu."), this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Uživatel:"), UserName);
    fields->addRow(QStringLiteral("Heslo:"), Password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(320, 150);

    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool LoginDialog::Run(int kind, QWidget* parent)
{
    LoginDialog dialog(parent);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    const QString password = dialog.Password->text();
    dialog.Password->clear();
    return confirmed && CheckToolsUser(kind, dialog.UserName->text(), password);
}

} // namespace vx::accounting
