/*
 * Runs the dataset operations that callers ask for by handle. A method that works on a dataset
 * takes the list's lock, makes the named dataset current with SetWorkNode and then acts through
 * WorkNode->Object. WorkNode is shared by the whole list, so the lock must be held from that
 * lookup to the last use of the node. Post goes through PostChecked, and both field accessors go
 * through AccessField. A database Error caught here is reported and becomes a failure value, and
 * the editing and field methods also cancel the pending edit.
 */
#include "vexmain/database/TADODataSetsList.h"

#include "platform/ado/Error.h"
#include "vexmain/database/ListPropertyText.h"

#include <QFile>

using vx::ado::Error;
using vx::ado::FieldType;

namespace {

// The texts ending in Lead introduce a caught error's message; ReadLead is followed by the field
// name first. AbsentText goes to the log with the handle.
const QString AbsentText = QStringLiteral("Objekt s daným popisovačem neexistuje: ");
const QString NotFoundText = QStringLiteral("Specifikovaný identifikátor nenalezen.");
const QString WorkNodeLead = QStringLiteral("Chyba při nastavování 'work' pointer na node.");
const QString InsertLead = QStringLiteral("Chyba při volání metody Insert.");
const QString EditLead = QStringLiteral("Chyba při volání metody Edit.");
const QString DeleteRecordLead = QStringLiteral("Chyba při volání metody Delete.");
const QString PostLead = QStringLiteral("Chyba při volání metody Post.");
const QString FirstLead = QStringLiteral("Chyba při přesunu na první záznam.");
const QString LastLead = QStringLiteral("Chyba při přesunu na poslední záznam.");
const QString NextLead = QStringLiteral("Chyba při přesunu na další záznam.");
const QString CountLead = QStringLiteral("Chyba při čtení hodnoty RecCount.");
const QString LoadLead = QStringLiteral("Čtení DataSetu ze souboru selhalo.");
const QString WriteLead = QStringLiteral("Chyba při vkládání nového záznamu nebo při editaci záznamu.");
const QString ReadLead = QStringLiteral("Chyba při čtení atribitu: ");
const QString UnknownTypeText = QStringLiteral("Unknown TFieldType vráce databází.");
const QString UnsupportedTypeText = QStringLiteral("Nepodporovaný typ pole v záznamu.");

} // namespace

TADODataSetsList::TADODataSetsList(int reportMode)
    : THandleList(reportMode, QStringLiteral("ADODataSetsList"))
{
}

// The result for an absent handle differs by method: 0 from SetProperty, SetParameter, Edit and
// DeleteRecord, -1 from RecordCount, 1 from the others that log here. A result of 1 therefore does
// not prove that the dataset exists.
void TADODataSetsList::logAbsent(const char* operation, const QString& handle)
{
    // The entry ends with the handle and the operation, so Next on an unknown "ds1" ends in "ds1
    // (Next)".
    AppendErrorLog(ObjectName + QStringLiteral(": ") + AbsentText + handle + QStringLiteral(" (") +
                   QString::fromLatin1(operation) + QLatin1Char(')'));
}

// Called from the catch blocks, where the failure may have come before a node was found; hence
// both null checks.
void TADODataSetsList::cancelWork()
{
    if (WorkNode && WorkNode->Object)
        WorkNode->Object->cancel();
}

int TADODataSetsList::CommandTypeFromText(QString text)
{
    // The position in this array is the result, and SetProperty casts it to vx::ado::CommandType:
    // "cmdTable" gives 2. The order must keep matching that enum. The comparison is exact, so
    // "cmdtable" gives -1.
    static const char* const names[] = {"cmdUnknown",    "cmdText", "cmdTable",
                                        "cmdStoredProc", "cmdFile", "cmdTableDirect"};
    for (int i = 0; i < 6; ++i)
        if (text == QLatin1String(names[i]))
            return i;
    return -1;
}

int TADODataSetsList::CursorLocationFromText(QString text)
{
    return vx::database::cursorLocationFromText(text);
}

