#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Copies of records kept for the life of a result or a join: appended in large
// blocks, never moved, never zero-filled first.
class RecordArena
{
public:
    const char* add(const char* record, size_t size);

private:
    static constexpr size_t BlockSize = size_t(1) << 22;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = BlockSize;
    size_t m_capacity = BlockSize;
};
