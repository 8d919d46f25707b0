#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Copies of records kept for the life of a result or a join: appended in large
// blocks, never moved, never zero-filled first. Blocks go back to a small
// process-wide pool when the arena ends, so that the next statement writes into
// pages already mapped instead of faulting in fresh ones.
class RecordArena
{
public:
    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;
    ~RecordArena();

    // Frees the blocks waiting for reuse: for a caller about to need the memory
    // for something else than records (a large workbook being written).
    static void releasePool();

    const char* add(const char* record, size_t size);
    // Room for size bytes that the caller fills at once.
    char* allocate(size_t size);

private:
    static constexpr size_t BlockSize = size_t(1) << 22;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<size_t> m_sizes; // capacity of every block
    size_t m_used = BlockSize;
    size_t m_capacity = BlockSize;
};
