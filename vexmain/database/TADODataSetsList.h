#pragma once
// The program's datasets under text handles (compared exactly, letter case counting), newest
// first. A caller creates a dataset, binds it to a connection, sets its SQL and opens it by
// properties given as texts, walks the rows, reads and writes fields as Variants by name, edits
// or deletes the row a filter text selects, posts and deletes the dataset again. Every failure
// is reported through the list's mode and turned into a failure value.
//
// A call naming a handle that no dataset has gives its quiet result and is also written to
// "error.log", whatever the mode, so that a mistyped handle does not pass unnoticed.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "vexmain/database/THandleList.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

using TADODataSet = vx::ado::Recordset;
using TADOConnection = vx::ado::Connection;

class TADODataSetsList : public THandleList<std::unique_ptr<vx::ado::Recordset>> {
public:
    explicit TADODataSetsList(int reportMode);

    int CreateDataSet(QString handle);
    int DeleteDataSet(QString handle);
    int DataSetExists(QString handle);
    // "Active", "CommandText", "CommandType", "ConnectionString", "CursorLocation", "Filter",
    // "Filtered", "Prepared".
    int SetProperty(QString handle, QString property, QString value);
    // The value of the :name parameter of the dataset's query, bound at its next opening.
    int SetParameter(QString handle, QString name, QVariant value);
    int SetConnectionString(QString handle, QString connectionString);
    int SetConnection(QString handle, TADOConnection* connection);
    int Insert(QString handle);
    int Edit(QString handle, QString filter);
    int DeleteRecord(QString handle, QString filter);
    int Post(QString handle);
    // As Post, but an edit refused because another user changed or deleted the row is not
    // reported: it is handed back in refused and the result is 0. The edit is cancelled, the row
    // holding what is stored now; kept (when given) receives the changes of the fields nobody
    // else changed, which the refused edit would keep.
    int PostChecked(QString handle, std::optional<vx::ado::RowConflict>& refused,
                    vx::ado::RowValues* kept = nullptr);
    int First(QString handle);
    int Last(QString handle);
    int Next(QString handle);
    QVariant RecordCount(QString handle);
    int LoadFromFile(QVariant handle, QString fileName);
    QVariant SetFieldVariant(QVariant handle, QVariant fieldName, QVariant value);
    QVariant GetFieldVariant(QVariant handle, QVariant fieldName);
    TADODataSet* GetDataSet(QString handle);
    // Whether GetFieldVariant reads a field of the type; the value it gives for the current row,
    // and for a value (NULL as the type's empty value) of a field of the type.
    static bool ReadableType(vx::ado::FieldType type);
    static QVariant FieldVariant(const TADODataSet& dataSet, int field);
    static QVariant FieldVariant(const QVariant& value, vx::ado::FieldType type);

    // Internal (no lock of their own).
    int FilterCount(QString filter);
    QVariant AccessField(QVariant handle, QVariant fieldName, QVariant value, int mode);
    int CommandTypeFromText(QString text);
    int CursorLocationFromText(QString text);

private:
    void logAbsent(const char* operation, const QString& handle);
    void cancelWork();
};
