#pragma once
// Columns of a recordset: their declared type and the conversions between a column's kind and a
// QVariant. Values are held as: integers int (large integers qlonglong), booleans bool, doubles
// double, currency vx::ado::Currency, date-times QDateTime, texts QString, bytes QByteArray;
// NULL as an invalid QVariant.

#include "platform/ado/Currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vx::ado {

enum class FieldType {
    Unknown,
    Variant,
    String,
    Memo,
    SmallInt,
    Integer,
    AutoInc,
    LargeInt,
    Boolean,
    Float,
    Currency,
    DateTime,
    Bytes,
};

// How a field's values are held.
enum class ValueKind { Integer, LargeInt, Boolean, Double, Currency, DateTime, Text, Bytes, Other };

ValueKind valueKindOf(FieldType type);
bool isTextType(FieldType type);
bool isIntegerType(FieldType type);

struct Field {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a text column, 0 when unbounded
    bool nullable = true;
};

// The kind of a column from its declared type text (as a table was created on any provider).
FieldType fieldTypeFromDeclaration(const QString& declaration);

// The value of a NULL field of the type: "", 0, false, 0.0, currency 0 or the zero date-time.
QVariant emptyValue(FieldType type);

// A value as the field type holds it. An invalid or null value gives NULL (an invalid QVariant).
// Throws Error when the value does not convert.
QVariant convertToFieldType(FieldType type, const QVariant& value);

// A value as the field holds it (convertToFieldType); throws Error also for a text longer than
// the column takes.
QVariant fieldValue(const Field& field, const QVariant& value);

// A value of the field type as it is bound to a statement; NULL keeps the type of its column.
QVariant databaseValue(FieldType type, const QVariant& value);

// Reads a date-time text: ISO (2026-01-05T10:00:00, a blank in place of the T, optional
// fraction, date alone), or the Czech form d.M.yyyy [H:mm[:ss]]. Invalid when it is none.
QDateTime parseDateTimeText(const QString& text);

// Names the system zone file in TZ when TZ is unset (":/etc/localtime", the file glibc reads
// then). Unset, glibc checks the file again with a stat call on every local date-time
// conversion; named, it keeps the zone it read. The zone and every instant stay the same.
// Runs before main in every program that links the field conversions.
void keepLocalZoneLoaded();

// Day count since 30.12.1899 with the time as the fraction, as date values are numbered.
QDateTime dateTimeFromSerial(double serial);

} // namespace vx::ado
