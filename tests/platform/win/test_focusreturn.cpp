// Keyboard focus after a modal window closes, on an X display without a window manager (run
// under Xvfb): it returns to the window that was active before.

#include "platform/win/FocusReturn.h"
#include "platform/win/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace vx::win;

namespace {

// Lets events run until the condition holds or the deadline passes.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

std::string focusName()
{
    const QWindow* window = QGuiApplication::focusWindow();
    return window ? window->title().toStdString() : std::string("none");
}

// Runs the step once the modal window of the class is up and has the keyboard.
template <typename T> void whenModal(std::function<void(T&)> step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || QGuiApplication::focusWindow() != modal->windowHandle())
            return;
        timer->stop();
        timer->deleteLater();
        step(*modal);
    });
    timer->start(20);
}

class FocusReturnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        installFocusReturn();
        installFocusReturn(); // a second call changes nothing
        saved = setAnswerer(nullptr);
        main.setWindowTitle(QStringLiteral("main"));
        edit = new QLineEdit(&main);
        main.setCentralWidget(edit);
        main.resize(400, 300);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }));
        edit->setFocus();
    }
    void TearDown() override { setAnswerer(saved); }

    Answerer saved;
    QMainWindow main;
    QLineEdit* edit = nullptr;
};

TEST_F(FocusReturnTest, TheActiveWindowHasTheKeyboardAgainAfterABox)
{
    whenModal<QMessageBox>([](QMessageBox& box) { box.buttons().front()->click(); });
    messageBox(&main, QStringLiteral("Hotovo"), CaptionInformation, MB_OK);

    EXPECT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }))
        << "focus window: " << focusName();
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(FocusReturnTest, ABoxOverADialogGivesTheKeyboardBackToTheDialogThenToTheWindow)
{
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("dialog"));
    bool dialogHadIt = false;
    whenModal<QDialog>([&](QDialog& shown) {
        whenModal<QMessageBox>([&](QMessageBox& box) {
            box.buttons().front()->click();
            // The box gone, the dialog has the keyboard before it closes.
            QTimer::singleShot(0, [&] {
                dialogHadIt = waitFor([&] { return QGuiApplication::focusWindow() == shown.windowHandle(); });
                shown.accept();
            });
        });
        messageBox(&shown, QStringLiteral("Uloženo"), CaptionInformation, MB_OK);
    });
    dialog.exec();

    EXPECT_TRUE(dialogHadIt);
    EXPECT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }))
        << "focus window: " << focusName();
}

TEST_F(FocusReturnTest, ABoxThatCameWhileNoWindowHadTheKeyboardGivesItToTheMainWindow)
{
    // Another window takes the keyboard and goes: no window has it then.
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
    other.hide();
    ASSERT_TRUE(waitFor([] { return QGuiApplication::focusWindow() == nullptr; }))
        << "focus window: " << focusName();

    whenModal<QMessageBox>([](QMessageBox& box) { box.buttons().front()->click(); });
    messageBox(nullptr, QStringLiteral("Soubor nelze otevřít."), CaptionError, MB_OK);

    EXPECT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }))
        << "focus window: " << focusName();
}

} // namespace
