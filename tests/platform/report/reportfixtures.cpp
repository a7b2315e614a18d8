/*
 * Turns a named layout fixture from text into a record and then into resource bytes, each step
 * built on the one before, so tests can start from whichever form they need.
 */
#include "reportfixtures.h"

#include "platform/report/StreamText.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace vx::test {

QStringList layoutFixtureNames()
{
    return {QStringLiteral("sestava"), QStringLiteral("jinde"), QStringLiteral("hodnoty")};
}

QByteArray layoutFixtureText(const QString& name)
{
    return readFileBytes(testDataPath(QStringLiteral("kprtool/%1.txt").arg(name)));
}

vx::report::ComponentRecord layoutFixtureRecord(const QString& name)
{
    QString error;
    const auto root = vx::report::streamFromText(layoutFixtureText(name), &error);
    EXPECT_TRUE(root.has_value()) << qPrintable(name) << ": " << qPrintable(error);
    // A text that fails to read gives an empty record after the recorded failure, so the caller
    // continues.
    return root.value_or(vx::report::ComponentRecord());
}

QByteArray layoutFixtureBytes(const QString& name)
{
    return vx::report::encodeResource(layoutFixtureRecord(name));
}

} // namespace vx::test
