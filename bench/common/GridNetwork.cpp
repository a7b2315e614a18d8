/*
 * Has a Python tool write a grid network file into the fixture's folder, opens a route engine on
 * it, records it in the settings store and copies the category speeds. Every early return leaves
 * ok false, so callers must test it before using engine or speeds.
 */
#include "bench/common/GridNetwork.h"

#include "mapengine/routes/CSpeedCategoriesArray.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QProcess>

GridNetwork::GridNetwork()
{
    qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.filePath("registry")));
    const QString mrf = dir.filePath("grid.mrf");
    QProcess python;
    python.start("python3", {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/netgen/netgen.py"), "grid", mrf,
                             "--nodes", QString::number(Nodes)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return;
    if (!engine.InitializeEngine(mrf, 0))
        return;
    vx::registry::writeString(vx::registry::Root::LocalMachine, "Software\\Lomaxa\\Routing\\2.0\\GRID",
                              "DataPath", mrf);
    const CSpeedCategoriesArray* categories = engine.GetSpeedCategoriesArray();
    for (std::uint32_t i = 0; i < categories->GetSize(); ++i)
        speeds.push_back(categories->GetAt(i).m_DefaultSpeed ? categories->GetAt(i).m_DefaultSpeed : 10);
    ok = true;
}

POINT GridNetwork::RandomPoint(std::mt19937& random)
{
    // Junctions stop at Nodes - 2 so that a right-hand neighbour exists: column 298 gives x = 298
    // * 300 + 150 = 89550, before the last junction at 89700.
    std::uniform_int_distribution<int> junction(0, Nodes - 2), row(0, Nodes - 1);
    const int x = junction(random) * Spacing + Spacing / 2;
    return POINT{x, row(random) * Spacing};
}
