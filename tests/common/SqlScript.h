#pragma once
// SQL scripts of tests/data: statements each ending with ";" at the end of a line, lines
// starting with "--" being comments.

#include "common/TestSupport.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vx::test {

// Gives each statement of the script (without its ";") to Execute; false, with a test failure,
// when the script cannot be read.
template <typename Execute> bool RunSqlScript(const QString& Relative, Execute execute)
{
    QFile script(testDataPath(Relative));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << Relative.toStdString() << " cannot be read";
        return false;
    }
    for (const QString& statement : sqlStatements(QString::fromUtf8(script.readAll())))
        execute(statement);
    return true;
}

} // namespace vx::test
