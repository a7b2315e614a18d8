#pragma once
// Our tool libraries for the kinds 1 and 2, configured in the settings store (ToolsSettings.h),
// and the one place where the program finds the tool library it asks.
// - InitServerData fails when the kind has no configuration;
// - isMoneyDetectOK: the data root is a folder;
// - NeedLogin: a user is configured; showLogin runs the dialog "Přihlášení" and the registry
//   reader's "isLogged" is "1" after a good login in this process, "" otherwise;
// - showAgends: the agenda folders under the root and their year folders "ROK.*", the last
//   choice preselected; LastAgend and LastYear are the choice confirmed last.

#include "platform/accounting/MnTools.h"

#include <memory>

namespace vx::accounting {

class OwnToolLibrary : public ToolLibrary {
public:
    // Kinds other than 1 and 2 raise ToolsError.
    std::unique_ptr<clsMnTools> CreateTools(int kind) override;
    std::unique_ptr<Registr> CreateRegistr(int kind) override;
};

// The installed tool library, else ours.
ToolLibrary& CurrentToolLibrary();
// Installs a library in place of ours (null: ours again); returns the one installed before.
ToolLibrary* InstallToolLibrary(ToolLibrary* library);

} // namespace vx::accounting
