#pragma once
// Message boxes with the Windows flag values and result codes. Every box of the system goes
// through messageBox(); tests install an answerer so that no box ever waits for a person.

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vx::win {

// Buttons
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
// Not a Windows value: a Yes button alone, as the class library's message dialog can show it.
constexpr unsigned MB_YESONLY = 0x7;
constexpr unsigned MB_TYPEMASK = 0xF;
// Icons
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0xF0;
// Default button
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;
// Modality and placement (recorded; a box is always modal to its window here)
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_SETFOREGROUND = 0x10000;

// Results
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The system's captions.
inline const QString CaptionQuestion = QStringLiteral("Dotaz");
inline const QString CaptionError = QStringLiteral("Chyba");
inline const QString CaptionInformation = QStringLiteral("Informace");
inline const QString CaptionMessage = QStringLiteral("Zpráva");

struct MessageBoxCall {
    QString text;
    QString caption;
    unsigned flags = 0;
};

// The buttons a flag value shows, as result codes, in the order shown.
std::vector<int> buttonsOf(unsigned flags);
// The result code of the default button of a flag value.
int defaultAnswer(unsigned flags);

// Shows a modal box and returns the result code of the button pressed. Esc and the close box give
// IDCANCEL where there is a Cancel button and the button's code of a box with one button; a box
// with several buttons and no Cancel (Yes/No, Abort/Retry/Ignore) stays open until a button is
// pressed.
int messageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags);
int messageBox(const QString& text, const QString& caption, unsigned flags);

// While an answerer is installed, boxes are not shown: the answerer gets each call and its
// result is returned. Returns the answerer installed before.
using Answerer = std::function<int(const MessageBoxCall&)>;
Answerer setAnswerer(Answerer answerer);

// The system's sound for the beep type (MessageBeep: 0 default, or an icon value). While an
// observer is installed it gets the type instead. Returns the observer installed before.
void messageBeep(unsigned type);
using BeepObserver = std::function<void(unsigned type)>;
BeepObserver setBeepObserver(BeepObserver observer);

// Records every box and answers from a script; when the script is empty it answers with the
// default button. Records beeps too. Installs itself for its lifetime and restores the previous
// answerer and beep observer after.
class ScriptedAnswerer {
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer();
    ScriptedAnswerer(const ScriptedAnswerer&) = delete;
    ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

    void push(int answer) { script_.push_back(answer); }
    const std::vector<MessageBoxCall>& calls() const { return calls_; }
    const std::vector<unsigned>& beeps() const { return beeps_; }
    void clear()
    {
        calls_.clear();
        beeps_.clear();
    }

private:
    std::vector<int> script_;
    std::vector<MessageBoxCall> calls_;
    std::vector<unsigned> beeps_;
    Answerer previous_;
    BeepObserver previousBeep_;
};

} // namespace vx::win
