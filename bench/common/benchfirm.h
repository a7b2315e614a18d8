#pragma once
// The firm connection "Con" of a benchmark's manager and a count of the statements it runs.

#include <QString>

#include <memory>

#include <QTemporaryDir>

#include "platform/win/MessageBox.h"

class TMainManager;

namespace vx::bench {

// Makes a new SQLite firm file with the program's schema.
void CreateFirmFile(const QString& path);
// Opens "Con" on the firm file.
void OpenFirmConnection(TMainManager& manager, const QString& path);
// What a benchmark over a firm holds: its folder (with the settings store and the program folder
// in it), the answerer of the message boxes, the firm file and the program on it.
struct FirmFixture {
    QTemporaryDir dir;
    std::unique_ptr<vx::win::ScriptedAnswerer> answers;
    std::unique_ptr<TMainManager> manager;
    QString firm;
    QString error;

    FirmFixture();
    ~FirmFixture();
    // Makes the firm file "Firma1_2026.mdb" in the folder; throws as the database layer does.
    void CreateFirm();
};

// The program's manager, made the current one, with its application controller and "Con" open on
// the firm file, which is the controller's firm database.
std::unique_ptr<TMainManager> OpenProgram(const QString& firm);
// Adds one to *counter for every statement "Con" runs from now on (SQLite firms only).
void CountFirmStatements(TMainManager& manager, long* counter);

} // namespace vx::bench
