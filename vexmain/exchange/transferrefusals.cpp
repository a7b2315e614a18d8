/*
 * Keeps refused transfer rows in memory, by firm and row, for the life of the process. A noted
 * entry stays after it has been told, so IsTransferRefused keeps answering true for its row.
 */
#include "vexmain/exchange/transferrefusals.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"

#include <QHash>

namespace vx::exchange {

namespace {

struct Noted {
    TTransferRefusal Refusal;
    bool Told = false;
};

// By firm, then by queue row; the program's windows and runs share one thread.
QHash<QString, QHash<qint64, Noted>>& refusals()
{
    static QHash<QString, QHash<qint64, Noted>> all;
    return all;
}

} // namespace

QString QueueFirm()
{
    TADOConnection* con = MainManager && MainManager->DataVexlor
                              ? MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"))
                              : nullptr;
    return con ? con->connectionString() : QString();
}

void NoteTransferRefusal(const QString& firm, const TTransferRefusal& refusal, bool told)
{
    // Noting the same row again replaces its reason and its told mark, so a row already told and
    // noted anew with told false is listed once more.
    refusals()[firm].insert(refusal.Row, {refusal, told});
}

bool IsTransferRefused(const QString& firm, qint64 row)
{
    const auto it = refusals().constFind(firm);
    return it != refusals().constEnd() && it->contains(row);
}

QList<TTransferRefusal> TakeUntoldTransferRefusals(const QString& firm)
{
    QList<TTransferRefusal> untold;
    const auto it = refusals().find(firm);
    if (it == refusals().end())
        return untold;
    // The exchange marks each entry told and yields its earlier mark, so a second call returns
    // nothing new.
    for (Noted& noted : *it)
        if (!std::exchange(noted.Told, true))
            untold << noted.Refusal;
    // QHash iterates in no defined order, hence the sort by row.
    std::sort(untold.begin(), untold.end(),
              [](const TTransferRefusal& a, const TTransferRefusal& b) { return a.Row < b.Row; });
    return untold;
}

} // namespace vx::exchange
