#pragma once

#include "store/sql/BlockSummaries.h"

#include <functional>
#include <memory>
#include <vector>

class DbfRecord;
class DbfTable;

// The blocks of one scan that the block summaries of its comparisons rule out. The
// comparisons of number and date fields with constants are added first; start() takes
// the summaries that hold for the file as it is. When one is missing and a summary
// gathered now could be kept, the scan reads every block, shows each record to see(),
// and finish() keeps what was gathered; when it could not be kept, the summaries there
// rule out what they can.
//
//   BlockSkipper skipper;
//   skipper.add(offset, width, false, BlockSkipper::Op::Eq, 24290);
//   skipper.start(table);
//   table.scan([&](const DbfRecord& r) { skipper.see(r); … }, skipper.blockFilter());
//   skipper.finish(table);
class BlockSkipper
{
public:
    enum class Op { Eq, Lt, Le, Gt, Ge };

    // `field op constant` for the N or F field (`date`: the D field, the constant as
    // yyyyMMdd) of `width` bytes at `offset` of the record.
    void add(int offset, int width, bool date, Op op, double constant);
    bool empty() const { return m_ranges.empty(); }

    void start(const DbfTable& table);
    // For DbfTable::scan: which blocks to read; empty when every block is read.
    std::function<bool(qint64 block)> blockFilter() const;
    // Every record the scan reads, while gathering.
    void see(const DbfRecord& record)
    {
        if (m_gathering)
            gather(record);
    }
    // The scan stopped before its end: nothing gathered is kept.
    void abandon() { m_gathering = false; }
    void finish(const DbfTable& table);
    // Instead of finish(), after a scan that changed records as it went (DbfTable::rewrite):
    // what was gathered describes the file as it was before the scan's writes and is kept
    // for that state, for the writer to carry what its writes left alone (BlockSummaries::carry).
    void finishBeforeWrites();

private:
    struct Range
    {
        int offset = 0;
        int width = 0;
        bool date = false;
        Op op = Op::Eq;
        double constant = 0;
        std::shared_ptr<const BlockSummaries::Summary> summary;
        BlockSummaries::Summary gathered; // when it is missing
        // Whether a block whose values lie in [low, high] can hold a record the comparison keeps.
        bool canMatch(double low, double high) const;
    };
    void gather(const DbfRecord& record);

    std::vector<Range> m_ranges;
    std::vector<const Range*> m_skipping; // the ranges whose summaries hold
    bool m_gathering = false;
    qint64 m_started = 0;
    qint64 m_perBlock = 1;
};
