#pragma once
// A record as a window showed it to its user, and the save of what the user changed since, for
// every window that edits a row of the firm through the program's named datasets: the row is put
// into edit state as it was read, so that only the fields set to other values are written, and
// only while they still hold the values read. Another user's change of other fields is neither
// a conflict nor written over. A save refused because another user changed one of the same fields
// is told (the field and the value stored now); its changes of the other fields wait, and the
// window reads the record anew: Keep then puts them over the row read, so that the window shows
// the stored row (a field changed by both with the value stored) with its user's other changes,
// and the next save writes only them.

#include "platform/ado/Recordset.h"

#include <QString>

class QWidget;

class TRecordAsRead {
public:
    enum class TPost {
        Saved,
        Refused, // another user changed a field of the edit: told by Tell after the window's reload
        Gone,    // another user deleted the row
        Failed,  // the data layer refused the write and has reported why
    };

    // Keeps the current row of the dataset (every column); nothing when it has none. The changes
    // of a refused save of the same row are put over it: the dataset is then in edit state and
    // shows them (until it is closed), and the changes wait no more.
    void Keep(const QString& Handle);
    // The dataset leaves the edit state Keep put it in, for a reader that moves on through its
    // rows after reading the row shown (moving in edit state would post the changes).
    static void Release(const QString& Handle);
    // Nothing is kept (a new record, or none shown). Refused changes keep waiting for their row.
    void Clear() { Values.clear(); }
    bool Kept() const { return !Values.isEmpty(); }
    // The key of the row kept; 0 when none.
    int Key() const;
    // The value of the column as kept (NULL when not kept).
    QVariant Value(const QString& Column) const { return Values.value(Column.toLower()); }
    const vx::ado::RowValues& Row() const { return Values; }

    // Puts the dataset's row of the key into edit state (TDataVexlor::Edit with "klic=" and the
    // key), as the kept row was read when it is the row of that key; 1 on success.
    int Edit(const QString& Handle, int Key);
    // Posts the dataset's edit or insert. A saved edit's row becomes the row kept.
    TPost Post(const QString& Handle);
    // The box of the last refusal, with the note that the window shows the stored row with the
    // user's other changes (for Refused) or the data layer's message alone (for Gone).
    void Tell(QWidget* Parent) const;
    // The message of the last refusal.
    const QString& Refusal() const { return RefusalText; }
    // Whether refused changes wait for their row.
    bool Waiting() const { return !Pending.isEmpty(); }
    void DropWaiting() { Pending.clear(); }

private:
    vx::ado::RowValues Values;
    vx::ado::RowValues Pending;
    int PendingKey = 0;
    bool PendingGone = false;
    QString RefusalText;
};
