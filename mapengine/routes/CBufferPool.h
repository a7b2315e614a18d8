#pragma once
// Process-wide pool of the search's label blocks: blocks go back to the pool, not to the heap,
// so successive computations reuse them.

#include <cstddef>
#include <mutex>
#include <vector>

#include "mapengine/routes/RoutesExport.h"

class ROUTES_EXPORT CBufferPool {
public:
    CBufferPool() = default;
    ~CBufferPool();
    CBufferPool(const CBufferPool&) = delete;
    CBufferPool& operator=(const CBufferPool&) = delete;

    // A block of at least size bytes; null when the heap has none.
    void* Allocate(std::size_t size);
    // Marks the block free; an unknown address is ignored.
    void Free(void* block);

    std::size_t GetTotalBytes() const;
    std::size_t GetFreeCount() const;

    static CBufferPool& Instance();

private:
    struct Block {
        bool m_Free;
        std::size_t m_Size;
        void* m_Address;
    };
    mutable std::mutex m_Lock;
    std::vector<Block> m_Blocks; // ascending size
    std::size_t m_FreeCount = 0;
    std::size_t m_Total = 0;
};
