#pragma once
// The atlas check after the program settings closed: when the stored atlas ("Atlas" in
// "\ProgramSeting", local machine) is not the one in use, the agenda windows are closed, the
// atlas is looked up again and the municipality lists are reloaded behind a progress window.

#include <QString>

namespace vx::shell {

// What the reload needs of the controller and the main window.
class AtlasReloadSteps {
public:
    virtual ~AtlasReloadSteps() = default;
    virtual void CloseAllChildren() = 0;
    virtual void SetMainWindowEnabled(bool Enabled) = 0;
    // Creates and shows the progress window; CloseProgress also serves when none was made.
    virtual void ShowProgress(const QString& Message, const QString& Caption) = 0;
    virtual void CloseProgress() = 0;
    virtual void ProcessMessages() = 0;
    // Looks the atlas up and makes it the one in use.
    virtual void SelectAtlas(const QString& Name) = 0;
    // Clears the municipality ready flags and starts the loader again.
    virtual void RestartTownLoader() = 0;
    // Both ready flags set.
    virtual bool TownsLoaded() = 0;
};

// True when the atlas was reloaded. Any error ends the reload silently; once the main window
// was disabled it is enabled again, and a progress window shown is closed, on every path.
bool ReloadAtlasIfChanged(const QString& AtlasName, AtlasReloadSteps& Steps);

} // namespace vx::shell
