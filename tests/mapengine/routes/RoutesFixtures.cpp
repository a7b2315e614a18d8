#include "RoutesFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace routes_test {

namespace {

void runGenerator(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start("python3",
                 QStringList{qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/" + script} +
                     arguments);
    const bool ok = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit &&
                    python.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << script.toStdString() << " failed: " << python.readAllStandardError().toStdString();
}

} // namespace

QString fixtureDir()
{
    static QTemporaryDir dir;
    static bool written = false;
    if (!written) {
        runGenerator("routesfixtures.py", {dir.path()});
        written = true;
    }
    return dir.path();
}

QString netgenDir(const QString& command)
{
    const QString dir = fixtureDir() + "/netgen-" + command;
    static QStringList written;
    if (!written.contains(command)) {
        if (command == "grid")
            runGenerator("netgen.py", {command, dir + "/smallgrid.mrf", "--nodes", "70"});
        else
            runGenerator("netgen.py", {command, dir});
        written.append(command);
    }
    return dir;
}

QString fixture(const QString& fileName)
{
    return fixtureDir() + "/" + fileName;
}

QString networkPath(const QString& name, const char* extension)
{
    return fixture(name + "." + extension);
}

Network::Network(const QString& name, std::uint16_t engineID, int preload)
    : path(name == "smallgrid" ? netgenDir("grid") + "/smallgrid.mrf" : networkPath(name))
{
    opened = file.Open(path.toUtf8().constData());
    const QString base = path.left(path.size() - 3);
    roads.ReadArray(base + "rbd");
    areas = std::make_unique<CAreasArray>(nullptr, engineID, &roads);
    areasRead = areas->ReadArray(base + "abd", &file, preload);
}

} // namespace routes_test
