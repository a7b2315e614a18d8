/*
 * Lets threads sleep until a counter reaches zero or leaves it. OnChange compares the new value
 * with the old and switches the two events, on which the Wait methods block.
 */
#pragma once
// A counter with two manual-reset events kept in step with it: one signalled while the value is
// 0, one while it is not 0.

#include <condition_variable>
#include <mutex>

#include "mapengine/routes/CInterlockedScalar.h"

// Once set, it lets every waiter through until Reset is called.
class CManualResetEvent {
public:
    explicit CManualResetEvent(bool signalled) : m_Signalled(signalled) {}
    void Set()
    {
        {
            std::lock_guard<std::mutex> hold(m_Mutex);
            m_Signalled = true;
        }
        m_Changed.notify_all();
    }
    void Reset()
    {
        std::lock_guard<std::mutex> hold(m_Mutex);
        m_Signalled = false;
    }
    void Wait()
    {
        std::unique_lock<std::mutex> hold(m_Mutex);
        // The predicate guards against spurious wake-ups and returns at once if the event is
        // already set.
        m_Changed.wait(hold, [this] { return m_Signalled; });
    }
    bool IsSet()
    {
        std::lock_guard<std::mutex> hold(m_Mutex);
        return m_Signalled;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Signalled;
};

template <typename T> class CZeroSemaphore : public CInterlockedScalar<T> {
public:
    explicit CZeroSemaphore(T value = T())
        : CInterlockedScalar<T>(value), m_Zero(value == T()), m_NonZero(value != T())
    {
    }
    using CInterlockedScalar<T>::operator=;

    void WaitForZero() { m_Zero.Wait(); }
    void WaitForNonZero() { m_NonZero.Wait(); }

protected:
    void OnChange(T newValue, T oldValue) override
    {
        // Only a step to or from zero matters; going from 3 to 2 touches neither event. The old
        // event is reset first, so both are never signalled together.
        if (newValue == T() && oldValue != T()) {
            m_NonZero.Reset();
            m_Zero.Set();
        } else if (newValue != T() && oldValue == T()) {
            m_Zero.Reset();
            m_NonZero.Set();
        }
    }

private:
    CManualResetEvent m_Zero;
    CManualResetEvent m_NonZero;
};
