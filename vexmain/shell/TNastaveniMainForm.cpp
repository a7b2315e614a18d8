/*
 * Moves the main window's placement between a TMainFormPlacement and the settings store. Load
 * overlays whatever is stored on the values given; Save writes them back, leaving out the
 * coordinates while the window is maximised. The names in the two tables of Load must match those
 * that Save writes.
 */
#include "vexmain/shell/TNastaveniMainForm.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/layoutsettings.h"

#include <memory>

void TNastaveniMainForm::Load(TMainFormPlacement& Form)
{
    const auto Setting = std::make_unique<TSetingManager>(MainSection, 0);
    // Each row pairs a value name with the member it fills, so a new number needs a row here and a
    // write in Save.
    const struct {
        const char* name;
        int* target;
    } sizes[] = {
        {"MainFormTop", &Form.Top},  {"MainFormLeft", &Form.Left},   {"MainFormW", &Form.Width},
        {"MainFormH", &Form.Height}, {"LeftPanel", &Form.LeftPanel},
    };
    for (const auto& s : sizes)
        vx::shell::LoadStoredInteger(*Setting, QString::fromLatin1(s.name), *s.target);
    if (Form.LeftPanel == 0)
        Form.LeftPanel = 1;

    const struct {
        const char* name;
        bool* target;
    } switches[] = {
        {"MainFormMax", &Form.Maximized},
        {"MainFormIE", &Form.InfoPanel},
        {"MainFormIEAdresa", &Form.AddressBar},
    };
    for (const auto& s : switches)
        vx::shell::LoadStoredSwitch(*Setting, QString::fromLatin1(s.name), *s.target);
}

void TNastaveniMainForm::Save(const TMainFormPlacement& Form)
{
    const auto Setting = std::make_unique<TSetingManager>(MainSection, 0);
    // Stored coordinates of 100, 50, 800 and 600 stay untouched by a maximised close, and the next
    // Load returns them with Maximized true.
    if (Form.Maximized) {
        Setting->WriteInteger(QStringLiteral("MainFormMax"), 1);
    } else {
        Setting->WriteInteger(QStringLiteral("MainFormMax"), 0);
        Setting->WriteInteger(QStringLiteral("MainFormTop"), Form.Top);
        Setting->WriteInteger(QStringLiteral("MainFormLeft"), Form.Left);
        Setting->WriteInteger(QStringLiteral("MainFormW"), Form.Width);
        Setting->WriteInteger(QStringLiteral("MainFormH"), Form.Height);
    }
    Setting->WriteInteger(QStringLiteral("LeftPanel"), Form.LeftPanel);
    Setting->WriteInteger(QStringLiteral("MainFormIE"), Form.InfoPanel ? 1 : 0);
    Setting->WriteInteger(QStringLiteral("MainFormIEAdresa"), Form.AddressBar ? 1 : 0);
}
