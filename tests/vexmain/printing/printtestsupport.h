#pragma once
// What the print dialog's tests share.

#include <QStringList>

class TPrintNewDlg;

namespace vx::test {

// The report tree as lines: "caption/picture" for the top node, "  name#key/picture" below it,
// the picture being its index in the dialog's picture list (-1 for none of them).
QStringList PrintTree(const TPrintNewDlg& dialog);

} // namespace vx::test

#include <ostream>

// Texts in test messages as they read.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
