/*
 * Ties the disabled main window and the progress window to object lifetimes, so that leaving the
 * scope undoes both.
 */
#include "vexmain/shell/busyscope.h"

#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"

TMainWindowLock::TMainWindowLock(TInOutManager* io)
    : Window(io && io->MainForm ? io->MainForm->Window() : nullptr)
{
    if (Window)
        Window->setEnabled(false);
}

TMainWindowLock::~TMainWindowLock()
{
    // The guarded pointer turns null if the window was destroyed meanwhile, so no dead window is
    // touched.
    if (Window)
        Window->setEnabled(true);
}

TProgressScope::TProgressScope(TInOutManager* io, const QString& message, const QString& caption) : Io(io)
{
    if (!Io)
        return;
    Progress = Io->CreateProgressWindow(message, caption);
    Io->ShowProgressWindow(Progress);
}

TProgressScope::~TProgressScope()
{
    if (Io)
        Io->CloseProgressWindow(Progress);
}
