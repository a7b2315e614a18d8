// Loaded by the loader's tests; shows that the process has one answerer and one clock.
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#define WINTEST_EXPORT extern "C" __attribute__((visibility("default")))

WINTEST_EXPORT int WinTestAnswer(int value)
{
    return value * 2 + 1;
}

WINTEST_EXPORT int WinTestShowBox(const char* text)
{
    return vx::win::messageBox(QString::fromUtf8(text), vx::win::CaptionQuestion, vx::win::MB_YESNO);
}

WINTEST_EXPORT int WinTestClockYear()
{
    return vx::clock::now().date().year();
}
