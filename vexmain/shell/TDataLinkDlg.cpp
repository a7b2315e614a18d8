/*
 * Edits the server, port, database, user and password held in a .udl data link file. Execute reads
 * the file, splits its provider line into fields and shows the dialog. OkButtonClick takes the
 * route back: it collects the fields, checks them, builds a new connection string and writes it to
 * Path, which Execute must have set before. Parsing, building and checking work on TDataLinkFields
 * alone and touch no widgets.
 */
#include "vexmain/shell/TDataLinkDlg.h"
#include "vexmain/shell/helptopics.h"

#include "platform/ado/ConnectionText.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TDBStructure.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wider than its name: it finds any control character, so a tab or a NUL counts as well as a line
// break. The file is read back as lines, and a break inside a value would split the connection
// string.
bool hasLineBreak(const QString& value)
{
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

TDataLinkDlg::TDataLinkDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDataLinkDlg"));
    setWindowTitle(QStringLiteral("Vlastnosti datového propojení"));
    SetHelpContext(this, HelpDataLink);

    auto makeEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    HostEdit = makeEdit("HostEdit");
    PortEdit = makeEdit("PortEdit");
    PortEdit->setValidator(new QIntValidator(1, 65535, PortEdit));
    PortEdit->setPlaceholderText(QStringLiteral("výchozí"));
    DatabaseEdit = makeEdit("DatabaseEdit");
    UserEdit = makeEdit("UserEdit");
    PasswordEdit = makeEdit("PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);

    auto* heading = new QLabel(QStringLiteral("Připojení k databázovému serveru PostgreSQL"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server"), HostEdit);
    form->addRow(QStringLiteral("Port"), PortEdit);
    form->addRow(QStringLiteral("Databáze"), DatabaseEdit);
    form->addRow(QStringLiteral("Uživatel"), UserEdit);
    form->addRow(QStringLiteral("Heslo"), PasswordEdit);

    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Storno"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OkButton, &QPushButton::clicked, this, &TDataLinkDlg::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(360, 230);
}

TDataLinkFields TDataLinkDlg::ParseInitString(const QString& initString)
{
    TDataLinkFields f;
    // A port still below zero after the split leaves f.Port empty, and BuildInitString then writes
    // no port.
    int port = -1;
    vx::ado::splitDataSource(vx::ado::connectionItem(initString, QStringLiteral("Data Source")), f.Host,
                             port);
    if (port >= 0)
        f.Port = QString::number(port);
    f.Database = vx::ado::connectionItem(initString, QStringLiteral("Initial Catalog"));
    f.User = vx::ado::connectionItem(initString, QStringLiteral("User ID"));
    // UID here and Pwd below are other spellings of the same items; they are looked up just when
    // the long name gives nothing.
    if (f.User.isEmpty())
        f.User = vx::ado::connectionItem(initString, QStringLiteral("UID"));
    f.Password = vx::ado::connectionItem(initString, QStringLiteral("Password"));
    if (f.Password.isEmpty())
        f.Password = vx::ado::connectionItem(initString, QStringLiteral("Pwd"));
    return f;
}

// Builds the string from scratch, so items of the old one outside these five fields are not
// carried over. An empty user or password is left out altogether, while the database and the
// source are written in any case. CheckFields should have passed the fields first.
QString TDataLinkDlg::BuildInitString(const TDataLinkFields& f)
{
    QString text = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True");
    if (!f.User.isEmpty())
        text += QStringLiteral(";User ID=") + vx::ado::connectionValue(f.User);
    if (!f.Password.isEmpty())
        text += QStringLiteral(";Password=") + vx::ado::connectionValue(f.Password);
    text += QStringLiteral(";Initial Catalog=") + vx::ado::connectionValue(f.Database);
    QString source = f.Host.trimmed();
    // Host "db" with port "5433" gives "db:5433"; without a port the source is just "db".
    if (!f.Port.trimmed().isEmpty())
        source += QLatin1Char(':') + f.Port.trimmed();
    text += QStringLiteral(";Data Source=") + vx::ado::connectionValue(source);
    return text;
}

// Returns the message for the first rule broken, or an empty string when the fields may be
// written. Control characters are looked for first, in the untrimmed values, because trimming
// would hide a trailing line break.
QString TDataLinkDlg::CheckFields(const TDataLinkFields& f)
{
    for (const QString* value : {&f.Host, &f.Port, &f.Database, &f.User, &f.Password})
        if (hasLineBreak(*value))
            return QStringLiteral("Údaje připojení nesmějí obsahovat řídicí znaky.");
    if (f.Host.trimmed().isEmpty())
        return QStringLiteral("Zadejte server.");
    if (!f.Port.trimmed().isEmpty()) {
        bool ok = false;
        // The validator of PortEdit limits typing but not text put in by SetFields, so the range
        // is checked again: "70000" converts well and is refused for being above 65535.
        const int port = f.Port.trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return QStringLiteral("Port musí být číslo od 1 do 65535.");
        // A host that begins with a slash is a socket folder, and BuildInitString would attach the
        // port to the end of that path.
        if (f.Host.trimmed().startsWith(QLatin1Char('/')))
            return QStringLiteral("U složky soketu nelze zadat port.");
    }
    if (!TDBStructure::IsPlainDatabaseName(f.Database))
        return QStringLiteral("Jméno databáze není platné!");
    return QString();
}

void TDataLinkDlg::SetFields(const TDataLinkFields& f)
{
    HostEdit->setText(f.Host);
    PortEdit->setText(f.Port);
    DatabaseEdit->setText(f.Database);
    UserEdit->setText(f.User);
    PasswordEdit->setText(f.Password);
}

TDataLinkFields TDataLinkDlg::Fields() const
{
    return {HostEdit->text(), PortEdit->text(), DatabaseEdit->text(), UserEdit->text(), PasswordEdit->text()};
}

bool TDataLinkDlg::Execute(const QString& path)
{
    Path = path;
    TDataLinkFields fields;
    // When the file cannot be read the fields stay empty and the dialog opens all the same, ready
    // to be filled in. SetFields runs in both cases, so nothing remains from an earlier call.
    if (const auto lines = vx::ado::readUdlLines(path))
        fields = ParseInitString(vx::ado::providerLine(*lines));
    SetFields(fields);
    setWindowTitle(QStringLiteral("Vlastnosti datového propojení - ") + QFileInfo(path).fileName());
    return exec() == QDialog::Accepted;
}

// A failed check or a failed write returns before accept(), which keeps the dialog open with the
// entered values. Execute therefore gives true just when the file has been written, and Storno
// leaves it untouched.
void TDataLinkDlg::OkButtonClick()
{
    const TDataLinkFields fields = Fields();
    if (const QString why = CheckFields(fields); !why.isEmpty()) {
        vx::win::messageBox(this, why, vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
        return;
    }
    if (!vx::ado::writeUdlFile(Path, BuildInitString(fields))) {
        vx::win::messageBox(this, QStringLiteral("Soubor ") + Path + QStringLiteral(" nelze zapsat."),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONERROR);
        return;
    }
    accept();
}

bool EditDataLinkFile(const QString& path, QWidget* parent)
{
    TDataLinkDlg dialog(parent);
    return dialog.Execute(path);
}
