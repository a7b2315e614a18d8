/*
 * Keeps the width of the trips window's tree in the settings and raises it to the minimum on
 * loading.
 */
#include "vexmain/shell/TNastaveniPutovkyForm.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/layoutsettings.h"

#include <algorithm>
#include <memory>

namespace {
const QString kTree = QStringLiteral("TreeView1W");
} // namespace

void TNastaveniPutovkyForm::Load(int& TreeWidth)
{
    const auto Setting = std::make_unique<TSetingManager>(PutovkyFormSection, 0);
    vx::shell::LoadStoredInteger(*Setting, kTree, TreeWidth);
    // Applied after the overlay, so it also lifts a too small width from the caller: 90 becomes
    // 140, 200 stays.
    TreeWidth = std::max(TreeWidth, MinTreeWidth);
}

void TNastaveniPutovkyForm::Save(int TreeWidth)
{
    const auto Setting = std::make_unique<TSetingManager>(PutovkyFormSection, 0);
    Setting->WriteInteger(kTree, TreeWidth);
}