// Works on the current node without a lookup or a null check: the caller must hold the lock and
// have had SetWorkNode succeed. The dataset is left filtered, because Edit and DeleteRecord next
// move to the first matching row; turning the filter off is their task.
int TADODataSetsList::FilterCount(QString filter)
{
    TADODataSet* ds = WorkNode->Object.get();
    // The old filter is off while its text is replaced, so the count below is taken with the new
    // text alone.
    ds->setFiltered(false);
    ds->setFilter(filter);
    ds->setFiltered(true);
    return ds->recordCount();
}

int TADODataSetsList::CreateDataSet(QString handle)
{
    // The lambda gives a new dataset its starting settings. SetProperty can change the cursor
    // location later but has no name for the lock type, which stays pessimistic unless it is
    // changed through GetDataSet.
    return addHandle(handle, [] {
        auto ds = std::make_unique<TADODataSet>();
        ds->setCursorLocation(vx::ado::CursorLocation::UseClient);
        ds->setLockType(vx::ado::LockType::Pessimistic);
        return ds;
    });
}

int TADODataSetsList::DeleteDataSet(QString handle)
{
    // callers clear a handle before they create it: an absent one is a quiet 0
    return removeHandle(handle, [](std::unique_ptr<TADODataSet>& ds) { ds->close(); });
}

int TADODataSetsList::DataSetExists(QString handle)
{
    return handleExists(handle);
}

// Returns 1 when the value was handed over. An unknown property name, command type or cursor
// location gives 0 without a report and leaves the dataset unchanged; only a caught Error is
// reported.
int TADODataSetsList::SetProperty(QString handle, QString property, QString value)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("SetProperty", handle);
            return 0;
        }
        TADODataSet* ds = WorkNode->Object.get();
        if (property == QLatin1String("Active")) {
            ds->setActive(vx::database::propertyInteger(value) != 0);
        } else if (property == QLatin1String("CommandText")) {
            ds->setCommandText(value);
        } else if (property == QLatin1String("CommandType")) {
            const int type = CommandTypeFromText(value);
            // The check must precede the cast, since -1 is no command type.
            if (type < 0)
                return 0;
            ds->setCommandType(static_cast<vx::ado::CommandType>(type));
        } else if (property == QLatin1String("ConnectionString")) {
            ds->setConnectionString(value);
        } else if (property == QLatin1String("CursorLocation")) {
            const int location = CursorLocationFromText(value);
            if (location < 0)
                return 0;
            ds->setCursorLocation(static_cast<vx::ado::CursorLocation>(location));
        } else if (property == QLatin1String("Filter")) {
            ds->setFilter(value);
        } else if (property == QLatin1String("Filtered")) {
            ds->setFiltered(vx::database::propertyInteger(value) != 0);
        } else if (property == QLatin1String("Prepared")) {
            ds->setPrepared(vx::database::propertyInteger(value) != 0);
        } else {
            return 0;
        }
        return 1;
    } catch (const Error& e) {
        reportFailure(vx::database::propertyFailureLead, e.message());
        return 0;
    }
}

int TADODataSetsList::SetParameter(QString handle, QString name, QVariant value)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    if (!SetWorkNode(handle)) {
        logAbsent("SetParameter", handle);
        return 0;
    }
    WorkNode->Object->setParameter(name, value);
    return 1;
}

int TADODataSetsList::SetConnectionString(QString handle, QString connectionString)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("SetConnectionString", handle);
            return 1;
        }
        WorkNode->Object->setConnectionString(connectionString);
        return 1;
    } catch (const Error& e) {
        reportFailure(WorkNodeLead, e.message());
        return 0;
    }
}

// Null detaches the dataset from its connection. Any other connection must already be owned by a
// shared_ptr, as those in TADOConnectionsList are, because shared_from_this depends on it.
int TADODataSetsList::SetConnection(QString handle, TADOConnection* connection)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("SetConnection", handle);
            return 1;
        }
        // The dataset gets a shared hold, so the connection outlives the removal of its own handle
        // for as long as the dataset keeps it.
        WorkNode->Object->setConnection(connection ? connection->shared_from_this() : nullptr);
        return 1;
    } catch (const Error& e) {
        reportFailure(WorkNodeLead, e.message());
        return 0;
    }
}

int TADODataSetsList::Insert(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("Insert", handle);
            return 1;
        }
        WorkNode->Object->insert();
        return 1;
    } catch (const Error& e) {
        reportFailure(InsertLead, e.message());
        // Leaves no half-begun row behind for the next call on this dataset.
        cancelWork();
        return 0;
    }
}

