// Developer tool for firm databases:
//   vxdbtool create FILE.mdb              a new SQLite firm file with the whole schema
//   vxdbtool create TEMPLATE.udl NAME     a new server database NAME on the server that the data
//                                         link reaches, with its data link NAME.udl beside it
//   vxdbtool schema FILE.mdb|FILE.udl     the tables and their columns, in catalog order
//   vxdbtool upgrade FILE.mdb|FILE.udl    the schema run on an existing database

#include "platform/ado/Connection.h"
#include "vexmain/database/TDBStructure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

QString connectionText(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    if (path.endsWith(QStringLiteral(".udl"), Qt::CaseInsensitive))
        return QStringLiteral("FILE NAME=") + full;
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + full +
           QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False");
}

// Opens a connection to the database of a path; false after telling why.
bool openDatabase(TADOConnection& c, const QString& path)
{
    c.setConnectionString(connectionText(path));
    try {
        c.open();
        return true;
    } catch (const std::exception& e) {
        err() << QString::fromUtf8(e.what()) << "\n";
        return false;
    }
}

int usage()
{
    err() << "Použití: vxdbtool create SOUBOR.mdb | create SABLONA.udl NAZEV | schema SOUBOR | upgrade "
             "SOUBOR\n";
    return 2;
}

int create(const QStringList& args)
{
    TDBStructure s(0);
    TADOConnection c;
    const QString path = args.at(0);
    if (path.endsWith(QStringLiteral(".udl"), Qt::CaseInsensitive)) {
        if (args.size() != 2)
            return usage();
        const QString name = args.at(1);
        if (!TDBStructure::IsPlainDatabaseName(name)) {
            err() << "Název databáze smí obsahovat jen písmena, číslice, \"_\" a \"-\": " << name << "\n";
            return 1;
        }
        // The template reaches a database of the server (often "postgres") where an ordinary
        // role may make nothing: the new database gets the dialect's objects.
        c.setInstallsDialect(false);
        if (!openDatabase(c, path))
            return 1;
        s.DataDirectory = QFileInfo(path).absolutePath();
        if (!s.CreateServerDatabase(&c, name)) {
            err() << "Databázi nelze vytvořit: " << name << "\n";
            return 1;
        }
        if (!s.UpgradeSchema(&c)) {
            err() << "Schéma databáze nelze vytvořit: " << name << "\n";
            return 1;
        }
        out() << "Vytvořena databáze " << name << " s datovým propojením "
              << QFileInfo(path).absoluteDir().filePath(name + QStringLiteral(".udl")) << "\n";
        return 0;
    }
    if (args.size() != 1)
        return usage();
    if (QFileInfo::exists(path)) {
        err() << "Soubor už existuje: " << path << "\n";
        return 1;
    }
    c.setConnectionString(connectionText(path));
    if (!s.CreateDatabase(&c, QFileInfo(path).absoluteFilePath())) {
        err() << "Databázi nelze vytvořit: " << path << "\n";
        return 1;
    }
    out() << "Vytvořen soubor " << path << "\n";
    return 0;
}

int schema(const QString& path)
{
    TDBStructure s(0);
    if (!s.OpenCatalog(connectionText(path))) {
        err() << "Katalog databáze nelze otevřít: " << path << "\n";
        return 1;
    }
    const int tables = s.GetTablesCount();
    if (tables < 0) {
        err() << s.LastMessage << "\n";
        return 1;
    }
    for (int i = 0; i < tables; ++i) {
        out() << s.GetTableName(i) << "\n";
        const int columns = s.GetColumnCount(i);
        for (int j = 0; j < columns; ++j)
            out() << "  " << s.GetColumnName(i, j) << "\n";
    }
    s.OpenCatalog(QString());
    return s.ErrorFlag ? 1 : 0;
}

int upgrade(const QString& path)
{
    TDBStructure s(0);
    TADOConnection c;
    if (!openDatabase(c, path))
        return 1;
    int statements = 0;
    s.StatementSent = [&](const QString& sql) {
        ++statements;
        out() << sql << "\n";
    };
    const int result = s.CheckSchema(&c);
    out() << "Příkazů: " << statements << ", výsledek: " << result << "\n";
    return result ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("create"))
        return create(args);
    if (verb == QLatin1String("schema") && args.size() == 1)
        return schema(args.at(0));
    if (verb == QLatin1String("upgrade") && args.size() == 1)
        return upgrade(args.at(0));
    return usage();
}
