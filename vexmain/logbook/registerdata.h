#pragma once
// Writing a register row through the program's named datasets on "Con": the values of one row
// written field by field, the key a new row got, the boxes of the registers' commands, and the
// scrolled contents of their pages.

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class QWidget;

namespace vx::logbook {

using TFieldValues = std::vector<std::pair<QString, QVariant>>;

// Writes the values into the current row of the dataset (in edit or insert state); false at the
// first value that the data layer refuses (it reports why).
bool SetFields(const QString& Handle, const TFieldValues& Values);
// SetFields, and the row posted; false at the first value or post that the data layer refuses.
bool WriteRow(const QString& Handle, const TFieldValues& Values);
// The key of the row that the dataset has just inserted: its klic as the insert returned it,
// else the identity that the insert gave on "Con"; 0 when neither can be read.
int InsertedKey(const QString& Handle);
// The rows of the dataset, -1 when it could not be opened (the data layer told why).
int RowCount(const QString& Handle);
// A switch column of the table's row of the key set (-1) or cleared (0), and the row deleted,
// through the dataset "Smaz1"; a key with no row changes nothing. The table is one of the
// program's own names.
void WriteRowSwitch(const QString& Table, int Key, const QString& Column, bool On);
void DeleteKeyedRow(const QString& Table, int Key);

// Asks the question of a destructive step ("Dotaz", yes and no): true on yes.
bool Confirm(QWidget* Parent, const QString& Question);
// The error box ("Chyba") of a save that wrote nothing.
void ShowSaveError(QWidget* Parent, const QString& Text);

// The contents of a settings page: a widget in a scroll area that fills the tab sheet, so that
// the page scrolls in a window smaller than it.
QWidget* ScrolledPage(QWidget* Sheet);

} // namespace vx::logbook
