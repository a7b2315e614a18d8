/*
 * Carries a row through read, edit and save so that a user's changes survive a conflict. Keep
 * copies the current row, Edit reopens it with that copy as the values read, and Post saves or
 * sorts out the refusal. After a refusal the changes wait in Pending until the next Keep of the
 * same row lays them over the fresh one.
 */
#include "vexmain/database/TRecordAsRead.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"

#include "platform/win/MessageBox.h"

#include <optional>

namespace {

const QString KeyColumn = QStringLiteral("klic");

TADODataSet* DataSetOf(const QString& Handle)
{
    if (!MainManager || !MainManager->DataVexlor || !MainManager->DataVexlor->DataSetsList)
        return nullptr;
    TADODataSet* ds = MainManager->DataVexlor->DataSetsList->GetDataSet(Handle);
    return ds && ds->active() ? ds : nullptr;
}

} // namespace

int TRecordAsRead::Key() const
{
    return Values.value(KeyColumn).toInt();
}

void TRecordAsRead::Keep(const QString& Handle)
{
    // Cleared first, so a missing or closed dataset leaves nothing kept instead of the previous
    // row.
    Values.clear();
    TADODataSet* ds = DataSetOf(Handle);
    if (!ds)
        return;
    Values = ds->rowValues();
    if (Pending.isEmpty())
        return;
    // Taken out before the checks, so waiting changes get one try: another row, or a dataset not
    // in browse state, drops them.
    const vx::ado::RowValues changes = std::exchange(Pending, {});
    if (Values.isEmpty() || Key() != PendingKey || ds->state() != vx::ado::RecordsetState::Browse)
        return;
    try {
        // The changes go into the dataset and not into Values, which stays the stored row, so the
        // next save still sees them as changes.
        ds->edit(Values);
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            if (ds->fieldIndex(it.key()) >= 0)
                ds->setValue(it.key(), it.value());
    } catch (const vx::ado::Error&) { // a change that no longer fits the row is dropped with the rest
        ds->cancel();
    }
}

void TRecordAsRead::Release(const QString& Handle)
{
    if (TADODataSet* ds = DataSetOf(Handle); ds && ds->state() == vx::ado::RecordsetState::Edit)
        ds->cancel();
}

int TRecordAsRead::Edit(const QString& Handle, int Key)
{
    if (MainManager->DataVexlor->Edit(Handle, KeyColumn + QLatin1Char('=') + QString::number(Key)) != 1)
        return 0;
    TADODataSet* ds = DataSetOf(Handle);
    // The parameter hides the method Key, hence this->. When another row is kept, the edit simply
    // goes on from the values the hub's Edit left.
    if (ds && ds->state() == vx::ado::RecordsetState::Edit && Kept() && this->Key() == Key)
        ds->edit(Values);
    return 1;
}

TRecordAsRead::TPost TRecordAsRead::Post(const QString& Handle)
{
    TADODataSet* ds = DataSetOf(Handle);
    const bool editing = ds && ds->state() == vx::ado::RecordsetState::Edit;
    // Changes and key are read before posting, because a successful post ends the edit state.
    const vx::ado::RowValues changes = editing ? ds->changes() : vx::ado::RowValues();
    const int key = editing ? ds->value(KeyColumn).toInt() : 0;
    std::optional<vx::ado::RowConflict> refused;
    vx::ado::RowValues kept;
    if (MainManager->DataVexlor->DataSetsList->PostChecked(Handle, refused, &kept) == 1) {
        // The row kept is the row as the window shows it: as read, with the fields written as
        // they are stored now (a new row whole).
        if (ds && (!editing || Values.isEmpty()))
            Values = ds->rowValues();
        else if (ds)
            for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
                Values.insert(it.key(), ds->value(it.key()));
        Pending.clear();
        return TPost::Saved;
    }
    if (!refused)
        return TPost::Failed;
    RefusalText = refused->message();
    PendingGone = refused->gone();
    // A row gone keeps every change (for a new row); a changed one those of the fields nobody
    // else changed.
    Pending = PendingGone ? changes : kept;
    PendingKey = key;
    return PendingGone ? TPost::Gone : TPost::Refused;
}

void TRecordAsRead::Tell(QWidget* Parent) const
{
    using namespace vx::win;
    QString text = RefusalText;
    if (!PendingGone)
        text += QStringLiteral(
            "\nOkno ukazuje záznam, jak je uložen nyní, s vašimi ostatními změnami; uložením je zapíšete.");
    messageBox(Parent, text, CaptionError, MB_OK | MB_ICONERROR);
}