// Opens for editing the first row that the filter selects and leaves the dataset unfiltered, with
// that row current. If rows 3 and 5 of five match, FilterCount gives 2, first() lands on row 3,
// and row 3 is edited with all five rows visible again.
int TADODataSetsList::Edit(QString handle, QString filter)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("Edit", handle);
            return 0;
        }
        TADODataSet* ds = WorkNode->Object.get();
        if (FilterCount(filter) != 0) {
            ds->first();
            // The bookmark must be taken while the filter still holds the position on the match;
            // after the filter is lifted it leads back to the same row.
            const vx::ado::Bookmark mark = ds->bookmark();
            ds->setFiltered(false);
            ds->gotoBookmark(mark);
            // Editing starts only after the filter is off, so a field changed so that it no longer
            // matches cannot drop the row from view.
            ds->edit();
            return 1;
        }
        // No match: the filter is lifted before the report, so that later calls see all rows
        // again.
        ds->setFiltered(false);
        ReportError(NotFoundText);
        return 0;
    } catch (const Error& e) {
        reportFailure(EditLead, e.message());
        cancelWork();
        return 0;
    }
}

// Deletes one row only, the first that the filter selects: with two matches the second one stays.
// No bookmark is needed as in Edit, because the deletion is done while the filter is on.
int TADODataSetsList::DeleteRecord(QString handle, QString filter)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("DeleteRecord", handle);
            return 0;
        }
        TADODataSet* ds = WorkNode->Object.get();
        if (FilterCount(filter) != 0) {
            ds->first();
            ds->deleteRecord();
            ds->setFiltered(false);
            return 1;
        }
        ds->setFiltered(false);
        ReportError(NotFoundText);
        return 0;
    } catch (const Error& e) {
        reportFailure(DeleteRecordLead, e.message());
        cancelWork();
        return 0;
    }
}

// Reports the row conflict that PostChecked hands back silently. Other errors were already
// reported there and leave refused empty, so each failure is reported once.
int TADODataSetsList::Post(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    std::optional<vx::ado::RowConflict> refused;
    // Takes the lock a second time on the same thread, which works because the mutex is recursive.
    const int posted = PostChecked(handle, refused);
    if (refused)
        reportFailure(PostLead, refused->message());
    return posted;
}

int TADODataSetsList::PostChecked(QString handle, std::optional<vx::ado::RowConflict>& refused,
                                  vx::ado::RowValues* kept)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // Clears what an earlier call may have left, so that a filled refused after the return belongs
    // to this post.
    refused.reset();
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("Post", handle);
            return 1;
        }
        TADODataSet* ds = WorkNode->Object.get();
        // Outside an edit or insert there is nothing to store, and the call succeeds without
        // touching the database.
        if (ds->state() == vx::ado::RecordsetState::Edit || ds->state() == vx::ado::RecordsetState::Insert)
            ds->post();
        // This handler stands before the one for Error, so that a conflict goes to the caller
        // instead of being reported here.
        return 1;
    } catch (const vx::ado::RowConflict& e) {
        refused = e;
        // The changes must be copied before cancelWork, which discards the edit that they belong
        // to.
        if (kept && WorkNode && WorkNode->Object)
            *kept = WorkNode->Object->changes();
        cancelWork();
        return 0;
    } catch (const Error& e) {
        reportFailure(PostLead, e.message());
        cancelWork();
        return 0;
    }
}

int TADODataSetsList::First(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("First", handle);
            return 1;
        }
        WorkNode->Object->first();
        return 1;
    } catch (const Error& e) {
        reportFailure(FirstLead, e.message());
        return 0;
    }
}

int TADODataSetsList::Last(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("Last", handle);
            return 1;
        }
        WorkNode->Object->last();
        return 1;
    } catch (const Error& e) {
        reportFailure(LastLead, e.message());
        return 0;
    }
}

// A result of 1 means that the move raised no error, not that another row was reached; a loop
// needs its own end test, such as RecordCount.
int TADODataSetsList::Next(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("Next", handle);
            return 1;
        }
        WorkNode->Object->next();
        return 1;
    } catch (const Error& e) {
        reportFailure(NextLead, e.message());
        return 0;
    }
}

