#pragma once
// The layout fixtures of tests/data/kprtool, as text and as the bytes of a layout file.

#include "platform/report/Stream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx::test {

// sestava (written by the editor), jinde (prepared elsewhere), hodnoty (every value type).
QStringList layoutFixtureNames();
QByteArray layoutFixtureText(const QString& name);
vx::report::ComponentRecord layoutFixtureRecord(const QString& name);
QByteArray layoutFixtureBytes(const QString& name);

} // namespace vx::test
