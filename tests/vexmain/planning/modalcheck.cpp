// Fails a test that leaves a modal window open, and closes that window so that the next test's
// dialogs are the active modal ones again.

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ModalWindowCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Bounded: a window that refuses to hide must not hold up the run.
        for (int left = 10; left > 0; --left) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            ADD_FAILURE() << "the test left the modal window " << modal->metaObject()->className() << " \""
                          << modal->objectName().toStdString() << "\" open";
            modal->hide();
        }
    }
};

// Appended before main runs the tests; gtest owns the listener.
[[maybe_unused]] const bool Installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalWindowCheck);
    return true;
}();

} // namespace
