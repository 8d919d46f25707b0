/*
 * Space is cut from the end of the newest block by moving m_used forward, and a block taken from
 * the pool or the heap follows when a request does not fit. The destructor hands standard blocks
 * back under the pool's mutex. Pointers given out hold until the arena ends.
 */
#include "store/sql/RecordArena.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// At most this many standard blocks wait for reuse (64 MB); the rest are freed.
constexpr size_t PoolLimit = 16;

struct BlockPool
{
    std::mutex mutex;
    std::vector<std::unique_ptr<char[]>> blocks;
};

// Never destroyed: a result held by a static may end after the pool would have.
BlockPool& pool()
{
    static BlockPool* p = new BlockPool;
    return *p;
}

} // namespace

RecordArena::~RecordArena()
{
    BlockPool& p = pool();
    const std::lock_guard lock(p.mutex);
    for (size_t i = 0; i < m_blocks.size() && p.blocks.size() < PoolLimit; ++i)
        if (m_sizes[i] == BlockSize)
            p.blocks.push_back(std::move(m_blocks[i]));
}

void RecordArena::releasePool()
{
    // Declared outside the locked scope, so the blocks are freed after the mutex is released.
    std::vector<std::unique_ptr<char[]>> released;
    {
        BlockPool& p = pool();
        const std::lock_guard lock(p.mutex);
        released.swap(p.blocks);
    }
}

char* RecordArena::allocate(size_t size)
{
    // Both counters start at BlockSize, so the first byte asked for opens a block. A request above
    // BlockSize gets a block of exactly its size, which is then full.
    if (m_used + size > m_capacity) {
        m_capacity = std::max(BlockSize, size);
        std::unique_ptr<char[]> block;
        if (m_capacity == BlockSize) {
            BlockPool& p = pool();
            const std::lock_guard lock(p.mutex);
            if (!p.blocks.empty()) {
                block = std::move(p.blocks.back());
                p.blocks.pop_back();
            }
        }
        if (!block)
            block = std::make_unique_for_overwrite<char[]>(m_capacity);
        m_blocks.push_back(std::move(block));
        m_sizes.push_back(m_capacity);
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    m_used += size;
    return at;
}

const char* RecordArena::add(const char* record, size_t size)
{
    char* at = allocate(size);
    std::memcpy(at, record, size);
    return at;
}
