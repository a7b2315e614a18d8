#pragma once
// Whether the left Ctrl key and the left Shift key are held, as the map clicks of the
// distribution window ask. Qt's modifier flags do not tell the left key from the right one, so
// the keys are followed from the application's key events by their native key code (X11 and
// Wayland: left Ctrl 37, left Shift 50; the right-hand keys 105 and 62 do not count). A key
// counts from its press to its release; when the application loses the focus both count as
// released, since their releases go to another program.

#include <QObject>

class TLeftKeys : public QObject {
    Q_OBJECT
public:
    // Native key codes of the two keys.
    static constexpr quint32 LeftControlCode = 37;
    static constexpr quint32 LeftShiftCode = 50;

    // The one tracker of the application, installed at the first call (null without an
    // application object).
    static TLeftKeys* Instance();

    bool LeftControl() const { return Control; }
    bool LeftShift() const { return Shift; }
    // Both keys released.
    void Reset();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TLeftKeys(QObject* Parent) : QObject(Parent) {}

    bool Control = false;
    bool Shift = false;
};
