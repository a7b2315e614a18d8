#pragma once
// The schema builder of the firm database: provider detection and data-link files.

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TErrorClass.h"

#include <QString>

class TDBStructure : public TErrorClass {
public:
    explicit TDBStructure(int reportMode);

    // 0 none or not recognised, 1 Jet 4, 2 SQL Server, 3 Sybase: read from the connection's
    // connection text and, when it names one, its data link. Nothing is reported.
    int DetectProvider(TADOConnection* connection);
    int DetectProviderFromUdl(QString connectionText);
    // The provider line of the data link a connection text names; empty when the file has none
    // or cannot be read; "0" when the text names no data link.
    QString ReadUdlConnectionString(QString connectionText);
    // Writes the data link (only its owner may read it); 1 written, 0 it cannot be.
    int WriteUdlFile(QString path, QString connectionText);
};
