/*
 * Keeps heap blocks for reuse: Free only marks a block, and Allocate tries the marked blocks
 * before it asks the heap. Used and free blocks share one list sorted by size, and one mutex
 * guards that list and both counters.
 */
#include "mapengine/routes/CBufferPool.h"

#include <cstdlib>
#include <malloc.h>

CBufferPool::~CBufferPool()
{
    // Blocks still marked as in use are freed too, so their holders must be finished by now.
    for (const Block& b : m_Blocks)
        std::free(b.m_Address);
}

CBufferPool& CBufferPool::Instance()
{
    static CBufferPool pool;
    return pool;
}

// Takes the first free block that is large enough, which is the smallest such one because of the
// sort order. Otherwise it grows the largest free block. With 100 and 300 free, a request for 200
// takes the 300 and a request for 400 enlarges it.
void* CBufferPool::Allocate(std::size_t size)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_FreeCount > 0) {
        std::ptrdiff_t smaller = -1;
        for (std::size_t i = 0; i < m_Blocks.size(); ++i) {
            Block& b = m_Blocks[i];
            if (!b.m_Free)
                continue;
            if (b.m_Size >= size) {
                b.m_Free = false;
                --m_FreeCount;
                return b.m_Address;
            }
            smaller = std::ptrdiff_t(i);
        }
        if (smaller >= 0) {
            Block b = m_Blocks[std::size_t(smaller)];
            void* grown = std::realloc(b.m_Address, size);
            // After a failed realloc the old block is still valid and stays listed as free.
            if (!grown)
                return nullptr;
            m_Blocks.erase(m_Blocks.begin() + smaller);
            m_Total -= b.m_Size;
            b.m_Address = grown;
            // Records the real capacity, which may exceed the request.
            b.m_Size = malloc_usable_size(grown);
            b.m_Free = false;
            m_Total += b.m_Size;
            --m_FreeCount;
            auto at = m_Blocks.begin();
            while (at != m_Blocks.end() && at->m_Size < b.m_Size)
                ++at;
            m_Blocks.insert(at, b);
            return grown;
        }
    }
    void* address = std::malloc(size ? size : 1);
    if (!address)
        return nullptr;
    Block b{false, malloc_usable_size(address), address};
    m_Total += b.m_Size;
    auto at = m_Blocks.begin();
    while (at != m_Blocks.end() && at->m_Size < b.m_Size)
        ++at;
    m_Blocks.insert(at, b);
    return address;
}

void CBufferPool::Free(void* block)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    for (Block& b : m_Blocks) {
        if (b.m_Address == block) {
            // A second Free of the same block must not raise the count again.
            if (!b.m_Free) {
                b.m_Free = true;
                ++m_FreeCount;
            }
            return;
        }
    }
}

std::size_t CBufferPool::GetTotalBytes() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Total;
}

std::size_t CBufferPool::GetFreeCount() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_FreeCount;
}
