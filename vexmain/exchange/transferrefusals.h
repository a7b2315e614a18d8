#pragma once
// Documents of the transfer queue `prenos` that a run refused in this program run. Each is tried
// once per program run; the exchange window tells each refusal once.

#include <QList>
#include <QString>

namespace vx::exchange {

struct TTransferRefusal {
    qint64 Row = 0;
    QString File; // the transfer file it was read from
    QString Reason;
};

// The firm whose queue the program works on: the connection text of the firm connection "Con".
QString QueueFirm();

// Notes the refusal of the firm's row; told when the user has seen it in a box.
void NoteTransferRefusal(const QString& firm, const TTransferRefusal& refusal, bool told);
bool IsTransferRefused(const QString& firm, qint64 row);
// The refusals of the firm that the user has not been told of, from now on told.
QList<TTransferRefusal> TakeUntoldTransferRefusals(const QString& firm);

} // namespace vx::exchange
