#pragma once
// The button row of the tool library's dialogs.

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace vx::accounting {

// "Ok" (the default button; accepts) and "Storno" (rejects) at the right of a row.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

} // namespace vx::accounting
