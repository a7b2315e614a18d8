// mapcli COMMAND ARGUMENTS...: the map engine's files and functions from the command line.
//
//   mapcli grfdump FILE [MEMBER]    a graphic file (or a group file's member, found in any
//                                   letter case) as text: head, markers, blocks, one line per
//                                   record; a group file without MEMBER lists its directory
//   mapcli ldfdump ATLAS            the layer set of an installed atlas: record, extent, units,
//                                   layer-set files, layers with their graphic files and types
//   mapcli view ATLAS W H ZOOM X Y  a map window of W x H pixels on the atlas, moved to (X, Y)
//                                   at ZOOM: whole-map factor F, span S, half extents, rectangle
//   mapcli render ATLAS W H ZOOM X Y OUT.png [--active REQUESTS]
//                                   the view painted into a PNG picture, after the active-object
//                                   requests of the JSON file REQUESTS (a list of objects with
//                                   "op", "name", "group", "flags", "rect", "codes", "points",
//                                   "lines"), each sent with redraw
//   mapcli pcd CODE                 the position of a postcode: first and second coordinate
//   mapcli nearest ATLAS LAYER X Y [FILTER]
//                                   the record of the layer's table nearest to (X, Y) among
//                                   those the dBASE expression FILTER selects: "code x y"

#include "tools/mapcli/mapcli.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int usage(QTextStream& err)
{
    err << "použití: mapcli grfdump SOUBOR [ČLEN]\n"
           "        mapcli ldfdump ATLAS\n"
           "        mapcli view ATLAS ŠÍŘKA VÝŠKA ZOOM X Y\n"
           "        mapcli render ATLAS ŠÍŘKA VÝŠKA ZOOM X Y VÝSTUP.png [--active POŽADAVKY]\n"
           "        mapcli pcd PSČ\n"
           "        mapcli nearest ATLAS VRSTVA X Y [FILTR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Painting needs fonts: render runs on a display of its own when none is given.
    const bool painting = argc > 1 && std::strcmp(argv[1], "render") == 0;
    if (painting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(painting ? new QGuiApplication(argc, argv)
                                                   : new QCoreApplication(argc, argv));
    QTextStream out(stdout), err(stderr);
    QStringList arguments = app->arguments().mid(1);
    if (arguments.isEmpty())
        return usage(err);
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("grfdump"))
        return grfdump(arguments, out, err);
    if (command == QLatin1String("ldfdump"))
        return ldfdump(arguments, out, err);
    if (command == QLatin1String("view"))
        return view(arguments, out, err);
    if (command == QLatin1String("render"))
        return render(arguments, err);
    if (command == QLatin1String("pcd"))
        return pcd(arguments, out, err);
    if (command == QLatin1String("nearest"))
        return nearest(arguments, out, err);
    err << "mapcli: neznámý příkaz " << command << "\n";
    return usage(err);
}
