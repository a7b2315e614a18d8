#pragma once
// Connections to a fresh firm database on either database: a SQLite file reached by a Jet
// connection text, or a database of the private PostgreSQL server reached through a data link.

#include "common/PgTestSupport.h"
#include "platform/ado/Connection.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vx::test {

class AdoBackend {
public:
    explicit AdoBackend(vx::ado::Dialect dialect);
    // The connection text of the fresh database.
    const QString& connectionText() const { return text_; }
    std::shared_ptr<vx::ado::Connection> open() const;
    const QTemporaryDir& dir() const { return dir_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<PgTestDatabase> pg_;
    QString text_;
};

// A value as text for comparing results of both databases (dates as "yyyy-MM-dd hh:mm:ss").
QString valueText(const QVariant& v);
std::string dialectName(vx::ado::Dialect d);
QString jetConnectionText(const QString& path);

} // namespace vx::test
