/*
 * Keeps database connections under text handles and lets callers create, configure, look up and
 * drop them by handle. SetProperty and GetConnection select an entry through the shared WorkNode
 * under Lock and then work on its Object. Failures in SetProperty are reported as text and
 * returned as 0, so its ADO errors do not reach the caller.
 */
#include "vexmain/database/TADOConnectionsList.h"

#include "platform/ado/Error.h"
#include "vexmain/database/ListPropertyText.h"

TADOConnectionsList::TADOConnectionsList(int reportMode)
    : THandleList(reportMode, QStringLiteral("ADOConnectionsList"))
{
}

int TADOConnectionsList::CursorLocationFromText(QString text)
{
    return vx::database::cursorLocationFromText(text);
}

int TADOConnectionsList::CreateConnection(QString handle)
{
    return addHandle(handle, [] {
        auto connection = std::make_shared<TADOConnection>();
        connection->setCursorLocation(vx::ado::CursorLocation::UseClient);
        return connection;
    });
}

int TADOConnectionsList::DeleteConnection(QString handle)
{
    // Datasets that still work on the connection keep it (open) until they let it go.
    return removeHandle(handle, [](std::shared_ptr<TADOConnection>& connection) {
        // The reference parameter adds no count, so 1 means the list's own pointer is the last
        // one.
        if (connection.use_count() == 1)
            connection->close();
    });
}

int TADOConnectionsList::ConnectionExists(QString handle)
{
    return handleExists(handle);
}

void TADOConnectionsList::reportProperty(const QString& property, const QString& value, const QString& detail)
{
    QString text = vx::database::propertyFailureLead + property + QStringLiteral(" hodnotou: ") + value;
    // Tests for null, not empty: an empty but non-null detail still adds the comma.
    if (!detail.isNull())
        text += QStringLiteral(", ") + detail;
    ReportError(text);
}

int TADOConnectionsList::SetProperty(QString handle, QString property, QString value)
{
    // Held for the whole call, since another thread selecting its own handle would move WorkNode
    // between the lookup and the use.
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            reportProperty(property, value);
            return 0;
        }
        TADOConnection& c = *WorkNode->Object;
        if (property == QLatin1String("Connected")) {
            // "1" or "-1" opens, "0" closes; "true" is no integer, so it throws and ends in the
            // catch below with 0.
            if (vx::database::propertyInteger(value) != 0)
                c.open();
            else
                c.close();
            return 1;
        }
        if (property == QLatin1String("ConnectionString")) {
            c.setConnectionString(value);
            return 1;
        }
        if (property == QLatin1String("CursorLocation")) {
            const int location = CursorLocationFromText(value);
            // An unknown location gives -1 and falls through to the same report as an unknown
            // property name.
            if (location >= 0) {
                c.setCursorLocation(location == 1 ? vx::ado::CursorLocation::UseClient
                                                  : vx::ado::CursorLocation::UseServer);
                return 1;
            }
        }
        reportProperty(property, value);
        return 0;
    } catch (const vx::ado::Error& e) {
        reportProperty(property, value, e.message());
        return 0;
    }
}

TADOConnection* TADOConnectionsList::GetConnection(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // The raw pointer carries no ownership: it stays valid only while a shared pointer to the
    // connection remains.
    return SetWorkNode(handle) ? WorkNode->Object.get() : nullptr;
}
