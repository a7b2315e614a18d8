/*
 * Stores and restores the distribution window's layout. Two tables pair setting names with members
 * of TRozvozFormLayout, and Load and Save run over the same tables, so a name cannot differ
 * between them. The two panel sizes are handled by hand and get their lower limits on loading
 * only.
 */
#include "vexmain/shell/TNastaveniRozvozForm.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/layoutsettings.h"

#include <algorithm>
#include <memory>

using vx::shell::LoadColumnWidths;
using vx::shell::SaveColumnWidths;

namespace {

// The pointer to member lets one loop reach each of the column vectors of the layout passed in.
struct Columns {
    const char* prefix;
    std::vector<int> TRozvozFormLayout::*widths;
};
const Columns kColumns[] = {
    {"TrasyListW", &TRozvozFormLayout::RouteColumns},
    {"TrasyList3W", &TRozvozFormLayout::StopColumns},
    {"TrasyList4W", &TRozvozFormLayout::ItemColumns},
    {"TrasyList1W", &TRozvozFormLayout::RequestColumns},
};

// Name and member of one on/off setting, stored as 1 or 0 by Save.
struct Switch {
    const char* name;
    bool TRozvozFormLayout::*on;
};
const Switch kSwitches[] = {
    {"NastTras", &TRozvozFormLayout::NastTras},
    {"NastPozada", &TRozvozFormLayout::NastPozada},
    {"ZobrazPozadavky", &TRozvozFormLayout::ZobrazPozadavky},
    {"ZobrazFirma", &TRozvozFormLayout::ZobrazFirma},
    {"ZobrazObec", &TRozvozFormLayout::ZobrazObec},
    {"ZobrazKg", &TRozvozFormLayout::ZobrazKg},
    {"ZobrazMeritko", &TRozvozFormLayout::ZobrazMeritko},
};

} // namespace

void TNastaveniRozvozForm::Load(TRozvozFormLayout& Form)
{
    const auto Setting = std::make_unique<TSetingManager>(RozvozFormSection, 0);
    vx::shell::LoadStoredInteger(*Setting, QStringLiteral("LeftPanelW"), Form.LeftPanelW);
    // The limit applies whether the width came from the store or from the caller: 0 becomes 170,
    // 250 stays.
    Form.LeftPanelW = std::max(Form.LeftPanelW, MinLeftPanelW);
    vx::shell::LoadStoredInteger(*Setting, QStringLiteral("TrasyPanelH"), Form.TrasyPanelH);
    Form.TrasyPanelH = std::max(Form.TrasyPanelH, MinTrasyPanelH);
    for (const Columns& c : kColumns)
        LoadColumnWidths(*Setting, QString::fromLatin1(c.prefix), Form.*c.widths);
    for (const Switch& s : kSwitches)
        vx::shell::LoadStoredSwitch(*Setting, QString::fromLatin1(s.name), Form.*s.on);
}

void TNastaveniRozvozForm::Save(const TRozvozFormLayout& Form)
{
    const auto Setting = std::make_unique<TSetingManager>(RozvozFormSection, 0);
    Setting->WriteInteger(QStringLiteral("LeftPanelW"), Form.LeftPanelW);
    Setting->WriteInteger(QStringLiteral("TrasyPanelH"), Form.TrasyPanelH);
    for (const Columns& c : kColumns)
        SaveColumnWidths(*Setting, QString::fromLatin1(c.prefix), Form.*c.widths);
    for (const Switch& s : kSwitches)
        Setting->WriteInteger(QString::fromLatin1(s.name), Form.*s.on ? 1 : 0);
}
