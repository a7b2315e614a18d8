#pragma once
// The panel's rules that need no widget: its version, the connection text of a firm database,
// the texts of its sums and list cells, its column widths and its layout on resize (twips).

#include "ivexlor/ivexlorexport.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace ivexlor {

// File version 1.00.0001: major, minor, revision.
inline constexpr int VersionMajor = 1;
inline constexpr int VersionMinor = 0;
inline constexpr int VersionRevision = 1;
inline constexpr const char FileVersionText[] = "1.00.0001";
// "1.0.1"
IVEXLOR_EXPORT QString versionText();

// The value of an item of a connection text: as it stands, or in double quotes when it holds
// ";" or a quote (in apostrophes when it holds a double quote; the enclosing quote doubled).
IVEXLOR_EXPORT QString connectionValue(const QString& value);
// The connection text of a firm database by the last four characters of its path in upper
// case: ".MDB" the firm file (read-only), ".UDL" its data link; empty for anything else.
IVEXLOR_EXPORT QString firmConnectionString(const QString& path);

// The number pattern " # ##0.00": a leading blank, a blank before the last three digits of the
// integer part only (no further grouping), two decimals, decimal comma (12345.5: " 12 345,50").
IVEXLOR_EXPORT QString formatSum(double value);
// A number as a list cell: plain text with a decimal comma, no grouping, no fixed decimals;
// empty for 0 and for NULL.
IVEXLOR_EXPORT QString numberCell(const QVariant& value);
// A number value of a column (currency, integer, double); nothing for NULL or a text that is
// no number.
IVEXLOR_EXPORT std::optional<double> numberOf(const QVariant& value);
// A date as a list cell: "d.M.yyyy", followed by the time when it has one (withTime).
IVEXLOR_EXPORT QString dateCell(const QVariant& value, bool withTime);

// The range list's entries in order.
IVEXLOR_EXPORT const std::array<QString, 6>& rangeNames();

// The list's column widths in twips for its width lw: "Datum", "km", "Mh", "Popis", "Částka".
// "Popis" takes what is left, but at least MinimumDescriptionWidth.
inline constexpr int MinimumDescriptionWidth = 300;
IVEXLOR_EXPORT std::array<int, 5> columnWidths(bool deadlines, int lw);

// Positions and sizes that a resize to cw × ch twips gives; a value that cannot be set (a
// negative width) is absent and its control keeps what it had.
struct Layout {
    std::optional<int> buttonLeft;
    std::optional<int> listWidth;
    std::optional<int> listHeight;
    std::optional<int> comboLeft;
};
inline constexpr int ListTop = 3240;
IVEXLOR_EXPORT Layout layoutFor(int cw, int ch, int buttonWidth, int comboWidth);
// The left edges of the "Kč" labels and of the sums for the list's width as read back.
inline int currencyLabelLeft(int listWidth)
{
    return listWidth - 350;
}
inline int sumLabelLeft(int listWidth)
{
    return listWidth - 350 - 1250 - 100;
}

} // namespace ivexlor
