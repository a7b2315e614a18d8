#pragma once
// The data objects of a layout at run time: each table or query object of the form gets a
// ReportDataSet that reads its rows from the firm database. The layout keeps what is stored
// (table name, command text, filter); the run-time objects keep connections and rows.
//
// Every data object opens a connection of its own from the connection text the caller gives
// (never one stored in the layout), read-only: a SQLite file in Mode=Read, a PostgreSQL
// database in read-only transactions. A query object runs one SELECT in the Jet dialect with
// bound :name parameters; anything else is refused before it reaches the database. A data
// object that is left closed has no rows.

#include "platform/ado/Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace vx::ado {
class Connection;
}

namespace vx::report {

class LayoutForm;
class TComponent;
class TDataSetComponent;

// Why a command text may not be run by a report: empty when it is one SELECT that reads only,
// calls only the allowed functions and reads no catalog of the database (vx::ado::outsideSqlProblem).
QString CheckReportQuery(const QString& jetSql);

// The connection text turned read-only: Mode=Read for a SQLite firm file, the provider line of a
// data link read and marked so. The text is returned unchanged when it names no known provider
// (opening it then fails with the database layer's message).
QString ReadOnlyConnectionText(const QString& connectionText);

// The result column names as Jet gives them: unaliased columns of one name that come from
// several tables of the select list are named "table.column"; the others keep their names.
// The select list is read from the query; a list with "*" leaves the names as they are.
QStringList JetColumnNames(const QString& jetSql, const QStringList& columnNames);

class ReportDataSet {
public:
    // The layout's name goes into every message.
    ReportDataSet(TDataSetComponent& component, QString layoutName);
    ~ReportDataSet();
    ReportDataSet(const ReportDataSet&) = delete;
    ReportDataSet& operator=(const ReportDataSet&) = delete;

    TDataSetComponent& Component() const { return *component_; }
    QString Name() const;

    // Take effect at the next Open().
    void SetConnectionText(const QString& text) { connectionText_ = text; }
    const QString& ConnectionText() const { return connectionText_; }
    // A query object's command text; the layout's until set.
    void SetCommandText(const QString& text) { commandText_ = text; }
    const QString& CommandText() const { return commandText_; }
    // Values of the command's :name parameters (letter case ignored).
    void SetParameters(const vx::ado::Params& values) { recordset_.setParameters(values); }
    void SetParameter(const QString& name, const QVariant& value) { recordset_.setParameter(name, value); }
    const vx::ado::Params& Parameters() const { return recordset_.parameters(); }
    // The filter (the recordset filter language); the layout's until set. Applied at once to an
    // open data object; a filter that does not fit is reported and leaves the rows unfiltered.
    void SetFilter(const QString& filter);
    const QString& Filter() const { return filter_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // A table object without a master comes in the order of its IndexFieldNames (field names
    // separated by ';'); a name of no field is a fault of the open.
    // False, with the fault reported through the error sink (naming the layout and the data
    // object), when the command is refused or the database fails; the object stays closed.
    bool Open();
    void Close();
    bool IsOpen() const { return recordset_.active(); }
    // The last fault of Open(); empty after a successful one.
    const QString& LastError() const { return lastError_; }

    // Rows (none while closed). After the last row the values stay those of the last row.
    int RecordCount() const;
    void First();
    void Next();
    void Prior();
    bool Eof() const;
    int RecordNumber() const;

    // A detail object of a master: its rows are those whose detail fields hold the master's
    // current values of the master fields (in pairs, in order). Set by ReportData from the
    // layout's MasterSource or DataSource with MasterFields and IndexFieldNames.
    void SetMaster(ReportDataSet* master, QStringList masterFields, QStringList detailFields);
    ReportDataSet* Master() const { return master_; }
    // The rows of the master's current row, the cursor on the first; false, reported once per
    // open, when a field of the link is missing (the object then shows no rows).
    bool FollowMaster();
    // The values of the fields in every row, the cursor left where it was.
    std::vector<std::vector<QVariant>> ReadRows(const std::vector<int>& fields);

    // Columns: names as Jet gives them; lookup without letter case, also by the "table.column"
    // of a column named in the select list. -1 when absent.
    int FieldCount() const;
    QString FieldName(int field) const;
    int FieldIndex(const QString& name) const;
    const vx::ado::Field& Field(int field) const { return recordset_.field(field); }
    // NULL as an invalid QVariant.
    QVariant Value(int field) const;

    // The connection of an open object (for checks); null while closed.
    std::shared_ptr<vx::ado::Connection> Connection() const { return connection_; }
    // The rows, for readers that walk them by themselves.
    const vx::ado::Recordset& Recordset() const { return recordset_; }

private:
    QString Fail(const QString& reason);
    QString Statement(QString* refusal) const;
    void BuildNames();

    TDataSetComponent* component_;
    QString layoutName_;
    QString connectionText_;
    QString commandText_;
    QString filter_;
    bool filtered_ = false;
    QString lastError_;
    std::shared_ptr<vx::ado::Connection> connection_;
    vx::ado::Recordset recordset_;
    QStringList names_;
    QHash<QString, int> lookup_;
    // The master link and, while it is followed, the rows of the master's row.
    ReportDataSet* master_ = nullptr;
    QStringList masterFields_, detailFields_;
    bool linked_ = false;
    bool linkBuilt_ = false;
    bool linkBroken_ = false;
    QHash<QString, std::vector<vx::ado::Bookmark>> linkIndex_;
    std::vector<vx::ado::Bookmark> linkRows_;
    std::size_t linkPos_ = 0;
};

// The run-time data objects of one layout form, in the form's order.
class ReportData {
public:
    explicit ReportData(LayoutForm& form, const QString& layoutName = QString());
    ~ReportData();
    ReportData(const ReportData&) = delete;
    ReportData& operator=(const ReportData&) = delete;

    const QString& LayoutName() const { return layoutName_; }
    const std::vector<std::unique_ptr<ReportDataSet>>& DataSets() const { return dataSets_; }
    // The data object behind a table, query or data source of the form; none for another
    // component or none.
    ReportDataSet* Find(const TComponent* component) const;
    ReportDataSet* FindByName(const QString& name) const;

    // Every data object on the connection text.
    void SetConnectionText(const QString& text);
    // Opens every data object; false when any failed (each failure is reported).
    bool OpenAll();
    void CloseAll();

private:
    QString layoutName_;
    std::vector<std::unique_ptr<ReportDataSet>> dataSets_;
};

} // namespace vx::report
