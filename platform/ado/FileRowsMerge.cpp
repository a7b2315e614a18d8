/*
 * Three-way merge of a keyed recordset file. keyedRows() takes a snapshot of the rows as read.
 * Later saveMerged() locks the file, loads it again into a second recordset and carries over to it
 * what changed in memory since the snapshot: deletions first, then changed fields and new rows.
 * The merged recordset is saved and the caller's one is loaded from it again. Rows are matched by
 * key alone, so the snapshot has to be taken before the first edit.
 */
#include "platform/ado/FileRowsMerge.h"

#include <QLockFile>
#include <QSet>

#include <algorithm>

namespace vx::ado {

namespace {

const QString KeyColumn = QStringLiteral("klic");

qint64 KeyOf(const Recordset& Rows, int Key)
{
    return Rows.value(Key).toLongLong();
}

// Scans from the first row and leaves the cursor on the match, where deleteRecord(), value() and
// edit() of the caller then work.
bool GoTo(Recordset& Rows, int Key, qint64 Wanted)
{
    for (Rows.first(); !Rows.eof(); Rows.next())
        if (KeyOf(Rows, Key) == Wanted)
            return true;
    return false;
}

} // namespace

KeyedRows keyedRows(Recordset& rows)
{
    KeyedRows out;
    const int key = rows.fieldIndex(KeyColumn);
    if (key < 0 || !rows.active())
        return out;
    // Rows hidden by a filter are taken too; saveMerged() would otherwise meet them as new rows.
    rows.setFiltered(false);
    for (rows.first(); !rows.eof(); rows.next())
        out.insert(KeyOf(rows, key), rows.rowValues());
    rows.first();
    return out;
}

QStringList saveMerged(Recordset& mine, const KeyedRows& asRead, const QString& path, const FileMerge& how)
{
    // Another program's save of the same file waits for this one (and a lock left by a program
    // that ended is taken over).
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000))
        throw Error(lock.error() == QLockFile::LockFailedError
                        ? QStringLiteral("Soubor %1 právě ukládá jiný program.").arg(path)
                        : QStringLiteral("Soubor %1 nelze zapsat: složku nelze zamknout.").arg(path));

    Recordset now;
    how.load(now);
    mine.setFiltered(false);
    const int mineKey = mine.requireField(KeyColumn);
    const int nowKey = now.requireField(KeyColumn);
    QStringList conflicts;

    // Rows deleted here.
    QSet<qint64> kept;
    for (mine.first(); !mine.eof(); mine.next())
        kept.insert(KeyOf(mine, mineKey));
    // A key in the snapshot that `mine` no longer has is a deletion made here. This runs before
    // the largest key is sought, so a removed row does not raise it.
    for (auto it = asRead.constBegin(); it != asRead.constEnd(); ++it)
        if (!kept.contains(it.key()) && GoTo(now, nowKey, it.key()))
            now.deleteRecord();

    qint64 largest = 0;
    for (now.first(); !now.eof(); now.next())
        largest = std::max(largest, KeyOf(now, nowKey));
    for (mine.first(); !mine.eof(); mine.next()) {
        const qint64 key = KeyOf(mine, mineKey);
        const RowValues values = mine.rowValues();
        const auto read = asRead.constFind(key);
        if (read != asRead.constEnd()) {
            // Changed here: the fields that differ from the row as read, over the row as stored
            // now; a row deleted meanwhile comes back only when it was changed here.
            std::vector<std::pair<Field, QVariant>> both;
            QList<QPair<int, QVariant>> changes;
            const bool present = GoTo(now, nowKey, key);
            for (int f = 0; f < mine.fieldCount(); ++f) {
                const Field& field = mine.field(f);
                const QString name = field.name.toLower();
                const QVariant wanted = values.value(name);
                if (sameHeldValue(field.type, wanted, read->value(name)))
                    continue;
                const int at = now.fieldIndex(field.name);
                if (at < 0)
                    continue;
                // Read A, stored B, wanted C is a conflict and B stays. Stored B and wanted B is
                // none, since both sides made the same change.
                if (present && !sameHeldValue(field.type, now.value(at), read->value(name)) &&
                    !sameHeldValue(field.type, now.value(at), wanted)) {
                    both.emplace_back(field, now.value(at));
                    continue;
                }
                changes << qMakePair(at, wanted);
            }
            if (!both.empty())
                conflicts << RowConflict(both).message();
            if (changes.isEmpty() && both.empty())
                continue;
            if (present) {
                if (changes.isEmpty())
                    continue;
                now.edit();
                for (const auto& [at, value] : changes)
                    now.setValue(at, value);
                now.post();
                continue;
            }
        } else if (how.takeNew && !how.takeNew(now, values)) {
            continue;
        }
        // A new row (or one deleted meanwhile and changed here), under a free key.
        qint64 newKey = key;
        // A NULL key reads as 0 and so gets a number here too. With 7 as the largest key and no
        // nextKey the row gets 8.
        if (GoTo(now, nowKey, key) || key <= 0)
            newKey = how.nextKey ? how.nextKey(largest) : largest + 1;
        // Keeps a second new row of the same save from getting this number again.
        largest = std::max(largest, newKey);
        now.insert();
        for (int f = 0; f < mine.fieldCount(); ++f)
            if (const int at = now.fieldIndex(mine.field(f).name); at >= 0)
                now.setValue(at,
                             f == mineKey ? QVariant(newKey) : values.value(mine.field(f).name.toLower()));
        now.post();
    }
    how.save(now);
    // The recordset shows the file as written.
    mine.close();
    how.load(mine);
    return conflicts;
}

} // namespace vx::ado
