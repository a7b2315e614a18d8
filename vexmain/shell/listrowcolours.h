#pragma once
// Presentation settings that every agenda window shares: agenda windows opened maximised
// ("ChldrenMax" of "\ProgramSeting") and the alternating background colours of list rows
// ("ColorList", "ColorList1", "ColorList2" of "\MainSeting"), all of the current user.

#include <QColor>

#include <cstdint>
#include <optional>

class QString;
class QTreeWidgetItem;

// Colour values as the settings hold them: 0x00bbggrr, or 0x80000000 plus a system colour
// index (5 window background, 15 button face, ...), shown in the palette's colour.
constexpr std::uint32_t SystemColourWindow = 0x80000005;
constexpr std::uint32_t SystemColourButtonFace = 0x8000000F;
QColor ColourFromColourValue(std::uint32_t Value);
// A colour stored as a signed decimal integer; none when the text is empty or no integer.
std::optional<std::uint32_t> ColourValueFromText(const QString& Text);

// The background of the row with the index; none when "ColorList" is off (the list's own
// colour). The three values are read again after any change that this program makes to the
// settings store, and within a moment after one of another program.
std::optional<QColor> ListRowColour(int Index);
// Sets the item's background in every column from ListRowColour; with colours off the item
// keeps the list's own background.
void PaintListRow(QTreeWidgetItem* Item, int Index);

// True when "ChldrenMax" is missing or reads other than 0.
bool GetChildrenMaximized();
// Writes the flag as "ChldrenMax"; always true.
bool SetChildrenMaximized(bool Maximized);
