#pragma once
// The sub-commands of mapcli: each takes its arguments and streams, returns the exit code.

#include <QStringList>
#include <QTextStream>

int grfdump(const QStringList& arguments, QTextStream& out, QTextStream& err);
int ldfdump(const QStringList& arguments, QTextStream& out, QTextStream& err);
int view(const QStringList& arguments, QTextStream& out, QTextStream& err);
// Paints the view into a PNG picture, after the active-object requests of a JSON file.
int render(const QStringList& arguments, QTextStream& err);
// The position of a postcode; the nearest record of a layer's table.
int pcd(const QStringList& arguments, QTextStream& out, QTextStream& err);
int nearest(const QStringList& arguments, QTextStream& out, QTextStream& err);
