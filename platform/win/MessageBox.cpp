/*
 * Shows Windows-style message boxes with Qt, or hands each call to an installed answerer instead.
 * The low bits of the flags choose the buttons, and the default button is picked from that same
 * list, so the shown box and an answer given without showing one agree. One mutex guards both the
 * answerer and the beep observer; each is copied under the lock and called after it is released.
 * ScriptedAnswerer plugs into these two hooks and puts back what it found.
 */
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

namespace vx::win {

namespace {
std::mutex answererMutex;
Answerer currentAnswerer;
BeepObserver currentBeepObserver;

// Ties a result code to the Qt button that stands for it. messageBox() uses it both ways: to add
// the buttons, and after exec() to find the code whose Qt button was clicked.
QMessageBox::StandardButton standardButton(int id)
{
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Fixed Czech captions, so the buttons read the same whether or not a Qt translation is installed.
QString buttonText(int id)
{
    switch (id) {
    case IDOK:
        return QStringLiteral("OK");
    case IDCANCEL:
        return QStringLiteral("Storno");
    case IDABORT:
        return QStringLiteral("Přerušit");
    case IDRETRY:
        return QStringLiteral("Opakovat");
    case IDIGNORE:
        return QStringLiteral("Ignorovat");
    case IDYES:
        return QStringLiteral("Ano");
    case IDNO:
        return QStringLiteral("Ne");
    }
    return {};
}

// A box that only its buttons answer while Closable is false: Escape and the close box leave it
// open, as a Windows box without a Cancel button does.
class TAnsweredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool Closable = true;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The key is swallowed here because QMessageBox would otherwise handle Escape itself.
        if (!Closable && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (!Closable) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};
} // namespace

// Only the low four bits count, so icon and default-button bits may be set as well. A type without
// a case here, such as 0x6, gives a lone OK; the list is therefore never empty, which
// defaultAnswer() relies on.
std::vector<int> buttonsOf(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_YESONLY:
        return {IDYES};
    default:
        return {IDOK};
    }
}

// With MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 (0x124) the list is {IDYES, IDNO} and index 1
// gives IDNO. An index past the end falls back to the first button: MB_OK | MB_DEFBUTTON3 gives
// IDOK.
int defaultAnswer(unsigned flags)
{
    const auto buttons = buttonsOf(flags);
    std::size_t index = 0;
    switch (flags & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        index = 1;
        break;
    case MB_DEFBUTTON3:
        index = 2;
        break;
    default:
        break;
    }
    return buttons[index < buttons.size() ? index : 0];
}

Answerer setAnswerer(Answerer answerer)
{
    std::lock_guard lock(answererMutex);
    Answerer previous = std::move(currentAnswerer);
    currentAnswerer = std::move(answerer);
    return previous;
}

int messageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags)
{
    Answerer answerer;
    {
        // The lock covers the copy only. An answerer that calls setAnswerer() or opens another box
        // would otherwise lock a mutex its thread already holds.
        std::lock_guard lock(answererMutex);
        answerer = currentAnswerer;
    }
    if (answerer)
        return answerer(MessageBoxCall{text, caption, flags});

    TAnsweredBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // From here the ids drive everything: the buttons in their order, the default, what Escape
    // means, and the code returned.
    const auto ids = buttonsOf(flags);
    const int def = defaultAnswer(flags);
    bool hasCancel = false;
    for (int id : ids) {
        QPushButton* b = box.addButton(standardButton(id));
        b->setText(buttonText(id));
        if (id == def)
            box.setDefaultButton(b);
        if (id == IDCANCEL) {
            box.setEscapeButton(b);
            hasCancel = true;
        }
    }
    // A single button also serves as the escape button, so closing an OK box returns IDOK.
    if (!hasCancel && ids.size() == 1)
        box.setEscapeButton(box.buttons().front());
    // Yes/No and Abort/Retry/Ignore have no answer for Escape: a question whose No drops work is
    // not answered by a key meant to leave things as they are.
    box.Closable = hasCancel || ids.size() == 1;
    // Taking away the close button is only the visible half; a close request arriving by another
    // way is still refused in closeEvent().
    if (!box.Closable)
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Covers a box that ended without a button being clicked.
    if (!clicked)
        return hasCancel ? IDCANCEL : def;
    const auto sb = box.standardButton(clicked);
    for (int id : ids)
        if (standardButton(id) == sb)
            return id;
    return def;
}

int messageBox(const QString& text, const QString& caption, unsigned flags)
{
    return messageBox(nullptr, text, caption, flags);
}

BeepObserver setBeepObserver(BeepObserver observer)
{
    std::lock_guard lock(answererMutex);
    BeepObserver previous = std::move(currentBeepObserver);
    currentBeepObserver = std::move(observer);
    return previous;
}

void messageBeep(unsigned type)
{
    BeepObserver observer;
    {
        std::lock_guard lock(answererMutex);
        observer = currentBeepObserver;
    }
    // Without an observer a sound needs a QApplication; with a plain QCoreApplication, or none,
    // the call does nothing.
    if (observer)
        observer(type);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

// Both hooks capture this, so the object must outlive their use. Instances have to be nested: each
// restores what it found, and ending them out of order would bring back a hook of a dead object.
ScriptedAnswerer::ScriptedAnswerer()
{
    previousBeep_ = setBeepObserver([this](unsigned type) { beeps_.push_back(type); });
    previous_ = setAnswerer([this](const MessageBoxCall& call) {
        calls_.push_back(call);
        // An exhausted script does not stop a test: the box's own default button answers.
        if (script_.empty())
            return defaultAnswer(call.flags);
        const int answer = script_.front();
        script_.erase(script_.begin());
        return answer;
    });
}

ScriptedAnswerer::~ScriptedAnswerer()
{
    setAnswerer(std::move(previous_));
    setBeepObserver(std::move(previousBeep_));
}

} // namespace vx::win
