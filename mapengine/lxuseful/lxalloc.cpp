/*
 * Sends block growth and zeroed allocation through one realloc call, which an atomically stored
 * hook can refuse.
 */
#include "mapengine/lxuseful/lxalloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<LxReallocHook> g_hook{nullptr};
}

void LxSetReallocHook(LxReallocHook hook)
{
    g_hook.store(hook);
}

void* LxRealloc(void* block, std::size_t size)
{
    const LxReallocHook hook = g_hook.load();
    if (hook && !hook(size))
        return nullptr;
    // A zero size becomes one byte, so null here means failure.
    return std::realloc(block, size ? size : 1);
}

void* LxAllocZero(std::size_t size)
{
    void* block = LxRealloc(nullptr, size);
    if (block)
        std::memset(block, 0, size ? size : 1);
    return block;
}
