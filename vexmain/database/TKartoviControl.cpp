/*
 * Holds one factory for the whole process behind a mutex and makes map controls through it.
 */
#include "vexmain/database/TKartoviControl.h"

#include <mutex>

namespace {

std::mutex factoryLock;

TKartoviControl::Factory& factory()
{
    static TKartoviControl::Factory made;
    return made;
}

} // namespace

TKartoviControl::~TKartoviControl() = default;

void TKartoviControl::SetFactory(Factory newFactory)
{
    const std::lock_guard<std::mutex> guard(factoryLock);
    factory() = std::move(newFactory);
}

bool TKartoviControl::HasFactory()
{
    const std::lock_guard<std::mutex> guard(factoryLock);
    return bool(factory());
}

std::unique_ptr<TKartoviControl> TKartoviControl::Create(QWidget* parent)
{
    Factory current;
    {
        // Only the copy is made under the lock. The factory runs after it is released, so it may
        // itself call these functions without deadlocking on the non-recursive mutex.
        const std::lock_guard<std::mutex> guard(factoryLock);
        current = factory();
    }
    return current ? current(parent) : nullptr;
}
