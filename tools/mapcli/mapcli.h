#pragma once
// The sub-commands of mapcli: each takes its arguments and streams, returns the exit code.

#include <QStringList>
#include <QTextStream>

int grfdump(const QStringList& arguments, QTextStream& out, QTextStream& err);
