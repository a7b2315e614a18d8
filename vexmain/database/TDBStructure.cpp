#include "vexmain/database/TDBStructure.h"

#include "platform/ado/ConnectionText.h"

TDBStructure::TDBStructure(int reportMode)
{
    ReportMode = reportMode;
    ObjectName = QStringLiteral("TDBStructure");
}

int TDBStructure::DetectProvider(TADOConnection* connection)
{
    return connection ? vx::ado::detectProvider(connection->connectionString()) : vx::ado::ProviderNone;
}

int TDBStructure::DetectProviderFromUdl(QString connectionText)
{
    return vx::ado::detectProviderFromUdl(connectionText);
}

QString TDBStructure::ReadUdlConnectionString(QString connectionText)
{
    const QString path = vx::ado::udlFileName(connectionText);
    if (path.isEmpty())
        return QStringLiteral("0");
    const auto lines = vx::ado::readUdlLines(path);
    return lines ? vx::ado::providerLine(*lines) : QString();
}

int TDBStructure::WriteUdlFile(QString path, QString connectionText)
{
    return vx::ado::writeUdlFile(path, connectionText) ? 1 : 0;
}
