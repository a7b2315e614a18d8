// vx_firmbuilder FILE [KILL_AT]: makes a firm file as the program does (schema, then a version
// record) and kills itself at statement KILL_AT of the schema run (-1: while the version is
// written, after the record). Without KILL_AT it prints the number of statements it sent.

#include "vexmain/database/TDBStructure.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QString file = args[1];
    const int killAt = args.size() > 2 ? args[2].toInt() : 0;
    TDBStructure structure(0);
    int sent = 0;
    structure.StatementSent = [&](const QString&) {
        if (++sent == killAt)
            std::raise(SIGKILL);
    };
    structure.FileBuilt = [&](TADOConnection* built) {
        built->execute(QStringLiteral("insert into verze (datum, verze) values (#12/14/2026#, '3.850')"));
        if (killAt == -1)
            std::raise(SIGKILL);
        return true;
    };
    TADOConnection connection;
    connection.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file);
    const int made = structure.CreateDatabase(&connection, file);
    std::printf("%d\n", sent);
    return made == 1 ? 0 : 1;
}
