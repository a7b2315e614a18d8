/*
 * Compares the stored atlas name with the one in use and, when they differ, drives the given steps
 * in a fixed order: windows close, the atlas is selected, then the town loader restarts. A guard
 * object collects what must be undone and undoes it on return or exception.
 */
#include "vexmain/shell/atlasreload.h"

#include "vexmain/shell/TSetingManager.h"

#include <memory>

namespace vx::shell {

namespace {

// Undoes what the reload changed of the main window, however it ends.
class Restore {
public:
    explicit Restore(AtlasReloadSteps& Steps) : steps_(Steps) {}
    ~Restore()
    {
        // Each undo has its own try block, since an exception leaving a destructor would end the
        // program and a failed close must not keep the window disabled.
        try {
            if (progress_)
                steps_.CloseProgress();
        } catch (...) {
        }
        try {
            if (disabled_)
                steps_.SetMainWindowEnabled(true);
        } catch (...) {
        }
    }
    void Disabled() { disabled_ = true; }
    void ProgressShown() { progress_ = true; }

private:
    AtlasReloadSteps& steps_;
    bool disabled_ = false;
    bool progress_ = false;
};

} // namespace

bool ReloadAtlasIfChanged(const QString& AtlasName, AtlasReloadSteps& Steps)
{
    const auto Setting = std::make_unique<TSetingManager>(QStringLiteral("\\ProgramSeting"), 1);
    try {
        const QString Atlas = QStringLiteral("Atlas");
        if (!Setting->ValueExists(Atlas, 0))
            return false;
        const QString NewName = Setting->ReadString(Atlas, 0);
        if (NewName == AtlasName)
            return false;

        Restore restore(Steps);
        Steps.CloseAllChildren();
        // Noted before the call, so a call that throws halfway is undone too.
        restore.Disabled();
        Steps.SetMainWindowEnabled(false);
        restore.ProgressShown();
        Steps.ShowProgress(QStringLiteral("Probíhá načítání informací o mapě..."),
                           QStringLiteral("Informace"));
        Steps.ProcessMessages();
        Steps.SelectAtlas(NewName);
        Steps.RestartTownLoader();
        while (!Steps.TownsLoaded())
            Steps.ProcessMessages();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vx::shell
