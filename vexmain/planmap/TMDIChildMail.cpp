// Route messages: the message of a route composed from the mail template (or the built-in text)
// and handed to the mail system, for the current route or for every selected one.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/planmap/routemessage.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

// Opens a prefilled mail dialog per chosen route. The two menu handlers pass list rows to
// ComposeRouteMessage, which finds the route by the row's id, builds subject and body, asks for
// the recipients and hands everything to the controller. Rows that are missing, unselected or
// without data are skipped silently, so the handlers need no checks of their own.
QString TMDIChild::MailTemplatePath()
{
    return QDir(GetProgramDirectory()).filePath(QStringLiteral("mail/Default.mail"));
}

void TMDIChild::ComposeRouteMessage(QTreeWidgetItem* Row)
{
    if (!Distribution || !Row || !Row->isSelected() || !RowHasData(Row))
        return;
    TRoute* route = Distribution->Routes.FindById(RowId(Row));
    TInOutManager* io = InOut();
    if (!route || !io)
        return;

    vx::planning::TRouteMessage message;
    const QString path = MailTemplatePath();
    bool builtIn = true;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        // A directory of this name also passes the exists test, so isFile is checked before
        // opening. On either failure builtIn stays true and the error log says why; an absent
        // template falls back without a log entry.
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
            message = vx::planning::ComposeRouteMessage(*route, io->GetFirmField(QStringLiteral("nazev")),
                                                        file.readAll());
            builtIn = false;
        } else {
            Errors.AppendErrorLog(
                QStringLiteral("Šablonu e-mailu \"%1\" nelze přečíst (%2), použit vestavěný text.")
                    .arg(QDir::toNativeSeparators(path),
                         QFileInfo(path).isFile() ? file.errorString() : QStringLiteral("není to soubor")));
        }
    }
    if (builtIn)
        message = vx::planning::BuiltInRouteMessage(*route);

    const QString recipients = io->PickMailRecipients();
    io->ShowPrefilledMailDialog(recipients, QString(), message.Subject, message.Body, QString(), 1);
}

void TMDIChild::Aktu8ln91Click(QObject*)
{
    ComposeRouteMessage(FirstSelectedRow(ListView2));
}

void TMDIChild::Oznaen1Click(QObject*)
{
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        if (ListView2->topLevelItem(i)->isSelected())
            rows << ListView2->topLevelItem(i);
    // The rows are collected before the first dialog opens. ComposeRouteMessage tests the
    // selection again, so a row deselected in the meantime is skipped.
    for (QTreeWidgetItem* row : rows)
        ComposeRouteMessage(row);
}
