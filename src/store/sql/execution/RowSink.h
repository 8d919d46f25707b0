#pragma once

#include "store/sql/execution/Row.h"

// The receiving end of a push pipeline: a scan pushes every row it keeps into the
// next operator, and finish() tells that no more rows come.
class RowSink
{
public:
    virtual ~RowSink() = default;
    virtual void push(const Row& row) = 0;
    virtual void finish() {}
    // About this many rows come next (at most): room can be made for them at once.
    virtual void expect(qint64 rows) { Q_UNUSED(rows); }
};
