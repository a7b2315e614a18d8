#pragma once
// Guards of a long piece of work on the user-interface thread: the main window takes no input
// and the progress window is shown while they live, whatever way the work ends.

#include <QPointer>
#include <QString>
#include <QWidget>

class TInOutManager;
class TPrubehDlg;

class TMainWindowLock {
public:
    // Disables the controller's main window, when there is one.
    explicit TMainWindowLock(TInOutManager* io);
    ~TMainWindowLock(); // enables it again
    TMainWindowLock(const TMainWindowLock&) = delete;
    TMainWindowLock& operator=(const TMainWindowLock&) = delete;

private:
    QPointer<QWidget> Window;
};

class TProgressScope {
public:
    // Creates and shows the progress window; without a controller there is none.
    TProgressScope(TInOutManager* io, const QString& message, const QString& caption);
    ~TProgressScope(); // closes it
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
    TPrubehDlg* Window() const { return Progress; }

private:
    TInOutManager* Io = nullptr;
    TPrubehDlg* Progress = nullptr;
};
