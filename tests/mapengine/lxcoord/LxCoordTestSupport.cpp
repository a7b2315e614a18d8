/*
 * Prepares the settings store for the coordinate tests and wraps PROJ as their reference. Both
 * installers delete the old keys, import new ones and then reload the model, in that order, so no
 * key of an earlier test survives.
 */
#include "LxCoordTestSupport.h"

#include "common/TestSupport.h"
#include "mapengine/lxcoord/CoordModel.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace lxtest {

void installSettings(const QString& regText)
{
    vx::registry::deleteKey(vx::registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\Lomaxa\\LxCoord"));
    if (!regText.isEmpty()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.reg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("Windows Registry Editor Version 5.00\n\n" + regText).toUtf8());
        // Closing flushes the text to disk before the import reads the file by its path.
        file.close();
        ASSERT_TRUE(vx::registry::importRegFile(path)) << vx::registry::lastError().toStdString();
    }
    lxcoord::reloadModel();
}

void installTestAtlas()
{
    vx::registry::deleteKey(vx::registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\Lomaxa\\LxCoord"));
    ASSERT_TRUE(vx::registry::importRegFile(vx::test::testDataPath(QStringLiteral("lxcoord/test-atlas.reg"))))
        << vx::registry::lastError().toStdString();
    lxcoord::reloadModel();
}

// A constructor can't use the fatal assertions, so a bad definition leaves m_pj null and the test
// asks valid() before transforming.
Proj::Proj(const char* definition)
{
    m_ctx = proj_context_create();
    m_pj = proj_create(m_ctx, definition);
}

Proj::Proj(const char* source, const char* target)
{
    m_ctx = proj_context_create();
    m_pj = proj_create_crs_to_crs(m_ctx, source, target, nullptr);
}

Proj::~Proj()
{
    // The transformation goes before the context it was created in.
    if (m_pj)
        proj_destroy(m_pj);
    proj_context_destroy(m_ctx);
}

// Flat approximation on a sphere: the longitude difference shrinks with the cosine of the middle
// latitude. A step of 1e-6 radians north gives 6.371 m.
double groundDistance(double phi1, double lambda1, double phi2, double lambda2)
{
    constexpr double r = 6371000.0;
    const double dn = (phi2 - phi1) * r;
    const double de = (lambda2 - lambda1) * std::cos((phi1 + phi2) / 2) * r;
    return std::hypot(dn, de);
}

} // namespace lxtest
