#include "vexmain/database/TADOConnectionsList.h"

#include "platform/ado/Error.h"
#include "vexmain/database/ListPropertyText.h"

namespace {

const QString DuplicateText = QStringLiteral("Objekt s daným popisovačem už existuje: ");
const QString CreateLead = QStringLiteral("Chyba při vytváření instance třídy: ");
const QString DeleteLead = QStringLiteral("Chyba při mazání objektu. ");
const QString ExistsLead = QStringLiteral("Chyba při testu existence objektu. ");
const QString PropertyLead = QStringLiteral("Chyba při nastavování property: ");

} // namespace

TADOConnectionsList::TADOConnectionsList(int reportMode)
{
    ReportMode = reportMode;
    ObjectName = QStringLiteral("ADOConnectionsList");
}

TADOConnectionsList::~TADOConnectionsList()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    while (Head) {
        node* next = Head->Next;
        delete Head; // the connection closes when nothing else holds it
        Head = next;
    }
    WorkNode = nullptr;
}

int TADOConnectionsList::SetWorkNode(QString handle)
{
    for (node* n = Head; n; n = n->Next) {
        if (n->Handle == handle) {
            WorkNode = n;
            return 1;
        }
    }
    return 0;
}

int TADOConnectionsList::CursorLocationFromText(QString text)
{
    return vx::database::cursorLocationFromText(text);
}

int TADOConnectionsList::CreateConnection(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        for (WorkNode = Head; WorkNode; WorkNode = WorkNode->Next) {
            if (WorkNode->Handle == handle) {
                ReportError(DuplicateText + handle);
                return 0;
            }
        }
        auto connection = std::make_shared<TADOConnection>();
        connection->setCursorLocation(vx::ado::CursorLocation::UseClient);
        node* n = new node;
        n->Handle = handle;
        n->Object = std::move(connection);
        n->Next = Head;
        Head = n;
        return 1;
    } catch (const vx::ado::Error& e) {
        ReportError(CreateLead + QStringLiteral(", ") + e.message());
        return 0;
    }
}

int TADOConnectionsList::DeleteConnection(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        node* previous = nullptr;
        node* n = Head;
        while (n && n->Handle != handle) {
            previous = n;
            n = n->Next;
        }
        if (!n)
            return 0;
        // Datasets that still work on the connection keep it (open) until they let it go.
        const bool shared = n->Object.use_count() > 1;
        if (!shared)
            n->Object->close();
        if (previous)
            previous->Next = n->Next;
        else
            Head = n->Next;
        if (WorkNode == n)
            WorkNode = nullptr;
        delete n;
        return 1;
    } catch (const vx::ado::Error& e) {
        ReportError(DeleteLead + QStringLiteral(", ") + e.message());
        return 0;
    }
}

int TADOConnectionsList::ConnectionExists(QString handle)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        return SetWorkNode(handle);
    } catch (const vx::ado::Error& e) {
        ReportError(ExistsLead + QStringLiteral(", ") + e.message());
        return 0;
    }
}

void TADOConnectionsList::reportProperty(const QString& property, const QString& value, const QString& detail)
{
    QString text = PropertyLead + property + QStringLiteral(" hodnotou: ") + value;
    if (!detail.isNull())
        text += QStringLiteral(", ") + detail;
    ReportError(text);
}

int TADOConnectionsList::SetProperty(QString handle, QString property, QString value)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    try {
        if (!SetWorkNode(handle)) {
            reportProperty(property, value);
            return 0;
        }
        TADOConnection& c = *WorkNode->Object;
        if (property == QLatin1String("Connected")) {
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
    return SetWorkNode(handle) ? WorkNode->Object.get() : nullptr;
}
