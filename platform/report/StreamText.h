#pragma once
// The text form of a component stream ("object Sestava: TSestava" ... "end"), as the class
// library's converter prints it, and its reverse.
//
// Values print as: integers in decimal; extended numbers in the 21-digit form of
// formatExtended; texts quoted, with '' for a quote and #n (a byte, or a UTF-16 unit of a wide
// text) for every character outside the printable ASCII; identifiers, True, False, nil and Null
// bare; sets as [a, b]; lists as ( ... ); collections as < item ... end >, an item's order as
// item[n]; byte blocks as { hex } in lines of 32 bytes. The converter knows no single, currency
// and date values: they print as their number followed by s, c or d.

#include "platform/report/Stream.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx::report {

QByteArray streamToText(const ComponentRecord& root);

// Chooses the stored types as a writer of layout files does: the smallest integer, a wide text
// for units above 255 or for the wide properties of the data-access classes, a long text above
// 255 bytes. An error names the line.
std::optional<ComponentRecord> streamFromText(const QByteArray& text, QString* error);

} // namespace vx::report
