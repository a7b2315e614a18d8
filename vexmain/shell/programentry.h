#pragma once
// The life of the main program in its fixed order: title, the global manager and
// the splash, the main window, the two prerequisite checks, the municipality loader and the
// start sequence with the message loop, then the manager freed. Qt's own dialogs speak Czech.

#include <QString>

#include <functional>

class TInOutManager;
class TMainWindowHost;

struct TProgramEntry {
    // Makes the main window for the controller (set on the controller before CreateMainForm).
    std::function<TMainWindowHost*(TInOutManager&)> MainFormFactory;
    // Further set-up of the controller right after it was made (firm list, dialogs ...).
    std::function<void(TInOutManager&)> Configure;
    // The prerequisite checks; empty: the program's own.
    std::function<bool()> MapControlCheck;
    std::function<bool()> DataAccessCheck;
};

inline const QString ApplicationTitle = QStringLiteral("Vexlor 3");
// The box texts of the failed prerequisite checks.
QString MapControlMissingText();
QString DataAccessMissingText();
// The program's help: the folder "Help" of HTML pages in the program folder, found there whatever
// the working folder.
QString ApplicationHelpFile();

// Qt's own texts (file, colour and font dialogs, standard buttons) in Czech: Qt's translation
// "qtbase_cs" from Qt's translations folder, installed once; false when it is not there.
bool InstallQtTranslation();

// 0 after a normal run and after a failed start. An exception that escapes the steps is written
// to "error.log" and to standard error, shown in a box while a main window exists, and gives 1.
// A QApplication must exist.
int RunProgram(const TProgramEntry& entry);
