#pragma once
// Accounting agendas for tests, written and read by the independent tool
// tools/accfixture/accfixture.py, and whole-tree snapshots to compare files before and after.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>

namespace vx::test {

// Runs accfixture.py with the arguments; its standard output, or "" with *error set.
QByteArray runAccFixture(const QStringList& arguments, QString* error);
// Writes the agenda tree of a spec under dir; a relative spec name is a file of
// tests/data/accounting.
bool makeAgenda(const QString& spec, const QString& dir, QString* error);
// The table as the independent reader prints it (in the index's order when one is named); on
// failure the tool's message.
QString dumpTable(const QString& file, const QString& index = {});
// The layouts of tools/accfixture/layouts.json.
QJsonObject accountingLayouts();
// A file of tests/data/accounting.
QString accountingDataPath(const QString& name);

// Every file under the folder with its bytes, by relative path.
std::map<QString, QByteArray> snapshotTree(const QString& dir);
// Copies every file of a folder tree into another folder (created when missing).
bool copyTree(const QString& from, const QString& to);

} // namespace vx::test