// -1 stands for a failed count or an absent handle, so that 0 can mean an empty dataset.
QVariant TADODataSetsList::RecordCount(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            logAbsent("RecordCount", handle);
            return QVariant(-1);
        }
        return QVariant(WorkNode->Object->recordCount());
    } catch (const Error& e) {
        reportFailure(CountLead, e.message());
        return QVariant(-1);
    }
}

int TADODataSetsList::LoadFromFile(QVariant handle, QString fileName)
{
    // Checked before the lock and the lookup: a missing file gives 0 without a report or a log
    // entry, even when the handle is unknown too.
    if (!QFile::exists(fileName))
        return 0;
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        const QString text = handle.toString();
        if (!SetWorkNode(text)) {
            logAbsent("LoadFromFile", text);
            return 1;
        }
        WorkNode->Object->loadFromFile(fileName);
        return 1;
    } catch (const Error& e) {
        reportFailure(LoadLead, e.message());
        return 0;
    }
}

QVariant TADODataSetsList::SetFieldVariant(QVariant handle, QVariant fieldName, QVariant value)
{
    return AccessField(handle, fieldName, value, 0);
}

QVariant TADODataSetsList::GetFieldVariant(QVariant handle, QVariant fieldName)
{
    // The value argument only fills the place; AccessField does not use it when reading.
    return AccessField(handle, fieldName, QVariant(0), 1);
}

// Mode 0 writes and mode 1 reads. Both share the lookup and the type check, so a field type
// refused for reading is refused for writing as well. A write that succeeds returns 1, a read
// returns the field's value, and a caught Error gives 0.
QVariant TADODataSetsList::AccessField(QVariant handle, QVariant fieldName, QVariant value, int mode)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    QVariant result(0);
    // Taken outside the try block because the handler below puts it into the read error text.
    const QString name = fieldName.toString();
    try {
        const QString text = handle.toString();
        if (!SetWorkNode(text)) {
            logAbsent(mode == 0 ? "SetFieldVariant" : "GetFieldVariant", text);
            return QVariant(1);
        }
        TADODataSet* ds = WorkNode->Object.get();
        const int index = ds->requireField(name);
        const FieldType type = ds->field(index).type;
        // The types refused here are the three that ReadableType excludes; a change to one list
        // needs the same change in the other.
        switch (type) {
        case FieldType::Unknown:
        case FieldType::Variant:
            ReportError(UnknownTypeText);
            return QVariant(0);
        case FieldType::Bytes:
            ReportError(UnsupportedTypeText);
            return QVariant(1);
        default:
            break;
        }
        if (mode == 0) {
            ds->setValue(index, value);
            return QVariant(1);
        }
        return FieldVariant(*ds, index);
    } catch (const Error& e) {
        if (mode == 1)
            ReportError(ReadLead + name + QStringLiteral(", ") + e.message());
        else
            reportFailure(WriteLead, e.message());
        // Applies to reads as well as writes: after either failure the edit under way is given up,
        // and the caller must begin it again.
        cancelWork();
        return result;
    }
}

bool TADODataSetsList::ReadableType(FieldType type)
{
    return type != FieldType::Unknown && type != FieldType::Variant && type != FieldType::Bytes;
}

QVariant TADODataSetsList::FieldVariant(const TADODataSet& dataSet, int field)
{
    return FieldVariant(dataSet.valueOrEmpty(field), dataSet.field(field).type);
}

// Converts by the kind of the field's type, so that callers get a QString for text and an int for
// both integer kinds. A null value becomes an empty text or 0 there; the other kinds pass through
// as they came.
QVariant TADODataSetsList::FieldVariant(const QVariant& v, FieldType type)
{
    switch (vx::ado::valueKindOf(type)) {
    case vx::ado::ValueKind::Text:
        return QVariant(v.toString());
    case vx::ado::ValueKind::Integer:
    case vx::ado::ValueKind::LargeInt:
        return QVariant(static_cast<int>(v.toLongLong()));
    default:
        return v;
    }
}

// The list keeps ownership and the lock is released on return, so the pointer holds only until the
// dataset is deleted, and its use is not guarded against other threads. An unknown handle gives
// null without a log entry.
TADODataSet* TADODataSetsList::GetDataSet(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return SetWorkNode(handle) ? WorkNode->Object.get() : nullptr;
}
