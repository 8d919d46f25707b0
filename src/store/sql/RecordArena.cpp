#include "store/sql/RecordArena.h"

#include <algorithm>
#include <cstring>

const char* RecordArena::add(const char* record, size_t size)
{
    if (m_used + size > m_capacity) {
        m_capacity = std::max(BlockSize, size);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    std::memcpy(at, record, size);
    m_used += size;
    return at;
}
