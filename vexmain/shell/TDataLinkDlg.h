#pragma once
// The program's own editor of a server data link (.udl): host, port, database, user and
// password of the PostgreSQL server, written as the data link's init string
//   Provider=SQLOLEDB.1;Persist Security Info=True;User ID=u;Password=p;Initial Catalog=db;Data
//   Source=host[:port]
// in the data-link format of platform/ado (readable by its owner only).

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The fields of a server data link.
struct TDataLinkFields {
    QString Host; // a host name or address, or a socket folder (a path)
    QString Port; // empty: the server's default
    QString Database;
    QString User;
    QString Password;
};

class TDataLinkDlg : public QDialog {
public:
    explicit TDataLinkDlg(QWidget* parent = nullptr);

    // Loads the data link at path (an empty or missing file gives empty fields), shows the
    // dialog modally and on "Ok" writes the file. True when written.
    bool Execute(const QString& path);

    void SetFields(const TDataLinkFields& fields);
    TDataLinkFields Fields() const;

    // The fields of a data link's init string (the item values as platform/ado reads them).
    static TDataLinkFields ParseInitString(const QString& initString);
    static QString BuildInitString(const TDataLinkFields& fields);
    // Why the fields cannot be written; empty when they can.
    static QString CheckFields(const TDataLinkFields& fields);

    void OkButtonClick();

    QLineEdit* HostEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    QLineEdit* DatabaseEdit = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    QString Path;
};

// Edits the data link at path in the dialog above (modal over parent); true when saved.
bool EditDataLinkFile(const QString& path, QWidget* parent = nullptr);
