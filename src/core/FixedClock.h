#pragma once

#include "core/Clock.h"

#include <utility>

// A clock that shows the time it is given, for tests and for replaying a date.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime time = {}) : m_time(std::move(time)) {}
    QDateTime now() const override { return m_time; }
    void set(const QDateTime& time) { m_time = time; }

private:
    QDateTime m_time;
};
