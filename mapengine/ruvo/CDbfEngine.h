#pragma once
// The dBASE operations that route descriptions read the settlements table with: a table opened
// by file name, its production index, a tag as the order, a numeric seek and a column's text.
// The map engine's dBASE module serves them; tests give a double.

#include <QByteArray>

#include <memory>
#include <optional>

class CDbfTable {
public:
    // Closes the table.
    virtual ~CDbfTable() = default;
    // 0 when the table has no production index.
    virtual int OpenProductionIndex() = 0;
    // Makes the index tag of that name the table's order; 0 when there is no such tag.
    virtual int SelectTag(const char* name) = 0;
    // Seeks the number as key of the current order; 0 when found (the record becomes current).
    virtual int Seek(double key) = 0;
    // The current record's value of the column (Windows-1250); none when the column is absent.
    virtual std::optional<QByteArray> FieldText(const char* column) = 0;
};

class CDbfEngine {
public:
    virtual ~CDbfEngine() = default;
    // The opened table, or null.
    virtual std::unique_ptr<CDbfTable> Open(const QByteArray& fileName) = 0;
    // Clears the engine's error state.
    virtual void ClearError() = 0;
};
