/*
 * Opens a draft in the desktop's mail client by running xdg-email once and waiting for it to end.
 * Compose checks the attachment, finds the program, hands it the list built by ComposeArguments,
 * which in turn calls MailtoList, and then spins a local event loop until the process has finished
 * or failed. After the loop the outcome is read from the process object and a failure becomes a
 * MailError with a Czech text.
 */
#include "platform/mail/Mail.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vx::mail {

namespace {

const QString Program = QStringLiteral("xdg-email");

// The meaning of xdg-email's exit codes.
QString exitReason(int code)
{
    // Zero does not come here, since Compose asks only about a failed run. A code outside the list
    // is shown by its number: 7 gives "chyba 7".
    switch (code) {
    case 1:
        return QStringLiteral("chybně zadaný příkaz");
    case 2:
        return QStringLiteral("zadaný soubor neexistuje");
    case 3:
        return QStringLiteral("chybí potřebný program (poštovní klient)");
    case 4:
        return QStringLiteral("akce se nezdařila");
    case 5:
        return QStringLiteral("chybí oprávnění k souboru");
    default:
        return QStringLiteral("chyba %1").arg(code);
    }
}

} // namespace

QString MailtoList(const QString& recipients)
{
    QStringList encoded;
    for (const QString& item : recipients.split(u',')) {
        const QString address = item.trimmed();
        if (!address.isEmpty())
            encoded << QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
    }
    return QStringLiteral("mailto:") + encoded.join(u',');
}

QStringList ComposeArguments(const MailMessage& message)
{
    // xdg-email refuses an empty value after an option, so an empty subject or body is left out.
    QStringList args{QStringLiteral("--utf8")};
    if (!message.Subject.isEmpty())
        args << QStringLiteral("--subject") << message.Subject;
    if (!message.Body.isEmpty())
        args << QStringLiteral("--body") << message.Body;
    if (!message.Attachment.isEmpty())
        args << QStringLiteral("--attach") << message.Attachment;
    args << MailtoList(message.Recipients);
    return args;
}

void Compose(const MailMessage& message)
{
    MailMessage checked = message;
    if (!message.Attachment.isEmpty()) {
        const QFileInfo file(message.Attachment);
        if (!file.isFile())
            throw MailError(QStringLiteral("Příloha „%1“ není existující soubor.").arg(message.Attachment));
        // The absolute path goes into a copy, so the caller's message stays as it was and the
        // program does not depend on the current directory to find the file.
        checked.Attachment = file.absoluteFilePath();
    }
    const QString program = QStandardPaths::findExecutable(Program);
    if (program.isEmpty())
        throw MailError(QStringLiteral("Poštovního klienta nelze otevřít: program %1 (balík xdg-utils) "
                                       "není nainstalován.")
                            .arg(Program));

    QProcess process;
    process.setProgram(program);
    process.setArguments(ComposeArguments(checked));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    // Both signals are connected before the start, so that a process that ends at once cannot be
    // missed. Other errors than these two leave the loop waiting for the end of the process.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            loop.quit();
    });
    process.start();
    // A start that has already failed has emitted its signal, and a quit before exec() has no
    // effect; entering the loop then would wait for ever.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Asked first, because the exit status and code mean something only for a process that ran.
    if (process.error() == QProcess::FailedToStart)
        throw MailError(QStringLiteral("Poštovního klienta nelze otevřít: %1 nelze spustit (%2).")
                            .arg(Program, process.errorString()));
    if (process.exitStatus() != QProcess::NormalExit)
        throw MailError(
            QStringLiteral("Poštovního klienta nelze otevřít: %1 skončil neočekávaně.").arg(Program));
    if (process.exitCode() != 0) {
        QString text = QStringLiteral("Poštovního klienta nelze otevřít: %1 (%2).")
                           .arg(exitReason(process.exitCode()), Program);
        const QString details = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().left(500);
        if (!details.isEmpty())
            text += u'\n' + details;
        throw MailError(text);
    }
}

} // namespace vx::mail
