// The controller's launchers of the mail dialog, the support letter and the SMS dialog.

#include "vexmain/shell/TInOutManager.h"

#include "platform/file/SaveFile.h"
#include "vexmain/shell/maildialogs.h"
#include "vexmain/shell/makeraddress.h"
#include "vexmain/shell/mapimail.h"

#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QStringList>

namespace {

// Runs the mail and SMS dialogs with their input already set, and writes a bug report letter to
// disk for the shell to open. The launchers get their dialog from DialogFactory and do nothing
// when it yields none. The letter needs no dialog: supportLetter builds its bytes and
// WriteBugReportLetter saves them under this name in the current folder.
const QString SupportLetterFile = QStringLiteral("TechHelp.txt");

// Each entry is converted to code page 1250 and closed with CR LF, the last one included. The
// address entries get a leading space to stand in line with their heading.
QByteArray supportLetter()
{
    const TMakerAddress maker = MakerAddress();
    const QStringList lines{QString(),
                            QString(),
                            QStringLiteral("  Adresát:"),
                            QStringLiteral(" ============="),
                            u' ' + maker.Company,
                            u' ' + maker.Street,
                            u' ' + maker.City,
                            u' ' + maker.PostCode,
                            QString(),
                            QString(),
                            QStringLiteral("  Věc:"),
                            QStringLiteral(" ======="),
                            QStringLiteral(" Hlášení o chybě v softwarovém produktu Vexlor 3.0."),
                            SupportMailBody()};
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += vx::text::toCp1250(line) + "\r\n";
    return bytes;
}

} // namespace

void TInOutManager::ShowMailDialog(int mode)
{
    if (auto dialog = DialogFactory().CreateMailDialog()) {
        dialog->SetMode(mode);
        dialog->Exec();
    }
}

void TInOutManager::ShowPrefilledMailDialog(const QString& recipientName, const QString& recipientAddress,
                                            const QString& subject, const QString& body,
                                            const QString& attachment, unsigned char showDialog)
{
    if (auto dialog = DialogFactory().CreateMailDialog()) {
        // Mode and request are set before Exec, which runs the dialog on them.
        dialog->SetMode(4);
        dialog->SetRequest(recipientName, recipientAddress, subject, body, attachment, showDialog);
        dialog->Exec();
    }
}

// The recipients are read after Exec has returned. Its result is not consulted, so GetRecipients
// alone decides what a cancelled dialog yields; without a dialog the answer is an empty text.
QString TInOutManager::PickMailRecipients()
{
    auto dialog = DialogFactory().CreateMailDialog();
    if (!dialog)
        return {};
    dialog->SetMode(5);
    dialog->SetRequest(QString(), QString(), QString(), QString(), QString(), 1);
    dialog->Exec();
    return dialog->GetRecipients();
}

void TInOutManager::WriteBugReportLetter()
{
    // A working folder that no longer exists has no path: nothing is written elsewhere instead.
    const QString folder = QDir::currentPath();
    const QString path = QDir(folder).filePath(SupportLetterFile);
    vx::file::SaveFile file(path);
    const QByteArray letter = supportLetter();
    // The order matters: an empty folder is refused before the file is opened, a short write
    // counts as an error, and commit comes last. The shell is given the path only when all of them
    // succeeded.
    if (folder.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(letter) != letter.size() ||
        !file.commit()) {
        vx::win::messageBox(QStringLiteral("Chyba při vytváření souboru!"), vx::win::CaptionError,
                            vx::win::MB_YESONLY | vx::win::MB_ICONERROR);
        return;
    }
    ShellOpen(path);
}

void TInOutManager::ShowSmsDialog(const QString& number, const QString& text, bool showDialog)
{
    if (auto dialog = DialogFactory().CreateSMSDlg())
        dialog->Execute(number, text, showDialog);
}
