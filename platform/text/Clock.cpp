/*
 * Hands out the current time, or one fixed through setFixedNow(), with a single mutex guarding the
 * shared value between threads.
 */
#include "platform/text/Clock.h"

#include <mutex>

namespace vx::clock {

namespace {
std::mutex clockMutex;
QDateTime fixedNow;
} // namespace

QDateTime now()
{
    std::lock_guard lock(clockMutex);
    return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
}

void setFixedNow(const QDateTime& value)
{
    std::lock_guard lock(clockMutex);
    fixedNow = value;
}

} // namespace vx::clock
