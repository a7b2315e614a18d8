#pragma once
// Helpers shared by the test programs.

#include <QString>

class QWidget;

namespace vx::test {

// Answers every message box that no test scripted with its default button, so no test blocks.
void installDefaultAnswerer();

// A file of tests/data.
QString testDataPath(const QString& relative);

// Saves a picture of the widget as <screenshots>/<name>.png and returns the path.
QString saveScreenshot(QWidget* widget, const QString& name);

// Reads a whole file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

} // namespace vx::test
