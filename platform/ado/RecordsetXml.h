#pragma once
// Recordset files in the XML persistence form of ADO: an s:Schema that names each column with
// its type (s:AttributeType / s:datatype), then rs:data with one z:row per row, each value an
// attribute (a missing attribute is NULL), dates as yyyy-mm-ddThh:mm:ss, UTF-8. The sections
// rs:insert, rs:update (rs:original followed by the changed values) and rs:delete of a file
// saved with pending changes are applied on reading. No DTD or entity is ever processed.

#include "platform/ado/RecordsetField.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace vx::ado {

struct RecordsetData {
    std::vector<Field> fields;
    std::vector<std::vector<QVariant>> rows;
};

struct RecordsetXmlLimits {
    qint64 maxFileBytes = 256LL * 1024 * 1024;
    int maxColumns = 2000;
    qint64 maxRows = 5000000;
    int maxDepth = 256; // elements inside each other
};

// Throws Error with a Czech message on a file that cannot be read, is not a recordset file,
// is malformed or is beyond the limits.
RecordsetData readRecordsetXml(const QString& path, const RecordsetXmlLimits& limits = {});
RecordsetData parseRecordsetXml(const QByteArray& bytes, const RecordsetXmlLimits& limits = {});

// The same reading with each row handed on as it is read, none kept: columns once, before the
// first row (or at the end when there is none), then row for each row in the order
// readRecordsetXml keeps them, its values as there (it may take them). A failure throws after the
// rows before it were handed on.
struct RecordsetXmlSink {
    std::function<void(const std::vector<Field>& fields)> columns;
    std::function<void(std::vector<QVariant>& values)> row;
};
void readRecordsetXmlRows(const QString& path, const RecordsetXmlSink& sink,
                          const RecordsetXmlLimits& limits = {});
void parseRecordsetXmlRows(const QByteArray& bytes, const RecordsetXmlSink& sink,
                           const RecordsetXmlLimits& limits = {});

// The file text of the columns and rows.
QByteArray recordsetXmlBytes(const std::vector<Field>& fields,
                             const std::vector<const std::vector<QVariant>*>& rows);
// Writes the file atomically (a temporary file renamed over the old one); throws Error.
void writeRecordsetXml(const QString& path, const std::vector<Field>& fields,
                       const std::vector<const std::vector<QVariant>*>& rows);

} // namespace vx::ado
