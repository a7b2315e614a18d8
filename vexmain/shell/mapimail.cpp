/*
 * Hands mails to the desktop's mail client and lets the user pick recipients from the open firm's
 * database. PickMapiRecipients fills its dialog from ReadMailRecipients, which runs a query
 * through a temporary data set on the connection "Con". The joined addresses it returns have the
 * form that SendMapiMail takes as its address.
 */
#include "vexmain/shell/mapimail.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TMailRecipientsDlg.h"

#include "platform/mail/Mail.h"

#ifndef VEXLOR_SUPPORT_MAIL
#define VEXLOR_SUPPORT_MAIL ""
#endif

QString SupportMailAddress()
{
    return QString::fromUtf8(VEXLOR_SUPPORT_MAIL);
}

QString SupportMailBody()
{
    return QStringLiteral("Zde prosím popište co nejpodrobněji Váš problém s Vexlorem a na jaké HW a SW "
                          "konfiguraci ho provozujete:");
}

int SendMapiMail(QObject* /*owner*/, const QString& recipientName, const QString& recipientAddress,
                 const QString& subject, const QString& body, const QString& attachment,
                 unsigned char /*showDialog*/)
{
    const QString recipients = recipientAddress.isEmpty() ? recipientName : recipientAddress;
    vx::mail::Compose({recipients, subject, body, attachment});
    return 1;
}

QList<TMailRecipient> ReadMailRecipients()
{
    QList<TMailRecipient> rows;
    // With no firm open the result is an empty list, not an error, so the picker still opens.
    if (!MainManager || !MainManager->DataVexlor->ConnectionExists(QStringLiteral("Con")))
        return rows;
    const QString ds = QStringLiteral("PMail");
    MainManager->DataVexlor->CreateDataSet(ds);
    MainManager->DataVexlor->SetDataSetConnection(ds, QStringLiteral("Con"), 1);
    MainManager->DataVexlor->SetDataSetProperty(
        ds, QStringLiteral("CommandText"),
        QStringLiteral("select firma, email from adf where email <> '' order by firma"));
    if (MainManager->DataVexlor->SetDataSetProperty(ds, QStringLiteral("Active"), QStringLiteral("1")) == 1) {
        MainManager->DataVexlor->First(ds);
        bool ok = false;
        // A record count that is no number leaves ok false, and the loop then reads no row.
        const int count = MainManager->DataVexlor->RecordCount(ds).toInt(&ok);
        for (int i = 0; ok && i < count; ++i) {
            const QString address =
                MainManager->DataVexlor->GetFieldValue(ds, QStringLiteral("email")).toString().trimmed();
            // The query drops empty addresses, but one of blanks only passes it and becomes empty
            // after trimming.
            if (!address.isEmpty())
                rows.append(
                    {MainManager->DataVexlor->GetFieldValue(ds, QStringLiteral("firma")).toString().trimmed(),
                     address});
            MainManager->DataVexlor->Next(ds);
        }
    }
    // Also reached when opening failed, so the name "PMail" is free for the next call.
    MainManager->DataVexlor->DeleteDataSet(ds);
    return rows;
}

QString PickMapiRecipients(QWidget* owner)
{
    TMailRecipientsDlg picker(owner);
    picker.SetRecipients(ReadMailRecipients());
    return picker.Execute();
}
