#pragma once
// A date field that takes a date typed whole, "20.12.2026" or "05.03.2003", over its text: the
// first digit typed over the whole text starts at the day, and a separator typed right after a
// section filled up (and so left by itself) does not skip the next section.

#include <QDateEdit>

class QKeyEvent;

namespace vx::win {

class DateEdit : public QDateEdit {
public:
    explicit DateEdit(QWidget* owner = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The last digit filled its section and the field moved on to the next.
    bool movedOn = false;
};

} // namespace vx::win
