#pragma once
// Pieces that the waybill and trip dialogs share: the white heading band, number edits written
// back without moving the caret, and a leave (focus-out) watch.

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>

class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vx::logbook {

// The white band across the top: the heading in bold and a small picture at its right.
QWidget* HeadingBand(QDialog* dialog, const QString& heading);

// A modal form confirmed only by "Ok": "Storno", the Escape key and the close box cancel. Centred
// on the screen when shown, with the focus on FirstFocus.
class TModalForm : public QDialog {
public:
    using QDialog::QDialog;

    void Button1Click(); // "Storno"
    void FormKeyPress(int key);

protected:
    // Clears the confirmed flag and runs the form modally; true after "Ok".
    bool RunModal();
    // "Ok": sets the confirmed flag and closes.
    void Confirm();
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QWidget* FirstFocus = nullptr;
    // Set once the form closes: no leave handler runs while it goes.
    bool Closing = false;

private:
    bool Confirmed = false;
};

// A date prompt: a word-wrapped prompt across the top, one or two date pickers (short dates,
// drop-down calendars), "Ok" (the default button) and "Storno", and the OK flag. Fixed size; a
// prompt that needs more lines makes the dialog taller, never wider.
class TDatePromptDlg : public TModalForm {
public:
    TDatePromptDlg(QWidget* owner, int dates, int width, int height);

    void Button2Click(); // "Ok"

    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr; // only with two dates
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    // The caption as the window title, the prompt in the label; runs modally. True on "Ok".
    bool RunPrompt(const QString& caption, const QString& prompt);

private:
    void FitPrompt();

    int Width, Height;
};

// Sets the text only when it differs; the caret stays where it stood.
void WriteText(QLineEdit* edit, const QString& text);

// Calls the handler whenever the focus moves from the widget to another control of its window.
class TLeaveWatch : public QObject {
public:
    TLeaveWatch(QWidget* widget, std::function<void()> handler);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> Handler;
};

} // namespace vx::logbook
