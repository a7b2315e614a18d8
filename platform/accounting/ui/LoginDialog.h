#pragma once
// The tool library's login "Přihlášení": a user name, a password, "Ok" and "Storno". The password
// is checked against the stored hash of the user when the dialog closes with "Ok"; the box is
// emptied then, so the typed password lives no longer than needed.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vx::accounting {

class LoginDialog : public QDialog {
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // Shows the dialog for the kind's users; true when it closed with "Ok" and the name and
    // password are those of a configured user.
    static bool Run(int kind, QWidget* parent);

    QLineEdit* UserName = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

} // namespace vx::accounting
