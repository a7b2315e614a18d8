#pragma once
// Runs work on the thread of target and waits for it (Qt's blocking queued call). Qt hands the
// call over and back through a semaphore of its own, which the thread sanitizer does not see (Qt
// is not instrumented): under it, the call object tells the sanitizer both hand-overs.

#include <QMetaObject>
#include <QObject>

#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace vx::win {

#if defined(__SANITIZE_THREAD__)
namespace detail {

// Released where Qt stores it (its last move, on the calling thread), acquired before the target
// thread reads it; the target releases the caller's mark when the work is done, which is acquired
// before Qt's copy is freed and after the call.
template <typename F> class BlockingWork {
public:
    BlockingWork(F& work, char* done) : work_(&work), done_(done) {}
    BlockingWork(BlockingWork&& other) noexcept : work_(other.work_), done_(other.done_)
    {
        __tsan_release(this);
    }
    // Whichever thread frees Qt's copy, the target is done with it by then.
    ~BlockingWork() { __tsan_acquire(done_); }
    void operator()()
    {
        __tsan_acquire(this);
        (*work_)();
        __tsan_release(done_);
    }

private:
    F* work_;
    char* done_;
};

} // namespace detail
#endif

template <typename F> void callBlocking(QObject* target, F&& work)
{
#if defined(__SANITIZE_THREAD__)
    char done = 0;
    QMetaObject::invokeMethod(target, detail::BlockingWork<std::remove_reference_t<F>>(work, &done),
                              Qt::BlockingQueuedConnection);
    __tsan_acquire(&done);
#else
    QMetaObject::invokeMethod(target, std::forward<F>(work), Qt::BlockingQueuedConnection);
#endif
}

} // namespace vx::win
