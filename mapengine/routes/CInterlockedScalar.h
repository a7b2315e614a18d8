#pragma once
// A value whose every read and change is one locked step, with a handler called (inside the
// lock) when a change makes the value differ. Lock and Unlock let a caller hold several steps.

#include <mutex>

template <typename T> class CInterlockedScalar {
public:
    explicit CInterlockedScalar(T value = T()) : m_Value(value) {}
    virtual ~CInterlockedScalar() = default;
    CInterlockedScalar(const CInterlockedScalar&) = delete;
    CInterlockedScalar& operator=(const CInterlockedScalar&) = delete;

    T Get() const
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        return m_Value;
    }
    operator T() const { return Get(); }

    CInterlockedScalar& operator=(T value)
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        Change(value);
        return *this;
    }
    T operator++()
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        Change(T(m_Value + 1));
        return m_Value;
    }
    T operator--()
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        Change(T(m_Value - 1));
        return m_Value;
    }

    void Lock() const { m_Lock.lock(); }
    void Unlock() const { m_Lock.unlock(); }

protected:
    virtual void OnChange(T newValue, T oldValue) {}

private:
    void Change(T value)
    {
        if (value == m_Value)
            return;
        const T old = m_Value;
        m_Value = value;
        OnChange(value, old);
    }

    mutable std::recursive_mutex m_Lock;
    T m_Value;
};
