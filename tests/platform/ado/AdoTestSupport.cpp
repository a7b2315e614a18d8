/*
 * Creates a fresh firm database for a test and opens connections to it in the same way on either
 * database. The AdoBackend constructor makes the database and fixes one connection text, from
 * which every call of open builds a new connection. The other functions give connection texts,
 * values and dialects as plain text for the tests.
 */
#include "AdoTestSupport.h"

#include <QDateTime>

#include <stdexcept>

namespace vx::test {

QString jetConnectionText(const QString& path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
           QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False");
}

AdoBackend::AdoBackend(vx::ado::Dialect dialect)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    if (dialect == vx::ado::Dialect::Sqlite) {
        const QString path = dir_.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::ado::Connection::createSqliteDatabase(path);
        text_ = jetConnectionText(path);
    } else {
        pg_ = std::make_unique<PgTestDatabase>();
        const QString udl = dir_.filePath(QStringLiteral("Firma1.udl"));
        if (!vx::ado::writeUdlFile(udl, pg_->initString()))
            throw std::runtime_error("cannot write the data link");
        text_ = QStringLiteral("FILE NAME=") + udl;
    }
}

std::shared_ptr<vx::ado::Connection> AdoBackend::open() const
{
    auto c = std::make_shared<vx::ado::Connection>();
    c->setConnectionString(text_);
    c->open();
    return c;
}

QString valueText(const QVariant& v)
{
    // Tested before the type, because a null date would otherwise come out as empty text.
    // Milliseconds are dropped from dates below.
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return v.toString();
}

std::string dialectName(vx::ado::Dialect d)
{
    return d == vx::ado::Dialect::Sqlite ? "Sqlite" : "Postgres";
}

} // namespace vx::test
