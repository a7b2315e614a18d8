#pragma once
// The heap of the utility library's growable blocks: the C heap (blocks may be freed or grown by
// any library of the process with free and realloc). Tests may make growth fail.

#include "mapengine/lxuseful/LxUsefulExport.h"

#include <cstddef>

// realloc, unless the hook refuses: null then, and the block stays as it was.
void* LxRealloc(void* block, std::size_t size);
// A new block of `size` zero bytes, or null.
void* LxAllocZero(std::size_t size);

// Test hook: called before every growth with the requested size; false makes it fail. Null
// removes the hook.
using LxReallocHook = bool (*)(std::size_t size);
extern "C" LXUSEFUL_EXPORT void LxSetReallocHook(LxReallocHook hook);
