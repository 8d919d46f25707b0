#pragma once

#include "core/Clock.h"

// The computer's local time.
class SystemClock : public Clock
{
public:
    QDateTime now() const override;
};
