#pragma once
// What a recordset needs of the connection it runs on: the open Qt SQL database, the provider
// number and the rewriting of Jet-dialect SQL for it.

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace vx::ado {

class RecordsetSource {
public:
    virtual ~RecordsetSource() = default;
    // 1 for the embedded SQLite file, 2 for PostgreSQL.
    virtual int providerNumber() const = 0;
    // The open database; throws AdoError when the connection is not open.
    virtual QSqlDatabase openDatabase() = 0;
    // The command text rewritten for the provider.
    virtual QString translateSql(const QString& jetSql) const = 0;
};

// A source over a Qt SQL connection name, the SQL passed unchanged.
class QtSqlSource : public RecordsetSource {
public:
    explicit QtSqlSource(QString connectionName) : connectionName_(std::move(connectionName)) {}
    int providerNumber() const override;
    QSqlDatabase openDatabase() override;
    QString translateSql(const QString& sql) const override { return sql; }

private:
    QString connectionName_;
};

// Opens a recordset's own connection text ("ConnectionString" of a dataset). Installed by the
// connection layer; without one such a text cannot be opened.
using SourceFactory = std::function<std::shared_ptr<RecordsetSource>(const QString& connectionText)>;
void setSourceFactory(SourceFactory factory);
std::shared_ptr<RecordsetSource> sourceForConnectionText(const QString& connectionText);

} // namespace vx::ado
