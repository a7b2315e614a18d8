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
    QString statement;
    for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1String("--")))
            continue;
        statement += text + QLatin1Char(' ');
        if (text.endsWith(QLatin1Char(';'))) {
            statement.chop(2);
            execute(statement);
            statement.clear();
        }
    }
    return true;
}

} // namespace vx::test
