#include "RoutesFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace routes_test {

QString fixtureDir()
{
    static QTemporaryDir dir;
    static bool written = false;
    if (!written) {
        const QString script = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + "/tools/netgen/routesfixtures.py";
        QProcess python;
        python.start("python3", { script, dir.path() });
        const bool ok = python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit
            && python.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << "fixture generator failed: " << python.readAllStandardError().toStdString();
        written = true;
    }
    return dir.path();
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
    : path(networkPath(name))
{
    opened = file.Open(path.toUtf8().constData());
    roads.ReadArray(networkPath(name, "rbd"));
    areas = std::make_unique<CAreasArray>(nullptr, engineID, &roads);
    areasRead = areas->ReadArray(networkPath(name, "abd"), &file, preload);
}

} // namespace routes_test
