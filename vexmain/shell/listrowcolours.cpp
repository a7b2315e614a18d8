#include "vexmain/shell/listrowcolours.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"

#include "platform/registry/Registry.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QTreeWidgetItem>

namespace {

// System colour indexes of the settings and the palette roles that show them.
QColor SystemColour(std::uint32_t Index)
{
    const QPalette p = QApplication::palette();
    switch (Index) {
    case 4:  // menu
    case 15: // button face
        return p.color(QPalette::Button);
    case 5: // window background
        return p.color(QPalette::Base);
    case 7: // menu text
    case 8: // window text
        return p.color(QPalette::Text);
    case 12: // application work space
        return p.color(QPalette::Mid);
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 14: // highlighted text
        return p.color(QPalette::HighlightedText);
    case 16: // button shadow
        return p.color(QPalette::Dark);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 23: // tool-tip text
        return p.color(QPalette::ToolTipText);
    case 24: // tool-tip background
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

} // namespace

QColor ColourFromColourValue(std::uint32_t Value)
{
    if (Value & 0x80000000u)
        return SystemColour(Value & 0xFFu);
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

std::optional<std::uint32_t> ColourValueFromText(const QString& Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

namespace {

struct RowColours {
    bool On = true;
    std::uint32_t Even = SystemColourWindow;
    std::uint32_t Odd = SystemColourButtonFace;
};

RowColours ReadRowColours()
{
    RowColours colours;
    TSetingManager settings(MainSection, 0);
    colours.On = !settings.ValueExists(QStringLiteral("ColorList")) ||
                 settings.ReadBool(QStringLiteral("ColorList")) != 0;
    const auto stored = [&](const QString& name, std::uint32_t& colour) {
        if (const auto value =
                ColourValueFromText(settings.ValueExists(name) ? settings.ReadString(name) : QString()))
            colour = *value;
    };
    stored(QStringLiteral("ColorList1"), colours.Even);
    stored(QStringLiteral("ColorList2"), colours.Odd);
    return colours;
}

// The colours are read again after any change of the settings store, so a change made in the
// program applies to the next row drawn (one made by another program within a moment).
const RowColours& StoredRowColours()
{
    static std::optional<std::uint64_t> cachedGeneration;
    static RowColours cached;
    const std::uint64_t generation =
        vx::registry::recentStoreGeneration(vx::registry::Root::CurrentUser, std::chrono::milliseconds(200));
    if (cachedGeneration != generation) {
        // Taken before the reads: a change made meanwhile makes the next call read again.
        cached = ReadRowColours();
        cachedGeneration = generation;
    }
    return cached;
}

} // namespace

std::optional<QColor> ListRowColour(int Index)
{
    const RowColours& colours = StoredRowColours();
    if (!colours.On)
        return std::nullopt;
    return ColourFromColourValue(Index % 2 != 0 ? colours.Odd : colours.Even);
}

void PaintListRow(QTreeWidgetItem* Item, int Index)
{
    if (!Item)
        return;
    const auto colour = ListRowColour(Index);
    if (!colour)
        return;
    for (int c = 0; c < Item->columnCount(); ++c)
        Item->setBackground(c, *colour);
}

bool GetChildrenMaximized()
{
    TSetingManager settings(ProgramSection, 0);
    if (!settings.ValueExists(QStringLiteral("ChldrenMax")))
        return true;
    return settings.ReadBool(QStringLiteral("ChldrenMax")) != 0;
}

bool SetChildrenMaximized(bool Maximized)
{
    TSetingManager(ProgramSection, 0).WriteBool(QStringLiteral("ChldrenMax"), Maximized ? 1 : 0);
    return true;
}
