/*
 * Checks the Windows-style message box at three levels: the flags turned into buttons and a
 * default, a scripted answerer that replies without showing anything, and a real QMessageBox
 * driven from a timer. The answerer and the beep observer are shared by the whole process. Tests
 * that replace them directly therefore keep the previous one and set it again at the end, while a
 * ScriptedAnswerer takes over for its own scope and hands back when it dies.
 */
#include "platform/win/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vx::win;

TEST(MessageBox, FlagValuesAndDefaults)
{
    struct Row {
        unsigned flags;
        std::vector<int> buttons;
        int def;
    };
    // A default button beyond the last one falls back: MB_OK with MB_DEFBUTTON3 still gives IDOK.
    const Row rows[] = {
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_OK | MB_DEFBUTTON3, {IDOK}, IDOK},
        {MB_YESONLY | MB_ICONERROR, {IDYES}, IDYES},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(buttonsOf(r.flags), r.buttons) << r.flags;
        EXPECT_EQ(defaultAnswer(r.flags), r.def) << r.flags;
    }
    // The Windows numbers themselves: stored settings and callers compare against them.
    EXPECT_EQ(MB_YESNOCANCEL, 3u);
    EXPECT_EQ(MB_ICONINFORMATION, 0x40u);
    EXPECT_EQ(IDYES, 6);
    EXPECT_EQ(IDNO, 7);
}

TEST(MessageBox, ScriptedAnswererRecordsAndAnswers)
{
    ScriptedAnswerer outer;
    {
        ScriptedAnswerer answers;
        answers.push(IDNO);
        EXPECT_EQ(messageBox("Opravdu?", CaptionQuestion, MB_YESNO | MB_ICONQUESTION), IDNO);
        // Script used up: the default button answers.
        EXPECT_EQ(messageBox("Znovu?", CaptionQuestion, MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
        // The box answered by default is recorded too, so there are two calls for one scripted
        // answer. That default was IDNO, the second button of Yes, No, Cancel.
        ASSERT_EQ(answers.calls().size(), 2u);
        EXPECT_EQ(answers.calls()[0].text, "Opravdu?");
        EXPECT_EQ(answers.calls()[0].caption, "Dotaz");
        EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    }
    // The inner answerer is gone; the outer one takes the next box.
    messageBox("Hotovo", CaptionInformation, MB_OK | MB_ICONINFORMATION);
    ASSERT_EQ(outer.calls().size(), 1u);
    EXPECT_EQ(outer.calls()[0].caption, "Informace");
}

TEST(MessageBox, RealBoxShowsCaptionButtonsAndReturnsCode)
{
    // Without an answerer messageBox shows the real box and blocks until it is answered.
    Answerer saved = setAnswerer(nullptr);
    QString seenTitle;
    QStringList seenButtons;
    // Must be queued before messageBox is called: the timer fires inside the box's own event loop,
    // the only place where the test can reach the box while the call blocks.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        for (auto* b : box->buttons())
            seenButtons << b->text();
        box->button(QMessageBox::No)->click();
    });
    const int r = messageBox("Smazat?", CaptionQuestion, MB_YESNO | MB_ICONQUESTION);
    setAnswerer(saved);
    EXPECT_EQ(r, IDNO);
    EXPECT_EQ(seenTitle, "Dotaz");
    EXPECT_TRUE(seenButtons.contains("Ano"));
    EXPECT_TRUE(seenButtons.contains("Ne"));
}

// Escape and the close box answer Cancel, or the only button; a box without Cancel stays open
// until a button is pressed.
TEST(MessageBox, EscapeAndTheCloseBoxAnswerOnlyWhereThereIsCancel)
{
    struct Row {
        unsigned flags;
        bool close; // the close box rather than Escape
        int answer; // 0: the box stays open
    };
    const Row rows[] = {
        {MB_YESNO | MB_ICONQUESTION, false, 0},
        {MB_YESNO | MB_ICONQUESTION, true, 0},
        {MB_ABORTRETRYIGNORE, false, 0},
        {MB_YESNOCANCEL | MB_ICONQUESTION, false, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, true, IDCANCEL},
        {MB_OKCANCEL, false, IDCANCEL},
        {MB_OK | MB_ICONERROR, false, IDOK},
        {MB_OK | MB_ICONERROR, true, IDOK},
    };
    Answerer saved = setAnswerer(nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.flags << (r.close ? " close" : " Escape"));
        bool open = false;
        // Starts as the opposite of what the rows that stay open expect, so a callback that never
        // reached the box fails those rows.
        bool closeButton = true;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Read while the box is up: the title bar should offer a close button just where
            // closing is an answer.
            closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            if (r.close) {
                box->close();
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            }
            // Lets anything queued by the close or the key take effect before the visibility is
            // read. The box still exists here, since messageBox cannot return until this callback
            // does.
            QApplication::processEvents();
            open = box->isVisible();
            // Still open: the user answers with the last button.
            if (open)
                box->buttons().last()->click();
        });
        const int answer = messageBox("Uložit změny?", CaptionQuestion, r.flags);
        EXPECT_EQ(open, r.answer == 0);
        EXPECT_EQ(closeButton, r.answer != 0);
        // In the rows with 0 the answer comes from whichever button was last in the list, so it
        // says nothing about Escape and is not compared.
        if (r.answer != 0)
            EXPECT_EQ(answer, r.answer);
    }
    setAnswerer(saved);
}

TEST(MessageBox, BeepsGoToTheObserverOrTheScriptedAnswerer)
{
    std::vector<unsigned> outside;
    BeepObserver saved = setBeepObserver([&](unsigned type) { outside.push_back(type); });
    {
        // While it lives it takes the beeps in place of the observer set above; the observer gets
        // only the one sent after this scope, so outside holds a single value.
        ScriptedAnswerer answers;
        messageBeep(0);
        messageBeep(MB_ICONERROR);
        EXPECT_EQ(answers.beeps(), (std::vector<unsigned>{0, MB_ICONERROR}));
    }
    messageBeep(0x40);
    EXPECT_EQ(outside, (std::vector<unsigned>{0x40}));
    // The observer refers to the local vector, so it has to be replaced before the test returns.
    setBeepObserver(std::move(saved));
}
