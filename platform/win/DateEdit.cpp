/*
 * Steers single key presses around Qt's own section handling, remembering from one key to the next
 * whether a digit moved the field on.
 */
#include "platform/win/DateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vx::win {

DateEdit::DateEdit(QWidget* owner) : QDateEdit(owner) {}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.at(0).isDigit();
    const bool separator =
        text == QLatin1String(".") || text == QLatin1String(",") || text == QLatin1String("/");
    // In "20.12.2026" the 0 already moves on to the month, so the dot after it is swallowed.
    if (separator && movedOn) {
        movedOn = false;
        event->accept();
        return;
    }
    const QString shown = lineEdit()->text();
    if (digit && !shown.isEmpty() && lineEdit()->selectedText() == shown)
        setSelectedSection(sectionAt(0));
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    // Compared after the base class has run, as that is what moves the section.
    movedOn = digit && currentSectionIndex() != before;
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    movedOn = false;
    QDateEdit::focusInEvent(event);
}

} // namespace vx::win
