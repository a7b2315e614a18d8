/*
 * Looks up a named Qt SQL connection afresh on each call and passes connection texts to one shared
 * factory, which must be installed before use.
 */
#include "platform/ado/RecordsetSource.h"

#include "platform/ado/AdoError.h"

#include <QSqlDriver>

namespace vx::ado {

int QtSqlSource::providerNumber() const
{
    // The false argument keeps this lookup from opening the connection.
    const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    return db.driverName() == QLatin1String("QPSQL") ? 2 : 1;
}

QSqlDatabase QtSqlSource::openDatabase()
{
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.isValid() || !db.isOpen())
        throw AdoError(QStringLiteral("Spojení s databází není otevřeno."));
    return db;
}

namespace {
SourceFactory& factory()
{
    // Created on first use, so installing a factory works even during static initialisation.
    static SourceFactory f;
    return f;
}
} // namespace

void setSourceFactory(SourceFactory f) { factory() = std::move(f); }

std::shared_ptr<RecordsetSource> sourceForConnectionText(const QString& connectionText)
{
    if (!factory())
        throw AdoError(QStringLiteral("Připojovací řetězec nelze otevřít: chybí vrstva připojení."));
    return factory()(connectionText);
}

} // namespace vx::ado
