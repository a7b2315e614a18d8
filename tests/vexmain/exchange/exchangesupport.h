#pragma once
// The exchange tests' firm, source databases and program: a firm database with the program's
// schema (made once per test program, copied for each test), plain SQLite source databases made
// from scripts, exchange definitions written row by row, and the global manager with its
// controller, "Con" open on the firm and every message box recorded.

#include "platform/win/MessageBox.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class TMainManager;
class TInOutManager;

namespace vx::test {

// Runs statements (";" at a line's end ends one, "--" lines are comments) on a SQLite file
// straight through SQLite, creating the file when it is missing; false after a test failure.
bool RunSqliteScript(const QString& path, const QString& script);
// The rows of a query on a SQLite file, each as its values joined by "|" (NULL as "NULL").
QStringList QueryRows(const QString& path, const QString& sql);

class ExchangeFirm {
public:
    ExchangeFirm();
    QString path() const { return Path; }
    QString folder() const { return Dir.path(); }
    bool execute(const QString& sql) { return RunSqliteScript(Path, sql + QStringLiteral(";")); }
    QStringList rows(const QString& sql) const { return QueryRows(Path, sql); }

    // An `imex` row; columns not given are NULL. Returns its key.
    int addDefinition(const QVariantMap& columns);
    // An `imextab` row of the definition under the parent pair (0 top level).
    int addPair(int definition, int parent, const QString& from, const QString& to, const QString& link = {});
    int addField(int pair, const QString& from, const QString& to, const QString& operation = {});
    int insert(const QString& table, const QVariantMap& columns);

private:
    QTemporaryDir Dir;
    QString Path;
};

class ExchangeProgram {
public:
    // The manager with its controller; "Con" open on the firm, which is the open firm.
    explicit ExchangeProgram(const QString& firmPath);
    ~ExchangeProgram();
    ExchangeProgram(const ExchangeProgram&) = delete;
    ExchangeProgram& operator=(const ExchangeProgram&) = delete;

    // Texts of the boxes shown since the last call.
    QStringList takeBoxes();
    // The shared list holds a connection or dataset of the handle.
    bool hasConnection(const QString& handle) const;
    bool hasDataSet(const QString& handle) const;

    std::unique_ptr<TMainManager> Manager;
    TInOutManager* InOut = nullptr;
    vx::win::ScriptedAnswerer Answers;
};

} // namespace vx::test
