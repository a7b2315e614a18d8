// mapcli COMMAND ARGUMENTS...: the map engine's files and functions from the command line.
//
//   mapcli grfdump FILE [MEMBER]    a graphic file (or a group file's member, found in any
//                                   letter case) as text: head, markers, blocks, one line per
//                                   record; a group file without MEMBER lists its directory

#include "tools/mapcli/mapcli.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int usage(QTextStream& err)
{
    err << "použití: mapcli grfdump SOUBOR [ČLEN]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage(err);
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("grfdump"))
        return grfdump(arguments, out, err);
    err << "mapcli: neznámý příkaz " << command << "\n";
    return usage(err);
}
