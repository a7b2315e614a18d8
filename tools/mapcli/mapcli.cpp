// mapcli COMMAND ARGUMENTS...: the map engine's files and functions from the command line.
//
//   mapcli grfdump FILE [MEMBER]    a graphic file (or a group file's member, found in any
//                                   letter case) as text: head, markers, blocks, one line per
//                                   record; a group file without MEMBER lists its directory
//   mapcli ldfdump ATLAS            the layer set of an installed atlas: record, extent, units,
//                                   layer-set files, layers with their graphic files and types
//   mapcli view ATLAS W H ZOOM X Y  a map window of W x H pixels on the atlas, moved to (X, Y)
//                                   at ZOOM: whole-map factor F, span S, half extents, rectangle

#include "tools/mapcli/mapcli.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int usage(QTextStream& err)
{
    err << "použití: mapcli grfdump SOUBOR [ČLEN]\n"
           "        mapcli ldfdump ATLAS\n"
           "        mapcli view ATLAS ŠÍŘKA VÝŠKA ZOOM X Y\n";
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
    if (command == QLatin1String("ldfdump"))
        return ldfdump(arguments, out, err);
    if (command == QLatin1String("view"))
        return view(arguments, out, err);
    err << "mapcli: neznámý příkaz " << command << "\n";
    return usage(err);
}
