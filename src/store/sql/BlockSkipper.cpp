/*
 * Turns a scan's comparisons into a per-block test on lowest and highest values, and collects
 * those values during a full read when a summary is missing. start() settles which: m_skipping
 * points at the ranges with usable summaries, or it is empty and every range fills its own arrays.
 * All add() calls must precede start(), because those pointers lead into m_ranges, which a later
 * push_back could reallocate.
 */
#include "store/sql/BlockSkipper.h"

#include "store/dbf/DbfTable.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

void BlockSkipper::add(int offset, int width, bool date, Op op, double constant)
{
    Range r;
    r.offset = offset;
    r.width = width;
    r.date = date;
    r.op = op;
    r.constant = constant;
    m_ranges.push_back(std::move(r));
}

// Errs towards reading: for a block spanning 10 to 20, Eq 15 passes even if no record holds 15,
// while Lt 10 and Gt 20 rule it out.
bool BlockSkipper::Range::canMatch(double low, double high) const
{
    if (low > high)
        return false; // no value: the comparison is never true
    switch (op) {
    case Op::Eq:
        return low <= constant && constant <= high;
    case Op::Lt:
        return low < constant;
    case Op::Le:
        return low <= constant;
    case Op::Gt:
        return high > constant;
    case Op::Ge:
        return high >= constant;
    }
    return true;
}

void BlockSkipper::start(const DbfTable& table)
{
    m_skipping.clear();
    m_gathering = false;
    if (m_ranges.empty())
        return;
    m_perBlock = table.blockRecords();
    // Rounds up for a partly filled last block: 250 records at 100 per block give 3.
    const size_t blocks = size_t((table.recordCount() + m_perBlock - 1) / m_perBlock);
    DbfStamp stamp = table.stamp();
    bool all = true;
    for (Range& r : m_ranges) {
        r.summary = BlockSummaries::find(stamp, r.offset, r.width);
        // A summary cut into other blocks would make the filter index the wrong entry or run past
        // the end.
        if (r.summary && r.summary->blockRecords == m_perBlock && r.summary->low.size() == blocks
            && r.summary->high.size() == blocks)
            m_skipping.push_back(&r);
        else
            all = false;
    }
    if (all || !stamp.valid)
        return;
    // Gathered only when it can be kept: not on a file written lately. Then every block
    // is read; otherwise the summaries there pass over what they can.
    m_started = BlockSummaries::gatheringStart(QFileInfo(table.path()).absolutePath());
    stamp = table.stamp();
    if (!stamp.valid || !BlockSummaries::oldEnough(stamp.modified, m_started))
        return;
    // An empty list makes blockFilter() pass every block; a skipped one would keep its starting
    // infinities and later count as holding no value.
    m_skipping.clear();
    m_gathering = true;
    for (Range& r : m_ranges) {
        r.gathered.stamp = stamp;
        r.gathered.blockRecords = m_perBlock;
        r.gathered.low.assign(blocks, std::numeric_limits<double>::infinity());
        r.gathered.high.assign(blocks, -std::numeric_limits<double>::infinity());
    }
}

std::function<bool(qint64)> BlockSkipper::blockFilter() const
{
    if (m_skipping.empty())
        return {};
    // The filter captures this skipper, so it must not outlive it. One failing range rules a block
    // out, as for comparisons joined by AND.
    return [this](qint64 block) {
        for (const Range* r : m_skipping)
            if (!r->canMatch(r->summary->low[size_t(block)], r->summary->high[size_t(block)]))
                return false;
        return true;
    };
}

void BlockSkipper::gather(const DbfRecord& record)
{
    // Deleted records count too: a summary only has to include what a scan can keep.
    const size_t block = size_t(record.recno() / m_perBlock);
    for (Range& r : m_ranges) {
        double v = 0;
        if (BlockSummaries::valueOf(record.data() + r.offset, r.width, r.date, v)) {
            r.gathered.low[block] = std::min(r.gathered.low[block], v);
            r.gathered.high[block] = std::max(r.gathered.high[block], v);
        }
    }
}

void BlockSkipper::finish(const DbfTable& table)
{
    if (!m_gathering)
        return;
    m_gathering = false;
    // keep() discards the values if this stamp differs from the one taken in start().
    const DbfStamp after = table.stamp();
    for (Range& r : m_ranges)
        BlockSummaries::keep(std::move(r.gathered), after, m_started, r.offset, r.width);
}

void BlockSkipper::finishBeforeWrites()
{
    if (!m_gathering)
        return;
    m_gathering = false;
    for (Range& r : m_ranges) {
        // Copied because the move below empties r.gathered while keep() still needs the stamp.
        const DbfStamp before = r.gathered.stamp;
        BlockSummaries::keep(std::move(r.gathered), before, m_started, r.offset, r.width);
    }
}
